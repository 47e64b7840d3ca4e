// Generated benchmark scores. A small fixed random sequence picks notes and
// numbers, so every size of a kind reads like the same music, only longer.
#include "bench/score_gen.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace gakufu::bench {
namespace {

class Random {
 public:
  std::uint32_t Next(std::uint32_t bound) {
    state_ = state_ * 6364136223846793005ULL + 1442695040888963407ULL;
    return static_cast<std::uint32_t>(state_ >> 33) % bound;
  }

 private:
  std::uint64_t state_ = 0x9E3779B97F4A7C15ULL;
};

constexpr std::string_view kSyllables[] = {"ど", "れ", "み", "ふぁ",
                                           "そ", "ら", "し"};
constexpr std::string_view kLengths[] = {"", "4", "8", "8", "2", "16", "4",
                                         "85", "83"};
constexpr std::string_view kDrums[] = {"ばす", "すね", "くは", "おは",
                                       "くらし", "らいど", "たばり", "はんど",
                                       "ふた", "ろた", "かべる", "ぼん"};
constexpr std::string_view kInstruments[] = {
    "ぴあの", "ぎたー", "ばいおりん", "ふるーと", "とらんぺっと", "べーす",
    "おるがん", "ちぇろ", "くらりねっと", "しんせべーす"};
constexpr std::string_view kChords[] = {"Ｃ", "Ａｍ", "Ｆ", "Ｇ７", "Ｄｍ７",
                                        "ＥＭ７", "Ｂ♭", "Ｅｍ"};
// Lines of one part before the next part switch.
constexpr int kLinesPerBlock = 64;

class Writer {
 public:
  explicit Writer(std::size_t bytes) : target_(bytes) {
    out_.text.reserve(bytes + 4096);
  }
  bool Full() const { return out_.text.size() >= target_; }
  std::size_t size() const { return out_.text.size(); }
  std::size_t target() const { return target_; }
  void Put(std::string_view s) { out_.text += s; }
  void Number(std::uint32_t n) { out_.text += std::to_string(n); }
  void Part(int n) {
    Put("ぱーと");
    Number(static_cast<std::uint32_t>(n));
    Put("\n");
  }
  // A note with a random length; some tied, some sharp.
  void Note(Random& random) {
    Put(kSyllables[random.Next(7)]);
    if (random.Next(16) == 0) Put("＃");
    Put(kLengths[random.Next(std::size(kLengths))]);
    if (random.Next(32) == 0) {
      Put("ー");
      Put(kLengths[1 + random.Next(std::size(kLengths) - 1)]);
    }
    ++out_.notes;
  }
  void Rest(Random& random) {
    Put("休");
    Put(kLengths[1 + random.Next(std::size(kLengths) - 1)]);
  }
  void CountNotes(std::size_t n) { out_.notes += n; }
  void UncountNotes(std::size_t n) { out_.notes -= n; }
  GeneratedScore Take() { return std::move(out_); }

