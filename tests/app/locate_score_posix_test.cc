// The score search through the real POSIX services, in a temporary home
// with its own recent-files list, user-dirs file and documents folder.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "app/locate_score.h"
#include "fakes/fake_services.h"
#include "fakes/temp_home.h"
#include "platform/shell_service_posix.h"

namespace gakufu {
namespace {

// The recent-files list is a real XBEL file in the data folder, and the documents folder comes
// from a real user-dirs file, both read through the POSIX shell service. Message boxes stay fake
// so that the test can prove none was shown.
TEST(LocateScoreOnDiskTest, FindsTheNewestRecentScoreThenTheDocumentsScore) {
  TempHome home;
  PosixShellService shell;
  std::unique_ptr<FileService> files = NewFileService();
  FakeMessageBox boxes;
  Services services{&shell, files.get(), &boxes};
  RunContext context;

  const std::string documents = home.home() + "/文書";
  // The documents folder is named through user-dirs.dirs with $HOME in it, so it is found only if
  // that file is read and $HOME is expanded against the temporary home.
  TempHome::Write(home.config() + "/user-dirs.dirs",
                  "XDG_DOCUMENTS_DIR=\"$HOME/文書\"\n");
  TempHome::Write(documents + "/楽譜.txt", "どれみ");

  const std::string older = home.root() + "/曲/春楽譜.txt";
  const std::string newer = home.root() + "/曲/夏 楽譜.txt";
  const std::string not_score = home.root() + "/曲/memo.txt";
  for (const std::string& path : {older, newer, not_score})
    TempHome::Write(path, "どれみ");
  // The newer score is changed 100 seconds after the older one. memo.txt is changed later than
  // both, yet it must still lose because its name does not end as a score's.
  TempHome::SetModified(older, 1700000000);
  TempHome::SetModified(newer, 1700000100);
  TempHome::SetModified(not_score, 1800000000);
  // A folder with a score-like name is bookmarked below; it has to be passed over as a folder, not
  // read as a file.
  std::filesystem::create_directories(home.root() + "/曲/楽譜");

  const auto bookmark = [&](const std::string& path_in_uri) {
    return "<bookmark href=\"file://" + path_in_uri +
           "\" added=\"2023-01-01T00:00:00Z\"/>\n";
  };
  // The hrefs carry the folder and file names percent-encoded, while the expected result is the
  // plain path written above, so the search must decode them. The last bookmark has no file
  // written for it.
  const std::string folder_uri = home.root() + "/%E6%9B%B2";
  TempHome::Write(home.data() + "/recently-used.xbel",
                  "<?xml version=\"1.0\"?>\n<xbel version=\"1.0\">\n" +
                      bookmark(folder_uri + "/%E6%98%A5%E6%A5%BD%E8%AD%9C.txt") +
                      bookmark(folder_uri +
                               "/%E5%A4%8F%20%E6%A5%BD%E8%AD%9C.txt") +
                      bookmark(folder_uri + "/memo.txt") +
                      bookmark(folder_uri + "/%E6%A5%BD%E8%AD%9C") +
                      bookmark(folder_uri + "/gone%E6%A5%BD%E8%AD%9C.txt") +
                      "</xbel>\n");
  EXPECT_EQ(FindNewestScore(services), newer);
  EXPECT_EQ(LocateScore(context, services), newer);

  // With both recent scores gone, the rest of the list gives nothing, so LocateScore falls back to
  // the documents score without showing a box.
  std::filesystem::remove(older);
  std::filesystem::remove(newer);
  EXPECT_EQ(LocateScore(context, services), documents + "/楽譜.txt");
  EXPECT_TRUE(boxes.shown.empty());
}

}  // namespace
}  // namespace gakufu
