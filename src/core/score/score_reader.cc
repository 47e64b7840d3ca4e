// Folding the score's characters and distributing its lines over parts.
#include "score/score_reader.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>

#include "score/fold_rules.h"
#include "score/leading_number.h"
#include "score/notation.h"
#include "score/origins.h"

namespace gakufu {
namespace {

// The folded forms of the skip-region markers and the part word.
constexpr std::u32string_view kSkipStart = U"ここかA読まない";
constexpr std::u32string_view kSkipEnd = U"ここまで";
constexpr std::u32string_view kPartWord = U"ぱ+と";

// The rules are folded once, at compile time, into a table for every
// character below U+10000, the rest fold to themselves. The table is kept
// small by pages of 256 characters: each entry holds what the fold adds to
// the character (modulo 2^32), so the many pages the rules leave alone all
// share one page of zeros. Folds that take more than a store (dropped
// characters, the comment marks, "D" and "E") are marked in their entry.
constexpr char32_t kMarked = 0x80000000;
constexpr char32_t kTableEnd = 0x10000;
constexpr std::size_t kPageSize = 256;
constexpr std::size_t kPageCount = kTableEnd / kPageSize;

constexpr char32_t TableEntry(char32_t c) {
  const char32_t folded = FoldRules(c);
  switch (folded) {
    case U'(': case U')': case U'D': case U'E': return folded | kMarked;
    default: return folded;  // kDropped has the mark already
  }
}

constexpr bool FoldsToItself(std::size_t page) {
  for (std::size_t k = 0; k < kPageSize; ++k) {
    const auto c = static_cast<char32_t>(page * kPageSize + k);
    if (TableEntry(c) != c) return false;
  }
  return true;
}

constexpr std::size_t CountChangedPages() {
  std::size_t count = 0;
  for (std::size_t page = 0; page < kPageCount; ++page)
    count += FoldsToItself(page) ? 0 : 1;
  return count;
}

struct FoldTable {
  // Page 0 is the shared page of zeros.
  std::array<std::array<char32_t, kPageSize>, CountChangedPages() + 1> pages;
  std::array<std::uint8_t, kPageCount> page_of;

