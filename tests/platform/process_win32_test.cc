// The process's directories on Windows, as the driver expects them, and
// the folder gakufu was installed in.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "platform/process.h"

namespace gakufu {
namespace {

TEST(ProcessTest, DirectoriesEndInASeparator) {
  for (const std::string& dir : {CurrentDirPrefix(), ProgramDirPrefix(), TemporaryDirPrefix()}) {
    SCOPED_TRACE(dir);
    ASSERT_GE(dir.size(), 3u);
    EXPECT_EQ(dir.back(), '\\');
    EXPECT_EQ(dir[1], ':');
  }
}

// A copy of gakufu.exe outside the installed folder finds the installed
// guide through the folder the installer recorded, a user's own choice of
// folder included.
TEST(ProcessTest, InstalledFolderIsTheOneTheInstallerRecorded) {
  const wchar_t* key =
      L"Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\gakufu";
  HKEY opened;
  if (RegOpenKeyExW(HKEY_CURRENT_USER, key, 0, KEY_READ, &opened) ==
      ERROR_SUCCESS) {
    RegCloseKey(opened);
    GTEST_SKIP() << "gakufu is installed here; its record stays untouched";
  }
  EXPECT_EQ(InstalledProgramDirPrefix(), "");
  const std::wstring folder = L"D:\\楽譜 の gakufu";
  ASSERT_EQ(RegSetKeyValueW(HKEY_CURRENT_USER, key, L"InstallLocation", REG_SZ,
                            folder.c_str(),
                            static_cast<DWORD>((folder.size() + 1) * 2)),
            ERROR_SUCCESS);
  EXPECT_EQ(InstalledProgramDirPrefix(), "D:\\楽譜 の gakufu\\");
  RegDeleteKeyW(HKEY_CURRENT_USER, key);
}

}  // namespace
}  // namespace gakufu
