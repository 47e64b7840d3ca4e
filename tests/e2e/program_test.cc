// The built program, run as a user runs it: real files, real argument
// vectors, and a stand-in for the desktop's opener on PATH.
#include <fcntl.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/files.h"
#include "support/smf_check.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using gakufu::ReadFile;
using gakufu::WriteFile;

struct Result {
  int status = -1;
  std::string err;
  std::string out;
};

class ProgramTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "gakufu-e2e-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
    // A stand-in for xdg-open that records what it was asked to open, and
    // a desktop whose MIDI player it is.
    fs::create_directory(dir_ / "bin");
    path_ = (dir_ / "bin").string() + ":/usr/bin:/bin";
    StandIn("xdg-open", "opened.txt");
    SetMidiHandler("player.desktop");
    const fs::path applications = dir_ / ".local/share/applications";
    fs::create_directories(applications);
    WriteFile(applications / "player.desktop",
              "[Desktop Entry]\nType=Application\nName=Player\n"
              "Exec=player %U\nCategories=AudioVideo;Player;\n");
  }

  // A program in the test's own bin folder that appends its arguments,
  // one per line, to `record`.
  void StandIn(const std::string& name, const std::string& record) {
    const fs::path program = dir_ / "bin" / name;
    WriteFile(program, "#!/bin/sh\nprintf '%s\\n' \"$@\" >> \"" +
                           (dir_ / record).string() + "\"\n");
    fs::permissions(program, fs::perms::owner_all);
  }

  // What the desktop's xdg-mime names as the MIDI player ("" for none).
  void SetMidiHandler(const std::string& desktop_id) {
    const fs::path program = dir_ / "bin" / "xdg-mime";
    WriteFile(program, "#!/bin/sh\nprintf '" + desktop_id + "\\n'\n");
    fs::permissions(program, fs::perms::owner_all);
  }
  void TearDown() override { fs::remove_all(dir_); }

  // Runs the program with these arguments in `cwd`, no terminal, no display.
  // A file-size limit (bytes, 0 for none) makes every write past it fail as
  // on a full disk, for root too; a memory limit (bytes of address space,
  // 0 for none) makes memory run out.
  Result Gakufu(const std::vector<std::string>& args, const fs::path& cwd = {},
                rlim_t file_size_limit = 0, rlim_t memory_limit = 0) {
    const fs::path err_path = dir_ / "stderr.txt";
    const fs::path out_path = dir_ / "stdout.txt";
    std::vector<std::string> env = {"PATH=" + path_,
                                    "HOME=" + dir_.string(), "LANG=C.UTF-8"};
    env.insert(env.end(), extra_env_.begin(), extra_env_.end());
    std::vector<char*> envp;
    for (auto& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    std::vector<std::string> argv_strings = {GAKUFU_BINARY};
    argv_strings.insert(argv_strings.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (auto& a : argv_strings) argv.push_back(a.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, out_path.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, err_path.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const fs::path old_cwd = fs::current_path();
    if (!cwd.empty()) fs::current_path(cwd);
    pid_t pid;
    Result result;
    // The child inherits the limit; the program itself must turn a write
    // past it into an error it reports, not die of the signal.
    rlimit saved_limit, saved_memory;
    getrlimit(RLIMIT_FSIZE, &saved_limit);
    getrlimit(RLIMIT_AS, &saved_memory);
    if (file_size_limit != 0) {
      rlimit lowered = saved_limit;
      lowered.rlim_cur = file_size_limit;
      setrlimit(RLIMIT_FSIZE, &lowered);
    }
    if (memory_limit != 0) {
      rlimit lowered = saved_memory;
      lowered.rlim_cur = memory_limit;
      setrlimit(RLIMIT_AS, &lowered);
    }
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr,
                                    argv.data(), envp.data());
    setrlimit(RLIMIT_FSIZE, &saved_limit);
    setrlimit(RLIMIT_AS, &saved_memory);
    if (!cwd.empty()) fs::current_path(old_cwd);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) return result;
    int status;
    waitpid(pid, &status, 0);
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    result.err = ReadFile(err_path);
    result.out = ReadFile(out_path);
    return result;
  }

  std::string Opened() { return ReadFile(dir_ / "opened.txt"); }

  // Runs a bash script in the test's folder, with $G naming the program,
  // for what needs a shell: pipes, devices, names no argument vector here
  // spells easily.
  Result Shell(const std::string& script) {
    const fs::path out_path = dir_ / "shell-out.txt";
    const fs::path err_path = dir_ / "shell-err.txt";
    std::vector<std::string> env = {"PATH=" + path_, "HOME=" + dir_.string(),
                                    "LANG=C.UTF-8",
                                    std::string("G=") + GAKUFU_BINARY};
    std::vector<char*> envp;
    for (auto& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    std::string bash = "/bin/bash", dash_c = "-c",
                body = "cd '" + dir_.string() + "' && " + script;
    char* argv[] = {bash.data(), dash_c.data(), body.data(), nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, out_path.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, err_path.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0644);
    pid_t pid;
    Result result;
    const int spawned =
        posix_spawn(&pid, argv[0], &actions, nullptr, argv, envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) return result;
    int status;
    waitpid(pid, &status, 0);
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    result.out = ReadFile(out_path);
    result.err = ReadFile(err_path);
    return result;
  }

  fs::path dir_;
  std::string path_;  // the program's PATH
  std::vector<std::string> extra_env_;
};

// Shift-JIS bytes of "ぱーと1\r\nどれみ4 てんぽ120\r\n".
const std::string kShiftJisScore =
    "\x82\xcf\x81\x5b\x82\xc6\x31\r\n\x82\xc7\x82\xea\x82\xdd\x34 "
    "\x82\xc4\x82\xf1\x82\xdb\x31\x32\x30\r\n";
const std::string kUtf8Score = "ぱーと1\nどれみ4 てんぽ120\n";

TEST_F(ProgramTest, ShiftJisAndUtf8ScoresGiveTheSameFile) {
  WriteFile(dir_ / "a楽譜.txt", kShiftJisScore);
  WriteFile(dir_ / "b楽譜.txt", kUtf8Score);
  WriteFile(dir_ / "c楽譜.txt", "\xEF\xBB\xBF" + kUtf8Score);
  for (const char* name : {"a楽譜.txt", "b楽譜.txt", "c楽譜.txt"})
    EXPECT_EQ(Gakufu({"!" + (dir_ / name).string()}).status, 0) << name;
  const std::string a = ReadFile(dir_ / "a演奏.mid");
  EXPECT_EQ(gakufu::CheckSmf(a), "");
  EXPECT_EQ(a, ReadFile(dir_ / "b演奏.mid"));
  EXPECT_EQ(a, ReadFile(dir_ / "c演奏.mid"));
}

TEST_F(ProgramTest, PartsOneThreeAndTwentyAnnounceTwoTracks) {
  WriteFile(dir_ / "曲楽譜.txt", "ど\nぱーと3\nれ\nぱーと20\nみ\n");
  ASSERT_EQ(Gakufu({"!" + (dir_ / "曲楽譜.txt").string()}).status, 0);
  const std::string midi = ReadFile(dir_ / "曲演奏.mid");
  ASSERT_EQ(gakufu::CheckSmf(midi), "");
  EXPECT_EQ(midi[10], 0);
  EXPECT_EQ(midi[11], 2);
}

TEST_F(ProgramTest, MissingScoreShowsTheBoxAndWritesNothing) {
  const Result result = Gakufu({(dir_ / "無い楽譜.txt").string()});
  EXPECT_NE(result.status, 0);
  EXPECT_NE(result.err.find("直接指定されたファイルが見つかりませんでした。"), std::string::npos);
  EXPECT_NE(result.err.find("ミス"), std::string::npos);
  EXPECT_FALSE(fs::exists(dir_ / "無い演奏.mid"));
  EXPECT_EQ(Opened(), "");
}

// A pipe or a device named as the score is said to be no file, at once:
// a pipe that nobody writes to never holds the run.
TEST_F(ProgramTest, NamedThingsThatAreNoFilesAreToldAtOnce) {
  const std::string pipe = (dir_ / "管楽譜.txt").string();
  ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
  const std::string not_a_file = "普通のファイルではありません。";
  const struct {
    const char* name;
    std::string script;
    std::string out;       // the status
    std::string err_has;   // what the message says
  } cases[] = {
      {"check of a pipe", "timeout 10 $G --check '" + pipe + "'; echo $?", "2\n",
       "楽譜ファイル「" + pipe + "」を読み込めませんでした。" + not_a_file},
      {"check of a device", "timeout 10 $G --check /dev/zero; echo $?", "2\n",
       "楽譜ファイル「/dev/zero」を読み込めませんでした。" + not_a_file},
      {"conversion of a pipe", "timeout 10 $G '!" + pipe + "'; echo $?", "1\n",
       not_a_file},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Result run = Shell(c.script);
    EXPECT_EQ(run.out, c.out);
    EXPECT_NE(run.err.find(c.err_has), std::string::npos) << run.err;
  }
  EXPECT_EQ(Opened(), "");
}

// A player that ends at once with a failure is told by its exit status.
TEST_F(ProgramTest, APlayerThatFailsIsToldByItsExitStatus) {
  WriteFile(dir_ / "曲楽譜.txt", "どれみ");
  path_ = (dir_ / "bin").string();  // no synthesizer of the machine's
  WriteFile(dir_ / "bin" / "xdg-open", "#!/bin/sh\nexit 1\n");
  const Result run = Gakufu({(dir_ / "曲楽譜.txt").string()});
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.err.find("再生するプログラムが終了コード 1 で終わりました。"),
            std::string::npos)
      << run.err;
  EXPECT_TRUE(fs::exists(dir_ / "曲演奏.mid"));
}

