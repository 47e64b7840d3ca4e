// The playback chain against a stand-in machine: which program is
// started, with which arguments, in which case.
#include "platform/playback_posix.h"

#include <map>
#include <set>

#include <gtest/gtest.h>

namespace gakufu {
namespace {

// Its Categories list has no WebBrowser, so a handler with this entry is taken as a player;
// kBrowserEntry lists WebBrowser and is passed over.
constexpr char kPlayerEntry[] =
    "[Desktop Entry]\nName=Player\nExec=player %U\n"
    "Categories=AudioVideo;Audio;Player;\n";
constexpr char kBrowserEntry[] =
    "[Desktop Entry]\nName=Browser\nExec=browser %U\n"
    "Categories=Network;WebBrowser;\n";

// Answers each PlaybackSystem query from its public fields and records every argv given to Start,
// so a test sets the machine up field by field and then reads `started` in order.
class FakePlaybackSystem : public PlaybackSystem {
 public:
  std::string handler;
  std::map<std::string, std::string> entries;
  // ProgramPath finds a name only if it is in this set, and then always as /usr/bin/<name>; by
  // default only the opener is there.
  std::set<std::string> programs = {"xdg-open"};  // found in /usr/bin
  // Ends in a separator: relative file names are appended to it as they stand, as the
  // absolute-path test checks.
  std::string current_folder = "/home/u/曲/";
  // FilesIn reads this with operator[], so a folder that is not listed gives an empty list.
  std::map<std::string, std::vector<std::string>> folders;
  // Programs that end at once with a failure, and their exit status.
  std::map<std::string, int> failing;
  std::vector<std::vector<std::string>> started;

