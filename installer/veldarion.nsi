; The suite's setup program: installs, upgrades and removes VELDARION for one user, without
; administrator rights. Built by tools/package.py, which writes release.nsh (the version, the staged
; files, the programs and their shortcuts) and calls
;   makensis -DRELEASE_NSH=<release.nsh> -DOUTFILE=<setup.exe> veldarion.nsi
;
; Silent use:  setup.exe /S [/SIGNIN=0|1] [/SAVER=0|1] [/D=<folder>]
;              uninstall.exe /S
; Exit codes:  0 done; 1 cancelled; 2 a running program did not end; 3 a newer version is installed.

Unicode true
SetCompressor /SOLID lzma
SetCompressorDictSize 8
SetDatablockOptimize on
SetDateSave on
RequestExecutionLevel user
ManifestDPIAware false
ManifestSupportedOS all

!include "${RELEASE_NSH}"
!include MUI2.nsh
!include LogicLib.nsh
!include FileFunc.nsh
!include WordFunc.nsh
!include TextFunc.nsh
!include Sections.nsh
!include program_file.nsh

!define UNINSTALL_PARENT "Software\Microsoft\Windows\CurrentVersion\Uninstall"
!define UNINSTALL_KEY "${UNINSTALL_PARENT}\VELDARION"
!define RUN_KEY "Software\Microsoft\Windows\CurrentVersion\Run"
!define RUN_NAME "VELDARION Desktop"
!define DESKTOP_KEY "Control Panel\Desktop"
!define KEEPER_CLASS "VELDARION Desktop"
!define KEEPER_EXIT 9001
!define SAVER_CLASS "WindowsScreenSaverClass"
!define FILE_LIST "uninstall.lst"
!define END_WAIT_MS 10000

Name "VELDARION"
OutFile "${OUTFILE}"
InstallDir "$LOCALAPPDATA\Programs\VELDARION"
InstallDirRegKey HKCU "${UNINSTALL_KEY}" "InstallLocation"
BrandingText "VELDARION ${VERSION}"
ShowInstDetails nevershow
ShowUninstDetails nevershow

VIProductVersion "${VERSION}.0"
VIFileVersion "${VERSION}.0"
VIAddVersionKey /LANG=1033 "ProductName" "VELDARION"
VIAddVersionKey /LANG=1033 "FileDescription" "VELDARION Setup"
VIAddVersionKey /LANG=1033 "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=1033 "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=1033 "InternalName" "setup"
VIAddVersionKey /LANG=1033 "OriginalFilename" "veldarion-${VERSION}-setup.exe"
VIAddVersionKey /LANG=1033 "CompanyName" "The VELDARION authors"
VIAddVersionKey /LANG=1033 "LegalCopyright" "Copyright (c) 2026 The VELDARION authors. MIT License."

!define MUI_ICON "${SETUP_ICON}"
!define MUI_UNICON "${SETUP_ICON}"
!define MUI_ABORTWARNING
!define MUI_COMPONENTSPAGE_NODESC

!define MUI_PAGE_CUSTOMFUNCTION_PRE SkipOnUpgrade
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_COMPONENTS
!insertmacro MUI_PAGE_INSTFILES
!define MUI_FINISHPAGE_RUN "$INSTDIR\veldarion.exe"
!define MUI_FINISHPAGE_RUN_TEXT "$(RunKeeper)"
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES

; The languages the programs speak; the first is the one for everyone else.
!insertmacro MUI_LANGUAGE "English"
!insertmacro MUI_LANGUAGE "Japanese"
!insertmacro MUI_LANGUAGE "SimpChinese"

