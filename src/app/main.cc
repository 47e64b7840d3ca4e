// gakufu: converts a score written as Japanese text into a MIDI file beside
// it and plays it.
#include <cstdio>
#include <iostream>
#include <memory>
#include <new>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>

#include "app/check_command.h"
#include "app/driver.h"
#include "app/help_text.h"
#include "app/musicxml_command.h"
#include "platform/file_service.h"
#include "platform/message_box.h"
#include "platform/output_stream.h"
#include "platform/process.h"
#include "platform/shell_service.h"
#include "platform/standard_output.h"

namespace {

std::string InstalledGuidePath() {
#ifdef _WIN32
  return gakufu::ProgramDirPrefix() + "QZ操作ガイド.txt";
#else
  // bin/gakufu finds share/gakufu/ beside its own folder.
  return gakufu::ProgramDirPrefix() + "../" GAKUFU_DATA_DIR "/QZ操作ガイド.txt";
#endif
}

#ifdef _WIN32
// Windows' console-aware writer reports no failure yet: the report goes
// through it a block at a time, unchecked as before.
class ConsoleText final : public gakufu::OutputStream {
 public:
  gakufu::Status Write(std::string_view text) override {
    gakufu::WriteStandardText(text, false);
    return gakufu::Status::Ok();
  }
  gakufu::Status Close() override { return gakufu::Status::Ok(); }
};
std::unique_ptr<gakufu::OutputStream> StandardOutputForCheck() {
  return std::make_unique<ConsoleText>();
}
#else
std::unique_ptr<gakufu::OutputStream> StandardOutputForCheck() {
  return gakufu::NewStandardOutputStream();
}
#endif

int Main(int argc, char** argv) {
  gakufu::PrepareProcess();
  gakufu::RunContext context;
  context.argument_text = gakufu::ArgumentText(argc, argv);
  if (gakufu::IsHelpRequest(context.argument_text)) {
    // Started from a shortcut there is no console to print to.
    if (!gakufu::WriteStandardOutput(gakufu::HelpText()))
      gakufu::NewMessageBoxService()->Show(std::string(gakufu::HelpBoxText()),
                                           "使い方", gakufu::Buttons::kOk, 1);
    return 0;
  }
  if (context.argument_text == "--version") {
    gakufu::WriteStandardOutput("gakufu " GAKUFU_VERSION "\n");
    return 0;
  }
  context.current_dir_prefix = gakufu::CurrentDirPrefix();
  if (gakufu::IsCheckCommand(context.argument_text)) {
    gakufu::AttachParentConsole();
    auto files = gakufu::NewFileService();
    const auto out = StandardOutputForCheck();
    std::ostringstream err;
    const int status = gakufu::RunCheckCommand(
        context.argument_text, context.current_dir_prefix, *files, *out, err);
    gakufu::WriteStandardText(err.str(), true);
    return status;
  }
  if (gakufu::IsMusicXmlCommand(context.argument_text)) {
    gakufu::AttachParentConsole();
    auto files = gakufu::NewFileService();
    std::ostringstream err;
    const int status = gakufu::RunMusicXmlCommand(
        context.argument_text, context.current_dir_prefix, *files, err);
    gakufu::WriteStandardText(err.str(), true);
    return status;
  }
  context.guide_install_path = InstalledGuidePath();
#ifdef _WIN32
  context.notices_in_box = true;  // a windowed program has no console
#endif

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
