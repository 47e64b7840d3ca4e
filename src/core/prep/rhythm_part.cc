// The rhythm stage: drum names become the notes that sound them on the
// rhythm channel.
#include "prep/rhythm_part.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <limits>
#include <string_view>
#include <vector>

#include "score/block_scan.h"
#include "score/char_table.h"
#include "score/notation.h"

namespace gakufu {
namespace {

// Three-character names come first: they are tried before the two-character
// ones at every position.
constexpr DrumName kDrumNameTable[] = {
    {U"さいC", U"C#", 3, U"さいど"},   // 37 Side Stick
    {U"えすね", U"~E", 3, U"えすね"},  // 40 Electric Snare
    {U"はんC", U"~D#", 3, U"はんど"},  // 39 Hand Clap
    {U"ぺ下は", U"G#", 3, U"ぺだは"},  // 44 Pedal Hi-Hat
    {U"ろFた", U"F", 3, U"ろふた"},    // 41 Low Floor Tom
    {U"くAB", U"C#", 4, U"くらし"},    // 49 Crash Cymbal 1
    {U"くBば", U"A", 4, U"くしば"},    // 57 Crash Cymbal 2
    {U"AいC", U"~D#", 4, U"らいど"},   // 51 Ride Cymbal 1
    {U"ちゃB", U"~E", 4, U"ちゃし"},   // 52 Chinese Cymbal
    {U"すぷB", U"G", 4, U"すぷし"},    // 55 Splash Cymbal
    {U"ABば", U"B", 4, U"らしば"},     // 59 Ride Cymbal 2
    {U"Aいべ", U"F", 4, U"らいべ"},    // 53 Ride Bell
    {U"かべる", U"G#", 4, U"かべる"},  // 56 Cowbell
    {U"たばり", U"F#", 4, U"たばり"},  // 54 Tambourine
    {U"びすA", U"A#", 4, U"びすら"},   // 58 Vibraslap
    {U"ろぼん", U"C#", 5, U"ろぼん"},  // 61 Low Bongo
    {U"ろてぱ", U"F#", 5, U"ろてぱ"},  // 66 Low Timbale
    {U"ろ上ご", U"G#", 5, U"ろあご"},  // 68 Low Agogo
    {U"かばさ", U"A", 5, U"かばさ"},   // 69 Cabasa
    {U"まAか", U"A#", 5, U"まらか"},   // 70 Maracas
    {U"Bほい", U"B", 5, U"しほい"},    // 71 Short Whistle
    {U"ろほい", U"C", 6, U"ろほい"},   // 72 Long Whistle
    {U"Bぐい", U"C#", 6, U"しぐい"},   // 73 Short Guiro
    {U"ろぐい", U"~D", 6, U"ろぐい"},  // 74 Long Guiro
    {U"くAば", U"~D#", 6, U"くらば"},  // 75 Claves
    {U"ろうC", U"F", 6, U"ろうど"},    // 77 Low Wood Block
    {U"Eくい", U"F#", 6, U"みくい"},   // 78 Mute Cuica
    {U"おくい", U"G", 6, U"おくい"},   // 79 Open Cuica
    {U"EとA", U"G#", 6, U"みとら"},    // 80 Mute Triangle
    {U"おとA", U"A", 6, U"おとら"},    // 81 Open Triangle
    {U"上ば", U"B", 2, U"あば"},     // 35 Acoustic Bass Drum
    {U"ばす", U"C", 3, U"ばす"},     // 36 Bass Drum 1
    {U"すね", U"~D", 3, U"すね"},    // 38 Acoustic Snare
    {U"くは", U"F#", 3, U"くは"},    // 42 Closed Hi-Hat
    {U"おは", U"A#", 3, U"おは"},    // 46 Open Hi-Hat
    {U"Fた", U"G", 3, U"ふた"},      // 43 High Floor Tom
    {U"ろた", U"A", 3, U"ろた"},     // 45 Low Tom
    {U"Cた", U"B", 3, U"どた"},      // 47 Low-Mid Tom
    {U"Eた", U"C", 4, U"みた"},      // 48 Hi-Mid Tom
    {U"はた", U"~D", 4, U"はた"},    // 50 High Tom
    {U"ぼん", U"C", 5, U"ぼん"},     // 60 Hi Bongo
    {U"Eこ", U"~D", 5, U"みこ"},     // 62 Mute Hi Conga
    {U"おこ", U"~D#", 5, U"おこ"},   // 63 Open Hi Conga
    {U"ろこ", U"~E", 5, U"ろこ"},    // 64 Low Conga
    {U"てぱ", U"F", 5, U"てぱ"},     // 65 High Timbale
    {U"上ご", U"G", 5, U"あご"},     // 67 High Agogo
    {U"うC", U"~E", 6, U"うど"},     // 76 Hi Wood Block
};

constexpr std::size_t kDrumCount = std::size(kDrumNameTable);
static_assert(kDrumCount == 47);

constexpr std::u32string_view kBarMarks = U"||||||||||";
static_assert(kBarMarks.size() + kPartTail.size() <= kPartEndRoom);
constexpr std::u32string_view kOctaveCommand = U"おく";

// The rows grouped by first character, three-character names first.
constexpr std::array<std::uint8_t, kDrumCount> MakeDrumOrder() {
  std::array<std::uint8_t, kDrumCount> order{};
  for (std::size_t i = 0; i < kDrumCount; ++i)
    order[i] = static_cast<std::uint8_t>(i);
  std::sort(order.begin(), order.end(), [](std::uint8_t a, std::uint8_t b) {
    const std::u32string_view na = kDrumNameTable[a].name;
    const std::u32string_view nb = kDrumNameTable[b].name;
    if (na[0] != nb[0]) return na[0] < nb[0];
    if (na.size() != nb.size()) return na.size() > nb.size();
    return a < b;
  });
  return order;
}
constexpr std::array<std::uint8_t, kDrumCount> kDrumOrder = MakeDrumOrder();

// Where the rows of each first character lie in kDrumOrder, by that
// character: most characters of a text begin no name and must be passed
// over quickly.
struct DrumGroup {
  std::uint8_t begin = 0;
  std::uint8_t end = 0;  // begin == end: no rows
};

constexpr CharTable<DrumGroup> MakeDrumGroups() {
  CharTable<DrumGroup> groups;
  for (std::size_t begin = 0; begin < kDrumCount;) {
    const char32_t first = kDrumNameTable[kDrumOrder[begin]].name[0];
    std::size_t end = begin;
    while (end < kDrumCount && kDrumNameTable[kDrumOrder[end]].name[0] == first)
      ++end;
    groups.Insert(first, {static_cast<std::uint8_t>(begin),
                          static_cast<std::uint8_t>(end)});
    begin = end;
  }
  return groups;
}
constexpr CharTable<DrumGroup> kDrumGroups = MakeDrumGroups();

// The rows whose names begin with c.
DrumGroup GroupOf(char32_t c) { return kDrumGroups.Find(c, DrumGroup{}); }

// The drum of `group` whose name goes on with b, c or with b.
const DrumName* MatchInGroup(DrumGroup group, char32_t b, char32_t c) {
  for (std::size_t i = group.begin; i < group.end; ++i) {
    const DrumName& drum = kDrumNameTable[kDrumOrder[i]];
    if (drum.name[1] == b && (drum.name.size() == 2 || drum.name[2] == c))
      return &drum;
  }
  return nullptr;
}

// The drum whose name is spelled by a, b, c or by a, b; a character past
// the end of the text is passed as U+0000, which no name holds.
const DrumName* MatchDrum(char32_t a, char32_t b, char32_t c) {
  return MatchInGroup(GroupOf(a), b, c);
}

// The first rhythm word at or after `from`, or npos: its first character is
// rare in a part.
std::size_t FindRhythmWord(std::u32string_view text, std::size_t from) {
  const char32_t* const begin = text.data();
  const char32_t* const end = begin + text.size();
  // A constant, so that no compiler wants it captured, nor warns that it is.
  constexpr char32_t lead = kRhythmWord[0];
  for (const char32_t* p = begin + std::min(from, text.size());; ++p) {
    p = FindFirst<32>(p, end, [](char32_t c) { return c == lead; });
    if (p == end) return std::u32string_view::npos;
    const auto pos = static_cast<std::size_t>(p - begin);
    if (text.substr(pos).starts_with(kRhythmWord)) return pos;
  }
}

// The characters AppendDrumNote writes for `drum` after a drum in `octave`.
constexpr std::size_t NoteLength(const DrumName& drum, int octave) {
  return drum.note.size() +
         (drum.octave != octave ? kOctaveCommand.size() + 1 : 0);
}

static_assert([] {
  for (const DrumName& drum : kDrumNameTable)
    if (NoteLength(drum, drum.octave + 1) > 3 * drum.name.size()) return false;
  return true;
}(), "a note is at most three times as long as its name");

// Appends the drum's note, preceded by the octave command when the drum
// lies in another octave than the previous one; returns the index of the
// note letter in `out`. All of it comes from the drum's name, whose first
// character came from `trace`.
template <typename Origins>
std::size_t AppendDrumNote(const DrumName& drum, int* octave,
                           std::u32string& out, Origins& out_at, Trace trace) {
  const std::size_t before = out.size();
  if (drum.octave != *octave) {
    out += kOctaveCommand;
    out.push_back(static_cast<char32_t>(U'0' + drum.octave));
    *octave = drum.octave;
  }
  const std::size_t letter = out.size() + (drum.note[0] == U'~' ? 1 : 0);
  out += drum.note;
  out_at.Append(out.size() - before, trace);
  return letter;
}

// One conversion of a whole text, stopped at the name whose note would
// make the result longer than `max_length` (the rest is copied as it is);
// false when that happened, and *cut then holds the place of that name.
// `letters`, when given, receives the index in the result of every note
// letter written. The text between names is copied in runs. With origins
// kept, each name converted is added to `words`.
template <typename Origins>
bool ConvertDrumText(std::u32string_view text, const Origins& at,
                     std::size_t max_length, std::u32string& out,
                     Origins& out_at, std::vector<std::size_t>* letters,
                     StageNote* cut, std::vector<StageLog::Span>& words) {
  out.reserve(text.size() + text.size() / 2 + kPartEndRoom);
  out_at.reserve(text.size() + text.size() / 2 + kPartEndRoom);
  int octave = kStartOctave;
  std::size_t pos = 0;
  std::size_t copied = 0;  // text before this is in `out`
  bool complete = true;
  const std::size_t n = text.size();
  // A note is at most three times as long as its name.
  const bool bounded = max_length / 3 < n;
  while (pos < n) {
    const DrumGroup group = GroupOf(text[pos]);
    if (group.begin == group.end) {
      ++pos;
      continue;
    }
    const char32_t b = pos + 1 < n ? text[pos + 1] : U'\0';
    const char32_t c = pos + 2 < n ? text[pos + 2] : U'\0';
    const DrumName* drum = MatchInGroup(group, b, c);
    if (drum == nullptr) {
      ++pos;
      continue;
    }
    // What the whole result would be with this note and the rest copied.
    if (bounded && out.size() + (pos - copied) + NoteLength(*drum, octave) +
                           (n - pos - drum->name.size()) >
                       max_length) {
      complete = false;
      cut->source = at.Source(pos);
      cut->end = SpanEnd(at, pos, drum->name.size());
      break;
    }
    if constexpr (Origins::kKept)
      words.push_back({at.Source(pos), SpanEnd(at, pos, drum->name.size())});
    out.append(text.substr(copied, pos - copied));
    out_at.AppendRange(at, copied, pos);
    const std::size_t letter =
        AppendDrumNote(*drum, &octave, out, out_at, at[pos]);
    if (letters != nullptr) letters->push_back(letter);
    pos += drum->name.size();
    copied = pos;
  }
  out.append(text.substr(copied));
  out_at.AppendRange(at, copied, text.size());
  return complete;
}

// Follows a part through the further conversions that its rhythm words
// trigger, each a conversion of the whole current text, without redoing the
// whole text each time.
//
// Converting an already converted text changes it only where a drum name
// now runs across a note letter that the conversion before wrote: every
// name holds a character that no conversion writes, so a name made only of
// characters that were copied would have been matched already, and the
// other characters a conversion writes ("おく", its digit, "~", "#") never
// fit into a name. So each conversion only looks at the two characters
// before each letter written by the previous one and at the letter itself,
// taking the candidates in text order and skipping those inside a name just
// matched, which is what a full left-to-right pass would find. Every match
// uses up a character of the first conversion's text, so the total work is
// about linear.
//
// The text is a linked list of characters so that those edits cost nothing
// elsewhere. The rhythm words survive every conversion after the first (only
// "たばり" could swallow their "り", and it holds no written character), so
// their current positions are their first positions plus the length change
// of the edits before them, kept in a Fenwick tree. Every character carries
// the index of a character of the first text at or before its place, which
// orders an edit against the words.
//
// With origins kept, every character also carries its place in the score;
// a note takes the place of the name it was written for. Recalls come later
// than this stage, so a place is all there is to carry.
template <typename Index, typename Origins>
class ReconversionChain {
 public:
  static constexpr std::size_t kNotFound = std::u32string::npos;