LangString SectionPrograms ${LANG_ENGLISH} "The programs"
LangString SectionPrograms ${LANG_JAPANESE} "プログラム"
LangString SectionPrograms ${LANG_SIMPCHINESE} "程序"
LangString SectionSignIn ${LANG_ENGLISH} "Start the desktop keeper when I sign in"
LangString SectionSignIn ${LANG_JAPANESE} "サインイン時にデスクトップ キーパーを起動する"
LangString SectionSignIn ${LANG_SIMPCHINESE} "登录时启动桌面管家"
LangString SectionSaver ${LANG_ENGLISH} "Use idleveil as my screen saver"
LangString SectionSaver ${LANG_JAPANESE} "idleveil をスクリーン セーバーにする"
LangString SectionSaver ${LANG_SIMPCHINESE} "将 idleveil 设为屏幕保护程序"
LangString RunKeeper ${LANG_ENGLISH} "Start the desktop keeper"
LangString RunKeeper ${LANG_JAPANESE} "デスクトップ キーパーを起動する"
LangString RunKeeper ${LANG_SIMPCHINESE} "启动桌面管家"
LangString NewerInstalled ${LANG_ENGLISH} "VELDARION $0 is installed, which is newer than this setup (${VERSION}). Setup stops."
LangString NewerInstalled ${LANG_JAPANESE} "このセットアップ (${VERSION}) より新しい VELDARION $0 がインストールされています。セットアップを終了します。"
LangString NewerInstalled ${LANG_SIMPCHINESE} "已安装的 VELDARION $0 比此安装程序 (${VERSION}) 新。安装程序将退出。"
LangString StillRunning ${LANG_ENGLISH} "$0 did not end within 10 seconds. End it, then choose Retry."
LangString StillRunning ${LANG_JAPANESE} "$0 が 10 秒以内に終了しませんでした。終了させてから [再試行] を選んでください。"
LangString StillRunning ${LANG_SIMPCHINESE} "$0 未在 10 秒内退出。请将其关闭，然后选择“重试”。"
LangString KeeperShortcut ${LANG_ENGLISH} "VELDARION Desktop"
LangString KeeperShortcut ${LANG_JAPANESE} "VELDARION デスクトップ"
LangString KeeperShortcut ${LANG_SIMPCHINESE} "VELDARION 桌面"

Var KeeperWas      ; "" not running, "shown", or "tray" (its window hidden)
Var Upgrading      ; 1 when a version is installed in $INSTDIR

; ---- the language, by the programs' rule (common/language.h): Simplified Chinese for every Chinese
; interface language, Japanese for Japanese, English for every other ----------------------------------
!macro PICK_LANGUAGE
  System::Call 'kernel32::GetUserDefaultUILanguage() i .r0'
  IntOp $0 $0 & 0x3FF
  ${If} $0 = 0x04
    StrCpy $LANGUAGE ${LANG_SIMPCHINESE}
  ${ElseIf} $0 = 0x11
    StrCpy $LANGUAGE ${LANG_JAPANESE}
  ${Else}
    StrCpy $LANGUAGE ${LANG_ENGLISH}
  ${EndIf}
!macroend

; ---- ending the running programs through their own exit commands -------------------------------
; Only windows whose process file lies in the install folder. The keeper goes first, so that it does
; not take the others' ends for the user's and stop keeping them.

