; The Windows installer: a per-user install that needs no administrator
; rights. It puts gakufu.exe, gakufu-check.cmd, the operation guide, the
; read-me, the licence and notices and the example scores in the user's
; own program folder; on the user's choice adds a Start-menu folder, a
; 送る (Send To) entry and the right-click commands "gakufu で演奏" and
; "gakufu で確かめる" for scores; and registers an uninstaller with
; Windows' list of installed programs.
;
; Built by tools/make-release.sh from the staged release folder:
;   makensis -DVERSION=0.1.0 -DSTAGE=<folder> -DPICTURES=<folder> -DOUTFILE=<exe>
;            -DEXAMPLES_LIST=<nsh> -DLICENCE_PAGE=<txt> installer.nsi
; /S installs or uninstalls silently (to the default folder, or /D=folder),
; with every option on.

; gakufu.exe is a 64-bit program, and so is its installer.
Target amd64-unicode
ManifestDPIAware true
RequestExecutionLevel user
SetCompressor /SOLID lzma

!include "MUI2.nsh"
!include "LogicLib.nsh"
!include "Sections.nsh"

!define PRODUCT "gakufu"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\gakufu"
; The right-click commands: on every .txt file whose name ends in 楽譜.txt
; (Explorer tests AppliesTo against the name), and on no other text file.
; Per user, under the user's own classes, so no administrator is needed.
!define VERBS_KEY "Software\Classes\SystemFileAssociations\.txt\shell"
!define SCORE_FILTER 'System.FileName:"*楽譜.txt"'

Name "${PRODUCT} ${VERSION}"
OutFile "${OUTFILE}"
; Where Windows puts per-user programs; no administrator rights needed.
InstallDir "$LOCALAPPDATA\Programs\gakufu"
InstallDirRegKey HKCU "${UNINSTALL_KEY}" "InstallLocation"
; The line at the foot of every page names the program, not the tool
; that made the installer.
BrandingText "gakufu ${VERSION}"
; In the words of the pages ("gakufu を入れます"); it also fits the button.
InstallButtonText "入れる(&I)"

VIProductVersion "${VERSION}.0"
VIAddVersionKey /LANG=1041 "ProductName" "gakufu"
VIAddVersionKey /LANG=1041 "FileDescription" "gakufu のインストーラー"
VIAddVersionKey /LANG=1041 "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=1041 "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=1041 "LegalCopyright" "Copyright (c) 2026 gakufu developers, MIT License"

!define MUI_ICON "${PICTURES}\gakufu.ico"
!define MUI_UNICON "${PICTURES}\gakufu.ico"
!define MUI_WELCOMEFINISHPAGE_BITMAP "${PICTURES}\wizard.bmp"
!define MUI_UNWELCOMEFINISHPAGE_BITMAP "${PICTURES}\wizard.bmp"
!define MUI_HEADERIMAGE
!define MUI_HEADERIMAGE_RIGHT
!define MUI_HEADERIMAGE_BITMAP "${PICTURES}\header.bmp"
!define MUI_HEADERIMAGE_UNBITMAP "${PICTURES}\header.bmp"
!define MUI_COMPONENTSPAGE_NODESC

; Our own words: what gakufu is and what the installer will do. Nothing
; here touches system files, and no other program needs closing.
!define MUI_WELCOMEPAGE_TITLE "gakufu ${VERSION} を入れます"
!define MUI_WELCOMEPAGE_TEXT "gakufu は、メモ帳で文字で書いた楽譜を MIDI ファイルに変えて、すぐに鳴らすプログラムです。$\r$\n$\r$\nこのパソコンの、いま使っているユーザーにだけ入れます。管理者の権限はいりません。前の版が入っていれば、新しい版に入れ替えます（書きかえた見本の楽譜は、そのまま残ります）。$\r$\n$\r$\n「次へ」を押して進んでください。"
!insertmacro MUI_PAGE_WELCOME

; The MIT licence asks nothing of the person who only uses the program:
; the page shows it and goes on, without an "I agree".
!define MUI_PAGE_HEADER_TEXT "ライセンス"
!define MUI_PAGE_HEADER_SUBTEXT "gakufu は MIT ライセンスで配布しています。"
!define MUI_LICENSEPAGE_TEXT_TOP "だれでも無料で使い、コピーし、配ることができます（英語の原文）。"
!define MUI_LICENSEPAGE_TEXT_BOTTOM "使うのに同意はいりません。中に入っているほかのプログラムの部品のライセンスは、インストール先の THIRD-PARTY-NOTICES.txt にあります。"
!define MUI_LICENSEPAGE_BUTTON "次へ(&N) >"
!insertmacro MUI_PAGE_LICENSE "${LICENCE_PAGE}"

