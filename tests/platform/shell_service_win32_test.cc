// The Windows shell service against the real shell: known folders, a
// shortcut read back from the Recent folder, and a launch that fails.
#include <windows.h>
#include <knownfolders.h>
#include <objbase.h>
#include <shlobj.h>
#include <shobjidl.h>

#include <gtest/gtest.h>

#include <ctime>
#include <memory>
#include <string>

#include "platform/shell_service.h"
#include "platform/win32_util.h"

namespace gakufu {
namespace {

using win32::Widen;

// Saves a shell shortcut at `path` that points to `target`.
bool MakeShortcut(const std::wstring& path, const std::wstring& target) {
  // Each step runs only if the earlier ones succeeded, so result holds the first failure. Both
  // interfaces are released whenever they were obtained. COM must already be initialised on this
  // thread.
  IShellLinkW* link = nullptr;
  IPersistFile* file = nullptr;
  HRESULT result =
      CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER,
                       IID_IShellLinkW, reinterpret_cast<void**>(&link));
  if (SUCCEEDED(result)) result = link->SetPath(target.c_str());
  if (SUCCEEDED(result))
    result = link->QueryInterface(IID_IPersistFile,
                                  reinterpret_cast<void**>(&file));
  if (SUCCEEDED(result)) result = file->Save(path.c_str(), TRUE);
  if (file != nullptr) file->Release();
  if (link != nullptr) link->Release();
  return SUCCEEDED(result);
}

// "recent" and "mydocuments" must be existing folders of at least three characters with no
// trailing backslash; any other name gives an empty string.
TEST(ShellServiceWin32Test, KnowsTheTwoSpecialFolders) {
  auto shell = NewShellService();
  for (const char* name : {"recent", "mydocuments"}) {
    SCOPED_TRACE(name);
    const std::string folder = shell->SpecialFolders(name);
    ASSERT_GE(folder.size(), 3u);
    EXPECT_NE(folder.back(), '\\');
    const DWORD attributes = GetFileAttributesW(Widen(folder).c_str());
    EXPECT_NE(attributes, INVALID_FILE_ATTRIBUTES);
  }
  EXPECT_EQ(shell->SpecialFolders("desktop"), "");
}

TEST(ShellServiceWin32Test, ReadsAShortcutOfTheRecentFolder) {
  auto shell = NewShellService();  // initialises COM for this thread too
  const std::string recent = shell->SpecialFolders("recent");
  ASSERT_FALSE(recent.empty());
  // The process id in every name keeps runs at the same time from colliding and from meeting files
  // left by an earlier run.
  const std::string pid = std::to_string(GetCurrentProcessId());
  const std::string name = "試験" + pid + "楽譜.txt.lnk";
  const std::string shortcut = recent + "\\" + name;
  const std::string target = shell->SpecialFolders("mydocuments") +
                             "\\試験" + pid + "楽譜.txt";
  // An ordinary file in the folder is listed too, with no target.
  const std::string other = recent + "\\試験" + pid + ".ini";

  for (const std::string& path : {target, other}) {
    HANDLE file = CreateFileW(Widen(path).c_str(), GENERIC_WRITE, 0, nullptr,
                              CREATE_ALWAYS, 0, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    CloseHandle(file);
  }
  ASSERT_TRUE(MakeShortcut(Widen(shortcut), Widen(target)));
  // The list is read before the files are deleted, and they are deleted before the checks, so a
  // failing check leaves nothing behind.
  const auto shortcuts = shell->RecentShortcuts();
  for (const std::string& path : {shortcut, target, other})
    DeleteFileW(Widen(path).c_str());

  int found = 0;
  for (const RecentShortcut& s : shortcuts) {
    // The shortcut must point at its target and have a created time within two minutes of now. The
    // plain file is listed too, with no target.
    if (s.name == name) {
      ++found;
      EXPECT_EQ(s.target, target);
      EXPECT_NEAR(s.created, static_cast<double>(std::time(nullptr)), 120);
    } else if (recent + "\\" + s.name == other) {
      ++found;
      EXPECT_EQ(s.target, "");
    }
  }
  EXPECT_EQ(found, 2);
}

TEST(ShellServiceWin32Test, LocalDateTimeCountsSecondsSince1970) {
  auto shell = NewShellService();
  const FileTime start = shell->LocalDateTime(2000, 1, 18, 18, 38, 0);
  // 2000-01-18 18:38:00 UTC; local time is at most 14 hours away.
  EXPECT_NEAR(start, 948220680.0, 14 * 3600);
  // A second and a day later in local time add 1 and 86400 seconds.
  EXPECT_EQ(shell->LocalDateTime(2000, 1, 18, 18, 38, 1) - start, 1);
  EXPECT_EQ(shell->LocalDateTime(2000, 1, 19, 18, 38, 0) - start, 86400);
}

TEST(ShellServiceWin32Test, RunReportsADocumentThatCannotBeOpened) {
  auto shell = NewShellService();
  // The process id gives a file name that does not exist, so the launch must fail and report that
  // path.
  const std::string missing = shell->SpecialFolders("mydocuments") +
                              "\\無い" +
                              std::to_string(GetCurrentProcessId()) +
                              "演奏.mid";
  const Status status = shell->Run(missing);
  EXPECT_FALSE(status.ok());
  EXPECT_EQ(status.path(), missing);
}

}  // namespace
}  // namespace gakufu
