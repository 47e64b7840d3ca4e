// Playing a MIDI file on a Linux desktop, which often has no player for
// it: the desktop's own MIDI player when it has one, else a software
// synthesizer that is installed, started on its own so that gakufu can
// end at once.
#ifndef GAKUFU_PLATFORM_PLAYBACK_POSIX_H_
#define GAKUFU_PLATFORM_PLAYBACK_POSIX_H_

#include <optional>
#include <string>
#include <vector>

#include "platform/status.h"

namespace gakufu {

// What the chain asks of the machine; tests give a stand-in.
class PlaybackSystem {
 public:
  virtual ~PlaybackSystem() = default;
  // The desktop entry id the desktop opens audio/midi with ("" for none).
  virtual std::string MidiHandler() = 0;
  // The text of the desktop entry with that id, if it is installed.
  virtual std::optional<std::string> DesktopEntry(const std::string& id) = 0;
  // The absolute path of the program `name` on PATH, "" when it is not
  // there.
  virtual std::string ProgramPath(const std::string& name) = 0;
  // The current folder with a trailing "/" ("" when it is unknown).
  virtual std::string CurrentFolder() = 0;
  // The files (names only) of `folder`, or none when it is not there.
  virtual std::vector<std::string> FilesIn(const std::string& folder) = 0;
  // Starts `argv` (argv[0] an absolute path): Ok unless it failed to
  // start or ended at once with a failure (a synthesizer without a sound
  // device, say), which is then Cause::kPlayerFailed.
  virtual Status Start(const std::vector<std::string>& argv) = 0;
};

// The folders where Debian and other systems keep General MIDI sound
// fonts, the home's own first.
std::vector<std::string> SoundFontFolders(const std::string& home);

// The General MIDI sound font to play with: the system's default GM font
// (Debian's default-GM alternative) when there is one, else the first
// .sf2 or .sf3 in name order, folder by folder; "" when there is none.
std::string FindSoundFont(PlaybackSystem& system,
                          const std::vector<std::string>& folders);

// Whether a desktop entry is a web browser's. The desktop falls back to
// the browser for a type nobody claims, and the browser only downloads
// the file: that is not playing it.
bool IsWebBrowserEntry(const std::string& entry_text);

// kFailed: players are there but none would start (no sound device, say);
// kNone: there is nothing that could play the file.
enum class PlaybackRoute { kDesktop, kFluidsynth, kTimidity, kFailed, kNone };

// Plays `midi_file` by the first route that starts: the desktop's MIDI
// player (through `opener`, xdg-open), fluidsynth with a sound font from
// `font_folders`, timidity. Each is started by its absolute path and
// handed the file's absolute path: a relative name that looks like an
// address ("https:x演奏.mid") would be opened as one, and one that starts
// with "-" read as an option. For kFailed, *failure is how the last route
// tried failed.
PlaybackRoute PlayMidiFile(const std::string& midi_file,
                           const std::string& opener,
                           const std::vector<std::string>& font_folders,
                           PlaybackSystem& system, Status* failure);

}  // namespace gakufu

#endif  // GAKUFU_PLATFORM_PLAYBACK_POSIX_H_