!define MUI_PAGE_HEADER_TEXT "使い方の選択"
!define MUI_PAGE_HEADER_SUBTEXT "楽譜から gakufu を呼び出す方法を選んでください。"
!define MUI_COMPONENTSPAGE_TEXT_TOP "楽譜を右クリックしたときの「gakufu で演奏」「gakufu で確かめる」と、「送る」の中の gakufu を入れるか選べます。あとから変えるには、もう一度インストールしてください。"
!define MUI_COMPONENTSPAGE_TEXT_COMPLIST "入れるもの:"
!insertmacro MUI_PAGE_COMPONENTS

!define MUI_PAGE_HEADER_TEXT "インストール先"
!define MUI_PAGE_HEADER_SUBTEXT "gakufu を入れるフォルダを選んでください。"
!define MUI_DIRECTORYPAGE_TEXT_TOP "gakufu を次のフォルダに入れます。ふつうはこのままで大丈夫です。"
!insertmacro MUI_PAGE_DIRECTORY

Var StartMenuFolder
!define MUI_STARTMENUPAGE_DEFAULTFOLDER "gakufu"
!define MUI_STARTMENUPAGE_REGISTRY_ROOT HKCU
!define MUI_STARTMENUPAGE_REGISTRY_KEY "${UNINSTALL_KEY}"
!define MUI_STARTMENUPAGE_REGISTRY_VALUENAME "StartMenuFolder"
!define MUI_STARTMENUPAGE_TEXT_TOP "スタート メニューの、gakufu・操作ガイド・はじめにお読みください・見本の楽譜を入れるフォルダを選んでください。"
!define MUI_STARTMENUPAGE_TEXT_CHECKBOX "スタート メニューに入れない"
!define MUI_PAGE_HEADER_TEXT "スタート メニュー"
!define MUI_PAGE_HEADER_SUBTEXT "スタート メニューのフォルダを選んでください。"
!insertmacro MUI_PAGE_STARTMENU Application $StartMenuFolder

!define MUI_PAGE_HEADER_TEXT "インストールしています"
!define MUI_PAGE_HEADER_SUBTEXT "少しお待ちください。"
!define MUI_INSTFILESPAGE_FINISHHEADER_TEXT "インストールが終わりました"
!define MUI_INSTFILESPAGE_FINISHHEADER_SUBTEXT "gakufu を使う準備ができました。"
!insertmacro MUI_PAGE_INSTFILES

!define MUI_FINISHPAGE_TITLE "gakufu を入れました"
!define MUI_FINISHPAGE_TEXT "楽譜（名前の最後が「楽譜.txt」のファイル）を右クリックすると、「gakufu で演奏」と「gakufu で確かめる」が出ます。$\r$\n$\r$\n楽譜の書き方は、操作ガイドにあります。"
!define MUI_FINISHPAGE_RUN_TEXT "操作ガイドを開く"
!define MUI_FINISHPAGE_RUN
!define MUI_FINISHPAGE_RUN_FUNCTION OpenGuide
!define MUI_FINISHPAGE_RUN_NOTCHECKED
!define MUI_FINISHPAGE_SHOWREADME "$INSTDIR\はじめにお読みください.txt"
!define MUI_FINISHPAGE_SHOWREADME_TEXT "「はじめにお読みください」を開く"
!define MUI_FINISHPAGE_SHOWREADME_NOTCHECKED
!insertmacro MUI_PAGE_FINISH

!define MUI_PAGE_HEADER_TEXT "gakufu のアンインストール"
!define MUI_PAGE_HEADER_SUBTEXT "gakufu をこのパソコンから取り除きます。"
!define MUI_UNCONFIRMPAGE_TEXT_TOP "次のフォルダから gakufu を取り除きます。書きかえた楽譜や、自分で保存した楽譜と演奏ファイルは残ります。"
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "Japanese"

Function OpenGuide
  ExecShell "open" "$INSTDIR\QZ操作ガイド.txt"
FunctionEnd

