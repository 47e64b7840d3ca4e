// The help text, one per platform: the switches are the same, the quoting
// and the examples follow the shell the user types into.
#include "app/help_text.h"

namespace gakufu {
namespace {

#ifdef _WIN32
// The Windows help ends its lines in \r\n, and its examples double-quote every path because the
// command prompt and PowerShell split at blanks. The switch character sits inside the quotes:
// ReadNamedScore takes a leading quote off before it looks at the first character, so
// "!C:\曲\春楽譜.txt" arrives as !C:\曲\春楽譜.txt. The right-hand column is lined up with blanks, which
// only works in a fixed-width console; that is why the message box has its own text below.
constexpr std::string_view kHelp =
    "使い方:  gakufu.exe [!|#|-]楽譜ファイル\r\n"
    "\r\n"
    "文字で書いた楽譜（…楽譜.txt）を MIDI ファイル（…演奏.mid）に変えて、\r\n"
    "楽譜と同じフォルダに書き出し、再生します。楽譜を指定しないと、\r\n"
    "最後に開いた楽譜を変換します。\r\n"
    "\r\n"
    "  gakufu.exe \"C:\\曲\\春楽譜.txt\"     変換して再生する\r\n"
    "  gakufu.exe \"!C:\\曲\\春楽譜.txt\"    変換だけして、再生しない\r\n"
    "  gakufu.exe \"#C:\\曲\\春楽譜.txt\"    楽器名・コード名を読み替えない\r\n"
    "  gakufu.exe \"-C:\\曲\\春楽譜.txt\"    その両方\r\n"
    "  gakufu.exe                        最後に開いた楽譜を変換して再生する\r\n"
    "  gakufu.exe -h, --help             この説明を表示する\r\n"
    "  gakufu.exe --version              版を表示する\r\n"
    "  gakufu.exe --check \"C:\\曲\\春楽譜.txt\"\r\n"
    "                                    読まれなかった所と各トラックの\r\n"
    "                                    まとめを表示する（書き出さない。\r\n"
    "                                    --json で全部を JSON で。\r\n"
    "                                    --start 行:列 でその位置から演奏\r\n"
    "                                    したときを調べる）\r\n"
    "  gakufu.exe --musicxml \"C:\\曲\\春楽譜.txt\"\r\n"
    "                                    五線譜（…五線譜.musicxml）を楽譜の\r\n"
    "                                    横に書き出す（再生しない。\r\n"
    "                                    --doremi 音名 か --doremi 階名 で\r\n"
    "                                    音符の下にドレミを書く）\r\n"
    "  gakufu-check.cmd \"C:\\曲\\春楽譜.txt\"\r\n"
    "                                    --check と同じで、結果が出終わるまで\r\n"
    "                                    待つ（gakufu.exe と同じフォルダに\r\n"
    "                                    あります。コマンド プロンプトでは\r\n"
    "                                    gakufu.exe --check は結果を待たずに\r\n"
    "                                    次のプロンプトを出すため）\r\n"
    "\r\n"
    "切り替えの文字（! # -）は、パスの最初の 1 文字として、\" \" の内側に\r\n"
    "書きます。一度に変換できるのは 1 つの楽譜です。コマンド プロンプトでも\r\n"
    "PowerShell でも、パスは \" \" で囲んでください（PowerShell では、囲まない\r\n"
    "# から後ろがコメントになり、最後に開いた楽譜が変換されます）。\r\n"
    "ショートカットのリンク先にも同じように書けます:\r\n"
    "  \"C:\\gakufu\\gakufu.exe\" \"!C:\\曲\\春楽譜.txt\"\r\n"
    "\r\n"
    "Usage:  gakufu.exe [!|#|-]SCORE\r\n"
    "\r\n"
    "Converts a score written as Japanese text (…楽譜.txt) into a MIDI file\r\n"
    "beside it (…演奏.mid) and plays it. Without SCORE, the score opened most\r\n"
    "recently is converted.\r\n"
    "\r\n"
    "  gakufu.exe \"C:\\曲\\春楽譜.txt\"     convert and play\r\n"
    "  gakufu.exe \"!C:\\曲\\春楽譜.txt\"    convert only, do not play\r\n"
    "  gakufu.exe \"#C:\\曲\\春楽譜.txt\"    keep instrument names and chord symbols\r\n"
    "  gakufu.exe \"-C:\\曲\\春楽譜.txt\"    both\r\n"
    "  gakufu.exe -h, --help             show this help\r\n"
    "  gakufu.exe --version              show the version\r\n"
    "  gakufu.exe --check \"C:\\曲\\春楽譜.txt\"\r\n"
    "                                    report what the conversion passes\r\n"
    "                                    over and each track; writes nothing\r\n"
    "                                    (--json: everything as JSON;\r\n"
    "                                    --start LINE:COLUMN: as played from\r\n"
    "                                    there)\r\n"
    "  gakufu.exe --musicxml \"C:\\曲\\春楽譜.txt\"\r\n"
    "                                    write the sheet music beside the\r\n"
    "                                    score (…五線譜.musicxml), not played\r\n"
    "                                    (--doremi 音名 or 階名: ドレミ under\r\n"
    "                                    the notes, fixed or movable)\r\n"
    "  gakufu-check.cmd \"C:\\曲\\春楽譜.txt\"\r\n"
    "                                    the same as --check, but the command\r\n"
    "                                    prompt waits for the report (it is\r\n"
    "                                    beside gakufu.exe)\r\n"
    "\r\n"
    "The switch (! # -) is the first character of the path, inside the\r\n"
    "double quotes. Quote the path in the command prompt and in PowerShell,\r\n"
    "where an unquoted # starts a comment. One score at a time. The same\r\n"
    "form works as a shortcut's target.\r\n";
#else
// The POSIX help ends its lines in \n and puts the switch and path in single quotes: in bash an
// unquoted # starts a comment and an unquoted ! recalls history. Unlike the Windows text, it lists
// exit statuses. The 2 it gives for --musicxml matches what RunMusicXmlCommand returns on every
// failure. Keep the column of descriptions aligned when adding a switch, since a terminal shows it
// in a fixed-width font.
constexpr std::string_view kHelp =
    "使い方:  gakufu ['!'|'#'|'-']楽譜ファイル\n"
    "\n"
    "文字で書いた楽譜（…楽譜.txt）を MIDI ファイル（…演奏.mid）に変えて、\n"
    "楽譜と同じフォルダに書き出し、再生します。楽譜を指定しないと、\n"
    "最後に開いた楽譜を変換します。\n"
    "\n"
    "  gakufu 曲楽譜.txt       変換して再生する\n"
    "  gakufu '!曲楽譜.txt'    変換だけして、再生しない\n"
    "  gakufu '#曲楽譜.txt'    楽器名・コード名を読み替えない\n"
    "  gakufu '-曲楽譜.txt'    その両方\n"
    "  gakufu                  最後に開いた楽譜を変換して再生する\n"
    "  gakufu -h, --help       この説明を表示する\n"
    "  gakufu --version        版を表示する\n"
    "  gakufu --check 曲楽譜.txt\n"
    "                          読まれなかった所（ファイル:行:列: 内容）と\n"
    "                          各トラックのまとめを表示する（書き出さない。\n"
    "                          --json で全部を JSON で。--start 行:列 で\n"
    "                          その位置から演奏したときを調べる。終了コード 0 は\n"
    "                          気づいたことなし、1 はあり、2 は読めない）\n"
    "  gakufu --musicxml 曲楽譜.txt\n"
    "                          五線譜（曲五線譜.musicxml）を楽譜の横に書き出す\n"
    "                          （再生しない。--doremi 音名 か --doremi 階名 で\n"
    "                          音符の下にドレミを書く。楽譜を読めないときの\n"
    "                          終了コードは 2）\n"
    "\n"
    "切り替えの文字（! # -）はパスの最初の 1 文字です。端末では、パス全体を\n"
    "' ' で囲んでください。囲まないと、bash では # から後ろがコメントになって\n"
    "（gakufu には何も渡らず、最後に開いた楽譜が変換されます）、! は履歴の\n"
    "呼び出しになります。一度に変換できるのは 1 つの楽譜です。\n"
    "\n"
    "終了コード: 0 は演奏ファイルを書き出し、再生を頼めたこと（! のときは\n"
    "書き出せたこと）、1 はそれ以外で、理由はメッセージに出ます。\n"
    "\n"
    "Usage:  gakufu ['!'|'#'|'-']SCORE\n"
    "\n"
    "Converts a score written as Japanese text (…楽譜.txt) into a MIDI file\n"
    "beside it (…演奏.mid) and plays it. Without SCORE, the score opened most\n"
    "recently is converted.\n"
    "\n"
    "  gakufu 曲楽譜.txt       convert and play\n"
    "  gakufu '!曲楽譜.txt'    convert only, do not play\n"
    "  gakufu '#曲楽譜.txt'    keep instrument names and chord symbols\n"
    "  gakufu '-曲楽譜.txt'    both\n"
    "  gakufu -h, --help       show this help\n"
    "  gakufu --version        show the version\n"
    "  gakufu --check 曲楽譜.txt\n"
    "                          report what the conversion passes over\n"
    "                          (FILE:LINE:COLUMN: message) and each track;\n"
    "                          writes nothing (--json: everything as JSON;\n"
    "                          --start LINE:COLUMN: as played from there;\n"
    "                          exit 0: no finding, 1: findings, 2: unreadable)\n"
    "  gakufu --musicxml 曲楽譜.txt\n"
    "                          write the sheet music beside the score\n"
    "                          (曲五線譜.musicxml), not played (--doremi 音名\n"
    "                          or 階名: ドレミ under the notes, fixed or\n"
    "                          movable); exit 2 when the score cannot be read\n"
    "\n"
    "The switch (! # -) is the first character of the path. Put the whole\n"
    "path in single quotes: in bash an unquoted # starts a comment (gakufu\n"
    "then gets no path and converts the newest score instead) and ! recalls\n"
    "history. One score at a time.\n"
    "\n"
    "Exit status: 0 when the MIDI file was written and handed to a player\n"
    "(written, with !); 1 otherwise, with a message saying why.\n";
#endif

#ifdef _WIN32
// The example names the gakufu.exe that shows the box: where the installer
// put it, or wherever the user unpacked it, so that the line can be copied
// into a shortcut as it is.
constexpr std::string_view kHelpBoxFirst =
    "使い方:  gakufu [!|#|-]楽譜ファイル\r\n"
    "\r\n"
    "文字で書いた楽譜（…楽譜.txt）を MIDI ファイル（…演奏.mid）にして"
    "再生します。楽譜を指定しないと、最後に開いた楽譜を変換します。\r\n"
    "\r\n"
    "パスの最初の 1 文字で、動きを変えられます（\" \" の内側に書きます）。\r\n"
    "　!　変換だけして、再生しない\r\n"
    "　#　楽器名・コード名を読み替えない\r\n"
    "　-　その両方\r\n"
    "\r\n"
    "ショートカットのリンク先の例:\r\n";
// This begins with a blank because HelpBoxText appends it straight after the closing quote of the
// program path. The two together form one shortcut target line, such as "C:\gakufu\gakufu.exe"
// "!C:\曲\春楽譜.txt". Its final \r\n, followed by the \r\n that opens kHelpBoxLast, leaves one empty
// line after the example.
constexpr std::string_view kHelpBoxExampleScore = " \"!C:\\曲\\春楽譜.txt\"\r\n";
// Where the installer puts it, for a program that cannot tell its own path.
constexpr std::string_view kInstalledProgram =
    "%LOCALAPPDATA%\\Programs\\gakufu\\gakufu.exe";
// The English part is one run-on paragraph with no line breaks, because the message box wraps long
// lines itself. It has no trailing newline, since it ends the box text.
constexpr std::string_view kHelpBoxLast =
    "\r\n"
    "一度に変換できるのは 1 つの楽譜です。\r\n"
    "\r\n"
    "Usage: gakufu [!|#|-]SCORE. Converts a score written as Japanese text "
    "into a MIDI file beside it and plays it. The first character of the "
    "path, inside the double quotes: ! converts without playing, # keeps "
    "instrument names and chord symbols, - does both.";
#endif

}  // namespace

// The view points at a constexpr literal with static storage, so callers may keep it for the whole
// run without copying it.
std::string_view HelpText() { return kHelp; }

// This returns an owned string rather than a view, because on Windows the program path is spliced
// in at run time.
std::string HelpBoxText(std::string_view program_path) {
#ifdef _WIN32
  std::string text(kHelpBoxFirst);
  // The quotes keep a program path with blanks in it as a single word when the line is pasted into
  // a shortcut's target.
  text += '"';
  // An empty path means the caller could not find its own folder. The installer's location is then
  // inserted as literal text, with %LOCALAPPDATA% not expanded by this code. Example: main passes
  // "C:\gakufu\" + "gakufu.exe", and the box shows "C:\gakufu\gakufu.exe".
  text += program_path.empty() ? kInstalledProgram : program_path;
  text += '"';
  text += kHelpBoxExampleScore;
  text += kHelpBoxLast;
  return text;
#else
  // A terminal keeps the columns; a box there is only for a closed output.
  static_cast<void>(program_path);
  // The cast marks the unused parameter so the build gives no unused-parameter warning. The full
  // console help is copied into a string so that both builds share one signature.
  return std::string(kHelp);
#endif
}

}  // namespace gakufu