  static constexpr FoldTable Make() {
    FoldTable table{};
    std::uint8_t used = 1;
    for (std::size_t page = 0; page < kPageCount; ++page) {
      if (FoldsToItself(page)) continue;
      table.page_of[page] = used;
      for (std::size_t k = 0; k < kPageSize; ++k) {
        const auto c = static_cast<char32_t>(page * kPageSize + k);
        table.pages[used][k] = TableEntry(c) - c;
      }
      ++used;
    }
    return table;
  }
};
constexpr FoldTable kFoldTable = FoldTable::Make();

// The page of every character below kTableEnd, as a pointer: one load
// fewer per character than going through the page number.
constexpr std::array<const char32_t*, kPageCount> MakePagePointers() {
  std::array<const char32_t*, kPageCount> pointers{};
  for (std::size_t page = 0; page < kPageCount; ++page)
    pointers[page] = kFoldTable.pages[kFoldTable.page_of[page]].data();
  return pointers;
}
constexpr std::array<const char32_t*, kPageCount> kPagePointers =
    MakePagePointers();

// The entry of a character below kTableEnd.
char32_t Entry(char32_t c) {
  return c + kPagePointers[c / kPageSize][c % kPageSize];
}

// Folds every character of `line` onto the end of *out, keeping the
// comment state across calls. With origins kept, each character written is
// given its place: `first` is the place of the line's first character, and
// *comment_opened is set to that of a "(" that opens a comment.
template <typename Origins>
void FoldLine(std::u32string_view line, std::uint32_t first, bool* in_comment,
              std::uint32_t* comment_opened, std::u32string* out,
              Origins& at) {
  constexpr char32_t kClose = U')' | kMarked;
  // No character folds into more than two ("D" becomes "~D"): room is made
  // for a block at a time and filled through a pointer, then trimmed to
  // what was written. Blocks keep the spare room small on a huge line.
  constexpr std::size_t kBlock = 1 << 16;
  bool comment = *in_comment;
  for (std::size_t done = 0; done < line.size(); done += kBlock) {
    const std::u32string_view block = line.substr(done, kBlock);
    const std::size_t start = out->size();
    out->resize(start + 2 * block.size());
    char32_t* const begin = out->data() + start;
    char32_t* next = begin;
    const char32_t* in = block.data();
    const char32_t* const end = in + block.size();
    [[maybe_unused]] std::uint32_t* source = nullptr;
    if constexpr (Origins::kKept) {
      at.resize(start + 2 * block.size());
      source = at.sources() + start;
    }
    // The place of the character just read.
    [[maybe_unused]] const auto place = [&] {
      return static_cast<std::uint32_t>(first + (in - 1 - line.data()));
    };
    const auto put = [&](char32_t c) {
      *next++ = c;
      if constexpr (Origins::kKept) *source++ = place();
    };
    while (in != end) {
      if (comment) {
        // Only the closing mark counts, and is kept.
        const char32_t c = *in++;
        if (c < kTableEnd && Entry(c) == kClose) {
          comment = false;
          put(U')');
        }
        continue;
      }
      // Outside a comment, up to the next opening mark.
      while (in != end) {
        const char32_t c = *in++;
        if (c >= kTableEnd) {
          // Folds to itself, so only the value kDropped is dropped.
          if (c != kDropped) put(c);
          continue;
        }
        const char32_t entry = Entry(c);
        // Most characters fold by a store.
        if ((entry & kMarked) == 0) {
          put(entry);
          continue;
        }
        if (entry == kDropped) continue;
        const char32_t folded = entry & ~kMarked;
        if (folded == U'(') {
          comment = true;
          if constexpr (Origins::kKept) *comment_opened = place();
          break;
        }
        if (folded != U')') put(U'~');  // before "D" and "E"
        put(folded);
      }
    }
    const auto written = static_cast<std::size_t>(next - begin);
    out->resize(start + written);
    at.resize(start + written);
  }
  *in_comment = comment;
}

// Folds lines one at a time into a part table; the state (current part,
// open comment, skip region) runs on across lines.
template <typename Origins>
class Reader {
 public:
  // Empties slots 1 to 16.
  Reader(PartTable& parts, OriginTable<Origins>& at, StageLog& log)
      : parts_(parts), at_(at), log_(log) {
    for (int slot = 1; slot < kSlotCount; ++slot) {
      parts_[slot].clear();
      at_[slot].resize(0);
    }
  }

  // A line arrives in pieces: BeginLine, then Fold for each piece (`first`
  // the place of its first character), then EndLine.
  void BeginLine() { line_start_ = parts_[current_part_].size(); }
  // `share()` is how much of the whole text the part can expect to hold
  // for each character it holds now (0: unknown), asked only when the part
  // must grow.
  template <typename Share>
  void Fold(std::u32string_view piece, std::uint32_t first, Share&& share) {
    std::u32string& part = parts_[current_part_];
    // A part that must grow is given room for what its share of the text
    // read so far promises for the whole: it is copied once or twice, not
    // at every doubling, and leaves no trail of outgrown buffers behind.
    // Room never written costs no memory.
    const std::size_t needed = part.size() + 2 * piece.size();
    if (needed > part.capacity()) {
      part.reserve(std::max({needed, 2 * part.capacity(),
                             static_cast<std::size_t>(
                                 static_cast<double>(part.size()) * share())}));
    }
    // The line is folded straight onto the end of the current part and
    // taken back off when it turns out to be a marker or a part switch:
    // most lines stay, and this saves copying each of them once more.
    FoldLine(piece, first, &in_comment_, &comment_opened_, &part,
             at_[current_part_]);
  }
  void EndLine() {
    std::u32string& part = parts_[current_part_];
    Origins& at = at_[current_part_];
    const std::size_t start = line_start_;
    const std::u32string_view folded = std::u32string_view(part).substr(start);
    if (folded.starts_with(kSkipStart)) {
      if (!in_skip_region_) {
        skip_opened_ = at.Source(start);
        skip_word_end_ = SpanEnd(at, start, kSkipStart.size());
      }
      in_skip_region_ = true;
    }
    const auto take_back = [&] {
      part.resize(start);
      at.resize(start);
    };
    if (folded.starts_with(kSkipEnd)) {
      in_skip_region_ = false;
      take_back();
      return;
    }
    if (in_skip_region_) {
      take_back();
      return;
    }
    if (folded.starts_with(kPartWord)) {
      // Only the four characters after the word are read: ぱーと00016 is 1.
      std::size_t used = 0;
      const double n =
          LeadingNumber(folded.substr(kPartWord.size(), 4), &used);
      if constexpr (Origins::kKept) {
        // Whatever a writer means to be read after the number is dropped.
        for (std::size_t i = kPartWord.size() + used; i < folded.size(); ++i) {
          if (!IsWordCharacter(folded[i]) && !IsDigit(folded[i])) continue;
          log_.notes.push_back({StageEvent::kPartLineText, at.Source(start + i),
                                0, SpanEnd(at, start, folded.size())});
          break;
        }
      }
      const double slot = n > 16 ? 0 : n;
      if (slot >= 0) {
        current_part_ = static_cast<int>(MakeWhole(slot));
        if (Origins::kKept && current_part_ == 0)
          log_.notes.push_back({StageEvent::kPartNotPlayed, at.Source(start),
                                n, SpanEnd(at, start, kPartWord.size() + used)});
      }
      take_back();
    }
  }