// On a desktop the guidance asks through zenity, else through xmessage;
// either way キャンセル is the default, and the answer steers the run (the
// stand-ins answer はい with 0: zenity then shows the checklist, while 0
// is no button of xmessage's and counts as closing the window).
TEST_F(ProgramTest, GuidanceBoxesOnADesktop) {
  path_ = (dir_ / "bin").string();
  extra_env_ = {"DISPLAY=:99"};
  StandIn("zenity", "zenity.txt");
  const fs::path empty = dir_ / "empty";
  fs::create_directory(empty);
  EXPECT_EQ(Gakufu({}, empty).status, 1);
  const std::string zenity = ReadFile(dir_ / "zenity.txt");
  for (const char* arg :
       {"--question\n", "--cancel-label=キャンセル\n", "--extra-button=いいえ\n",
        "--default-cancel\n", "--title=ミス\n", "--info\n", "--title=対処法\n"})
    EXPECT_NE(zenity.find(arg), std::string::npos) << arg;

  fs::remove(dir_ / "bin" / "zenity");
  StandIn("xmessage", "xmessage.txt");
  EXPECT_EQ(Gakufu({}, empty).status, 1);
  const std::string xmessage = ReadFile(dir_ / "xmessage.txt");
  EXPECT_NE(xmessage.find("はい:101,いいえ:102,キャンセル:103\n-default\nキャンセル\n"),
            std::string::npos);
  EXPECT_EQ(xmessage.find("対処法"), std::string::npos);
  EXPECT_TRUE(fs::is_empty(empty));
}

