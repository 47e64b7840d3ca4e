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
#include "app/check_window.h"
#include "app/driver.h"
#include "app/help_text.h"
#include "app/invocation.h"
#include "app/musicxml_command.h"
#include "platform/file_service.h"
#include "platform/message_box.h"
#include "platform/output_stream.h"
#include "platform/process.h"
#include "platform/shell_service.h"
#include "platform/standard_output.h"

namespace {

constexpr char kGuideName[] = "QZ操作ガイド.txt";

// The operation guide that goes with this program.
std::string InstalledGuidePath(gakufu::FileService& files) {
#ifdef _WIN32
  // Beside gakufu.exe, as the zip and the installer leave it; a copy of
  // gakufu.exe put elsewhere (on the desktop, say) finds the installed
  // guide through the installer's record of its folder.
  const std::string beside = gakufu::ProgramDirPrefix() + kGuideName;
  const std::string installed = gakufu::InstalledProgramDirPrefix();
  if (!files.FileExists(beside) && !installed.empty())
    return installed + kGuideName;
  return beside;
#else
  static_cast<void>(files);
  // bin/gakufu finds share/gakufu/ beside its own folder.
  return gakufu::ProgramDirPrefix() + "../" GAKUFU_DATA_DIR "/" + kGuideName;
#endif
}

int ShowHelp() {
  // Started from a shortcut there is no console to print to.
  if (gakufu::WriteStandardOutput(gakufu::HelpText())) return 0;
  const std::string folder = gakufu::ProgramDirPrefix();
  gakufu::NewMessageBoxService()->Show(
      gakufu::HelpBoxText(folder.empty() ? "" : folder + "gakufu.exe"),
      "使い方", gakufu::Buttons::kOk, 1);
  return 0;
}

int RunCheck(const gakufu::RunContext& context,
             const gakufu::Invocation& invocation) {
  auto files = gakufu::NewFileService();
  // JSON goes out as UTF-8 whatever the system's code page.
  const auto out = gakufu::NewStandardOutputStream(
      invocation.json ? gakufu::StreamText::kUtf8Data
                      : gakufu::StreamText::kForReading);
  std::ostringstream err;
  const int status = gakufu::RunCheckCommand(
      invocation, context.current_dir_prefix, *files, *out, err);
  if (!err.str().empty()) gakufu::WriteStandardError(err.str());
  return status;
}

int RunMusicXml(const gakufu::RunContext& context,
                const gakufu::Invocation& invocation) {
  auto files = gakufu::NewFileService();
  std::ostringstream err;
  const int status = gakufu::RunMusicXmlCommand(
      invocation, context.current_dir_prefix, *files, err);
  if (!err.str().empty()) gakufu::WriteStandardError(err.str());
  return status;
}

int Main(int argc, char** argv) {
  using gakufu::Verb;
  gakufu::PrepareProcess();
  gakufu::RunContext context;
  context.arguments = gakufu::Arguments(argc, argv);
  context.argument_text = gakufu::JoinArguments(context.arguments);
  const gakufu::Invocation invocation =
      gakufu::ParseInvocation(context.argument_text);
  if (invocation.verb == Verb::kHelp) return ShowHelp();
  if (invocation.verb == Verb::kVersion) {
    gakufu::WriteStandardOutput("gakufu " GAKUFU_VERSION "\n");
    return 0;
  }
  context.current_dir_prefix = gakufu::CurrentDirPrefix();
  if (invocation.verb == Verb::kCheck) return RunCheck(context, invocation);
  if (invocation.verb == Verb::kMusicXml) return RunMusicXml(context, invocation);
  auto shell = gakufu::NewShellService();
  auto files = gakufu::NewFileService();
  auto boxes = gakufu::NewMessageBoxService();
  gakufu::Services services{shell.get(), files.get(), boxes.get()};
  if (invocation.verb == Verb::kCheckWindow) {
    context.report_dir_prefix = gakufu::TemporaryDirPrefix();
    return gakufu::RunCheckWindow(invocation, context, services);
  }
  context.guide_install_path = InstalledGuidePath(*files);
#ifdef _WIN32
  context.notices_in_box = true;  // a windowed program has no console
#endif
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