 private:
  std::size_t target_;
  GeneratedScore out_;
};

void PlainLine(Writer& w, Random& random) {
  for (int i = 0; i < 16; ++i) {
    if (random.Next(24) == 0) {
      w.Rest(random);
    } else {
      w.Note(random);
    }
    if (i % 4 == 3) w.Put(" ");
  }
  w.Put("\n");
}

void PlainScore(Writer& w, Random& random) {
  w.Put("（ベンチマーク用の楽譜）\nてんぽ132\n");
  for (int block = 0; !w.Full(); ++block) {
    w.Part(1 + block % 4);
    for (int line = 0; line < kLinesPerBlock && !w.Full(); ++line)
      PlainLine(w, random);
  }
}

// A command word with a random value, as a beginner's score has them
// between notes.
void Command(Writer& w, Random& random) {
  switch (random.Next(16)) {
    case 0: w.Put("てんぽ"); w.Number(60 + random.Next(200)); break;
    case 1: w.Put("楽器"); w.Number(random.Next(128)); break;
    case 2: w.Put("音量"); w.Number(random.Next(128)); break;
    case 3: w.Put(random.Next(2) ? "強" : "弱弱"); break;
    case 4: w.Put(random.Next(2) ? "あ" : "だ"); break;
    case 5: w.Put("おく"); w.Number(3 + random.Next(4)); break;
    case 6: w.Put("長さ"); w.Put(kLengths[1 + random.Next(4)]); break;
    case 7: w.Put("幅"); w.Number(random.Next(8)); break;
    case 8: w.Put("残響"); w.Number(random.Next(8)); break;
    case 9: w.Put("ぱん"); w.Number(random.Next(8)); break;
    case 10: w.Put("こーらす"); w.Number(random.Next(8)); break;
    case 11: w.Put("調性"); w.Number(random.Next(15)); break;
    case 12: w.Put("ばんく"); w.Number(random.Next(4)); break;
    case 13: w.Put("間"); break;
    case 14: w.Put("やや強"); break;
    default: w.Put("やや弱"); break;
  }
}

void CommandsScore(Writer& w, Random& random) {
  for (int block = 0; !w.Full(); ++block) {
    w.Part(1 + block % 8);
    for (int line = 0; line < kLinesPerBlock && !w.Full(); ++line) {
      for (int i = 0; i < 12; ++i) {
        Command(w, random);
        w.Put(" ");
        w.Note(random);
        w.Put(" ");
      }
      w.Put("\n");
    }
  }
}

// The phrases of a library, recorded in part 0 (never played itself).
constexpr int kPhrases = 64;
constexpr int kPhraseNotes = 8;
void PhraseLibrary(Writer& w, Random& random) {
  w.Part(0);
  for (int n = 1; n <= kPhrases; ++n) {
    w.Put("＊");
    w.Number(static_cast<std::uint32_t>(n));
    w.Put("「");
    for (int i = 0; i < kPhraseNotes; ++i) w.Note(random);
    w.Put("」\n");
  }
  w.UncountNotes(kPhrases * kPhraseNotes);
}

void Recall(Writer& w, std::uint32_t n) {
  w.Put("＊");
  w.Number(n);
  w.Put("「同」");
  w.CountNotes(kPhraseNotes);
}

void PartsScore(Writer& w, Random& random) {
  for (int block = 0; !w.Full(); ++block) {
    w.Part(1 + block % 16);
    for (int i = 0; i < 3; ++i) w.Note(random);
    w.Put("\n");
  }
}

void PhrasesScore(Writer& w, Random& random) {
  // Every recall also records its "同" into the phrase, so the inserted
  // text grows with the square of the recalls per phrase: with their count
  // growing as the square root of the size, the expanded text stays
  // proportional to the score.
  const double megabytes = static_cast<double>(w.target()) / 1e6;
  const auto recalls = static_cast<std::size_t>(4096 * std::sqrt(megabytes));
  PhraseLibrary(w, random);
  const std::size_t body = w.target() > w.size() ? w.target() - w.size() : 0;
  const std::size_t bytes_per_recall = recalls == 0 ? body : body / recalls;
  std::size_t made = 0;
  for (int block = 0; !w.Full(); ++block) {
    w.Part(1 + block % 4);
    for (int line = 0; line < kLinesPerBlock && !w.Full(); ++line) {
      const std::size_t line_end = w.size() + bytes_per_recall;
      while (w.size() < line_end && !w.Full()) w.Note(random);
      if (made < recalls) {
        Recall(w, static_cast<std::uint32_t>(1 + made % kPhrases));
        ++made;
      }
      w.Put("\n");
    }
  }
}

void DrumsScore(Writer& w, Random& random) {
  constexpr int kDrumParts[] = {10, 11, 12};
  for (int block = 0; !w.Full(); ++block) {
    const int part = kDrumParts[block % 3];
    w.Part(part);
    if (part != 10 && block < 3) w.Put("りずむ\n");
    for (int line = 0; line < kLinesPerBlock && !w.Full(); ++line) {
      for (int i = 0; i < 16; ++i) {
        w.Put(kDrums[random.Next(std::size(kDrums))]);
        w.Put(kLengths[1 + random.Next(3)]);
        w.CountNotes(1);
      }
      w.Put("\n");
    }
  }
}

void NamesScore(Writer& w, Random& random) {
  for (int block = 0; !w.Full(); ++block) {
    // Spread over fifteen parts so that no part nears the length limit.
    const int part = 1 + block % 15;
    w.Part(part < 10 ? part : part + 1);
    for (int line = 0; line < kLinesPerBlock && !w.Full(); ++line) {
      w.Put(kInstruments[random.Next(std::size(kInstruments))]);
      w.Put(" ");
      for (int i = 0; i < 8; ++i) {
        w.Put(kChords[random.Next(std::size(kChords))]);
        w.Put(kLengths[1 + random.Next(3)]);
        w.Put(" ");
        w.CountNotes(3);
        w.Note(random);
        w.Put(" ");
      }
      w.Put("\n");
    }
  }
}

void StartScore(Writer& w, Random& random) {
  const std::size_t marker_at = w.target() / 20 * 19;
  bool marked = false;
  for (int block = 0; !w.Full(); ++block) {
    w.Part(1 + block % 4);
    for (int line = 0; line < kLinesPerBlock && !w.Full(); ++line) {
      if (!marked && block % 4 == 0 && w.size() >= marker_at) {
        w.Put("Ｓ");
        marked = true;
      }
      PlainLine(w, random);
    }
  }
}

void RhythmWordsScore(Writer& w) {
  constexpr std::string_view kName = "ほい";
  constexpr std::string_view kWord = "りずむ";
  const std::size_t count = w.target() / (kName.size() + kWord.size());
  w.Put("し");
  w.CountNotes(1);
  for (std::string_view piece : {kName, kWord}) {
    for (std::size_t i = 0; i < count; ++i) {
      w.Put(piece);
      if (i % 64 == 63) w.Put("\n");
    }
    w.Put("\n");
  }
}

// What a long, busy score holds, all in one: seven parts of notes with a
// command word before about one note in four, rests and chord symbols, a
// drum part of drum names, and one element in two hundred a recall from a
// library of phrases. (The benchmark script saves it in Shift-JIS with
// CR LF, as an old Windows editor would.)
void DenseScore(Writer& w, Random& random) {
  w.Put("（ベンチマーク用の楽譜）\nてんぽ120\n");
  PhraseLibrary(w, random);
  constexpr int kDenseParts[] = {1, 2, 3, 4, 5, 6, 7, 10};
  for (int block = 0; !w.Full(); ++block) {
    const int part = kDenseParts[block % std::size(kDenseParts)];
    w.Part(part);
    for (int line = 0; line < kLinesPerBlock && !w.Full(); ++line) {
      for (int i = 0; i < 16; ++i) {
        const std::uint32_t pick = random.Next(200);
        if (pick == 0) {
          Recall(w, 1 + random.Next(kPhrases));
        } else if (part == 10) {
          w.Put(kDrums[random.Next(std::size(kDrums))]);
          w.Put(kLengths[1 + random.Next(3)]);
          w.CountNotes(1);
        } else if (pick < 50) {
          Command(w, random);
          w.Note(random);
        } else if (pick < 58) {
          w.Rest(random);
        } else if (pick < 66) {
          w.Put(kChords[random.Next(std::size(kChords))]);
          w.Put(kLengths[1 + random.Next(3)]);
          w.CountNotes(3);
        } else {
          w.Note(random);
        }
        if (i % 4 == 3) w.Put(" ");
      }
      w.Put("\n");
    }
  }
}

}  // namespace

