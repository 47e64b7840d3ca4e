// The Windows file service against the real file system: Japanese names,
// folders that are not files, and replacing a file that someone holds open.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <ctime>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "platform/file_service.h"
#include "support/memory_blocks.h"
#include "platform/text_decoding.h"
#include "platform/win32_util.h"

namespace gakufu {
namespace {

using win32::Widen;

// A fresh folder with a Japanese name under the temporary folder.
class FileServiceWin32Test : public ::testing::Test {
 protected:
  // Tests the Windows file service against a real folder under the temporary folder. The folder's
  // Japanese name carries the process id. SetUp keeps the path both as a wide string for direct
  // Win32 calls and as UTF-8, the form the service takes. Write goes through the service, while
  // Read uses the Win32 API alone, so a check does not rest on the code it tests. Names lists
  // files only, which lets each test show that no temporary is left behind. TearDown deletes those
  // files, then the sub folder, then the test folder.
  void SetUp() override {
    wchar_t temp[MAX_PATH + 1];
    // GetTempPathW gives the length it wrote, 0 on failure, and its path ends in a backslash, so
    // names can be appended directly.
    ASSERT_GT(GetTempPathW(MAX_PATH + 1, temp), 0u);
    folder_ = std::wstring(temp) + L"gakufu試験" +
              std::to_wstring(GetCurrentProcessId()) + L"\\";
    // CreateDirectoryW fails if the folder already exists, so a leftover folder stops the test
    // here instead of mixing its files into the checks.
    ASSERT_TRUE(CreateDirectoryW(folder_.c_str(), nullptr));
    // Length -1 makes the conversion include the terminating NUL, and the null buffer asks only
    // for the byte count.
    int n = WideCharToMultiByte(CP_UTF8, 0, folder_.c_str(), -1, nullptr, 0,
                                nullptr, nullptr);
    std::string narrow(static_cast<std::size_t>(n), '\0');
    WideCharToMultiByte(CP_UTF8, 0, folder_.c_str(), -1, narrow.data(), n,
                        nullptr, nullptr);
    // Assigning through c_str() drops that NUL, so dir_ + name does not carry a NUL inside the
    // path.
    dir_ = narrow.c_str();
  }
  void TearDown() override {
    // RemoveDirectoryW removes only empty folders, so the files go first and sub goes before the
    // folder that holds it.
    for (const std::string& name : Names())
      DeleteFileW(Widen(dir_ + name).c_str());
    RemoveDirectoryW((folder_ + L"sub").c_str());
    RemoveDirectoryW(folder_.c_str());
  }

  // The names of the files (not folders) in the test's folder, sorted.
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    WIN32_FIND_DATAW found;
    const HANDLE search = FindFirstFileW((folder_ + L"*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) return names;
    do {
      // This skips ".", ".." and sub, so only files are compared with the expected lists.
      if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0)
        names.push_back(win32::Narrow(found.cFileName));
    } while (FindNextFileW(search, &found));
    FindClose(search);
    std::sort(names.begin(), names.end());
    return names;
  }

  void Write(const std::string& name, const std::string& bytes) {
    // ASSERT inside a helper only leaves the helper; the test goes on after a failed write.
    ASSERT_TRUE(files_->ReplaceFile(dir_ + name, bytes).ok());
  }
  std::string Read(const std::string& name) {
    HANDLE file = CreateFileW(Widen(dir_ + name).c_str(), GENERIC_READ,
                              FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0,
                              nullptr);
    // This marker can never equal the bytes a test expects.
    if (file == INVALID_HANDLE_VALUE) return "<missing>";
    // One read of at most 4096 bytes, which covers every file these tests write; the string is
    // then cut to the count actually read.
    std::string bytes(4096, '\0');
    DWORD got = 0;
    ReadFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &got,
             nullptr);
    CloseHandle(file);
    bytes.resize(got);
    return bytes;
  }