// A display variable that is set but empty names no desktop: the message
// goes to stderr rather than to a dialog that cannot appear.
TEST_F(ProgramTest, EmptyDisplayIsNoDesktop) {
  path_ = (dir_ / "bin").string();
  extra_env_ = {"DISPLAY="};
  StandIn("zenity", "zenity.txt");
  const Result result = Gakufu({(dir_ / "無い楽譜.txt").string()});
  EXPECT_EQ(result.status, 1);
  EXPECT_NE(result.err.find("直接指定されたファイルが見つかりませんでした。"), std::string::npos);
  EXPECT_FALSE(fs::exists(dir_ / "zenity.txt"));
}

TEST_F(ProgramTest, LaunchesUnlessTold) {
  WriteFile(dir_ / "曲楽譜.txt", "どれみ");
  ASSERT_EQ(Gakufu({"!" + (dir_ / "曲楽譜.txt").string()}).status, 0);
  EXPECT_EQ(Opened(), "");
  ASSERT_EQ(Gakufu({(dir_ / "曲楽譜.txt").string()}).status, 0);
  EXPECT_EQ(Opened(), (dir_ / "曲演奏.mid").string() + "\n");
  EXPECT_EQ(gakufu::CheckSmf(ReadFile(dir_ / "曲演奏.mid")), "");
}