std::optional<ScoreKind> KindNamed(std::string_view name) {
  for (const KindInfo& info : kKinds)
    if (info.name == name) return info.kind;
  return std::nullopt;
}

GeneratedScore MakeScore(ScoreKind kind, std::size_t bytes) {
  Writer w(bytes);
  Random random;
  switch (kind) {
    case ScoreKind::kPlain: PlainScore(w, random); break;
    case ScoreKind::kCommands: CommandsScore(w, random); break;
    case ScoreKind::kParts: PartsScore(w, random); break;
    case ScoreKind::kPhrases: PhrasesScore(w, random); break;
    case ScoreKind::kDrums: DrumsScore(w, random); break;
    case ScoreKind::kNames: NamesScore(w, random); break;
    case ScoreKind::kStart: StartScore(w, random); break;
    case ScoreKind::kRhythmWords: RhythmWordsScore(w); break;
    case ScoreKind::kDense: DenseScore(w, random); break;
  }
  return w.Take();
}

std::string MakeAbcTune(std::size_t notes) {
  constexpr std::string_view kLetters = "CDEFGAB";
  constexpr int kVoices = 4;
  // abc2midi refuses a track past about half a megabyte, so long music is
  // cut into several tunes (one output file each).
  constexpr std::size_t kNotesPerTune = 160000;
  std::string abc;
  abc.reserve(notes * 2 + 256);
  Random random;
  for (std::size_t tune = 1; notes > 0; ++tune) {
    const std::size_t tune_notes = std::min(notes, kNotesPerTune);
    notes -= tune_notes;
    abc += "X:" + std::to_string(tune) + "\nT:bench\nM:4/4\nL:1/8\nQ:1/4=132\nK:C\n";
    for (int voice = 1; voice <= kVoices; ++voice) {
      abc += "V:" + std::to_string(voice) + "\n";
      const std::size_t count =
          tune_notes / kVoices + (voice == kVoices ? tune_notes % kVoices : 0);
      for (std::size_t i = 0; i < count; ++i) {
        abc += kLetters[random.Next(7)];
        if (i % 8 == 7) abc += i % 32 == 31 ? "|\n" : "|";
      }
      abc += "|]\n";
    }
    abc += "\n";
  }
  return abc;
}

}  // namespace gakufu::bench
