// The start marker: every part is cut at the time where the first "S" of
// the marked part stands, keeping the commands written before it.
#ifndef GAKUFU_PREP_START_MARKER_H_
#define GAKUFU_PREP_START_MARKER_H_

#include <cstddef>
#include <cstdint>
#include <vector>

#include "midi/track_compiler.h"
#include "score/origins.h"
#include "score/part_table.h"
#include "score/source_ranges.h"

namespace gakufu {

// The rests that fill the rest of a note sounding on past the start time
// are paid from the budget; a part whose note they could not fill
// completely is returned (in ascending order), and its later notes start
// that much early.
std::vector<int> StartFromMarker(PartTable& parts, int marked_slot,
                                 ExpansionBudget& budget);
// The same over origins, the cuts logged.
template <typename Origins>
void StartFromMarker(PartTable& parts, OriginTable<Origins>& at,
                     int marked_slot, ExpansionBudget& budget, StageLog& log);
std::vector<int> StartFromMarker(PartTable& parts, int marked_slot);  // the default budget
// Every part cut at the time where the note whose letter is at `letter`
// of part `slot` starts, as if the marker stood just before it (slot 0:
// past the last note, where nothing is left to play). The score's own
// markers are not looked at.
template <typename Origins>
void StartBeforeNote(PartTable& parts, OriginTable<Origins>& at, int slot,
                     std::size_t letter, ExpansionBudget& budget,
                     StageLog& log);

// Where a start place falls, heard as the compiler reads the notes: the
// note whose text holds it, else the first note after it. A note brought
// by a recall stands where the recall stands, in its part's own text.
class StartLocator final : public CompilerObserver {
 public:
  // `place` is an index into the score that `ranges` reads.
  StartLocator(SourceRanges& ranges, std::uint32_t place)
      : ranges_(ranges), place_(place) {}

  // The part and the letter's index in its text; part 0 for none.
  int slot() const { return holding_.slot != 0 ? holding_.slot : next_.slot; }
  std::size_t letter() const {
    return holding_.slot != 0 ? holding_.letter : next_.letter;
  }

  void OnNote(int slot, const HeardNote& note) override;
  void OnCommand(int, std::size_t, std::size_t, std::size_t, CommandValue,
                 double) override {}
  void OnRefused(int, std::size_t, std::size_t, std::size_t, CommandValue,
                 double) override {}
  void OnPassed(int, std::size_t) override {}

 private:
  struct Found {
    int slot = 0;
    std::size_t letter = 0;
    std::uint32_t begin = 0;
  };
  SourceRanges& ranges_;
  const std::uint32_t place_;
  Found holding_;
  Found next_;
};

}  // namespace gakufu

#endif  // GAKUFU_PREP_START_MARKER_H_