// Without a MIDI player on the desktop (or with only the web browser for
// it), a synthesizer plays the file; with none, the box says what to
// install and the run ends with 1. Only the test's stand-ins are on PATH.
TEST_F(ProgramTest, PlaysThroughASynthesizerWhenTheDesktopCannot) {
  const fs::path score = dir_ / "曲楽譜.txt";
  const std::string output = (dir_ / "曲演奏.mid").string();
  WriteFile(score, "どれみ");
  path_ = (dir_ / "bin").string();
  WriteFile(dir_ / ".local/share/applications/browser.desktop",
            "[Desktop Entry]\nType=Application\nName=Browser\n"
            "Categories=Network;WebBrowser;\n");
  SetMidiHandler("browser.desktop");
  fs::create_directories(dir_ / ".local/share/soundfonts");
  // Named as Debian names its chosen font, so that it wins over any the
  // machine has.
  const std::string font =
      (dir_ / ".local/share/soundfonts/default-GM.sf2").string();
  WriteFile(font, "sound font");

  StandIn("fluidsynth", "fluidsynth.txt");
  StandIn("timidity", "timidity.txt");
  ASSERT_EQ(Gakufu({score.string()}).status, 0);
  EXPECT_EQ(ReadFile(dir_ / "fluidsynth.txt"),
            "-i\n-n\n-q\n" + font + "\n" + output + "\n");
  EXPECT_EQ(Opened(), "");

  fs::remove(dir_ / "bin" / "fluidsynth");
  ASSERT_EQ(Gakufu({score.string()}).status, 0);
  EXPECT_EQ(ReadFile(dir_ / "timidity.txt"), output + "\n");

  fs::remove(dir_ / "bin" / "timidity");
  const Result nothing = Gakufu({score.string()});
  EXPECT_EQ(nothing.status, 1);
  EXPECT_NE(nothing.err.find("sudo apt install fluidsynth fluid-soundfont-gm"),
            std::string::npos);
  const std::size_t named = nothing.err.find(output);
  ASSERT_NE(named, std::string::npos);
  EXPECT_EQ(nothing.err.find(output, named + 1), std::string::npos);
  EXPECT_EQ(Opened(), "");
}

// Programs come from the absolute folders of PATH alone, and each is
// handed the output's absolute path: neither an empty PATH entry (the
// current folder, here the score's) nor a name that looks like an address
// makes the run start something else or open something else.
TEST_F(ProgramTest, PlayersComeFromPathAndGetAbsolutePaths) {
  const fs::path folder = dir_ / "楽譜";
  fs::create_directory(folder);
  for (const char* planted : {"xdg-mime", "xdg-open", "fluidsynth", "timidity"}) {
    WriteFile(folder / planted, "#!/bin/sh\necho planted >> '" +
                                    (dir_ / "planted.txt").string() + "'\n");
    fs::permissions(folder / planted, fs::perms::owner_all);
  }
  path_ = ":" + path_ + ":.:bin";
  const std::string name = "https:evil.example楽譜.txt";
  WriteFile(folder / name, "どれみ");
  ASSERT_EQ(Gakufu({name}, folder).status, 0);
  EXPECT_EQ(Opened(), (folder / "https:evil.example演奏.mid").string() + "\n");
  EXPECT_FALSE(fs::exists(dir_ / "planted.txt"));
}