!macro VELDARION_END_FUNCTIONS UN
  !define /redef __VELDARION_UN "${UN}"
  ; Stack in: window. Out: 1 when its process's file is in $INSTDIR.
  Function ${UN}WindowInFolder
    Exch $R0
    Push $R1
    Push $R2
    Push $R3
    Push $R4
    StrCpy $R4 0
    System::Call 'user32::GetWindowThreadProcessId(p R0, *i .R1) i'
    System::Call 'kernel32::OpenProcess(i 0x1000, i 0, i R1) p .R2'  ; PROCESS_QUERY_LIMITED_INFORMATION
    ${If} $R2 P<> 0
      System::Call 'kernel32::QueryFullProcessImageNameW(p R2, i 0, w .R3, *i ${NSIS_MAX_STRLEN}) i .R1'
      System::Call 'kernel32::CloseHandle(p R2)'
      ${If} $R1 <> 0
        ; The folder, a backslash, then a file name with no further backslash.
        StrLen $R1 "$INSTDIR\"
        StrCpy $R2 $R3 $R1
        ${If} $R2 == "$INSTDIR\"
          StrCpy $R2 $R3 "" $R1
          Push $R2
          Call ${UN}PlainName
          Pop $R4
        ${EndIf}
      ${EndIf}
    ${EndIf}
    StrCpy $R0 $R4
    Pop $R4
    Pop $R3
    Pop $R2
    Pop $R1
    Exch $R0
  FunctionEnd

  ; Stack in: window class, command (0: WM_CLOSE). Posts it to every such window of the folder's
  ; programs, then waits up to 10 s in all for their processes to end. Out: 1 when all ended.
  Function ${UN}EndWindowsOfClass
    Exch $R1   ; command
    Exch
    Exch $R0   ; class
    Push $R2
    Push $R3
    Push $R4
    Push $R5
    Push $R6
    StrCpy $R5 0    ; how many process handles are on the stack
    StrCpy $R2 0
    ${Do}
      System::Call 'user32::FindWindowExW(p 0, p R2, w R0, p 0) p .R2'
      ${If} $R2 P= 0
        ${Break}
      ${EndIf}
      Push $R2
      Call ${UN}WindowInFolder
      Pop $R3
      ${If} $R3 == 1
        System::Call 'user32::GetWindowThreadProcessId(p R2, *i .R3) i'
        System::Call 'kernel32::OpenProcess(i 0x00100000, i 0, i R3) p .R4'  ; SYNCHRONIZE
        ${If} $R4 P<> 0
          Push $R4
          IntOp $R5 $R5 + 1
        ${EndIf}
        ${If} $R1 = 0
          System::Call 'user32::PostMessageW(p R2, i 0x0010, p 0, p 0)'   ; WM_CLOSE
        ${Else}
          System::Call 'user32::PostMessageW(p R2, i 0x0111, p R1, p 0)'  ; WM_COMMAND
        ${EndIf}
      ${EndIf}
    ${Loop}
    StrCpy $R6 1
    System::Call 'kernel32::GetTickCount() i .R3'
    IntOp $R3 $R3 + ${END_WAIT_MS}
    ${DoWhile} $R5 > 0
      Pop $R4
      IntOp $R5 $R5 - 1
      System::Call 'kernel32::GetTickCount() i .R2'
      IntOp $R2 $R3 - $R2
      ${If} $R2 < 0
        StrCpy $R2 0
      ${EndIf}
      System::Call 'kernel32::WaitForSingleObject(p R4, i R2) i .R2'
      System::Call 'kernel32::CloseHandle(p R4)'
      ${If} $R2 <> 0
        StrCpy $R6 0
      ${EndIf}
    ${Loop}
    StrCpy $R0 $R6
    Pop $R6
    Pop $R5
    Pop $R4
    Pop $R3
    Pop $R2
    Exch $R0   ; the two values in: the saved registers back, the result in their place
    Exch
    Pop $R1
  FunctionEnd

  Function ${UN}StartKeeperAsItRan
    ${If} $KeeperWas == "tray"
      Exec '"$INSTDIR\veldarion.exe" /tray'
    ${ElseIf} $KeeperWas == "shown"
      Exec '"$INSTDIR\veldarion.exe"'
    ${EndIf}
  FunctionEnd

  ; Ends the keeper, every program of its table and the screen saver's windows that run from
  ; $INSTDIR, each through its own command; Retry / Cancel for one that stays. Sets $KeeperWas.
  Function ${UN}EndPrograms
    StrCpy $KeeperWas ""
    StrCpy $0 0
    ${Do}
      System::Call 'user32::FindWindowExW(p 0, p r0, w "${KEEPER_CLASS}", p 0) p .r0'
      ${If} $0 P= 0
        ${Break}
      ${EndIf}
      Push $0
      Call ${UN}WindowInFolder
      Pop $1
      ${If} $1 == 1
        System::Call 'user32::IsWindowVisible(p r0) i .r1'
        ${If} $1 <> 0
          StrCpy $KeeperWas "shown"
        ${ElseIf} $KeeperWas == ""
          StrCpy $KeeperWas "tray"
        ${EndIf}
      ${EndIf}
    ${Loop}
    !insertmacro _VELDARION_END_ONE "${KEEPER_CLASS}" ${KEEPER_EXIT} "veldarion.exe"
    !insertmacro FOR_EACH_WINDOW _VELDARION_END_ONE
    !insertmacro _VELDARION_END_ONE "${SAVER_CLASS}" 0 "idleveil.scr"
  FunctionEnd
!macroend