Section "gakufu 本体（必ず入れます）" SecProgram
  SectionIn RO
  SetShellVarContext current
  SetOutPath "$INSTDIR"
  File "${STAGE}\gakufu.exe"
  File "${STAGE}\gakufu-check.cmd"
  File "${STAGE}\QZ操作ガイド.txt"
  File "${STAGE}\はじめにお読みください.txt"
  File "${STAGE}\LICENSE.txt"
  File "${STAGE}\THIRD-PARTY-NOTICES.txt"
  ; Reinstalling is how gakufu is updated: an example score already in
  ; the folder is the user's now (perhaps edited, perhaps with the MIDI
  ; file playing it beside it) and is never written over; one that is
  ; missing is put back.
  SetOutPath "$INSTDIR\見本"
  SetOverwrite off
  File "${STAGE}\見本\*楽譜.txt"
  SetOverwrite on
  SetOutPath "$INSTDIR"
  WriteUninstaller "$INSTDIR\アンインストール.exe"

  !insertmacro MUI_STARTMENU_WRITE_BEGIN Application
    CreateDirectory "$SMPROGRAMS\$StartMenuFolder"
    CreateShortcut "$SMPROGRAMS\$StartMenuFolder\gakufu.lnk" "$INSTDIR\gakufu.exe"
    CreateShortcut "$SMPROGRAMS\$StartMenuFolder\はじめにお読みください.lnk" "$INSTDIR\はじめにお読みください.txt"
    CreateShortcut "$SMPROGRAMS\$StartMenuFolder\QZ操作ガイド.lnk" "$INSTDIR\QZ操作ガイド.txt"
    CreateShortcut "$SMPROGRAMS\$StartMenuFolder\見本の楽譜.lnk" "$INSTDIR\見本"
    CreateShortcut "$SMPROGRAMS\$StartMenuFolder\gakufu のアンインストール.lnk" "$INSTDIR\アンインストール.exe"
  !insertmacro MUI_STARTMENU_WRITE_END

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

Section "楽譜の右クリックに出す" SecVerbs
  ; A reinstall without this option takes away what an earlier one added.
  DeleteRegKey HKCU "${VERBS_KEY}\gakufu.play"
  DeleteRegKey HKCU "${VERBS_KEY}\gakufu.check"
  WriteRegStr HKCU "${VERBS_KEY}\gakufu.play" "" "gakufu で演奏"
  WriteRegStr HKCU "${VERBS_KEY}\gakufu.play" "AppliesTo" '${SCORE_FILTER}'
  WriteRegStr HKCU "${VERBS_KEY}\gakufu.play" "Icon" '"$INSTDIR\gakufu.exe",0'
  WriteRegStr HKCU "${VERBS_KEY}\gakufu.play\command" "" '"$INSTDIR\gakufu.exe" "%1"'
  WriteRegStr HKCU "${VERBS_KEY}\gakufu.check" "" "gakufu で確かめる"
  WriteRegStr HKCU "${VERBS_KEY}\gakufu.check" "AppliesTo" '${SCORE_FILTER}'
  WriteRegStr HKCU "${VERBS_KEY}\gakufu.check" "Icon" '"$INSTDIR\gakufu.exe",0'
  WriteRegStr HKCU "${VERBS_KEY}\gakufu.check\command" "" '"$INSTDIR\gakufu.exe" --check-window "%1"'
  ; Explorer reads its menus again once told that associations changed.
  System::Call 'shell32::SHChangeNotify(i 0x08000000, i 0, p 0, p 0)'
SectionEnd

Section "「送る」に gakufu を入れる" SecSendTo
  SetShellVarContext current
  ; Right-click a score, 送る, gakufu: Explorer starts gakufu.exe with the
  ; score's path, and the score is converted and played.
  CreateShortcut "$SENDTO\gakufu.lnk" "$INSTDIR\gakufu.exe"
SectionEnd

; Options left out at a reinstall take away what an earlier install
; added.
Function .onInstSuccess
  ${IfNot} ${SectionIsSelected} ${SecVerbs}
    DeleteRegKey HKCU "${VERBS_KEY}\gakufu.play"
    DeleteRegKey HKCU "${VERBS_KEY}\gakufu.check"
  ${EndIf}
  ${IfNot} ${SectionIsSelected} ${SecSendTo}
    SetShellVarContext current
    Delete "$SENDTO\gakufu.lnk"
  ${EndIf}
FunctionEnd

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
  DeleteRegKey HKCU "${VERBS_KEY}\gakufu.play"
  DeleteRegKey HKCU "${VERBS_KEY}\gakufu.check"
  System::Call 'shell32::SHChangeNotify(i 0x08000000, i 0, p 0, p 0)'
  !insertmacro MUI_STARTMENU_GETFOLDER Application $StartMenuFolder
  Delete "$SMPROGRAMS\$StartMenuFolder\gakufu.lnk"
  Delete "$SMPROGRAMS\$StartMenuFolder\はじめにお読みください.lnk"
  Delete "$SMPROGRAMS\$StartMenuFolder\QZ操作ガイド.lnk"
  Delete "$SMPROGRAMS\$StartMenuFolder\見本の楽譜.lnk"
  Delete "$SMPROGRAMS\$StartMenuFolder\gakufu のアンインストール.lnk"
  RMDir "$SMPROGRAMS\$StartMenuFolder"

  InitPluginsDir
  StrCpy $KeptFiles ""
  Delete "$INSTDIR\gakufu.exe"
  Delete "$INSTDIR\gakufu-check.cmd"
  Delete "$INSTDIR\LICENSE.txt"
  Delete "$INSTDIR\THIRD-PARTY-NOTICES.txt"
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
