// The steady read against an in-memory disk and a clock of its own: which
// reads count, how long the read waits for a score being saved, and that
// the wait ends.
#include "app/read_score.h"

#include <functional>
#include <numeric>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "fakes/fake_services.h"

namespace gakufu {
namespace {

using std::chrono::milliseconds;

constexpr char kPath[] = "/s/曲楽譜.txt";
constexpr FileTime kStart = 1000;
const std::string kWhole = "ぱーと1\nどれみふぁ\n";

// A clock that moves only when the read pauses; an editor's save, given as
// the bytes the file holds from each moment on, lands while it does.
class ScriptedPace final : public ReadPace {
 public:
  ScriptedPace(FakeFileService& files, std::vector<std::pair<FileTime, std::string>> saves)
      : files_(files), saves_(std::move(saves)) {}

  FileTime Now() override { return now_; }
  void Pause(milliseconds length) override {
    pauses.push_back(length);
    now_ += std::chrono::duration<double>(length).count();
    for (; next_ < saves_.size() && saves_[next_].first <= now_; ++next_) {
      FakeFileService::File& file = files_.files[kPath];
      file.bytes = saves_[next_].second;
      file.dates.last_modified = saves_[next_].first;
    }
  }

  std::vector<milliseconds> pauses;

 private:
  FakeFileService& files_;
  std::vector<std::pair<FileTime, std::string>> saves_;
  std::size_t next_ = 0;
  FileTime now_ = kStart;
};

// `count` versions of the score growing a piece at a time, `gap` apart
// from `from` on, the last one whole.
std::vector<std::pair<FileTime, std::string>> SavedInPieces(FileTime from,
                                                            double gap,
                                                            int count) {
  std::vector<std::pair<FileTime, std::string>> saves;
  for (int i = 1; i <= count; ++i)
    saves.emplace_back(from + gap * i,
                       i == count ? kWhole : kWhole.substr(0, 10 + i));
  return saves;
}

TEST(ReadScoreTest, OnlyAVersionLeftAloneLongEnoughCounts) {
  struct Case {
    const char* name;
    std::function<void(FakeFileService&)> setup;
    std::vector<std::pair<FileTime, std::string>> saves;
    Cause cause;          // kNone: read
    std::string bytes;    // what the read gives
    milliseconds least;   // the time waited in all, at least
    milliseconds most;    // and at most
  };
  const auto saved_at = [](FileTime when, std::string bytes = kWhole) {
    return [=](FakeFileService& files) {
      files.AddFile(kPath, bytes, {.created = 0, .last_modified = when});
    };
  };
  const milliseconds none(0);
  const Case cases[] = {
      {"saved long ago: read twice, no wait", saved_at(1), {}, Cause::kNone,
       kWhole, none, none},
      {"saved a moment ago: read once it has been left alone",
       saved_at(kStart - 0.03), {}, Cause::kNone, kWhole, milliseconds(70),
       milliseconds(70)},
      {"saved in pieces 30 ms apart: the whole score",
       saved_at(kStart, kWhole.substr(0, 10)), SavedInPieces(kStart, 0.03, 5),
       Cause::kNone, kWhole, milliseconds(120), milliseconds(400)},
      {"a save that never ends: changed, after the longest wait",
       saved_at(kStart, kWhole.substr(0, 10)),
       [] {
         std::vector<std::pair<FileTime, std::string>> saves;
         for (int i = 1; i < 1000; ++i)
           saves.emplace_back(kStart + 0.01 * i,
                              kWhole + std::string(i, 'x'));
         return saves;
       }(),
       Cause::kChanged, "", kScoreMostWait, kScoreMostWait},
      {"bytes that differ from the next read's, the times alike",
       [&](FakeFileService& files) {
         saved_at(1)(files);
         files.caught_midway[kPath] = {kWhole.substr(0, 10)};
       },
       {}, Cause::kNone, kWhole, milliseconds(1), milliseconds(100)},
      {"emptied for a save, its time not yet set",
       [&](FakeFileService& files) {
         saved_at(1)(files);
         files.caught_midway[kPath] = {""};
       },
       {}, Cause::kNone, kWhole, milliseconds(100), milliseconds(200)},
      {"an empty score: read once two reads far apart agree", saved_at(1, ""),
       {}, Cause::kNone, "", kScoreQuietSpan, kScoreQuietSpan},
      {"reads the system saw torn: read again after growing pauses",
       [&](FakeFileService& files) {
         saved_at(1)(files);
         files.changing[kPath] = 3;
       },
       {}, Cause::kNone, kWhole, milliseconds(20 + 40 + 80),
       milliseconds(20 + 40 + 80)},
      {"a file dated ahead of this clock: two reads far apart",
       saved_at(kStart + 60), {}, Cause::kNone, kWhole, kScoreQuietSpan,
       kScoreQuietSpan},
      {"no such file: at once", [](FakeFileService&) {}, {}, Cause::kNotFound,
       "", none, none},
      {"a folder: at once",
       [](FakeFileService& files) { files.AddFolder(kPath); }, {},
       Cause::kFolder, "", none, none},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FakeFileService files;
    c.setup(files);
    ScriptedPace pace(files, c.saves);
    std::string bytes = "before";
    const Status status = ReadSteadyBytes(files, kPath, &bytes, pace);
    EXPECT_EQ(status.cause(), c.cause) << status.ToString();
    EXPECT_EQ(bytes, c.bytes);
    const milliseconds waited =
        std::accumulate(pace.pauses.begin(), pace.pauses.end(), none);
    EXPECT_GE(waited, c.least);
    EXPECT_LE(waited, c.most);
  }
}

}  // namespace
}  // namespace gakufu
