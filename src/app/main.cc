// gakufu: converts a score written as Japanese text into a MIDI file beside
// it and plays it.
#include <cstdio>
#include <iostream>
#include <new>
#include <sstream>
#include <stdexcept>
#include <string>

#include "app/check_command.h"
#include "app/driver.h"
#include "platform/file_service.h"
#include "platform/message_box.h"
#include "platform/process.h"
#include "platform/shell_service.h"

namespace {

constexpr const char* kUsage =
    "Usage: gakufu [!|#|-]SCORE\n"
    "Converts a score written as Japanese text (…楽譜.txt) into a MIDI file\n"
    "beside it (…演奏.mid) and plays it. Without SCORE, the score opened most\n"
    "recently is converted. A first character ! writes without playing,\n"
    "# leaves instrument names and chord symbols as they are, - does both.\n"
    "\n"
    "Usage: gakufu --check [--json] [#]SCORE\n"
    "Reports, as FILE:LINE:COLUMN: message, the text of the score that the\n"
    "conversion passes over, then a summary of every track; --json prints\n"
    "the whole result with every note. Writes no file. Exit status 0: no\n"
    "finding, 1: findings, 2: the score cannot be read.\n";

std::string InstalledGuidePath() {
#ifdef _WIN32
  return gakufu::ProgramDirPrefix() + "QZ操作ガイド.txt";
#else
  // bin/gakufu finds share/gakufu/ beside its own folder.
  return gakufu::ProgramDirPrefix() + "../" GAKUFU_DATA_DIR "/QZ操作ガイド.txt";
#endif
}

int Main(int argc, char** argv) {
  gakufu::PrepareProcess();
  gakufu::RunContext context;
  context.argument_text = gakufu::ArgumentText(argc, argv);
  if (context.argument_text == "--help") {
    std::cout << kUsage;
    return 0;
  }
  if (context.argument_text == "--version") {
    std::cout << "gakufu " GAKUFU_VERSION "\n";
    return 0;
  }
  context.current_dir_prefix = gakufu::CurrentDirPrefix();
  if (gakufu::IsCheckCommand(context.argument_text)) {
    gakufu::AttachParentConsole();
    auto files = gakufu::NewFileService();
    std::ostringstream out;
    std::ostringstream err;
    const int status = gakufu::RunCheckCommand(
        context.argument_text, context.current_dir_prefix, *files, out, err);
    gakufu::WriteStandardText(out.str(), false);
    gakufu::WriteStandardText(err.str(), true);
    return status;
  }
  context.guide_install_path = InstalledGuidePath();

  auto shell = gakufu::NewShellService();
  auto files = gakufu::NewFileService();
  auto boxes = gakufu::NewMessageBoxService();
  gakufu::Services services{shell.get(), files.get(), boxes.get()};
  return gakufu::RunConversion(context, services, std::cerr);
}

}  // namespace

int main(int argc, char** argv) {
  // The run reports running out of memory itself; this is for the few
  // steps around it, and says so without needing memory of its own.
  try {
    return Main(argc, argv);
  } catch (const std::bad_alloc&) {
  } catch (const std::length_error&) {
  }
  std::fputs("【ミス】\nメモリが足りないため、gakufu を続けられませんでした。\n",
             stderr);
  return 1;
}
