; The Windows setup program, VocaraSetup-v<version>.exe, built by scripts/windows.sh:
;   makensis -DVERSIONE=1.19 -DPROGRAMMA=<folder with Vocara.exe and assets\> -DUSCITA=<setup.exe>
;
; Installs for the current user only (no administrator rights): the program under
; %LOCALAPPDATA%\Programs\Vocara, a Start-menu entry, and an uninstaller registered in the user's
; "Apps" list. The uninstaller removes the program, its entry and its start at login, and leaves the
; user's data (%APPDATA%\Vocara: configuration, history, error log) where it is.
;
; The updater starts this program with /VERYSILENT /SUPPRESSMSGBOXES /NORESTART and ends at once;
; the script reads those switches itself (as well as NSIS's own /S): no page is shown, no message
; box waits for a click, and the updated Vocara is started at the end, since the user asked for
; the update from a running copy.

Unicode true
; 64-bit like the program it installs (and Wine without its 32-bit part runs it).
Target amd64-unicode
ManifestDPIAware true
RequestExecutionLevel user
SetCompressor /SOLID lzma

!include "MUI2.nsh"
!include "FileFunc.nsh"
!include "LogicLib.nsh"
!include "Win\COM.nsh"
!include "Win\Propkey.nsh"

!ifndef VERSIONE | PROGRAMMA | USCITA
  !error "makensis -DVERSIONE=... -DPROGRAMMA=... -DUSCITA=..."
!endif

!define CHIAVE_DISINSTALLA "Software\Microsoft\Windows\CurrentVersion\Uninstall\Vocara"
!define CHIAVE_RUN "Software\Microsoft\Windows\CurrentVersion\Run"

Name "Vocara"
OutFile "${USCITA}"
InstallDir "$LOCALAPPDATA\Programs\Vocara"
InstallDirRegKey HKCU "${CHIAVE_DISINSTALLA}" "InstallLocation"
BrandingText "Vocara ${VERSIONE}"
VIProductVersion "${VERSIONE}.0.0"
VIAddVersionKey /LANG=0 "ProductName" "Vocara"
VIAddVersionKey /LANG=0 "FileDescription" "Vocara setup"
VIAddVersionKey /LANG=0 "FileVersion" "${VERSIONE}"
VIAddVersionKey /LANG=0 "ProductVersion" "${VERSIONE}"
VIAddVersionKey /LANG=0 "LegalCopyright" "Vocara"

!define MUI_ICON "${PROGRAMMA}\assets\logo.ico"
!define MUI_UNICON "${PROGRAMMA}\assets\logo.ico"
!define MUI_ABORTWARNING
!define MUI_FINISHPAGE_RUN "$INSTDIR\Vocara.exe"
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "English"
!insertmacro MUI_LANGUAGE "Italian"
!insertmacro MUI_LANGUAGE "German"
!insertmacro MUI_LANGUAGE "French"
!insertmacro MUI_LANGUAGE "Spanish"
!insertmacro MUI_LANGUAGE "Portuguese"
!insertmacro MUI_LANGUAGE "Hindi"

Var silenzioso

; The updater's switches: /VERYSILENT (or NSIS's /S) means no window at all; /SUPPRESSMSGBOXES and
; /NORESTART need nothing more, since a silent run answers every message box with its default and
; this setup never restarts Windows.
!macro LeggiSilenzioso
  StrCpy $silenzioso 0
  ${GetParameters} $R0
  ClearErrors
  ${GetOptions} $R0 "/VERYSILENT" $R1
  ${IfNot} ${Errors}
    StrCpy $silenzioso 1
  ${EndIf}
  ${If} ${Silent}
    StrCpy $silenzioso 1
  ${EndIf}
  ${If} $silenzioso == 1
    SetSilent silent
  ${EndIf}
!macroend

Function .onInit
  !insertmacro LeggiSilenzioso
FunctionEnd

Function un.onInit
  !insertmacro LeggiSilenzioso
FunctionEnd

; The copy that asked for the update ends right after starting this setup, but Windows may keep its
; executable locked for a moment: wait for it (at most 10 s) instead of failing on the first try.
!macro AspettaEseguibileLibero
  StrCpy $R2 0
  ${Do}
    ClearErrors
    ${IfNot} ${FileExists} "$INSTDIR\Vocara.exe"
      ${Break}
    ${EndIf}
    Delete "$INSTDIR\Vocara.exe"
    ${IfNot} ${Errors}
      ${Break}
    ${EndIf}
    IntOp $R2 $R2 + 1
    ${If} $R2 >= 40
      MessageBox MB_RETRYCANCEL|MB_ICONEXCLAMATION "Vocara is still running. Quit it from its tray icon, then retry." /SD IDCANCEL IDRETRY +2
      Abort
      StrCpy $R2 0
    ${EndIf}
    Sleep 250
  ${Loop}