  ReconversionChain(std::u32string_view text, const Origins& at,
                    const std::vector<std::size_t>& letters,
                    std::size_t max_length,
                    std::vector<StageLog::Span>& words)
      : length_(text.size()), max_length_(max_length), words_(words) {
    if constexpr (Origins::kKept) {
      source_.resize(text.size());
      for (std::size_t i = 0; i < text.size(); ++i) source_[i] = at.Source(i);
    }
    const std::size_t n = text.size();
    chars_.assign(text.begin(), text.end());
    prev_.resize(n);
    next_.resize(n);
    origin_.resize(n);
    for (std::size_t i = 0; i < n; ++i) {
      prev_[i] = i == 0 ? kNone : static_cast<Index>(i - 1);
      next_[i] = i + 1 == n ? kNone : static_cast<Index>(i + 1);
      origin_[i] = static_cast<Index>(i);
    }
    head_ = n == 0 ? kNone : 0;
    for (std::size_t letter : letters)
      letters_.push_back(static_cast<Index>(letter));
    for (std::size_t at = FindRhythmWord(text, 0); at != kNotFound;
         at = FindRhythmWord(text, at + kRhythmWord.size()))
      word_origins_.push_back(at);
    shift_tree_.assign(word_origins_.size() + 1, 0);
  }

