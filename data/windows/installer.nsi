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
!include "LogicLib.nsh"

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

; The texts the user may have changed, kept by the uninstaller, one per
; line for its closing box ("" while none).
Var KeptFiles

; Pushes 1 when the files FILE and ORIGINAL (below the stack's top) hold
; the same bytes, else 0 (a file that cannot be read counts as changed).
Function un.SameBytes
  Exch $R1  ; the original
  Exch
  Exch $R0  ; the file
  Push $R2
  Push $R3
  Push $R4
  Push $R5
  Push $R6
  StrCpy $R6 0
  ClearErrors
  FileOpen $R2 $R0 r
  IfErrors done
  FileOpen $R3 $R1 r
  IfErrors close_file
  FileSeek $R2 0 END $R4
  FileSeek $R3 0 END $R5
  StrCmp $R4 $R5 0 close_both
  FileSeek $R2 0 SET
  FileSeek $R3 0 SET
  ; The texts are small (the guide, the largest, some 30 kB): byte by
  ; byte is quick enough.
  loop:
    ClearErrors
    FileReadByte $R2 $R4
    IfErrors same  ; the end of both, as their sizes are equal
    FileReadByte $R3 $R5
    IntCmp $R4 $R5 loop close_both close_both
  same:
  StrCpy $R6 1
  close_both:
  FileClose $R3
  close_file:
  FileClose $R2
  done:
  StrCpy $R0 $R6
  Pop $R6
  Pop $R5
  Pop $R4
  Pop $R3
  Pop $R2
  Exch      ; the caller's $R1 on top, its $R0 below
  Pop $R1
  Exch $R0  ; the answer in place of the caller's $R0
FunctionEnd

; Deletes $INSTDIR\PATH if it holds exactly what was installed there (a
; copy travels in the uninstaller), else keeps it and notes it for the
; closing box. Sets $0 to 1 when the file is gone, 0 when it was kept.
!macro RemoveIfUnchanged PATH
  StrCpy $0 1
  ${If} ${FileExists} "$INSTDIR\${PATH}"
    File "/oname=$PLUGINSDIR\original" "${STAGE}\${PATH}"
    Push "$INSTDIR\${PATH}"
    Push "$PLUGINSDIR\original"
    Call un.SameBytes
    Pop $0
    ${If} $0 == 1
      Delete "$INSTDIR\${PATH}"
    ${Else}
      DetailPrint "変更されているので残しました: $INSTDIR\${PATH}"
      StrCpy $KeptFiles "$KeptFiles$\r$\n${PATH}"
    ${EndIf}
  ${EndIf}
!macroend

; Removes what the installer put there: the program by name, the texts
; only as they were installed. An example score the user edited stays,
; with the MIDI file playing it wrote beside it; so do scores and MIDI
; files the user saved in the folder, and the folder with them.
Section "Uninstall"
  SetShellVarContext current
  Delete "$SENDTO\gakufu.lnk"
  Delete "$SMPROGRAMS\gakufu\gakufu.lnk"
  Delete "$SMPROGRAMS\gakufu\QZ操作ガイド.lnk"
  Delete "$SMPROGRAMS\gakufu\見本の楽譜.lnk"
  Delete "$SMPROGRAMS\gakufu\gakufu のアンインストール.lnk"
  RMDir "$SMPROGRAMS\gakufu"

  InitPluginsDir
  StrCpy $KeptFiles ""
  Delete "$INSTDIR\gakufu.exe"
  !insertmacro RemoveIfUnchanged "QZ操作ガイド.txt"
  !insertmacro RemoveIfUnchanged "はじめにお読みください.txt"
  !include "${EXAMPLES_LIST}"
  RMDir "$INSTDIR\見本"
  Delete "$INSTDIR\アンインストール.exe"
  RMDir "$INSTDIR"

  DeleteRegKey HKCU "${UNINSTALL_KEY}"
SectionEnd

; Once the uninstaller's window is closed, what it kept, so that the
; folder left behind is no surprise.
Function un.onUninstSuccess
  ${If} $KeptFiles != ""
    MessageBox MB_OK|MB_ICONINFORMATION \
      "gakufu を削除しました。$\r$\n$\r$\n次のファイルはインストールした後に変更されていたので、削除せずに残しました。$\r$\n$KeptFiles$\r$\n$\r$\nいらなくなったら、フォルダー「$INSTDIR」ごと削除してください。" \
      /SD IDOK
  ${EndIf}
FunctionEnd