  // What was left open at the end of the score.
  void Finish() {
    if constexpr (Origins::kKept) {
      if (in_comment_)
        log_.notes.push_back({StageEvent::kUnclosedComment, comment_opened_});
      if (in_skip_region_)
        log_.notes.push_back({StageEvent::kUnclosedSkipRegion, skip_opened_,
                              0, skip_word_end_});
    }
  }

 private:
  PartTable& parts_;
  OriginTable<Origins>& at_;
  StageLog& log_;
  int current_part_ = 1;
  std::size_t line_start_ = 0;  // where the open line begins in its part
  bool in_skip_region_ = false;
  bool in_comment_ = false;
  std::uint32_t comment_opened_ = kNoSource;
  std::uint32_t skip_opened_ = kNoSource;
  std::uint32_t skip_word_end_ = kNoSource;
};

}  // namespace

std::u32string_view NextLine(std::u32string_view text, std::size_t* pos) {
  // Both line ends are at or below CR, so the scan makes one comparison per
  // character, four at a time while four are left. Other characters up to
  // CR (tab, a NUL in the text) are looked at once more. Not FindFirst:
  // lines are short, and stopping within four characters of the end pays
  // more than testing whole blocks.
  const char32_t* const data = text.data();
  const char32_t* const last = data + text.size();
  const char32_t* const start = data + *pos;
  const char32_t* end = start;
  for (;;) {
    while (last - end >= 4 && end[0] > U'\r' && end[1] > U'\r' &&
           end[2] > U'\r' && end[3] > U'\r')
      end += 4;
    while (end != last && *end > U'\r') ++end;
    if (end == last || *end == U'\n' || *end == U'\r') break;
    ++end;
  }
  const char32_t* next = end;
  if (next != last) {
    if (*next == U'\r' && next + 1 != last && next[1] == U'\n') ++next;
    ++next;
  }
  *pos = static_cast<std::size_t>(next - data);
  return std::u32string_view(start, static_cast<std::size_t>(end - start));
}

namespace {

// Splits the text into lines as it arrives, in pieces of any length, and
// hands them to the reader: the whole text at once, or the decoder's
// pieces as it reads the file.
template <typename Origins>
class LineSplitter final : public DecodedPieces {
 public:
  // `expected` is the text's length, or a bound on it (0: unknown).
  LineSplitter(PartTable& parts, OriginTable<Origins>& at, StageLog& log,
               std::size_t expected)
      : parts_(parts),
        at_(at),
        log_(log),
        unplayed_(parts[0].size()),
        expected_(expected) {
    reader_.emplace(parts_, at_, log_);
  }