!macroend

; The shortcut at LNK gets the program's taskbar identity (src/platform/identita.h), which the
; running program gives itself too: started from the Start menu, pinned or running, it is one
; program on the taskbar. Through the shortcut's own property store, as Windows reads it.
!macro IdentitaCollegamento LNK
  !insertmacro ComHlpr_CreateInProcInstance ${CLSID_ShellLink} ${IID_IShellLink} r0 ""
  ${If} $0 P<> 0
    ${IUnknown::QueryInterface} $0 '("${IID_IPersistFile}",.r1)'
    ${If} $1 P<> 0
      ${IPersistFile::Load} $1 '("${LNK}",${STGM_READWRITE}).r2'
      ${IUnknown::QueryInterface} $0 '("${IID_IPropertyStore}",.r3)'
      ${If} $2 = 0
      ${AndIf} $3 P<> 0
        System::Call '*(&w14 "Vocara.Vocara")p.r4'
        System::Call '*${SYSSTRUCT_PROPERTYKEY}(${PKEY_AppUserModel_ID})p.r5'
        System::Call '*${SYSSTRUCT_PROPVARIANT}(${VT_LPWSTR},,p r4)p.r6'
        ${IPropertyStore::SetValue} $3 '($5,$6).r2'
        ${If} $2 = 0
          ${IPropertyStore::Commit} $3 ".r2"
        ${EndIf}
        ${If} $2 = 0
          ${IPersistFile::Save} $1 '("${LNK}",1)'
        ${EndIf}
        System::Free $4
        System::Free $5
        System::Free $6
      ${EndIf}
      ${If} $3 P<> 0
        ${IUnknown::Release} $3 ""
      ${EndIf}
      ${IUnknown::Release} $1 ""
    ${EndIf}
    ${IUnknown::Release} $0 ""
  ${EndIf}
!macroend

Section "Vocara"
  SetShellVarContext current
  SetOutPath "$INSTDIR"
  !insertmacro AspettaEseguibileLibero
  File "${PROGRAMMA}\Vocara.exe"
  SetOutPath "$INSTDIR\assets"
  File /r "${PROGRAMMA}\assets\*.*"
  SetOutPath "$INSTDIR"

  WriteUninstaller "$INSTDIR\Uninstall.exe"
  CreateShortcut "$SMPROGRAMS\Vocara.lnk" "$INSTDIR\Vocara.exe" "" "$INSTDIR\Vocara.exe" 0
  !insertmacro IdentitaCollegamento "$SMPROGRAMS\Vocara.lnk"

  WriteRegStr HKCU "${CHIAVE_DISINSTALLA}" "DisplayName" "Vocara"
  WriteRegStr HKCU "${CHIAVE_DISINSTALLA}" "DisplayVersion" "${VERSIONE}"
  WriteRegStr HKCU "${CHIAVE_DISINSTALLA}" "Publisher" "Vocara"
  WriteRegStr HKCU "${CHIAVE_DISINSTALLA}" "DisplayIcon" "$INSTDIR\Vocara.exe"
  WriteRegStr HKCU "${CHIAVE_DISINSTALLA}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKCU "${CHIAVE_DISINSTALLA}" "UninstallString" '"$INSTDIR\Uninstall.exe"'
  WriteRegStr HKCU "${CHIAVE_DISINSTALLA}" "QuietUninstallString" '"$INSTDIR\Uninstall.exe" /S'
  WriteRegDWORD HKCU "${CHIAVE_DISINSTALLA}" "NoModify" 1
  WriteRegDWORD HKCU "${CHIAVE_DISINSTALLA}" "NoRepair" 1
  ${GetSize} "$INSTDIR" "/S=0K" $0 $1 $2
  IntFmt $0 "0x%08X" $0
  WriteRegDWORD HKCU "${CHIAVE_DISINSTALLA}" "EstimatedSize" "$0"

  ; An update asked for from a running copy: that copy is gone, this one takes its place.
  ${If} $silenzioso == 1
    Exec '"$INSTDIR\Vocara.exe"'
  ${EndIf}
SectionEnd

Section "Uninstall"
  SetShellVarContext current
  Delete "$INSTDIR\Vocara.exe"
  Delete "$INSTDIR\diagnostica_ui.txt"
  RMDir /r "$INSTDIR\assets"
  Delete "$INSTDIR\Uninstall.exe"
  RMDir "$INSTDIR"
  Delete "$SMPROGRAMS\Vocara.lnk"
  ; A start at login would point at the removed program.
  DeleteRegValue HKCU "${CHIAVE_RUN}" "Vocara"
  DeleteRegKey HKCU "${CHIAVE_DISINSTALLA}"
  ; %APPDATA%\Vocara stays: the configuration, the history and the error log are the user's.
SectionEnd