TEST_F(ProgramTest, PathsWithBlanksQuotesAndJapanese) {
  fs::create_directory(dir_ / "my songs 曲");
  const fs::path score = dir_ / "my songs 曲" / "春 の 楽譜.txt";
  WriteFile(score, kUtf8Score);
  // Split over several arguments, as a shell without quotes would pass it.
  std::vector<std::string> words;
  std::istringstream split("!" + score.string());
  for (std::string w; split >> w;) words.push_back(w);
  const fs::path output = dir_ / "my songs 曲" / "春 の 演奏.mid";
  EXPECT_EQ(Gakufu(words).status, 0);
  EXPECT_EQ(gakufu::CheckSmf(ReadFile(output)), "");
  fs::remove(output);
  // One argument in double quotes, as a Windows command line keeps them.
  EXPECT_EQ(Gakufu({"\"!" + score.string() + "\""}).status, 0);
  EXPECT_EQ(gakufu::CheckSmf(ReadFile(output)), "");
  fs::remove(output);
  // A name relative to the current directory.
  EXPECT_EQ(Gakufu({"-春 の 楽譜.txt"}, dir_ / "my songs 曲").status, 0);
  EXPECT_EQ(gakufu::CheckSmf(ReadFile(output)), "");
}

TEST_F(ProgramTest, AnyBytesEndInANormalRun) {
  std::mt19937 random(12345);
  for (int round = 0; round < 20; ++round) {
    std::string bytes(static_cast<std::size_t>(random() % 4000), '\0');
    for (char& b : bytes) b = static_cast<char>(random());
    if (round % 2 == 0) bytes = "ぱーと1\n" + bytes;  // make sure a part is there
    const fs::path score = dir_ / "乱楽譜.txt";
    WriteFile(score, bytes);
    const Result result = Gakufu({"!" + score.native()});
    EXPECT_EQ(result.status, 0) << "round " << round << ": " << result.err;
    EXPECT_EQ(gakufu::CheckSmf(ReadFile(dir_ / "乱演奏.mid")), "") << "round " << round;
  }
}

// A disk that fills up while the file is written: the run says so in the
// failure box, naming the file, exits non-zero, launches nothing, and the
// file from the run before is still there as it was.
TEST_F(ProgramTest, UnwritableOutputKeepsTheOldFile) {
  const fs::path score = dir_ / "曲楽譜.txt";
  const fs::path output = dir_ / "曲演奏.mid";
  std::string notes = "ぱーと1\n";
  for (int i = 0; i < 2000; ++i) notes += "どれみ";
  WriteFile(score, notes);
  WriteFile(output, "the old file");
  const Result result = Gakufu({score.string()}, {}, 4096);
  EXPECT_NE(result.status, 0);
  EXPECT_NE(result.err.find("ミス"), std::string::npos) << result.err;
  EXPECT_NE(result.err.find(output.string()), std::string::npos) << result.err;
  EXPECT_EQ(Opened(), "");
  EXPECT_EQ(ReadFile(output), "the old file");
  // Nothing else is left beside the score.
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir_))
    if (entry.is_regular_file()) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"stderr.txt", "stdout.txt", "曲楽譜.txt",
                                             "曲演奏.mid"}));
}