!macro _VELDARION_END_ONE CLASS COMMAND FILE
  !define /redef __END_ID ${__COUNTER__}
  retry_${__END_ID}:
  Push "${CLASS}"
  Push ${COMMAND}
  Call ${__VELDARION_UN}EndWindowsOfClass
  Pop $1
  ${If} $1 != 1
    StrCpy $0 "${FILE}"
    MessageBox MB_RETRYCANCEL|MB_ICONEXCLAMATION "$(StillRunning)" /SD IDCANCEL IDRETRY retry_${__END_ID}
    ; Nothing was changed: the keeper comes back as it ran.
    Call ${__VELDARION_UN}StartKeeperAsItRan
    SetErrorLevel 2
    Quit
  ${EndIf}
!macroend

; ---- the record of the installed files ---------------------------------------------------------

; Stack in: a name from the record. Out: 1 when it is a plain file name (nothing outside the folder).
!macro VELDARION_PLAIN_NAME_FUNCTION UN
  Function ${UN}PlainName
    Exch $R0
    Push $R1
    Push $R2
    Push $R3
    Push $R4
    StrCpy $R1 1
    ${If} $R0 == ""
    ${OrIf} $R0 == "."
    ${OrIf} $R0 == ".."
      StrCpy $R1 0
    ${EndIf}
    StrLen $R2 $R0
    StrCpy $R3 0
    ${DoWhile} $R3 < $R2
      ${If} $R1 != 1
        ${Break}
      ${EndIf}
      StrCpy $R4 $R0 1 $R3
      Push $R4
      Call ${UN}IsForbiddenChar
      Pop $R4
      ${If} $R4 == 1
        StrCpy $R1 0
      ${EndIf}
      IntOp $R3 $R3 + 1
    ${Loop}
    StrCpy $R0 $R1
    Pop $R4
    Pop $R3
    Pop $R2
    Pop $R1
    Exch $R0
  FunctionEnd
!macroend

; Calls FUNC with each plain name of $INSTDIR's record pushed, one at a time.
!macro FOR_EACH_RECORDED UN FUNC
  ClearErrors
  FileOpen $5 "$INSTDIR\${FILE_LIST}" r
  ${IfNot} ${Errors}
    ${Do}
      ClearErrors
      FileRead $5 $6
      ${If} ${Errors}
        ${Break}
      ${EndIf}
      ${TrimNewLines} $6 $6
      Push $6
      Call ${UN}PlainName
      Pop $7
      ${If} $7 == 1
        Push $6
        Call ${FUNC}
      ${EndIf}
    ${Loop}
    FileClose $5
  ${EndIf}
!macroend

; Deletes each of the folder's files that the keeper takes for a program's (renamed copies too).
!macro DELETE_PROGRAM_FILES UN
  FindFirst $5 $6 "$INSTDIR\*.exe"
  ${DoWhile} $6 != ""
    Push $6
    Call ${UN}ProgramOfFile
    Pop $7
    ${If} $7 != ""
      Delete "$INSTDIR\$6"
    ${EndIf}
    FindNext $5 $6
  ${Loop}
  FindClose $5
!macroend

!insertmacro VELDARION_PROGRAM_FILE_FUNCTIONS ""
!insertmacro VELDARION_PROGRAM_FILE_FUNCTIONS "un."
!insertmacro VELDARION_PLAIN_NAME_FUNCTION ""
!insertmacro VELDARION_PLAIN_NAME_FUNCTION "un."
!insertmacro VELDARION_END_FUNCTIONS ""
!insertmacro VELDARION_END_FUNCTIONS "un."

; A file of the old record that this version does not ship is removed.
Function RemoveIfDropped
  Exch $R0
  Push $R1
  StrCpy $R1 0
  !insertmacro IS_SHIPPED $R0 $R1
  ${If} $R1 == 0
    Delete "$INSTDIR\$R0"
  ${EndIf}
  Pop $R1
  Pop $R0
FunctionEnd

Function un.RemoveRecorded
  Exch $R0
  Delete "$INSTDIR\$R0"
  Pop $R0
FunctionEnd

; ---- the installer ------------------------------------------------------------------------------