  std::wstring folder_;
  std::string dir_;  // UTF-8, ending in a backslash
  std::unique_ptr<FileService> files_ = NewFileService();
};

TEST_F(FileServiceWin32Test, FindsAndReadsFilesWithJapaneseNames) {
  Write("春楽譜.txt", "\x82\xC7\x82\xEA\r\n\x82\xDD");  // Shift-JIS どれ / み
  ASSERT_TRUE(CreateDirectoryW((folder_ + L"sub").c_str(), nullptr));

  EXPECT_TRUE(files_->FileExists(dir_ + "春楽譜.txt"));
  EXPECT_FALSE(files_->FileExists(dir_ + "sub"));
  EXPECT_FALSE(files_->FileExists(dir_ + "秋楽譜.txt"));

  std::string text;
  const Status read = files_->ReadFileBytes(dir_ + "春楽譜.txt", &text);
  ASSERT_TRUE(read.ok()) << read.ToString();
  // The bytes come back unchanged, so decoding them gives the text that was written, with CR LF
  // kept.
  EXPECT_EQ(DecodeScoreBytes(text), U"どれ\r\nみ");

  const Status missing = files_->ReadFileBytes(dir_ + "秋楽譜.txt", &text);
  EXPECT_FALSE(missing.ok());
  // A failure carries the exact path that was asked for.
  EXPECT_EQ(missing.path(), dir_ + "秋楽譜.txt");
  EXPECT_EQ(files_->ReadFileBytes(dir_ + "sub", &text).cause(), Cause::kFolder);
}

TEST_F(FileServiceWin32Test, SameFileThroughAnySpelling) {
  Write("Song演奏.mid", "MThd");
  Write("other.mid", "MThd");
  ASSERT_TRUE(CreateDirectoryW((folder_ + L"sub").c_str(), nullptr));
  const std::string file = dir_ + "Song演奏.mid";
  std::string slashes = file;
  for (char& c : slashes) if (c == '\\') c = '/';
  const struct {
    const char* name;
    std::string other;
    bool same;
  } cases[] = {
      {"same path", file, true},
      {"other letter case", dir_ + "SONG演奏.MID", true},
      {"forward slashes", slashes, true},
      {"through ..", dir_ + "sub\\..\\Song演奏.mid", true},
      {"other file, same bytes", dir_ + "other.mid", false},
      {"missing", dir_ + "none.mid", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(files_->SameFile(file, c.other), c.same);
  }
}

TEST_F(FileServiceWin32Test, DatesAreSecondsSince1970) {
  Write("a.txt", "x");
  FileDates dates;
  ASSERT_TRUE(files_->GetFileDates(dir_ + "a.txt", &dates));
  // std::time gives seconds since 1970. 120 seconds of slack covers slow runs and the file
  // system's coarse times.
  const double now = static_cast<double>(std::time(nullptr));
  EXPECT_NEAR(dates.last_modified, now, 120);
  EXPECT_NEAR(dates.created, now, 120);
  EXPECT_FALSE(files_->GetFileDates(dir_ + "none.txt", &dates));
}

TEST_F(FileServiceWin32Test, ReplacesWholeAndLeavesNoTemporary) {
  Write("演奏.mid", std::string(100, 'o'));
  // A shorter file replaces a longer one; none of the 100 'o' bytes may remain.
  Write("演奏.mid", "new");
  EXPECT_EQ(Read("演奏.mid"), "new");
  EXPECT_EQ(Names(), std::vector<std::string>{"演奏.mid"});
}

// The bytes go to the disk as they are made: writing over bytes long in
// the file and cutting it there reach the disk as well; a writer that
// gives up (memory running out) leaves the older file and nothing else.
TEST_F(FileServiceWin32Test, WritesWhatTheWriterMakesAsItMakesIt) {
  const auto write = WritePatchedAndCut;
  std::string expected;
  StringSink reference(&expected);
  // Running the writer into a string gives the bytes the file must hold.
  write(reference);
  const std::string path = dir_ + "演奏.mid";
  ASSERT_TRUE(files_->ReplaceFileWith(path, write).ok());
  std::string bytes;
  ASSERT_TRUE(files_->ReadFileBytes(path, &bytes).ok());
  EXPECT_TRUE(bytes == expected);

  // The writer has appended 1 MiB before it throws, and the exception passes out of
  // ReplaceFileWith unchanged.
  EXPECT_THROW(files_->ReplaceFileWith(path,
                                       [](ByteSink& sink) {
                                         sink.Append(std::string(1 << 20, 'x'));
                                         throw std::bad_alloc();
                                       }),
               std::bad_alloc);
  ASSERT_TRUE(files_->ReadFileBytes(path, &bytes).ok());
  EXPECT_TRUE(bytes == expected);
  EXPECT_EQ(Names(), std::vector<std::string>{"演奏.mid"});
}

TEST_F(FileServiceWin32Test, FileHeldOpenByAPlayerIsKeptWhole) {
  Write("演奏.mid", "old");
  // A player that opened the file without allowing it to be deleted.
  HANDLE held = CreateFileW(Widen(dir_ + "演奏.mid").c_str(), GENERIC_READ,
                            FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0,
                            nullptr);
  ASSERT_NE(held, INVALID_HANDLE_VALUE);
  // The replacement runs while the handle is open. The handle is closed right after, so Read and
  // TearDown can open and delete the file.
  const Status status = files_->ReplaceFile(dir_ + "演奏.mid", "new");
  CloseHandle(held);

  EXPECT_FALSE(status.ok());
  EXPECT_EQ(status.path(), dir_ + "演奏.mid");
  EXPECT_EQ(status.cause(), Cause::kInUse) << status.ToString();
  EXPECT_EQ(Read("演奏.mid"), "old");
  EXPECT_EQ(Names(), std::vector<std::string>{"演奏.mid"});
}

TEST_F(FileServiceWin32Test, ReadOnlyOldOutputIsKeptAndSaysWhy) {
  Write("演奏.mid", "old");
  const std::wstring path = folder_ + L"演奏.mid";
  ASSERT_TRUE(SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_READONLY));
  const Status status = files_->ReplaceFile(dir_ + "演奏.mid", "new");
  // The attribute is cleared again because DeleteFileW in TearDown fails on a read-only file.
  SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
  EXPECT_FALSE(status.ok());
  EXPECT_EQ(status.cause(), Cause::kReadOnly) << status.ToString();
  EXPECT_EQ(Read("演奏.mid"), "old");
  EXPECT_EQ(Names(), std::vector<std::string>{"演奏.mid"});
}

TEST_F(FileServiceWin32Test, ReplaceInAMissingFolderFails) {
  // The folder 無い is never created, so the file's parent is missing.
  const Status status = files_->ReplaceFile(dir_ + "無い\\演奏.mid", "x");
  EXPECT_FALSE(status.ok());
  EXPECT_EQ(status.path(), dir_ + "無い\\演奏.mid");
  EXPECT_NE(status.ToString().find("演奏.mid: "), std::string::npos)
      << "the system's words for the cause follow the path";
}

}  // namespace
}  // namespace gakufu