// A score larger than the limit is refused before its memory is taken,
// and a run that runs out of memory ends with the box, not an abort.
TEST_F(ProgramTest, OversizedScoresAndExhaustedMemoryEndWithTheBox) {
  WriteFile(dir_ / "巨大楽譜.txt", "");
  fs::resize_file(dir_ / "巨大楽譜.txt", rlim_t{1} << 40);  // sparse: 1 TB
  std::string line;
  for (int i = 0; i < 10; ++i) line += "どれみふぁそらしど4 ";
  line += "\n";
  std::string score = "ぱーと1\n";
  while (score.size() < (30u << 20)) score += line;
  WriteFile(dir_ / "大楽譜.txt", score);
  struct Case {
    const char* name;
    const char* score;
    rlim_t memory_limit;
    const char* text;
  };
  std::vector<Case> cases = {
      {"1 TB score", "巨大楽譜.txt", 0, "楽譜ファイルは 128 MB までです。"},
  };
#if !defined(__SANITIZE_ADDRESS__)  // the sanitizer needs more address space
  // The file's bytes and its text in the parts (ten million kana, four
  // bytes each) alone need more than this.
  cases.push_back({"30 MB score in 60 MB of memory", "大楽譜.txt",
                   rlim_t{60} << 20, "メモリが足りません。"});
#endif
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Result result =
        Gakufu({"!" + (dir_ / c.score).string()}, {}, 0, c.memory_limit);
    EXPECT_EQ(result.status, 1) << result.err;
    EXPECT_NE(result.err.find("【ミス】"), std::string::npos) << result.err;
    EXPECT_NE(result.err.find(c.text), std::string::npos) << result.err;
    EXPECT_FALSE(fs::exists(dir_ / "巨大演奏.mid"));
    EXPECT_FALSE(fs::exists(dir_ / "大演奏.mid"));
  }
#if !defined(__SANITIZE_ADDRESS__)
  // The check says so too, with the status of a check that could not run.
  const Result check = Gakufu({"--check", "--json", (dir_ / "大楽譜.txt").string()},
                              {}, 0, rlim_t{200} << 20);
  EXPECT_EQ(check.status, 2) << check.err;
  EXPECT_NE(check.err.find("メモリが足りな"), std::string::npos) << check.err;
#endif
}

// A slip of the keyboard names the MIDI file as the score: it is not
// replaced by a conversion of its own bytes, whatever the spelling.
TEST_F(ProgramTest, TheScoreItselfIsNeverTheOutput) {
  WriteFile(dir_ / "曲楽譜.txt", kUtf8Score);
  ASSERT_EQ(Gakufu({"!" + (dir_ / "曲楽譜.txt").string()}).status, 0);
  const std::string midi = ReadFile(dir_ / "曲演奏.mid");
  fs::create_symlink(dir_ / "曲演奏.mid", dir_ / "リンク演奏.mid");
  for (const std::string& name :
       {(dir_ / "曲演奏.mid").string(), std::string("./曲演奏.mid")}) {
    SCOPED_TRACE(name);
    const Result result = Gakufu({"!" + name}, dir_);
    EXPECT_EQ(result.status, 1);
    EXPECT_NE(result.err.find("楽譜ファイルそのものになるため"), std::string::npos)
        << result.err;
    EXPECT_EQ(ReadFile(dir_ / "曲演奏.mid"), midi);
  }
  // A link to the MIDI file named as a score: its output is the link
  // itself, which also leads to the MIDI file.
  const Result result = Gakufu({"!" + (dir_ / "リンク演奏.mid").string()});
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(ReadFile(dir_ / "曲演奏.mid"), midi);
  EXPECT_TRUE(fs::is_symlink(dir_ / "リンク演奏.mid"));
}

TEST_F(ProgramTest, HelpAndVersion) {
  EXPECT_EQ(Gakufu({"--help"}).status, 0);
  EXPECT_EQ(Gakufu({"-h"}).status, 0);
  EXPECT_EQ(Gakufu({"--version"}).status, 0);
}