Section "!$(SectionPrograms)" SEC_PROGRAMS
  SectionIn RO
  SetShellVarContext current
  Call EndPrograms
  ; A new prefix or profile may lack the folder of the Apps & features entries: then it is the
  ; suite's, and goes with it.
  System::Call 'advapi32::RegOpenKeyExW(p 0x80000001, w "${UNINSTALL_PARENT}", i 0, i 0x20019, *p .r1) i .r0'
  ${If} $0 = 0
    System::Call 'advapi32::RegCloseKey(p r1)'
  ${Else}
    WriteRegDWORD HKCU "${UNINSTALL_KEY}" "UninstallKeyCreated" 1
  ${EndIf}
  ${IfNot} ${FileExists} "$INSTDIR\*.*"
    ${GetParent} "$INSTDIR" $0
    ${IfNot} ${FileExists} "$0\*.*"
      WriteRegDWORD HKCU "${UNINSTALL_KEY}" "ParentCreated" 1
    ${EndIf}
  ${EndIf}
  SetOutPath "$INSTDIR"
  !insertmacro SHIPPED_FILES
  ; Files of the previous version that this one no longer ships.
  !insertmacro FOR_EACH_RECORDED "" RemoveIfDropped
  ; The user's renamed copies of a program (hourhand2.exe) get the new build of it.
  FindFirst $5 $6 "$INSTDIR\*.exe"
  ${DoWhile} $6 != ""
    Push $6
    Call ProgramOfFile
    Pop $7
    ${If} $7 != ""
    ${AndIf} $6 != "$7.exe"
      CopyFiles /SILENT "$INSTDIR\$7.exe" "$INSTDIR\$6"
    ${EndIf}
    FindNext $5 $6
  ${Loop}
  FindClose $5
  ; The record of what this version installed, for the next upgrade and the uninstaller.
  FileOpen $5 "$INSTDIR\${FILE_LIST}" w
  !insertmacro WRITE_SHIPPED $5
  FileWrite $5 "uninstall.exe$\r$\n"
  FileClose $5
  WriteUninstaller "$INSTDIR\uninstall.exe"

  ; Start menu: the keeper, each program, the saver's settings, README, uninstall.
  CreateDirectory "$SMPROGRAMS\VELDARION"
  CreateShortcut "$SMPROGRAMS\VELDARION\$(KeeperShortcut).lnk" "$INSTDIR\veldarion.exe" "" "$INSTDIR\veldarion.exe" 0
  !insertmacro PROGRAM_SHORTCUTS
  CreateShortcut "$SMPROGRAMS\VELDARION\Screen saver settings.lnk" "$INSTDIR\idleveil.scr" "/c" "$INSTDIR\idleveil.scr" 0
  CreateShortcut "$SMPROGRAMS\VELDARION\README.lnk" "$INSTDIR\README.txt"
  CreateShortcut "$SMPROGRAMS\VELDARION\Uninstall VELDARION.lnk" "$INSTDIR\uninstall.exe" "" "$INSTDIR\uninstall.exe" 0

  ; Apps & features.
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayName" "VELDARION"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "Publisher" "The VELDARION authors"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\veldarion.exe,0"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegStr HKCU "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoRepair" 1
  ${GetSize} "$INSTDIR" "/S=0K" $0 $1 $2
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "EstimatedSize" "$0"
SectionEnd

Section /o "$(SectionSignIn)" SEC_SIGNIN
SectionEnd

Section /o "$(SectionSaver)" SEC_SAVER
SectionEnd

