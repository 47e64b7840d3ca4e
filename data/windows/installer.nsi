; The Windows installer: a per-user install that needs no administrator
; rights. It puts gakufu.exe, the operation guide, the read-me and the
; example scores in the user's own program folder, adds a Start-menu
; folder and a 送る (Send To) entry, and registers an uninstaller with
; Windows' list of installed programs.
;
; Built by tools/make-release.sh from the staged release folder:
;   makensis -DVERSION=0.1.0 -DSTAGE=<folder> -DICON=<ico> -DOUTFILE=<exe> installer.nsi
; /S installs or uninstalls silently (to the default folder, or /D=folder).

; gakufu.exe is a 64-bit program, and so is its installer.
Target amd64-unicode
ManifestDPIAware true
RequestExecutionLevel user
SetCompressor /SOLID lzma

!include "MUI2.nsh"

!define PRODUCT "gakufu"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\gakufu"

Name "${PRODUCT} ${VERSION}"
OutFile "${OUTFILE}"
; Where Windows puts per-user programs; no administrator rights needed.
InstallDir "$LOCALAPPDATA\Programs\gakufu"
InstallDirRegKey HKCU "${UNINSTALL_KEY}" "InstallLocation"

VIProductVersion "${VERSION}.0"
VIAddVersionKey /LANG=1041 "ProductName" "gakufu"
VIAddVersionKey /LANG=1041 "FileDescription" "gakufu のインストーラー"
VIAddVersionKey /LANG=1041 "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=1041 "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=1041 "LegalCopyright" "gakufu"

!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
!define MUI_FINISHPAGE_RUN_TEXT "操作ガイドを開く"
!define MUI_FINISHPAGE_RUN
!define MUI_FINISHPAGE_RUN_FUNCTION OpenGuide
!define MUI_FINISHPAGE_RUN_NOTCHECKED

!insertmacro MUI_PAGE_WELCOME
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "Japanese"

Function OpenGuide
  ExecShell "open" "$INSTDIR\QZ操作ガイド.txt"
FunctionEnd

Section "gakufu"
  SetShellVarContext current
  SetOutPath "$INSTDIR"
  File "${STAGE}\gakufu.exe"
  File "${STAGE}\QZ操作ガイド.txt"
  File "${STAGE}\はじめにお読みください.txt"
  SetOutPath "$INSTDIR\見本"
  File "${STAGE}\見本\*楽譜.txt"
  SetOutPath "$INSTDIR"
  WriteUninstaller "$INSTDIR\アンインストール.exe"

  CreateDirectory "$SMPROGRAMS\gakufu"
  CreateShortcut "$SMPROGRAMS\gakufu\gakufu.lnk" "$INSTDIR\gakufu.exe"
  CreateShortcut "$SMPROGRAMS\gakufu\QZ操作ガイド.lnk" "$INSTDIR\QZ操作ガイド.txt"
  CreateShortcut "$SMPROGRAMS\gakufu\見本の楽譜.lnk" "$INSTDIR\見本"
  CreateShortcut "$SMPROGRAMS\gakufu\gakufu のアンインストール.lnk" "$INSTDIR\アンインストール.exe"
  ; Right-click a score, 送る, gakufu: Explorer starts gakufu.exe with the
  ; score's path, and the score is converted and played.
  CreateShortcut "$SENDTO\gakufu.lnk" "$INSTDIR\gakufu.exe"

  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayName" "gakufu ${VERSION}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\gakufu.exe"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "Publisher" "gakufu"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\アンインストール.exe"'
  WriteRegStr HKCU "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\アンインストール.exe" /S'
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoRepair" 1
SectionEnd

; Removes what the installer put there, by name: scores and MIDI files the
; user saved in the folder are kept, and the folder with them.
Section "Uninstall"
  SetShellVarContext current
  Delete "$SENDTO\gakufu.lnk"
  Delete "$SMPROGRAMS\gakufu\gakufu.lnk"
  Delete "$SMPROGRAMS\gakufu\QZ操作ガイド.lnk"
  Delete "$SMPROGRAMS\gakufu\見本の楽譜.lnk"
  Delete "$SMPROGRAMS\gakufu\gakufu のアンインストール.lnk"
  RMDir "$SMPROGRAMS\gakufu"

  Delete "$INSTDIR\gakufu.exe"
  Delete "$INSTDIR\QZ操作ガイド.txt"
  Delete "$INSTDIR\はじめにお読みください.txt"
  !include "${EXAMPLES_LIST}"
  RMDir "$INSTDIR\見本"
  Delete "$INSTDIR\アンインストール.exe"
  RMDir "$INSTDIR"

  DeleteRegKey HKCU "${UNINSTALL_KEY}"
SectionEnd