// The check prints findings as FILE:LINE:COLUMN: message and a summary,
// writes no file, opens nothing, and tells by its exit status what it found.
TEST_F(ProgramTest, CheckReportsWithoutWritingAFile) {
  WriteFile(dir_ / "曲楽譜.txt", "ぴあの どれみ\nふぁわそ\n");
  WriteFile(dir_ / "良い楽譜.txt", "どれみ\n");
  const Result found = Gakufu({"--check", "曲楽譜.txt"}, dir_);
  EXPECT_EQ(found.status, 1) << found.err;
  EXPECT_EQ(found.out,
            "曲楽譜.txt:2:3: 「わ」は音符でも命令でもないので読まれません。\n"
            "ぱーと1（チャンネル1）: 音符 5 個、音域 60〜67、楽器 0、"
            "長さ 336 ティック（0:01.8）\n");
  // Without name rewriting the instrument name is text nothing reads (but
  // for its "あ", an octave up).
  const Result unrewritten = Gakufu({"--check", "#曲楽譜.txt"}, dir_);
  EXPECT_EQ(unrewritten.status, 1);
  EXPECT_TRUE(unrewritten.out.starts_with("曲楽譜.txt:1:1: 「ぴ」は"))
      << unrewritten.out;
  const Result clean = Gakufu({"--check", "--json", "良い楽譜.txt"}, dir_);
  EXPECT_EQ(clean.status, 0);
  EXPECT_TRUE(clean.out.starts_with("{\"file\":\"良い楽譜.txt\",\"track_count\":1,"))
      << clean.out;
  EXPECT_NE(clean.out.find("\"findings\":[],\"hints\":[]}"), std::string::npos);
  const Result missing = Gakufu({"--check", "無い楽譜.txt"}, dir_);
  EXPECT_EQ(missing.status, 2);
  EXPECT_EQ(missing.err,
            "楽譜ファイル「無い楽譜.txt」を読み込めませんでした。"
            "ファイルかフォルダが見つかりません。\n");
  EXPECT_FALSE(fs::exists(dir_ / "曲演奏.mid"));
  EXPECT_FALSE(fs::exists(dir_ / "良い演奏.mid"));
  EXPECT_EQ(Opened(), "");
}

// The check's report reaches a full disk, a pipe closed early and a
// strict JSON reader as a user's shell would give them.
TEST_F(ProgramTest, CheckOutputToFullDiskClosedPipeAndJsonReader) {
  std::string score;
  for (int i = 0; i < 5000; ++i) score += "どれみ";
  WriteFile(dir_ / "曲楽譜.txt", score + "わ\n");
  // Bash prints the status of the program, then what it wrote to stderr.
  const struct {
    const char* name;
    std::string script;
    std::string out;
  } cases[] = {
      {"full disk", "$G --check 曲楽譜.txt > /dev/full 2>e; echo $?; cat e",
       "2\n調べた結果を書き出せませんでした。ディスクの空き容量が足りません。\n"},
      {"full disk, JSON", "$G --check --json 曲楽譜.txt > /dev/full 2>e; echo $?; cat e",
       "2\n調べた結果を書き出せませんでした。ディスクの空き容量が足りません。\n"},
      // The reader is gone before the first block: quiet, and the status
      // of the findings.
      {"closed pipe", "$G --check --json 曲楽譜.txt 2>e | (exec 0<&-; sleep 0.5); "
                      "echo ${PIPESTATUS[0]}; cat e", "1\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Result run = Shell(c.script);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, c.out);
  }

  // Names a strict JSON reader would reject if copied raw: Shift-JIS
  // bytes, escape sequences, a line feed.
  const struct {
    std::string name;
    std::string as_read;  // the name the JSON gives
  } names[] = {
      {"\x8b\xc8楽譜.txt", "\xef\xbf\xbd\xef\xbf\xbd楽譜.txt"},
      {"\xff\xfe楽譜.txt", "\xef\xbf\xbd\xef\xbf\xbd楽譜.txt"},
      {"a\x1b[31m\n楽譜.txt", "a\x1b[31m\n楽譜.txt"},
  };
  for (const auto& n : names) {
    SCOPED_TRACE(n.as_read);
    WriteFile(dir_ / n.name, "どわ\n");
    std::string octal;  // the name for the shell's printf
    for (unsigned char byte : n.name) {
      char digits[8];
      std::snprintf(digits, sizeof digits, "\\%03o", byte);
      octal += digits;
    }
    const Result run = Shell(
        "n=$(printf '" + octal + "'); $G --check --json \"$n\" | python3 -c "
        "'import json,sys; sys.stdout.buffer.write("
        "json.load(sys.stdin)[\"file\"].encode())'");
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, n.as_read);
  }
}

}  // namespace