; After the parts: the sign-in start and the saver as chosen, then the keeper as it ran.
Section "-finish"
  ${If} ${SectionIsSelected} ${SEC_SIGNIN}
    ; The very value the keeper's own box writes.
    WriteRegStr HKCU "${RUN_KEY}" "${RUN_NAME}" '"$INSTDIR\veldarion.exe" /tray'
  ${Else}
    ReadRegStr $0 HKCU "${RUN_KEY}" "${RUN_NAME}"
    ${If} $0 == '"$INSTDIR\veldarion.exe" /tray'
      DeleteRegValue HKCU "${RUN_KEY}" "${RUN_NAME}"
    ${EndIf}
  ${EndIf}
  ${If} ${SectionIsSelected} ${SEC_SAVER}
    ReadRegStr $0 HKCU "${DESKTOP_KEY}" "SCRNSAVE.EXE"
    ${If} $0 != "$INSTDIR\idleveil.scr"
      ; The choice before, so that uninstall can put it back.
      ClearErrors
      ReadRegStr $0 HKCU "${DESKTOP_KEY}" "SCRNSAVE.EXE"
      ${If} ${Errors}
        DeleteRegValue HKCU "${UNINSTALL_KEY}" "PreviousScreenSaver"
        WriteRegDWORD HKCU "${UNINSTALL_KEY}" "PreviousScreenSaverSet" 0
      ${Else}
        WriteRegStr HKCU "${UNINSTALL_KEY}" "PreviousScreenSaver" "$0"
        WriteRegDWORD HKCU "${UNINSTALL_KEY}" "PreviousScreenSaverSet" 1
      ${EndIf}
      ClearErrors
      ReadRegStr $0 HKCU "${DESKTOP_KEY}" "ScreenSaveActive"
      ${If} ${Errors}
        DeleteRegValue HKCU "${UNINSTALL_KEY}" "PreviousScreenSaveActive"
      ${Else}
        WriteRegStr HKCU "${UNINSTALL_KEY}" "PreviousScreenSaveActive" "$0"
      ${EndIf}
      WriteRegStr HKCU "${DESKTOP_KEY}" "SCRNSAVE.EXE" "$INSTDIR\idleveil.scr"
      WriteRegStr HKCU "${DESKTOP_KEY}" "ScreenSaveActive" "1"
      ; Tell the system, as the control panel does.
      System::Call 'user32::SystemParametersInfoW(i 17, i 1, p 0, i 2)'  ; SPI_SETSCREENSAVEACTIVE
    ${EndIf}
  ${EndIf}
  Call StartKeeperAsItRan
SectionEnd

Function .onInit
  !insertmacro PICK_LANGUAGE
  ; A newer installed version is never replaced by an older one.
  ReadRegStr $0 HKCU "${UNINSTALL_KEY}" "DisplayVersion"
  ${If} $0 != ""
    ${VersionCompare} $0 "${VERSION}" $1
    ${If} $1 == 1
      MessageBox MB_OK|MB_ICONSTOP "$(NewerInstalled)" /SD IDOK
      SetErrorLevel 3
      Quit
    ${EndIf}
    StrCpy $Upgrading 1
    ; Into the installed folder, whatever /D says: one suite, one entry.
    ReadRegStr $0 HKCU "${UNINSTALL_KEY}" "InstallLocation"
    ${If} $0 != ""
      StrCpy $INSTDIR $0
    ${EndIf}
  ${EndIf}
  ; The optional parts start as they stand now: the sign-in start where the Run value names this
  ; folder's keeper; the saver where it is the chosen one. Named switches override both.
  ReadRegStr $0 HKCU "${RUN_KEY}" "${RUN_NAME}"
  ${If} $0 == '"$INSTDIR\veldarion.exe" /tray'
    !insertmacro SelectSection ${SEC_SIGNIN}
  ${EndIf}
  ReadRegStr $0 HKCU "${DESKTOP_KEY}" "SCRNSAVE.EXE"
  ${If} $0 == "$INSTDIR\idleveil.scr"
    !insertmacro SelectSection ${SEC_SAVER}
  ${EndIf}
  ${GetParameters} $1
  ClearErrors
  ${GetOptions} $1 "/SIGNIN=" $0
  ${IfNot} ${Errors}
    ${If} $0 == 1
      !insertmacro SelectSection ${SEC_SIGNIN}
    ${Else}
      !insertmacro UnselectSection ${SEC_SIGNIN}
    ${EndIf}
  ${EndIf}
  ClearErrors
  ${GetOptions} $1 "/SAVER=" $0
  ${IfNot} ${Errors}
    ${If} $0 == 1
      !insertmacro SelectSection ${SEC_SAVER}
    ${Else}
      !insertmacro UnselectSection ${SEC_SAVER}
    ${EndIf}
  ${EndIf}
FunctionEnd

Function SkipOnUpgrade
  ${If} $Upgrading == 1
    Abort  ; an upgrade goes into the installed folder
  ${EndIf}
FunctionEnd

; ---- the uninstaller ----------------------------------------------------------------------------

Function un.onInit
  !insertmacro PICK_LANGUAGE
FunctionEnd