  // The position of the first rhythm word at or after `from`.
  std::size_t FindWord(std::size_t from) const {
    std::size_t low = 0;
    std::size_t high = word_origins_.size();
    while (low < high) {
      const std::size_t mid = low + (high - low) / 2;
      if (WordPosition(mid) < from) {
        low = mid + 1;
      } else {
        high = mid;
      }
    }
    return low < word_origins_.size() ? WordPosition(low) : kNotFound;
  }

  // Converts the current text once more. Returns false when that changed
  // nothing, after which no further conversion changes anything either, or
  // when the text would grow past its limit: the conversion then stops at
  // the name that would pass it, and cut_short() tells.
  bool Convert() {
    const std::vector<Match> matches = FindMatches();
    letters_.clear();
    if (matches.empty()) return false;
    int octave = kStartOctave;
    std::u32string piece;
    NoOrigins piece_at;  // a piece comes from the name's first character
    for (const Match& match : matches) {
      piece.clear();
      const std::size_t letter =
          AppendDrumNote(*match.drum, &octave, piece, piece_at, Trace{});
      if (length_ - match.drum->name.size() + piece.size() > max_length_) {
        cut_short_ = true;
        if constexpr (Origins::kKept) cut_ = NameSpan(match);
        return false;
      }
      if constexpr (Origins::kKept) words_.push_back(NameSpan(match));
      Replace(match, piece, letter);
    }
    return true;
  }

