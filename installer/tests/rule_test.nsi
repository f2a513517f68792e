; Runs the setup's copy rule (program_file.nsh) over a list of file names:
;   rule_test.exe IN OUT     IN: UTF-16LE names, one a line; OUT: the program of each, one a line
; Built by setup_test.py with -DPROGRAMS_NSH=<release.nsh of the build> (its FOR_EACH_PROGRAM).
Unicode true
SilentInstall silent
RequestExecutionLevel user
OutFile "${OUTFILE}"
!include "${PROGRAMS_NSH}"
!addincludedir ".."
!include FileFunc.nsh
!include WordFunc.nsh
!include program_file.nsh

!insertmacro VELDARION_PROGRAM_FILE_FUNCTIONS ""

Section
  ${GetParameters} $0
  ${WordFind} $0 " " "+1" $1
  ${WordFind} $0 " " "+2" $2
  FileOpen $3 $1 r
  FileOpen $4 $2 w
  ${Do}
    ClearErrors
    FileReadUTF16LE $3 $5
    ${If} ${Errors}
      ${Break}
    ${EndIf}
    StrCpy $6 $5 "" -2
    ${If} $6 == "$\r$\n"
      StrCpy $5 $5 -2
    ${EndIf}
    Push $5
    Call ProgramOfFile
    Pop $6
    FileWriteUTF16LE $4 "$6$\r$\n"
  ${Loop}
  FileClose $3
  FileClose $4
SectionEnd
