// What a teacher looking over a pupil's shoulder would point out, where
// the score still plays as it is written: a kana or a sign that makes a
// note read otherwise than meant, a bar that holds more or less than the
// bars around it, a part that ends early, a chord whose notes end apart, a
// note its instrument cannot play. Hints are gentle: they never call a
// score wrong, and the check's verdict does not count them.
#ifndef GAKUFU_CHECK_HINTS_H_
#define GAKUFU_CHECK_HINTS_H_

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "check/hint_kinds.h"
#include "midi/track_compiler.h"
#include "score/origins.h"
#include "score/part_table.h"
#include "score/source_ranges.h"

namespace gakufu {

// A finding or a hint before it has its place in lines and columns: from
// `source` to `end` (exclusive; kNoSource: the one character at `source`).
struct RawFinding {
  std::uint32_t source;
  std::string kind;
  std::string message;
  std::uint32_t end = kNoSource;
};

// Listens with the check to what the compiler reads (see CompilerObserver),
// part by part in the order of the slots, and gathers the hints.
class HintReader {
 public:
  // All must outlive it.
  HintReader(const PartTable& parts, SourceRanges& ranges);
  HintReader(const HintReader&) = delete;
  HintReader& operator=(const HintReader&) = delete;

  void Note(int slot, const HeardNote& note);
  void Command(int slot, std::size_t at, std::size_t length,
               std::size_t window, CommandValue value, double n,
               bool accepted);
  void Passed(int slot, std::size_t pos);

  // The hints, once every part has been read; in no particular order.
  std::vector<RawFinding> Finish();

 private:
  struct ChordMember {
    std::size_t letter;
    std::size_t last;
    int key;
    double ticks;
  };
  struct Bar {
    double time;          // where its closing "|" stands
    std::uint32_t first;  // its first note's letter in the score, or kNoSource
    std::uint32_t line;   // the closing "|"
  };
  // A stretch of notes that the part's instrument cannot play.
  struct OutOfRange {
    std::size_t first_letter = 0;
    std::size_t last_letter = 0;
    std::size_t last_end = 0;
    int count = 0;
    bool low = false;
    bool high = false;
  };
  struct PartEnd {
    int slot;
    double start;  // where its first sounding note starts
    double time;
    std::uint32_t source;
    std::uint32_t end;
  };

  void Enter(int slot);
  void FinishPart();
  void Add(std::uint32_t source, std::uint32_t end, std::string_view kind,
           std::string message);
  // A slip hint: the score's text from `source` to `end` is covered, and
  // no other slip is told within it.
  void AddSlip(std::uint32_t source, std::uint32_t end, std::string_view kind,
               std::string message);
  void Slip(std::size_t pos, std::uint32_t source);
  void WordSlip(std::uint32_t source);
  void ChordEnds(const HeardNote& closing);
  void FlushOutOfRange();
  void BarHints();
  void SelectInstrument(std::size_t at, double n);

  const PartTable& parts_;
  SourceRanges& ranges_;
  std::u32string_view score_;
  std::vector<RawFinding> hints_;
  std::vector<PartEnd> ends_;
  std::vector<double> bar_lengths_;  // of every part, for a bar's usual length

  // The part being read.
  int slot_ = -1;
  std::size_t command_end_ = 0;  // past the latest command word and number
  std::uint32_t covered_begin_ = 0;
  std::uint32_t covered_end_ = 0;
  std::uint32_t unread_end_ = kNoSource;  // past the latest passed letter
  double time_ = 0;
  double end_time_ = 0;
  double start_time_ = 0;
  bool ended_ = false;                   // a note of the score was read
  std::size_t last_letter_ = 0, last_last_ = 0;
  std::vector<ChordMember> chord_;
  std::vector<Bar> bars_;
  std::uint32_t bar_first_ = kNoSource;
  double volume_ = 100;
  bool audible_ = false;
  bool sounded_ = false;
  std::uint32_t first_sound_ = kNoSource;
  int low_ = 21, high_ = 108;
  std::string_view instrument_;
  OutOfRange out_;
};

}  // namespace gakufu

#endif  // GAKUFU_CHECK_HINTS_H_
