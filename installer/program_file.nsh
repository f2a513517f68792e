; Which of the suite's programs a file in the install folder is a copy of, by the keeper's own rule
; (is_program_file in apps/veldarion/keeper_rules.cpp): the file name starts with the program's name
; (ASCII letters, any case) and ends with ".exe", is at most 100 characters long, holds no separator,
; drive colon, wildcard, quote, angle bracket, bar or control character, and has no dot or blank just
; before ".exe" unless it is the program's own name. hourhand2.exe is a copy of hourhand.
;
; Needs FOR_EACH_PROGRAM (the generated release.nsh): `!insertmacro FOR_EACH_PROGRAM M` expands
; `!insertmacro M name NAME` for every program the keeper keeps, in lower and upper case.
;
;   Push "hourhand2.exe"
;   Call ProgramOfFile      (un.ProgramOfFile in the uninstaller)
;   Pop $0                  ; "hourhand", or "" when the file is no program's

!include LogicLib.nsh

!macro _VELDARION_TRY_PROGRAM lc uc
  ${If} $R1 == ""
    Push $R0
    Push "${lc}"
    Push "${uc}"
    Call ${__VELDARION_UN}FileStartsWithProgram
    Pop $R2
    ${If} $R2 == 1
      StrCpy $R1 "${lc}"
    ${EndIf}
  ${EndIf}
!macroend

; The end of a function that took three values into $R0 (first), $R1 and $R2 (top): the saved registers
; back, and $R0's value in place of the three.
!macro _VELDARION_RETURN_OF_THREE
  Exch $R0
  Exch 2
  Pop $R1
  Pop $R2
!macroend

!macro VELDARION_PROGRAM_FILE_FUNCTIONS UN
  !define /redef __VELDARION_UN "${UN}"

  ; Stack in: file, lower-case name, upper-case name (top). Out: 1 when the file is one of the program's.
  Function ${UN}FileStartsWithProgram
    Exch $R2      ; upper
    Exch
    Exch $R1      ; lower
    Exch 2
    Exch $R0      ; file
    Push $R3
    Push $R4
    Push $R5
    Push $R6
    Push $R7
    Push $R8
    StrLen $R3 $R0
    StrLen $R4 $R1
    StrCpy $R8 0
    IntOp $R5 $R4 + 4
    ${If} $R3 >= $R5
    ${AndIf} $R3 <= 100
      StrCpy $R8 1
      ; The name, letter by letter, in either case (byte-exact: no locale's case folding).
      StrCpy $R5 0
      ${DoWhile} $R5 < $R4
        ${If} $R8 != 1
          ${Break}
        ${EndIf}
        StrCpy $R6 $R0 1 $R5
        StrCpy $R7 $R1 1 $R5
        ${IfNot} $R6 S== $R7
          StrCpy $R7 $R2 1 $R5
          ${IfNot} $R6 S== $R7
            StrCpy $R8 0
          ${EndIf}
        ${EndIf}
        IntOp $R5 $R5 + 1
      ${Loop}
      ; ".exe" at the end, in any case.
      ${If} $R8 == 1
        StrCpy $R6 $R0 "" -4
        Push $R6
        Push ".exe"
        Push ".EXE"
        Call ${UN}SameAscii
        Pop $R8
      ${EndIf}
      ; No forbidden character anywhere.
      ${If} $R8 == 1
        StrCpy $R5 0
        ${DoWhile} $R5 < $R3
          ${If} $R8 != 1
            ${Break}
          ${EndIf}
          StrCpy $R6 $R0 1 $R5
          Push $R6
          Call ${UN}IsForbiddenChar
          Pop $R7
          ${If} $R7 == 1
            StrCpy $R8 0
          ${EndIf}
          IntOp $R5 $R5 + 1
        ${Loop}
      ${EndIf}
      ; The file system drops dots and blanks before the extension: "hourhand .exe" is no copy.
      IntOp $R5 $R4 + 4
      ${If} $R8 == 1
      ${AndIf} $R3 != $R5
        IntOp $R5 $R3 - 5
        StrCpy $R6 $R0 1 $R5
        ${If} $R6 S== "."
        ${OrIf} $R6 S== " "
          StrCpy $R8 0
        ${EndIf}
      ${EndIf}
    ${EndIf}
    StrCpy $R0 $R8
    Pop $R8
    Pop $R7
    Pop $R6
    Pop $R5
    Pop $R4
    Pop $R3
    !insertmacro _VELDARION_RETURN_OF_THREE
  FunctionEnd

  ; Stack in: text, its lower-case and its upper-case spelling (top). Out: 1 when the text is one of
  ; the spellings letter by letter.
  Function ${UN}SameAscii
    Exch $R2
    Exch
    Exch $R1
    Exch 2
    Exch $R0
    Push $R3
    Push $R4
    Push $R5
    Push $R6
    StrLen $R3 $R0
    StrLen $R4 $R1
    StrCpy $R6 0
    ${If} $R3 == $R4
      StrCpy $R6 1
      StrCpy $R4 0
      ${DoWhile} $R4 < $R3
        ${If} $R6 != 1
          ${Break}
        ${EndIf}
        StrCpy $R5 $R0 1 $R4
        Push $R7
        StrCpy $R7 $R1 1 $R4
        ${IfNot} $R5 S== $R7
          StrCpy $R7 $R2 1 $R4
          ${IfNot} $R5 S== $R7
            StrCpy $R6 0
          ${EndIf}
        ${EndIf}
        Pop $R7
        IntOp $R4 $R4 + 1
      ${Loop}
    ${EndIf}
    StrCpy $R0 $R6
    Pop $R6
    Pop $R5
    Pop $R4
    Pop $R3
    !insertmacro _VELDARION_RETURN_OF_THREE
  FunctionEnd

  ; Stack in: one character. Out: 1 for a control character (below U+0020, and U+007F) or one of
  ; \ / : * ? " < > |.
  Function ${UN}IsForbiddenChar
    Exch $R0
    Push $R1
    Push $R2
    StrCpy $R2 0
    ${If} $R0 S== "\"
    ${OrIf} $R0 S== "/"
    ${OrIf} $R0 S== ":"
    ${OrIf} $R0 S== "*"
    ${OrIf} $R0 S== "?"
    ${OrIf} $R0 S== '"'
    ${OrIf} $R0 S== "<"
    ${OrIf} $R0 S== ">"
    ${OrIf} $R0 S== "|"
      StrCpy $R2 1
    ${Else}
      IntFmt $R1 "%c" 127
      ${If} $R0 S== $R1
        StrCpy $R2 1
      ${EndIf}
      StrCpy $R1 1
      ${DoWhile} $R1 < 32
        ${If} $R2 != 0
          ${Break}
        ${EndIf}
        Push $R3
        IntFmt $R3 "%c" $R1
        ${If} $R0 S== $R3
          StrCpy $R2 1
        ${EndIf}
        Pop $R3
        IntOp $R1 $R1 + 1
      ${Loop}
    ${EndIf}
    StrCpy $R0 $R2
    Pop $R2
    Pop $R1
    Exch $R0
  FunctionEnd

  ; Stack in: a file name. Out: the program it is one of the files of, or "".
  Function ${UN}ProgramOfFile
    Exch $R0
    Push $R1
    Push $R2
    StrCpy $R1 ""
    !insertmacro FOR_EACH_PROGRAM _VELDARION_TRY_PROGRAM
    StrCpy $R0 $R1
    Pop $R2
    Pop $R1
    Exch $R0
  FunctionEnd
!macroend
