// The playback chain for MIDI files on POSIX desktops.
#include "platform/playback_posix.h"

#include <algorithm>
#include <string_view>

namespace gakufu {
namespace {

// Looked for before any other font, in this order: the .sf2 name is sought in every folder before
// the .sf3 name is sought in any.
constexpr std::string_view kDefaultFontNames[] = {"default-GM.sf2",
                                                  "default-GM.sf3"};

// The size check comes first so that substr is never given a start past the end; an empty tail
// always matches.
bool EndsWith(std::string_view text, std::string_view tail) {
  return text.size() >= tail.size() &&
         text.substr(text.size() - tail.size()) == tail;
}

// The match is case-sensitive, so "piano.SF2" is not taken for a sound font.
bool IsSoundFontName(std::string_view name) {
  return EndsWith(name, ".sf2") || EndsWith(name, ".sf3");
}

}  // namespace

// The order of the result is the order in which FindSoundFont searches. An empty home gives only
// the four system folders; "/home/u" puts "/home/u/.local/share/soundfonts" first.
std::vector<std::string> SoundFontFolders(const std::string& home) {
  std::vector<std::string> folders;
  if (!home.empty()) folders.push_back(home + "/.local/share/soundfonts");
  for (const char* folder :
       {"/usr/local/share/soundfonts", "/usr/share/soundfonts",
        "/usr/share/sounds/sf2", "/usr/share/sounds/sf3"})
    folders.emplace_back(folder);
  return folders;
}

std::string FindSoundFont(PlaybackSystem& system,
                          const std::vector<std::string>& folders) {
  // Each folder is listed and sorted once, so both passes below read the same names; listings[i]
  // belongs to folders[i], and a missing folder gives an empty listing.
  std::vector<std::vector<std::string>> listings;
  for (const std::string& folder : folders) {
    std::vector<std::string> names = system.FilesIn(folder);
    std::sort(names.begin(), names.end());
    listings.push_back(std::move(names));
  }
  // The system's chosen GM font wins over whatever else lies around.
  for (std::string_view preferred : kDefaultFontNames) {
    // Name is the outer loop and folder the inner, so a default-GM.sf2 in the last folder beats a
    // default-GM.sf3 in the home folder.
    for (std::size_t i = 0; i < folders.size(); ++i) {
      if (std::find(listings[i].begin(), listings[i].end(), preferred) !=
          listings[i].end())
        return folders[i] + "/" + std::string(preferred);
    }
  }
  // The fallback is the earliest folder that holds any font, and within it the first font in byte
  // order: a folder holding "b.sf2" and "a.sf3" gives "a.sf3".
  for (std::size_t i = 0; i < folders.size(); ++i) {
    for (const std::string& name : listings[i])
      if (IsSoundFontName(name)) return folders[i] + "/" + name;
  }
  return "";
}

// Every line of the text is checked, whatever group it sits in. The semicolon-separated list of a
// "Categories=" line is searched for an exact "WebBrowser".
bool IsWebBrowserEntry(const std::string& entry_text) {
  std::size_t start = 0;
  while (start < entry_text.size()) {
    std::size_t end = entry_text.find('\n', start);
    if (end == std::string::npos) end = entry_text.size();
    const std::string_view line(entry_text.data() + start, end - start);
    // After the last line, start lands past the end, so a trailing newline adds no empty line.
    start = end + 1;
    // The key must open the line exactly, so "Categories =" or a line with leading blanks is
    // passed over.
    if (line.substr(0, 11) != "Categories=") continue;
    std::string_view categories = line.substr(11);
    while (!categories.empty()) {
      const std::size_t semicolon = categories.find(';');
      std::string_view category = categories.substr(0, semicolon);
      // Only trailing CR and blanks are trimmed: "Network;WebBrowser\r" matches, but " WebBrowser"
      // does not.
      while (!category.empty() &&
             (category.back() == '\r' || category.back() == ' '))
        category.remove_suffix(1);
      if (category == "WebBrowser") return true;
      // The last piece has no semicolon; after a trailing ";" the rest is empty and the loop ends.
      if (semicolon == std::string_view::npos) break;
      categories.remove_prefix(semicolon + 1);
    }
  }
  return false;
}

PlaybackRoute PlayMidiFile(const std::string& path,
                           const std::string& opener,
                           const std::vector<std::string>& font_folders,
                           PlaybackSystem& system, Status* failure) {
  // CurrentFolder ends with "/", so plain concatenation works: "a.mid" in "/home/u/" becomes
  // "/home/u/a.mid".
  std::string midi_file = path;
  if (!midi_file.starts_with('/')) {
    const std::string folder = system.CurrentFolder();
    if (folder.empty()) {
      *failure = Status::Error("cannot play", path, "no current folder",
                               Cause::kNotFound);
      return PlaybackRoute::kFailed;
    }
    midi_file = folder + midi_file;
  }
  // Each route's start, kept when it fails: the last failure is the one
  // told.
  const auto started = [&](const std::vector<std::string>& argv) {
    *failure = system.Start(argv);
    return failure->ok();
  };
  // An absolute name is used as it is, otherwise it is looked up on PATH; an empty result skips
  // that route.
  const auto program = [&](const std::string& name) {
    return name.starts_with('/') ? name : system.ProgramPath(name);
  };
  // Only a real MIDI player of the desktop counts: without one, the
  // opener hands the file to the web browser, which merely saves it.
  bool tried = false;
  const std::string handler = system.MidiHandler();
  const std::string opener_path = program(opener);
  if (!handler.empty() && !opener_path.empty()) {
    // A handler whose entry is not installed is not tried, since it cannot be told apart from a
    // browser.
    const std::optional<std::string> entry = system.DesktopEntry(handler);
    if (entry && !IsWebBrowserEntry(*entry)) {
      // The route counts as tried before its start, so a failed start makes the result kFailed
      // rather than kNone.
      tried = true;
      if (started({opener_path, midi_file})) return PlaybackRoute::kDesktop;
    }
  }
  if (const std::string fluidsynth = program("fluidsynth"); !fluidsynth.empty()) {
    // It is searched only when fluidsynth is present. Without a font fluidsynth is neither started
    // nor counted as tried.
    const std::string font = FindSoundFont(system, font_folders);
    // No shell, no MIDI input, no chatter: it plays the file and ends.
    if (!font.empty()) {
      tried = true;
      if (started({fluidsynth, "-i", "-n", "-q", font, midi_file}))
        return PlaybackRoute::kFluidsynth;
    }
  }
  if (const std::string timidity = program("timidity"); !timidity.empty()) {
    tried = true;
    if (started({timidity, midi_file})) return PlaybackRoute::kTimidity;
  }
  // kNone only when no route was started; *failure is then left as the caller gave it.
  return tried ? PlaybackRoute::kFailed : PlaybackRoute::kNone;
}

}  // namespace gakufu
