# add_program(<name>
#   CLASS <window class>               what ./suite run and the screenshot tool look for
#   FLOOR "<W> <H> <period ms>"        the cost floor ./suite bench measures the program against
#   LIBS <Win32 libraries>             the framework the program sits on (shell, clockframe, gameapp, ...)
#   RULES_LIBS <plain libraries>       what the rules themselves link (built in both configurations)
#   ENTRY <source>                     the program's own entry point (its WinMain), built with the program
#   MAIN <object library>              or an entry point the framework provides (the shell's WinMain)
#   SUFFIX <.exe|.scr>                 the program's file name ending (default .exe)
#   RUN_ARGS <arguments>               what ./suite run and bench start it with (a screen saver: /s)
#   RULES <plain C++ sources>          built in both configurations (no windows.h)
#   SOURCES <Win32 sources>            the program's Win32 side
#   RC <resource script>               its art is generated into the build tree first
#   ART <art recipe>                   python recipe: <recipe> OUTDIR
#   HOST_TESTS <gtest sources>         rules tests: host with sanitizers, and cross-built under Wine
#   WIN32_TESTS <gtest sources>        drawing and window tests, linked with the program's resources
#   PROGRAM_TESTS <gtest sources>      start the program as its own process
#   ART_TESTS <python test>            run as: <test> OUTDIR
#   BENCH <source>                     paint benchmark, bin/tools/<name>_bench.exe (./suite bench runs it)
#   DESCRIPTION <text>                 what the file's version record calls it (Properties, Details)
#   EXIT <command id>                  the WM_COMMAND that ends it (the release check sends it)
#   DIALOG <command id>)               a WM_COMMAND that opens one of its dialogs, if it has one
#
# Every program carries a version record (VERSION at the root) and the suite's application manifest.
#
# Without SOURCES only the rules, the art and their tests are declared (a program not yet on Windows).
#
# Targets: <name>_rules, and on Win32 <name>_app, <name> (bin/<name><suffix>) and the test programs.
# Every program is listed in <build>/programs.tsv (name, class, file, floor, bench, exit command, dialog
# command, description, run arguments),
# which ./suite reads.
#
# add_gadget(<name> ...) is add_program on the gadget shell: LIBS shell, RULES_LIBS shell_rules, MAIN shell_main
# (unless the gadget has an ENTRY of its own), EXIT 9999.
# add_game_program(<name> ENTRY <source> ...) is add_program on the game skeleton: LIBS gameapp, RULES_LIBS
# gameapp_rules (its entry: WinMain, game_main<App>).
# add_clock_program(<name> ENTRY <source> ...) is add_program on the clock frame: LIBS clockframe, RULES_LIBS
# clockframe_rules, EXIT 40007.
function(add_program name)
  cmake_parse_arguments(G "" "RC;ART;ART_TESTS;BENCH;CLASS;FLOOR;ENTRY;MAIN;SUFFIX;RUN_ARGS;DESCRIPTION;EXIT;DIALOG"
                        "RULES;SOURCES;HOST_TESTS;WIN32_TESTS;PROGRAM_TESTS;LIBS;RULES_LIBS" ${ARGN})
  set(dir ${CMAKE_CURRENT_SOURCE_DIR})
  if(NOT G_SUFFIX)
    set(G_SUFFIX .exe)
  endif()

  if(G_RULES)
    add_library(${name}_rules STATIC ${G_RULES})
    target_include_directories(${name}_rules PUBLIC ${dir} ${CMAKE_SOURCE_DIR})
    target_link_libraries(${name}_rules PUBLIC ${G_RULES_LIBS})
    set(rules ${name}_rules)
  else()
    set(rules ${G_RULES_LIBS})
  endif()

  if(G_HOST_TESTS)
    add_executable(${name}_rules_tests ${G_HOST_TESTS})
    target_include_directories(${name}_rules_tests PRIVATE ${dir} ${CMAKE_SOURCE_DIR})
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
  add_custom_target(${name}_art ALL DEPENDS ${stamp})
  if(G_ART_TESTS)
    add_test(NAME ${name}.art COMMAND ${ART_PYTHON} ${dir}/${G_ART_TESTS} ${art_dir})
  endif()
  # A program whose Win32 side is not written yet declares only its rules and its art.
  if(NOT G_SOURCES)
    return()
  endif()
  set(rc ${dir}/${G_RC})
  set_source_files_properties(${rc} PROPERTIES OBJECT_DEPENDS ${stamp})
  if(NOT G_DESCRIPTION)
    message(FATAL_ERROR "${name}: add_program needs a DESCRIPTION for its version record")
  endif()
  set(version_rc ${CMAKE_CURRENT_BINARY_DIR}/${name}_version.rc)
  veldarion_version_record(${version_rc} ${name} ${name}${G_SUFFIX} "${G_DESCRIPTION}")
  add_library(${name}_res OBJECT ${rc} ${version_rc})
  target_include_directories(${name}_res PRIVATE ${art_dir} ${dir} ${CMAKE_SOURCE_DIR}/shell
                                                 ${CMAKE_SOURCE_DIR}/clockframe ${CMAKE_SOURCE_DIR})
  add_dependencies(${name}_res ${name}_art)

  add_library(${name}_app STATIC ${G_SOURCES})
  target_include_directories(${name}_app PUBLIC ${dir} ${CMAKE_SOURCE_DIR})
  target_link_libraries(${name}_app PUBLIC ${G_LIBS} ${rules})

  if(G_ENTRY)
    # The entry sees what the program's Win32 side sees: its folder, the root and the framework.
    add_library(${name}_main OBJECT ${dir}/${G_ENTRY})
    target_link_libraries(${name}_main PRIVATE ${name}_app)
    set(G_MAIN ${name}_main)
  endif()
  set(objects $<TARGET_OBJECTS:${name}_res>)
  if(G_MAIN)
    list(APPEND objects $<TARGET_OBJECTS:${G_MAIN}>)
  endif()
  add_executable(${name} WIN32 ${objects})
  target_link_libraries(${name} PRIVATE ${G_MAIN} ${name}_app)
  target_link_options(${name} PRIVATE -mwindows)
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${VELDARION_BIN} SUFFIX ${G_SUFFIX})

  if(G_WIN32_TESTS)
    add_executable(${name}_win32_tests ${G_WIN32_TESTS} $<TARGET_OBJECTS:${name}_res>)
    target_link_libraries(${name}_win32_tests PRIVATE ${name}_app testkit veldarion_gtest_main)
    add_test(NAME ${name}.win32 COMMAND ${name}_win32_tests)
  endif()
  if(G_PROGRAM_TESTS)
    add_executable(${name}_program_tests ${G_PROGRAM_TESTS})
    target_include_directories(${name}_program_tests PRIVATE ${dir} ${CMAKE_SOURCE_DIR})
    target_link_libraries(${name}_program_tests PRIVATE testkit ${rules} veldarion_gtest_main)
    add_dependencies(${name}_program_tests ${name})
    add_test(NAME ${name}.program COMMAND ${name}_program_tests)
  endif()
  set(bench_file "")
  if(G_BENCH)
    add_executable(${name}_bench ${G_BENCH} $<TARGET_OBJECTS:${name}_res>)
    target_link_libraries(${name}_bench PRIVATE ${name}_app)
    set_target_properties(${name}_bench PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${VELDARION_BIN}/tools)
    set(bench_file tools/${name}_bench.exe)
  endif()
  set_property(GLOBAL APPEND PROPERTY VELDARION_PROGRAMS
               "${name}|${G_CLASS}|${name}${G_SUFFIX}|${G_FLOOR}|${bench_file}|${G_EXIT}|${G_DIALOG}|${G_DESCRIPTION}|${G_RUN_ARGS}")
