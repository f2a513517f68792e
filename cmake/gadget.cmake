# add_gadget(<name>
#   RULES <plain C++ sources>          built in both configurations (no windows.h)
#   SOURCES <Win32 sources>            the program's hooks, paint and GadgetDesc
#   RC <resource script>               its art is generated into the build tree first
#   ART <art recipe>                   python recipe: <recipe> OUTDIR
#   HOST_TESTS <gtest sources>         rules tests: host with sanitizers, and cross-built under Wine
#   WIN32_TESTS <gtest sources>        drawing and window tests, linked with the program's resources
#   PROGRAM_TESTS <gtest sources>      start <name>.exe as its own process
#   ART_TESTS <python test>            run as: <test> OUTDIR
#   BENCH <source>)                    paint benchmark, bin/tools/<name>_bench.exe (./suite bench runs it)
#
# Targets: <name>_rules, and on Win32 <name>_app, <name> (bin/<name>.exe) and the test programs.
function(add_gadget name)
  cmake_parse_arguments(G "" "RC;ART;ART_TESTS;BENCH" "RULES;SOURCES;HOST_TESTS;WIN32_TESTS;PROGRAM_TESTS" ${ARGN})
  set(dir ${CMAKE_CURRENT_SOURCE_DIR})

  if(G_RULES)
    add_library(${name}_rules STATIC ${G_RULES})
    target_include_directories(${name}_rules PUBLIC ${dir} ${CMAKE_SOURCE_DIR})
    target_link_libraries(${name}_rules PUBLIC shell_rules)
    set(rules ${name}_rules)
  else()
    set(rules shell_rules)
  endif()

  if(G_HOST_TESTS)
    add_executable(${name}_rules_tests ${G_HOST_TESTS})
    target_link_libraries(${name}_rules_tests PRIVATE ${rules} veldarion_gtest_main)
    add_test(NAME ${name}.rules COMMAND ${name}_rules_tests)
  endif()

  if(NOT WIN32)
    return()
  endif()

  # Art first, then the resource script that names the generated files.
  set(art_dir ${CMAKE_BINARY_DIR}/art/${name})
  set(stamp ${art_dir}/art.stamp)
  file(GLOB toolkit ${CMAKE_SOURCE_DIR}/art/*.py)
  add_custom_command(OUTPUT ${stamp}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${art_dir}
    COMMAND ${ART_PYTHON} ${dir}/${G_ART} ${art_dir}
    COMMAND ${CMAKE_COMMAND} -E touch ${stamp}
    DEPENDS ${dir}/${G_ART} ${toolkit}
    COMMENT "Generating the art of ${name}" VERBATIM)
  add_custom_target(${name}_art DEPENDS ${stamp})
  set(rc ${dir}/${G_RC})
  set_source_files_properties(${rc} PROPERTIES OBJECT_DEPENDS ${stamp})
  add_library(${name}_res OBJECT ${rc})
  target_include_directories(${name}_res PRIVATE ${art_dir} ${dir} ${CMAKE_SOURCE_DIR}/shell)
  add_dependencies(${name}_res ${name}_art)

  add_library(${name}_app STATIC ${G_SOURCES})
  target_include_directories(${name}_app PUBLIC ${dir})
  target_link_libraries(${name}_app PUBLIC shell ${rules})

  add_executable(${name} WIN32 $<TARGET_OBJECTS:${name}_res> $<TARGET_OBJECTS:shell_main>)
  target_link_libraries(${name} PRIVATE shell_main ${name}_app)
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${VELDARION_BIN})

  if(G_WIN32_TESTS)
    add_executable(${name}_win32_tests ${G_WIN32_TESTS} $<TARGET_OBJECTS:${name}_res>)
    target_link_libraries(${name}_win32_tests PRIVATE ${name}_app testkit veldarion_gtest_main)
    add_test(NAME ${name}.win32 COMMAND ${name}_win32_tests)
  endif()
  if(G_PROGRAM_TESTS)
    add_executable(${name}_program_tests ${G_PROGRAM_TESTS})
    target_link_libraries(${name}_program_tests PRIVATE testkit ${rules} veldarion_gtest_main)
    add_dependencies(${name}_program_tests ${name})
    add_test(NAME ${name}.program COMMAND ${name}_program_tests)
  endif()
  if(G_BENCH)
    add_executable(${name}_bench ${G_BENCH} $<TARGET_OBJECTS:${name}_res>)
    target_link_libraries(${name}_bench PRIVATE ${name}_app)
    set_target_properties(${name}_bench PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${VELDARION_BIN}/tools)
  endif()
  if(G_ART_TESTS)
    add_test(NAME ${name}.art COMMAND ${ART_PYTHON} ${dir}/${G_ART_TESTS} ${art_dir})
  endif()
endfunction()