  // `read` is how much of the text (in the unit of `expected`) this piece
  // and all before it make.
  void Take(std::u32string_view piece, std::size_t read) override {
    // (A CR LF that falls between two pieces reads as a line end and an
    // empty line, which adds nothing to any part.)
    std::size_t pos = 0;
    while (pos < piece.size()) {
      const std::size_t start = pos;
      const std::u32string_view line = NextLine(piece, &pos);
      if (!in_line_) reader_->BeginLine();
      in_line_ = true;
      reader_->Fold(line, static_cast<std::uint32_t>(taken_ + start), [&] {
        return Share(read, piece.size(), start);
      });
      const std::size_t line_end = start + line.size();
      if (line_end == piece.size()) break;  // the line goes on
      reader_->EndLine();
      in_line_ = false;
    }
    taken_ += piece.size();
    read_ = read;
  }

  void Restart() override {
    parts_[0].resize(unplayed_);
    at_[0].resize(unplayed_);
    log_ = StageLog();
    reader_.emplace(parts_, at_, log_);
    taken_ = 0;
    read_ = 0;
    in_line_ = false;
  }

  // How much a part can expect to grow, from how much of the text was read
  // when the line at `start` of a piece that ends at `read` began: none
  // to go on in the first sixteenth, where parts may not have begun.
  double Share(std::size_t read, std::size_t piece, std::size_t start) const {
    const double at =
        static_cast<double>(read_) +
        static_cast<double>(read - read_) * static_cast<double>(start) /
            static_cast<double>(piece);
    if (expected_ == 0 || at < static_cast<double>(expected_) / 16) return 0;
    // A quarter more than the share promises: parts are seldom spread
    // evenly, and a part that outgrows its room moves whole.
    return 1.25 * static_cast<double>(expected_) / at;
  }

  // Ends the last line and reports what was left open.
  void Finish() {
    if (in_line_) reader_->EndLine();
    reader_->Finish();
  }

 private:
  PartTable& parts_;
  OriginTable<Origins>& at_;
  StageLog& log_;
  const std::size_t unplayed_;  // what slot 0 held before
  const std::size_t expected_;
  std::optional<Reader<Origins>> reader_;
  std::size_t taken_ = 0;  // characters before the piece
  std::size_t read_ = 0;   // the text read before the piece
  bool in_line_ = false;
};

}  // namespace

template <typename Origins>
int ReadScore(std::u32string_view text, PartTable& parts,
              OriginTable<Origins>& at, StageLog& log) {
  LineSplitter<Origins> lines(parts, at, log, text.size());
  if (!text.empty()) lines.Take(text, text.size());
  lines.Finish();
  return CountTracks(parts);
}
template int ReadScore(std::u32string_view, PartTable&,
                       OriginTable<NoOrigins>&, StageLog&);
template int ReadScore(std::u32string_view, PartTable&,
                       OriginTable<CharOrigins>&, StageLog&);

int ReadScore(std::u32string_view text, PartTable& parts) {
  OriginTable<NoOrigins> at;
  StageLog log;
  return ReadScore(text, parts, at, log);
}

int ReadScoreBytes(std::string_view bytes, Cp932Converter& cp932,
                   PartTable& parts) {
  OriginTable<NoOrigins> at;
  StageLog log;
  // No character takes less than a byte (a mark or UTF-16 takes more).
  LineSplitter<NoOrigins> lines(parts, at, log, bytes.size());
  DecodeScoreInPieces(bytes, cp932, lines);
  lines.Finish();
  return CountTracks(parts);
}

static_assert(kFoldDropped == kDropped);

char32_t FoldCharacter(char32_t c) {
  if (c >= kTableEnd) return c;
  const char32_t entry = Entry(c);
  if ((entry & kMarked) == 0 || entry == kDropped) return entry;
  return entry & ~kMarked;
}

std::u32string FoldText(std::u32string_view text) {
  std::u32string out;
  bool in_comment = false;
  std::uint32_t comment_opened = kNoSource;
  NoOrigins at;
  FoldLine(text, 0, &in_comment, &comment_opened, &out, at);
  return out;
}

}  // namespace gakufu