  bool cut_short() const { return cut_short_; }
  // The name where the limit stopped the conversions.
  StageLog::Span cut() const { return cut_; }

  std::u32string Text(Origins& at) const {
    std::u32string text;
    at.resize(0);
    for (Index node = head_; node != kNone; node = next_[node]) {
      text.push_back(chars_[node]);
      if constexpr (Origins::kKept) at.push_back({source_[node], kNoSource});
    }
    return text;
  }

 private:
  static constexpr Index kNone = std::numeric_limits<Index>::max();

  struct Match {
    Index start;
    const DrumName* drum;
  };

  std::vector<Match> FindMatches() const {
    std::vector<Match> matches;
    // Windows of neighbouring letters overlap in at most their last two
    // tried nodes, and a candidate can only lie inside the latest match.
    std::array<Index, 3> tried{kNone, kNone, kNone};
    std::size_t tried_count = 0;
    std::array<Index, 3> matched{kNone, kNone, kNone};
    for (Index letter : letters_) {
      Index start = letter;
      for (int back = 0; back < 2 && prev_[start] != kNone; ++back)
        start = prev_[start];
      for (Index node = start;; node = next_[node]) {
        if (std::find(tried.begin(), tried.end(), node) == tried.end()) {
          tried[tried_count++ % tried.size()] = node;
          if (std::find(matched.begin(), matched.end(), node) ==
              matched.end()) {
            const Index second = next_[node];
            const Index third = second == kNone ? kNone : next_[second];
            const DrumName* drum =
                MatchDrum(chars_[node], CharAt(second), CharAt(third));
            if (drum != nullptr) {
              matches.push_back({node, drum});
              matched = {node, second, drum->name.size() == 3 ? third : kNone};
            }
          }
        }
        if (node == letter) break;
      }
    }
    return matches;
  }