endfunction()

# Writes the resource script of a program's version record and manifest (see cmake/release/).
function(veldarion_version_record out name file description)
  string(REPLACE "." "," commas "${VELDARION_VERSION}.0")
  set(RELEASE_VERSION ${VELDARION_VERSION})
  set(RELEASE_VERSION_COMMAS ${commas})
  set(RELEASE_NAME ${name})
  set(RELEASE_FILE ${file})
  set(RELEASE_DESCRIPTION ${description})
  set(RELEASE_MANIFEST ${CMAKE_SOURCE_DIR}/cmake/release/app.manifest)
  configure_file(${CMAKE_SOURCE_DIR}/cmake/release/version.rc.in ${out} @ONLY)
  set_source_files_properties(${out} PROPERTIES OBJECT_DEPENDS ${RELEASE_MANIFEST})
endfunction()

function(add_gadget name)
  cmake_parse_arguments(P "" "ENTRY" "" ${ARGN})
  if(P_ENTRY)
    set(main ENTRY ${P_ENTRY})
  else()
    set(main MAIN shell_main)
  endif()
  add_program(${name} LIBS shell RULES_LIBS shell_rules ${main} EXIT 9999 ${P_UNPARSED_ARGUMENTS})
endfunction()

function(add_game_program name)
  add_program(${name} LIBS gameapp RULES_LIBS gameapp_rules ${ARGN})
endfunction()

# The clock program's ENTRY hands its ClockConstants and its face to ClockFrameWindow::Main.
function(add_clock_program name)
  add_program(${name} LIBS clockframe RULES_LIBS clockframe_rules EXIT 40007 ${ARGN})
endfunction()

# Writes <build>/programs.tsv from every program declared so far (call once, after the apps).
function(write_program_list)
  get_property(programs GLOBAL PROPERTY VELDARION_PROGRAMS)
  list(SORT programs)
  string(REPLACE ";" "\n" text "${programs}")
  file(WRITE ${CMAKE_BINARY_DIR}/programs.tsv.new "${text}\n")
  file(COPY_FILE ${CMAKE_BINARY_DIR}/programs.tsv.new ${CMAKE_BINARY_DIR}/programs.tsv ONLY_IF_DIFFERENT)
endfunction()
