// The hints: each one what the compiler read, compared with what the score's
// own characters say was meant.
#include "check/hints.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <unordered_map>

#include "check/instrument_ranges.h"
#include "check/music_words.h"
#include "midi/command_words.h"
#include "score/decoding.h"
#include "score/fold_rules.h"
#include "score/leading_number.h"
#include "score/name_table.h"
#include "score/notation.h"

namespace gakufu {
namespace {

constexpr double kEpsilon = 1e-6;
// A bar of 4/4, where a score writes no bar lines.
constexpr double kWholeBar = 384;

bool Same(double a, double b) { return std::fabs(a - b) < kEpsilon; }

bool IsDigitCharacter(char32_t c) {
  return (c >= U'0' && c <= U'9') || (c >= U'０' && c <= U'９');
}

// A note as a score writes it: ど or ド or "c", not a chord symbol or a
// drum name that a stage made notes of.
bool IsWrittenNote(char32_t c) {
  const char32_t folded = FoldRules(c);
  return folded >= U'A' && folded <= U'G';
}

bool IsFa(char32_t c) { return c == U'ふ' || c == U'フ'; }

// Marks that look like the long-vowel mark "ー", which ties a note on.
bool LooksLikeTie(char32_t c) {
  switch (c) {
    case U'－': case U'-': case U'～': case U'〜': case U'~': case U'―':
    case U'‐': case U'—': case U'–': case U'−':
      return true;
    default:
      return false;
  }
}

std::string Utf8(std::u32string_view text) { return EncodeUtf8(text); }

// A word a score may misspell by one character: folded as the reader
// folds, and as the help writes it.
struct KnownWord {
  std::u32string folded;
  std::string written;
};

// The known words by their first and by their second character: a word
// one slip away from one of them starts with its first (a character added
// or left out after it) or has its second next (the first changed).
struct WordIndex {
  std::unordered_map<char32_t, std::vector<const KnownWord*>> by_first;
  std::unordered_map<char32_t, std::vector<const KnownWord*>> by_second;
};

const std::vector<KnownWord>& KnownWords();

const WordIndex& KnownWordIndex() {
  static const WordIndex index = [] {
    WordIndex made;
    for (const KnownWord& word : KnownWords()) {
      made.by_first[word.folded[0]].push_back(&word);
      made.by_second[word.folded[1]].push_back(&word);
    }
    return made;
  }();
  return index;
}

const std::vector<KnownWord>& KnownWords() {
  static const std::vector<KnownWord> words = [] {
    std::vector<KnownWord> list;
    auto add = [&list](std::u32string_view folded, std::string written) {
      std::u32string plain;
      for (char32_t c : folded)
        if (c != U'~') plain.push_back(c);
      // Two characters are too easily one slip from an ordinary word.
      if (plain.size() >= 3) list.push_back({plain, std::move(written)});
    };
    add(U"ぱ+と", "ぱーと");
    add(U"ここかA読まない", "ここから読まない");
    add(U"ここまで", "ここまで");
    for (const CommandWord& command : kCommandWords)
      add(command.folded, std::string(command.word));
    for (const NameRewrite& name : names::kRewriteTable)
      if (!name.spelled.empty()) add(name.key, Utf8(name.spelled));
    return list;
  }();
  return words;
}

// How many characters of `text` (from its start) are `word` with one
// character changed, added or left out; 0 when none.
std::size_t OneSlipFrom(std::u32string_view text, std::u32string_view word) {
  const std::size_t n = word.size();
  auto differences = [](std::u32string_view a, std::u32string_view b) {
    std::size_t count = 0;
    for (std::size_t i = 0; i < a.size(); ++i) count += a[i] != b[i];
    return count;
  };
  // One changed.
  if (text.size() >= n && differences(text.substr(0, n), word) == 1) return n;
  // One added, not at the end (a word followed by anything would match).
  if (text.size() >= n + 1) {
    for (std::size_t skip = 1; skip < n; ++skip) {
      if (text.substr(0, skip) == word.substr(0, skip) &&
          text.substr(skip + 1, n - skip) == word.substr(skip))
        return n + 1;
    }
  }
  // One left out, in longer words.
  if (n >= 4 && text.size() >= n - 1) {
    for (std::size_t gap = 1; gap < n; ++gap) {
      if (text.substr(0, gap) == word.substr(0, gap) &&
          text.substr(gap, n - 1 - gap) == word.substr(gap + 1))
        return n - 1;
    }
  }
  return 0;
}

char32_t Hiragana(char32_t c) {
  return c >= U'\u30A1' && c <= U'\u30F3' ? c - 0x60 : c;
}

}  // namespace

HintReader::HintReader(const PartTable& parts, SourceRanges& ranges)
    : parts_(parts), ranges_(ranges), score_(ranges.score()) {}

void HintReader::Enter(int slot) {
  if (slot == slot_) return;
  if (slot_ >= 0) FinishPart();
  slot_ = slot;
  command_end_ = 0;
  covered_begin_ = covered_end_ = 0;
  unread_end_ = kNoSource;
  time_ = end_time_ = start_time_ = 0;
  ended_ = false;
  chord_.clear();
  bars_.clear();
  bar_first_ = kNoSource;
  volume_ = 100;
  audible_ = sounded_ = false;
  first_sound_ = kNoSource;
  const InstrumentRange& piano = RangeOfProgram(0);
  low_ = piano.low;
  high_ = piano.high;
  instrument_ = piano.name;
  out_ = {};
}

void HintReader::Add(std::uint32_t source, std::uint32_t end,
                     std::string_view kind, std::string message) {
  hints_.push_back({source, std::string(kind), std::move(message), end});
}

void HintReader::AddSlip(std::uint32_t source, std::uint32_t end,
                         std::string_view kind, std::string message) {
  Add(source, end, kind, std::move(message));
  covered_begin_ = source;
  covered_end_ = end;
}

void HintReader::Note(int slot, const HeardNote& note) {
  Enter(slot);
  const char32_t letter = parts_[slot][note.letter];
  const std::uint32_t source = ranges_.Source(slot, note.letter);
  const bool sounding = letter != U'H' && note.pitch >= 0 && note.pitch <= 127;
  const bool drum = note.channel == kRhythmSlot;
  if (source != kNoSource) {
    const char32_t written = score_[source];
    if ((written == U'み' || written == U'ミ') && source >= 1 &&
        !(source >= covered_begin_ && source < covered_end_)) {
      // 休み and やすみ, the everyday words for a rest.
      std::uint32_t begin = kNoSource;
      if (score_[source - 1] == U'休') begin = source - 1;
      if (source >= 2 && score_[source - 2] == U'や' && score_[source - 1] == U'す')
        begin = source - 2;
      if (begin != kNoSource) {
        const std::u32string_view word = score_.substr(begin, source + 1 - begin);
        AddSlip(begin, source + 1, "rest_word",
                "「" + Utf8(word) + "」の「み」はミの音として鳴ります。"
                "休符は「休」だけで書きます（「休4」）。");
      }
    }
    if (bar_first_ == kNoSource) bar_first_ = source;
    ended_ = true;
    last_letter_ = note.letter;
    last_last_ = note.last;
  }
  if (sounding) {
    if (!sounded_) start_time_ = time_;
    sounded_ = true;
    if (first_sound_ == kNoSource) first_sound_ = source;
    if (volume_ > 0) audible_ = true;
  }
  if (sounding && !drum && source != kNoSource) {
    const int key = static_cast<int>(MakeWhole(note.pitch));
    if (key < low_ || key > high_) {
      if (out_.count == 0) out_.first_letter = note.letter;
      out_.last_letter = note.letter;
      out_.last_end = note.last;
      ++out_.count;
      (key < low_ ? out_.low : out_.high) = true;
    } else {
      FlushOutOfRange();
    }
  }
  if (note.chord) {
    // Only chords the score writes note by note: a chord symbol's tones
    // sound at the default length by design, and drums ring as they will.
    if (sounding && !drum && source != kNoSource && IsWrittenNote(score_[source]))
      chord_.push_back({note.letter, note.last, static_cast<int>(MakeWhole(note.pitch)),
                        note.ticks});
    return;
  }
  if (!chord_.empty() && sounding && source != kNoSource &&
      IsWrittenNote(score_[source]))
    ChordEnds(note);
  chord_.clear();
  time_ += note.ticks;
  if (source != kNoSource) end_time_ = time_;
}

void HintReader::ChordEnds(const HeardNote& closing) {
  bool shorter = false;
  for (const ChordMember& member : chord_)
    shorter = shorter || member.ticks < closing.ticks - kEpsilon;
  if (!shorter) return;
  std::string notes;
  for (const ChordMember& member : chord_)
    notes += PitchName(member.key) + " " + NoteValueText(member.ticks) + "、";
  notes += PitchName(static_cast<int>(MakeWhole(closing.pitch))) + " " +
           NoteValueText(closing.ticks);
  const SourceRange first = ranges_.At(slot_, chord_.front().letter, chord_.front().letter);
  const SourceRange last = ranges_.At(slot_, closing.letter, closing.last);
  const std::uint32_t end = last.end > first.first.source ? last.end : kNoSource;
  Add(first.first.source, end, "chord_lengths",
      "この和音は、音の長さがそろっていません（" + notes +
          "）。先に終わる音があります。");
}

void HintReader::FlushOutOfRange() {
  if (out_.count == 0) return;
  const SourceRange first = ranges_.At(slot_, out_.first_letter, out_.first_letter);
  const SourceRange last = ranges_.At(slot_, out_.last_letter, out_.last_end);
  const std::uint32_t end = last.end > first.first.source ? last.end : kNoSource;
  const std::string range = "（出る音は " + PitchName(low_) + "〜" + PitchName(high_) + "）";
  const std::string what =
      out_.count == 1 ? "この音" : "ここの " + std::to_string(out_.count) + " 個の音";
  std::string message;
  if (out_.low && !out_.high) {
    message = what + "は" + std::string(instrument_) + "には低すぎます" + range + "。";
  } else if (out_.high && !out_.low) {
    message = what + "は" + std::string(instrument_) + "には高すぎます" + range + "。";
  } else {
    message = what + "は" + std::string(instrument_) + "では出ません" + range + "。";
  }
  Add(first.first.source, end, "instrument_range", std::move(message));
  out_ = {};
}

void HintReader::SelectInstrument(std::size_t at, double n) {
  FlushOutOfRange();
  const int program = static_cast<int>(std::clamp(MakeWhole(n), 0.0, 127.0));
  const InstrumentRange& range = RangeOfProgram(program);
  low_ = range.low;
  high_ = range.high;
  instrument_ = range.name;
  // A school instrument is named by the word before its instrument name.
  const std::uint32_t source = ranges_.Source(slot_, at);
  if (source == kNoSource) return;
  // Blanks and a comment's closing bracket may stand between:
  // "（そぷらの）りこーだー".
  std::uint32_t before = source;
  auto between = [](char32_t c) {
    return c == U' ' || c == U'\u3000' || c == U'）' || c == U')';
  };
  while (before > 0 && between(score_[before - 1])) --before;
  for (const SchoolInstrument& school : kSchoolInstruments) {
    if (school.program != program || before < school.before.size()) continue;
    bool same = true;
    for (std::size_t i = 0; i < school.before.size(); ++i)
      same = same && Hiragana(score_[before - school.before.size() + i]) == school.before[i];
    if (!same) continue;
    low_ = school.low;
    high_ = school.high;
    instrument_ = school.name;
    return;
  }
}

void HintReader::Command(int slot, std::size_t at, std::size_t length,
                         std::size_t window, CommandValue value, double n,
                         bool accepted) {
  Enter(slot);
  const std::u32string& text = parts_[slot];
  std::size_t used = 0;
  if (window > 0 && at + length < text.size())
    LeadingNumber(std::u32string_view(text).substr(at + length, window), &used);
  command_end_ = std::max(command_end_, at + length + used);
  if (accepted && value == CommandValue::kProgram) SelectInstrument(at, n);
  if (accepted && value == CommandValue::kVolume) volume_ = MakeWhole(n);
  if (text[at] != U'上') return;
  // ふあ: "ファ" with a large "あ", which raises the octave. Before a note
  // ("ふあど") it may well be meant.
  const std::uint32_t source = ranges_.Source(slot, at);
  if (source == kNoSource || source == 0) return;
  const char32_t written = score_[source];
  if ((written != U'あ' && written != U'ア') || !IsFa(score_[source - 1])) return;
  const char32_t next = source + 1 < score_.size() ? FoldRules(score_[source + 1]) : U'\0';
  if (next >= U'A' && next <= U'H') return;
  std::uint32_t end = source + 1;
  while (end < score_.size() && IsDigitCharacter(score_[end])) ++end;
  AddSlip(source - 1, end, "fa_spelling",
          "「" + Utf8(score_.substr(source - 1, 2)) +
              "」の大きい「あ」は 1 オクターブ上げる命令なので、ここから後の音がみな 1 "
              "オクターブ高くなります。ファは小さい「ぁ」で「ふぁ」と書きます。");
}

void HintReader::Passed(int slot, std::size_t pos) {
  Enter(slot);
  if (pos < command_end_) return;
  const char32_t c = parts_[slot][pos];
  const std::uint32_t source = ranges_.Source(slot, pos);
  if (source == kNoSource) return;
  // The "~" the reader writes before every D and E, the commonest
  // character passed over, comes from the letter.
  if (c == U'~' && score_[source] != U'~') return;
  if (c == U'|') {
    if (score_[source] != U'|') return;
    const double last = bars_.empty() ? 0 : bars_.back().time;
    if (time_ > last + kEpsilon) {
      bars_.push_back({time_, bar_first_, source});
      bar_first_ = kNoSource;
    }
    return;
  }
  if (source >= covered_begin_ && source < covered_end_) return;
  // A phrase's recall "同", which the phrase stage read, is passed over by
  // the compiler in every recall.
  if (c == U'同') return;
  Slip(pos, source);
}

void HintReader::Slip(std::size_t pos, std::uint32_t source) {
  const char32_t c = parts_[slot_][pos];
  const char32_t written = score_[source];
  // Only what the score wrote as it stands: not the notes and commands a
  // stage made of a name.
  if (FoldRules(written) != c) return;
  auto digits_end = [this](std::uint32_t i) {
    while (i < score_.size() && IsDigitCharacter(score_[i])) ++i;
    return i;
  };
  auto quoted = [this](std::uint32_t begin, std::uint32_t end) {
    return "「" + Utf8(score_.substr(begin, end - begin)) + "」";
  };
  // The note and length written just before `at`: "ど4" of "ど4."; empty
  // when a note does not stand there.
  auto note_before = [this](std::uint32_t at) -> std::u32string_view {
    std::uint32_t k = at;
    while (k > 0 && IsDigitCharacter(score_[k - 1])) --k;
    if (k == 0 || !IsWrittenNote(score_[k - 1])) return {};
    return score_.substr(k - 1, at - k + 1);
  };
  if (c >= U'0' && c <= U'9') {
    // A phrase's number, after its "＊", is the phrase stage's.
    const std::u32string& text = parts_[slot_];
    std::size_t k = pos;
    while (k > 0 && IsDigit(text[k - 1])) --k;
    if (k > 0 && text[k - 1] == U'*') return;
    const std::uint32_t end = digits_end(source);
    AddSlip(source, end, "stray_number",
            "この" + quoted(source, end) +
                "は音符の長さにならないので読まれません。長さは音の名前のすぐ後に、1 "
                "つの音に 1 つ書きます。");
    return;
  }
  if (c == U'+' && (written == U'ー' || written == U'＋' || written == U'+')) {
    const std::uint32_t end = digits_end(source + 1);
    if (pos > 0 && parts_[slot_][pos - 1] == U'|') {
      AddSlip(source, end, "stray_tie",
              "小節線「|」の後の「ー」は、前の音をのばしません。小節をこえてのばすなら、"
              "「|」を書かずに続けます。");
    } else {
      AddSlip(source, end, "stray_tie",
              "この「ー」の前に音符がないので、何ものばしません。");
    }
    return;
  }
  if ((c == U'#' || c == U'!') || written == U'♯') {
    const std::u32string_view note = note_before(source);
    std::string fix;
    if (note.size() >= 2) {
      const char32_t sign = written == U'♯' ? U'#' : written;
      fix = "（ここなら「" + Utf8(note.substr(0, 1)) + Utf8(std::u32string(1, sign)) +
            Utf8(note.substr(1)) + "」）";
    }
    const std::string mark = written == U'♯' ? "「♯」は読まれません。シャープは「#」で書き、"
                                             : quoted(source, source + 1) + "は、";
    AddSlip(source, source + 1, "accidental_place",
            mark + "音の名前のすぐ後に書きます" + fix + "。");
    return;
  }
  if (LooksLikeTie(written)) {
    AddSlip(source, digits_end(source + 1), "tie_mark",
            quoted(source, source + 1) +
                "は音をのばしません。のばすときは長音の「ー」を書きます。");
    return;
  }
  if (written == U'.' || written == U'．') {
    std::u32string_view note = note_before(source);
    std::u32string fix;
    std::uint32_t end = source + 1;
    if (note.size() >= 2) {
      fix = std::u32string(note) + U"5";
    } else if (source > 0 && IsWrittenNote(score_[source - 1]) &&
               digits_end(source + 1) > source + 1) {
      // "ど.4": the dot before the length.
      end = digits_end(source + 1);
      fix = std::u32string(1, score_[source - 1]) +
            std::u32string(score_.substr(source + 1, end - source - 1)) + U"5";
    }
    AddSlip(source, source + 1, "dotted_note",
            "「.」は読まれません。付点は長さの後に「5」をつけて書きます" +
                (fix.empty() ? std::string() : "（ここなら「" + Utf8(fix) + "」）") +
                "。");
    return;
  }
  if (written == U'｜') {
    AddSlip(source, source + 1, "bar_line_mark",
            "全角の「｜」は小節線になりません。小節線は半角の「|」で書きます。");
    return;
  }
  if (IsWordCharacter(written)) WordSlip(source);
}

void HintReader::WordSlip(std::uint32_t source) {
  const char32_t written = score_[source];
  const bool continues = unread_end_ == source;
  unread_end_ = source + 1;
  if (source > 0 && IsFa(score_[source - 1])) {
    switch (written) {
      case U'い': case U'う': case U'え': case U'お':
      case U'イ': case U'ウ': case U'エ': case U'オ':
        AddSlip(source - 1, source + 1, "fa_spelling",
                "ファは小さい「ぁ」で「ふぁ」と書きます。「" +
                    Utf8(score_.substr(source - 1, 2)) + "」の「" +
                    Utf8(score_.substr(source, 1)) + "」は読まれません。");
        return;
      default:
        break;
    }
  }
  if (continues) return;
  // The folded text from here to the line's end, as far as a word goes.
  constexpr std::size_t kLongest = 12;
  std::array<char32_t, kLongest + 1> folded_chars;
  std::array<std::uint32_t, kLongest + 1> ends;  // past each one's source
  std::size_t count = 0;
  const WordIndex& index = KnownWordIndex();
  for (std::uint32_t i = source; i < score_.size() && count < folded_chars.size(); ++i) {
    if (score_[i] < U' ') break;
    const char32_t f = FoldRules(score_[i]);
    if (f == kDropped) continue;
    folded_chars[count] = f;
    ends[count++] = i + 1;
    // Most text passed over starts no known word: two characters tell.
    if (count == 2 && !index.by_first.contains(folded_chars[0]) &&
        !index.by_second.contains(folded_chars[1]))
      return;
  }
  if (count < 2) return;
  const std::u32string_view folded(folded_chars.data(), count);
  auto try_words = [&](const auto& map, char32_t key) {
    const auto found = map.find(key);
    if (found == map.end()) return false;
    for (const KnownWord* word : found->second) {
      // A known word written right, where it is not read (a bank command
      // after an open note), is no misspelling.
      if (folded.starts_with(word->folded)) return true;
    }
    for (const KnownWord* word : found->second) {
      const std::size_t length = OneSlipFrom(folded, word->folded);
      if (length == 0) continue;
      std::uint32_t end = ends[length - 1];
      while (end < score_.size() && IsDigitCharacter(score_[end])) ++end;
      AddSlip(source, end, "misspelt_word",
              "「" + Utf8(score_.substr(source, ends[length - 1] - source)) + "」は「" +
                  word->written + "」のまちがいではありませんか。");
      return true;
    }
    return false;
  };
  if (!try_words(index.by_first, folded[0])) try_words(index.by_second, folded[1]);
}

void HintReader::BarHints() {
  if (bars_.empty()) return;
  std::vector<double> lengths;
  double start = 0;
  for (const Bar& bar : bars_) {
    lengths.push_back(bar.time - start);
    start = bar.time;
  }
  bar_lengths_.insert(bar_lengths_.end(), lengths.begin(), lengths.end());
  std::vector<Bar> bars = bars_;
  // The notes after the last bar line are the closing bar.
  if (ended_ && end_time_ > start + kEpsilon && bar_first_ != kNoSource) {
    lengths.push_back(end_time_ - start);
    bars.push_back({end_time_, bar_first_, kNoSource});
  }
  const std::size_t n = lengths.size();
  if (n < 3) return;
  const bool pickup = lengths[0] < lengths[1] - kEpsilon;
  for (std::size_t i = 0; i < n; ++i) {
    std::string around;
    const double length = lengths[i];
    if (i > 0 && i + 1 < n) {
      if (Same(lengths[i - 1], lengths[i + 1]) && !Same(length, lengths[i - 1]))
        around = "前後の小節は " + BeatsText(lengths[i - 1]);
    } else if (i == 0) {
      // A shorter first bar is a pickup.
      if (Same(lengths[1], lengths[2]) && length > lengths[1] + kEpsilon)
        around = "後の小節は " + BeatsText(lengths[1]);
    } else if (Same(lengths[n - 2], lengths[n - 3]) && !Same(length, lengths[n - 2]) &&
               (length > lengths[n - 2] || !pickup)) {
      // The closing bar of a piece with a pickup makes up for it.
      around = "前の小節は " + BeatsText(lengths[n - 2]);
    }
    if (around.empty()) continue;
    const Bar& bar = bars[i];
    std::uint32_t end = kNoSource;
    if (bar.line != kNoSource) {
      end = bar.line + 1;
    } else {
      end = ranges_.At(slot_, last_letter_, last_last_).end;
    }
    std::uint32_t first = bar.first != kNoSource ? bar.first : bar.line;
    if (first == kNoSource || (end != kNoSource && first >= end)) first = bar.line;
    if (first == kNoSource) continue;
    if (end != kNoSource && end <= first) end = kNoSource;
    Add(first, end, "bar_length",
        "この小節は " + BeatsText(length) + "です。" + around + "です。");
  }
}

void HintReader::FinishPart() {
  chord_.clear();
  FlushOutOfRange();
  if (sounded_ && !audible_ && first_sound_ != kNoSource)
    Add(first_sound_, kNoSource, "silent_part",
        "このパートは音量が 0 なので、音が聞こえません。");
  BarHints();
  if (ended_) {
    const SourceRange last = ranges_.At(slot_, last_letter_, last_last_);
    ends_.push_back({slot_, start_time_, end_time_, last.first.source, last.end});
  }
}

std::vector<RawFinding> HintReader::Finish() {
  if (slot_ >= 0) FinishPart();
  slot_ = -1;
  if (ends_.size() >= 2) {
    // The usual bar: the commonest length written, else 4/4.
    std::map<long long, int> counts;
    for (double length : bar_lengths_) ++counts[std::llround(length * 3)];
    double bar = kWholeBar;
    int most = 0;
    for (const auto& [length, count] : counts) {
      if (count > most) {
        most = count;
        bar = static_cast<double>(length) / 3;
      }
    }
    // A part that starts later (the second voice of a round) may end
    // later: a part is short when its music, from its first sounding note,
    // is shorter too.
    const PartEnd* last = &ends_.front();
    for (const PartEnd& end : ends_)
      if (end.time > last->time) last = &end;
    const double longest = last->time;
    for (const PartEnd& end : ends_) {
      const double short_by = longest - end.time;
      if (short_by <= bar + kEpsilon || end.source == kNoSource) continue;
      if (end.time - end.start > last->time - last->start - bar - kEpsilon) continue;
      const double bars = std::floor(short_by / bar + kEpsilon);
      const double rest = short_by - bars * bar;
      std::string more = std::to_string(static_cast<long long>(bars)) + " 小節";
      if (rest > kEpsilon) {
        const std::string beats = BeatsText(rest);
        more += (IsDigit(static_cast<char32_t>(beats[0])) ? "と " : "と") + beats;
      }
      // Triplets that leave no whole beat: in beats alone.
      if (more.find("約") != std::string::npos) more = BeatsText(short_by);
      Add(end.source, end.end, "part_ends_early",
          "このパートはここで終わりますが、ほかのパートはあと " + more + "つづきます。");
    }
  }
  return std::move(hints_);
}

}  // namespace gakufu