  char32_t CharAt(Index node) const {
    return node == kNone ? U'\0' : chars_[node];
  }

  // The score's word that the matched name was read from.
  StageLog::Span NameSpan(const Match& match) const {
    Index last = match.start;
    for (std::size_t i = 1; i < match.drum->name.size(); ++i) last = next_[last];
    const std::uint32_t end = source_[last];
    return {source_[match.start], end == kNoSource ? kNoSource : end + 1};
  }

  // Puts `piece` in place of the matched name and shifts the words after it.
  void Replace(const Match& match, std::u32string_view piece,
               std::size_t letter) {
    Index last = match.start;
    for (std::size_t i = 1; i < match.drum->name.size(); ++i)
      last = next_[last];
    const Index after = next_[last];
    const Index origin = origin_[match.start];
    [[maybe_unused]] std::uint32_t source = kNoSource;
    if constexpr (Origins::kKept) source = source_[match.start];
    Index before = prev_[match.start];
    for (std::size_t i = 0; i < piece.size(); ++i) {
      const Index node = static_cast<Index>(chars_.size());
      chars_.push_back(piece[i]);
      prev_.push_back(before);
      next_.push_back(kNone);
      origin_.push_back(origin);
      if constexpr (Origins::kKept) source_.push_back(source);
      if (before == kNone) {
        head_ = node;
      } else {
        next_[before] = node;
      }
      if (i == letter) letters_.push_back(node);
      before = node;
    }
    next_[before] = after;
    if (after != kNone) prev_[after] = before;
    length_ = length_ - match.drum->name.size() + piece.size();

    const auto first_after =
        std::upper_bound(word_origins_.begin(), word_origins_.end(),
                         static_cast<std::size_t>(origin));
    AddShift(static_cast<std::size_t>(first_after - word_origins_.begin()),
             static_cast<std::int64_t>(piece.size()) -
                 static_cast<std::int64_t>(match.drum->name.size()));
  }

  // Moves the words from `first` on by `delta` characters.
  void AddShift(std::size_t first, std::int64_t delta) {
    for (std::size_t i = first + 1; i < shift_tree_.size(); i += i & (~i + 1))
      shift_tree_[i] += delta;
  }

  std::size_t WordPosition(std::size_t word) const {
    std::int64_t shift = 0;
    for (std::size_t i = word + 1; i > 0; i -= i & (~i + 1))
      shift += shift_tree_[i];
    return static_cast<std::size_t>(
        static_cast<std::int64_t>(word_origins_[word]) + shift);
  }