Section "Uninstall"
  SetShellVarContext current
  Call un.EndPrograms
  ; The sign-in start, only while it names this folder's keeper.
  ReadRegStr $0 HKCU "${RUN_KEY}" "${RUN_NAME}"
  ${If} $0 == '"$INSTDIR\veldarion.exe" /tray'
    DeleteRegValue HKCU "${RUN_KEY}" "${RUN_NAME}"
  ${EndIf}
  ; The saver, only while it is still this suite's: then the one before comes back.
  ; (The system's Install may have written it with short folder names: compared in long form, while
  ; the file is still there.)
  ReadRegStr $0 HKCU "${DESKTOP_KEY}" "SCRNSAVE.EXE"
  System::Call 'kernel32::GetLongPathNameW(w r0, w .r2, i ${NSIS_MAX_STRLEN}) i .r1'
  ${If} $1 = 0
    StrCpy $2 $0
  ${EndIf}
  ${If} $2 == "$INSTDIR\idleveil.scr"
    ReadRegDWORD $1 HKCU "${UNINSTALL_KEY}" "PreviousScreenSaverSet"
    ${If} $1 = 1
      ReadRegStr $1 HKCU "${UNINSTALL_KEY}" "PreviousScreenSaver"
      WriteRegStr HKCU "${DESKTOP_KEY}" "SCRNSAVE.EXE" "$1"
    ${Else}
      DeleteRegValue HKCU "${DESKTOP_KEY}" "SCRNSAVE.EXE"
    ${EndIf}
    ClearErrors
    ReadRegStr $1 HKCU "${UNINSTALL_KEY}" "PreviousScreenSaveActive"
    ${If} ${Errors}
      DeleteRegValue HKCU "${DESKTOP_KEY}" "ScreenSaveActive"
    ${Else}
      WriteRegStr HKCU "${DESKTOP_KEY}" "ScreenSaveActive" "$1"
    ${EndIf}
  ${EndIf}
  !insertmacro FOR_EACH_RECORDED "un." un.RemoveRecorded
  !insertmacro DELETE_PROGRAM_FILES "un."
  Delete "$INSTDIR\${FILE_LIST}"
  Delete "$INSTDIR\uninstall.exe"
  RMDir "$INSTDIR"  ; only when empty: the folder may have held other files before
  ReadRegDWORD $0 HKCU "${UNINSTALL_KEY}" "ParentCreated"
  ${If} $0 = 1
    ${GetParent} "$INSTDIR" $1
    RMDir "$1"
  ${EndIf}

  !insertmacro REMOVE_SHORTCUTS
  Delete "$SMPROGRAMS\VELDARION\VELDARION Desktop.lnk"
  Delete "$SMPROGRAMS\VELDARION\VELDARION デスクトップ.lnk"
  Delete "$SMPROGRAMS\VELDARION\VELDARION 桌面.lnk"
  Delete "$SMPROGRAMS\VELDARION\Screen saver settings.lnk"
  Delete "$SMPROGRAMS\VELDARION\README.lnk"
  Delete "$SMPROGRAMS\VELDARION\Uninstall VELDARION.lnk"
  RMDir "$SMPROGRAMS\VELDARION"

  ReadRegDWORD $0 HKCU "${UNINSTALL_KEY}" "UninstallKeyCreated"
  DeleteRegKey HKCU "${UNINSTALL_KEY}"
  ${If} $0 = 1
    DeleteRegKey /ifempty HKCU "${UNINSTALL_PARENT}"
  ${EndIf}

  ; The settings: the keeper's, and the saver's (the redirected copy, and the Windows folder's
  ; where this user may write it).
  RMDir /r "$APPDATA\VELDARION"
  Delete "$LOCALAPPDATA\VirtualStore\Windows\idleveil.ini"
  Delete "$WINDIR\idleveil.ini"

  ; This uninstaller runs from a copy of itself in a folder of its own under the temp folder, which the
  ; system deletes at the next start; the folder is asked for before the file in it, so once more after.
  ${GetFileName} "$EXEDIR" $0
  StrCpy $0 $0 4
  ${If} $0 == "~nsu"
  ${AndIf} "$EXEDIR" != "$INSTDIR"
    System::Call 'kernel32::MoveFileExW(w "$EXEDIR", p 0, i 4)'  ; MOVEFILE_DELAY_UNTIL_REBOOT
  ${EndIf}
SectionEnd