  std::string MidiHandler() override { return handler; }
  std::optional<std::string> DesktopEntry(const std::string& id) override {
    const auto it = entries.find(id);
    if (it == entries.end()) return std::nullopt;
    return it->second;
  }
  std::string ProgramPath(const std::string& name) override {
    return programs.count(name) != 0 ? "/usr/bin/" + name : "";
  }
  std::string CurrentFolder() override { return current_folder; }
  std::vector<std::string> FilesIn(const std::string& folder) override {
    return folders[folder];
  }
  Status Start(const std::vector<std::string>& argv) override {
    started.push_back(argv);
    // Keyed by the bare program name: rfind gives npos when there is no '/', and npos + 1 wraps to
    // 0, so the whole argv[0] is used.
    const auto failed = failing.find(argv[0].substr(argv[0].rfind('/') + 1));
    if (failed == failing.end()) return Status::Ok();
    // argv[0] becomes the status path, which the kFailed case checks as /usr/bin/timidity with
    // exit code 3.
    return Status::Error("cannot play with", argv[0], "exited",
                         Cause::kPlayerFailed, failed->second);
  }
};

// The folders searched for a sound font, in this order.
const std::vector<std::string> kFolders = {"/home/u/.local/share/soundfonts",
                                           "/usr/share/sounds/sf2",
                                           "/usr/share/sounds/sf3"};
constexpr char kFile[] = "/s/曲演奏.mid";
using Argv = std::vector<std::string>;

// Routes are tried in order: desktop handler, fluidsynth, timidity. Each case sets the handler,
// the programs found, the failures, and the expected route with every argv started. A handler
// missing from the entries or marked as a browser skips the desktop route, and so does a missing
// opener. kNone means nothing could be started, while kFailed means something was started and
// every attempt failed.
TEST(PlaybackTest, FirstRouteThatStartsPlays) {
  const Argv desktop = {"/usr/bin/xdg-open", kFile};
  // Options, then the chosen font, then the file: default-GM.sf2 is picked over FluidR3_GM.sf2 in
  // the sf2 folder set up below.
  const Argv fluidsynth = {"/usr/bin/fluidsynth", "-i", "-n", "-q",
                           "/usr/share/sounds/sf2/default-GM.sf2", kFile};
  const Argv timidity = {"/usr/bin/timidity", kFile};
  struct Case {
    const char* name;
    std::string handler;
    std::set<std::string> programs;
    std::map<std::string, int> failing;
    PlaybackRoute route;
    std::vector<Argv> started;
  };
  const Case cases[] = {
      {"the desktop's player", "player.desktop",
       {"xdg-open", "fluidsynth", "timidity"}, {}, PlaybackRoute::kDesktop,
       {desktop}},
      {"a browser is no player", "browser.desktop", {"fluidsynth"}, {},
       PlaybackRoute::kFluidsynth, {fluidsynth}},
      {"a handler that is not installed", "gone.desktop", {"fluidsynth"}, {},
       PlaybackRoute::kFluidsynth, {fluidsynth}},
      {"no handler: fluidsynth", "", {"fluidsynth", "timidity"}, {},
       PlaybackRoute::kFluidsynth, {fluidsynth}},
      {"no handler, no fluidsynth: timidity", "", {"timidity"}, {},
       PlaybackRoute::kTimidity, {timidity}},
      {"each failure passes on to the next", "player.desktop",
       {"xdg-open", "fluidsynth", "timidity"},
       {{"xdg-open", 1}, {"fluidsynth", 2}}, PlaybackRoute::kTimidity,
       {desktop, fluidsynth, timidity}},
      {"all there, none starts: the last one's failure is told",
       "player.desktop", {"xdg-open", "fluidsynth", "timidity"},
       {{"xdg-open", 1}, {"fluidsynth", 2}, {"timidity", 3}},
       PlaybackRoute::kFailed, {desktop, fluidsynth, timidity}},
      {"nothing can play", "", {}, {}, PlaybackRoute::kNone, {}},
      {"a player but no opener on PATH", "player.desktop", {"timidity"}, {},
       PlaybackRoute::kTimidity, {timidity}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FakePlaybackSystem system;
    system.handler = c.handler;
    system.entries = {{"player.desktop", kPlayerEntry},
                      {"browser.desktop", kBrowserEntry}};
    system.programs = c.programs;
    system.failing = c.failing;
    system.folders["/usr/share/sounds/sf2"] = {"FluidR3_GM.sf2",
                                               "default-GM.sf2"};
    Status failure;
    // "xdg-open" names the opener, which ProgramPath must find for the desktop route to be tried.
    EXPECT_EQ(PlayMidiFile(kFile, "xdg-open", kFolders, system, &failure),
              c.route);
    EXPECT_EQ(system.started, c.started);
    // The failure holds the last attempt's status, timidity's exit code 3, not the first one's.
    if (c.route == PlaybackRoute::kFailed) {
      EXPECT_EQ(failure.path(), "/usr/bin/timidity");
      EXPECT_EQ(failure.cause(), Cause::kPlayerFailed);
      EXPECT_EQ(failure.code(), 3);
    }
  }
}

// fluidsynth is found, but no folder holds a font, so its route is skipped. With nothing else left
// the result is kNone and nothing is started.
TEST(PlaybackTest, FluidsynthNeedsASoundFont) {
  FakePlaybackSystem system;
  system.programs = {"fluidsynth"};
  Status failure;
  EXPECT_EQ(PlayMidiFile(kFile, "xdg-open", kFolders, system, &failure),
            PlaybackRoute::kNone);
  EXPECT_TRUE(system.started.empty());
}

// A default-GM font, in either sf2 or sf3 form, wins even over fonts in earlier folders. Without
// one, the first font by name in the first folder that has any is taken. Files that are not fonts
// are ignored, and no font gives an empty string.
TEST(PlaybackTest, SoundFontChoice) {
  struct Case {
    const char* name;
    std::map<std::string, std::vector<std::string>> folders;
    std::string font;
  };
  const Case cases[] = {
      {"the default GM font wins over the home's others",
       {{"/home/u/.local/share/soundfonts", {"a.sf2"}},
        {"/usr/share/sounds/sf3", {"default-GM.sf3", "MuseScore.sf3"}}},
       "/usr/share/sounds/sf3/default-GM.sf3"},
      {"else the first font by name, folder by folder",
       {{"/usr/share/sounds/sf2", {"readme.txt", "z.sf2", "TimGM6mb.sf2"}},
        {"/usr/share/sounds/sf3", {"a.sf3"}}},
       "/usr/share/sounds/sf2/TimGM6mb.sf2"},
      {"no font", {{"/usr/share/sounds/sf2", {"notes.txt"}}}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FakePlaybackSystem system;
    system.folders = c.folders;
    EXPECT_EQ(FindSoundFont(system, kFolders), c.font);
  }
}

// Only a Categories key at the start of a line counts. WebBrowser may come last without a
// semicolon and before a CRLF, and a Categories= inside another key's value does not count.
TEST(PlaybackTest, BrowserEntries) {
  EXPECT_TRUE(IsWebBrowserEntry(kBrowserEntry));
  EXPECT_TRUE(IsWebBrowserEntry("Categories=GNOME;GTK;WebBrowser\r\n"));
  EXPECT_FALSE(IsWebBrowserEntry(kPlayerEntry));
  EXPECT_FALSE(IsWebBrowserEntry("Comment=Categories=WebBrowser;\n"));
}

// Every player is handed the file's absolute path: a relative name that
// looks like an address would send the opener to the web browser, and
// one that starts with "-" would be read as an option.
TEST(PlaybackTest, EveryPlayerGetsAnAbsolutePath) {
  const struct {
    const char* name;
    std::string handler;
    std::set<std::string> programs;
  } routes[] = {
      {"the desktop's player", "player.desktop", {}},
      {"fluidsynth", "", {"fluidsynth"}},
      {"timidity", "", {"timidity"}},
  };
  for (const auto& route : routes) {
    for (const std::string name :
         {"https:evil.example演奏.mid", "-曲演奏.mid", "曲演奏.mid"}) {
      SCOPED_TRACE(std::string(route.name) + " " + name);
      FakePlaybackSystem system;
      system.handler = route.handler;
      system.entries = {{"player.desktop", kPlayerEntry}};
      // Inserted rather than assigned so the default opener stays, which the desktop route needs.
      system.programs.insert(route.programs.begin(), route.programs.end());
      system.folders["/usr/share/sounds/sf2"] = {"default-GM.sf2"};
      Status failure;
      EXPECT_NE(PlayMidiFile(name, "xdg-open", kFolders, system, &failure),
                PlaybackRoute::kNone);
      ASSERT_EQ(system.started.size(), 1u);
      // The program path is absolute as well as the file's.
      EXPECT_EQ(system.started[0].front().front(), '/');
      // The relative name is joined to the current folder unchanged, so "-" and "https:" end up in
      // the middle of a path.
      EXPECT_EQ(system.started[0].back(), "/home/u/曲/" + name);
    }
  }
  // Without a current folder there is no telling which file is meant.
  FakePlaybackSystem lost;
  // timidity could play, yet an empty current folder makes the result kFailed with nothing
  // started, unlike kNone.
  lost.programs.insert("timidity");
  lost.current_folder = "";
  Status failure;
  EXPECT_EQ(PlayMidiFile("曲演奏.mid", "xdg-open", kFolders, lost, &failure),
            PlaybackRoute::kFailed);
  EXPECT_TRUE(lost.started.empty());
}

}  // namespace
}  // namespace gakufu