  std::vector<char32_t> chars_;
  std::vector<Index> prev_;
  std::vector<Index> next_;
  std::vector<Index> origin_;
  Index head_ = kNone;
  std::vector<Index> letters_;  // written by the latest conversion, in order
  std::vector<std::size_t> word_origins_;
  std::vector<std::int64_t> shift_tree_;  // 1-based
  std::size_t length_;  // of the current text
  const std::size_t max_length_;
  bool cut_short_ = false;
  StageLog::Span cut_{kNoSource, kNoSource};
  std::vector<StageLog::Span>& words_;
  // The place of each node's character, with origins kept.
  std::vector<std::uint32_t> source_;
};

// The conversions after the first add at most six characters per character
// of the first result, so 32-bit node numbers do below this length.
constexpr std::size_t kMaxNarrowChain =
    std::numeric_limits<std::uint32_t>::max() / 8;

// Returns false when the part's limit stopped the conversions.
template <typename Index, typename Origins>
bool FollowConversions(const std::vector<std::size_t>& letters,
                       std::size_t word, std::size_t max_length,
                       std::u32string& text, Origins& at, StageNote* cut,
                       std::vector<StageLog::Span>& words) {
  ReconversionChain<Index, Origins> chain(text, at, letters, max_length,
                                          words);
  while (chain.Convert()) {
    word = chain.FindWord(word + 1);
    if (word == ReconversionChain<Index, Origins>::kNotFound) break;
  }
  text = chain.Text(at);
  cut->source = chain.cut().first;
  cut->end = chain.cut().end;
  return !chain.cut_short();
}

// A part other than 10 that holds the rhythm word. Each time the scan meets
// the word, the whole current text is converted again, and the scan goes on
// one place after the word's position, in the new text: a conversion that
// lengthened the text before the word lets the scan meet it again. The bar
// marks that close the part hold no word or name, so the scan effectively
// covers the text before them. Returns false when the part would have grown
// past `max_length`, and sets the place of the name where that happened in
// *cut.
template <typename Origins>
bool ConvertAtRhythmWords(std::u32string& text, Origins& at,
                          std::size_t max_length, StageNote* cut,
                          std::vector<StageLog::Span>& words) {
  const std::size_t first = FindRhythmWord(text, 0);
  if (first == std::u32string::npos) return true;
  std::vector<std::size_t> letters;
  std::u32string converted;
  Origins converted_at;
  const bool complete = ConvertDrumText<Origins>(
      text, at, max_length, converted, converted_at, &letters, cut, words);
  text = std::move(converted);
  at = std::move(converted_at);
  const std::size_t next =
      complete ? FindRhythmWord(text, first + 1) : std::u32string::npos;
  if (next == std::u32string::npos) return complete;
  if (text.size() <= kMaxNarrowChain)
    return FollowConversions<std::uint32_t>(letters, next, max_length, text,
                                            at, cut, words);
  return FollowConversions<std::uint64_t>(letters, next, max_length, text, at,
                                          cut, words);
}

// Part 10's drum names, converted once.
template <typename Origins>
bool ConvertRhythmSlot(std::u32string& text, Origins& at,
                       std::size_t max_length, StageNote* cut,
                       std::vector<StageLog::Span>& words) {
  std::u32string converted;
  Origins converted_at;
  const bool complete = ConvertDrumText<Origins>(
      text, at, max_length, converted, converted_at, nullptr, cut, words);
  text = std::move(converted);
  at = std::move(converted_at);
  return complete;
}

}  // namespace

template <typename Origins>
void PrepareRhythmParts(PartTable& parts, OriginTable<Origins>& at,
                        ExpansionBudget& budget, StageLog& log) {
  for (int slot = 0; slot < kSlotCount; ++slot) {
    std::u32string& text = parts[slot];
    if (text.empty()) continue;
    const std::size_t before = text.size();
    const std::size_t max_length = budget.LimitFor(before);
    StageNote cut{StageEvent::kDrumCut, kNoSource, double(slot)};
    // Part 10 is converted once; its own rhythm words would convert a copy
    // that is thrown away, so they change nothing.
    const bool complete =
        slot == kRhythmSlot
            ? ConvertRhythmSlot(text, at[slot], max_length, &cut, log.words)
            : ConvertAtRhythmWords(text, at[slot], max_length, &cut,
                                   log.words);
    if (!complete) log.notes.push_back(cut);
    budget.Charge(before, text.size());
    text += kBarMarks;
    at[slot].Append(kBarMarks.size(), Trace{});
  }
}
template void PrepareRhythmParts(PartTable&, OriginTable<NoOrigins>&,
                                 ExpansionBudget&, StageLog&);
template void PrepareRhythmParts(PartTable&, OriginTable<CharOrigins>&,
                                 ExpansionBudget&, StageLog&);

std::vector<int> PrepareRhythmParts(PartTable& parts, ExpansionBudget& budget) {
  OriginTable<NoOrigins> at;
  StageLog log;
  PrepareRhythmParts(parts, at, budget, log);
  return log.Slots(StageEvent::kDrumCut);
}

std::vector<int> PrepareRhythmParts(PartTable& parts) {
  ExpansionBudget budget;
  return PrepareRhythmParts(parts, budget);
}

std::span<const DrumName> DrumNameTable() { return kDrumNameTable; }

void ConvertDrumNames(PartTable& parts) {
  NoOrigins at;
  StageNote cut{StageEvent::kDrumCut, kNoSource};
  std::vector<StageLog::Span> words;
  ConvertRhythmSlot(parts[kRhythmSlot], at,
                    std::numeric_limits<std::size_t>::max(), &cut, words);
}

}  // namespace gakufu
