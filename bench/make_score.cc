// Writes one generated score for the benchmark script:
//   gakufu_make_score KIND BYTES FILE   a score of KIND (see score_gen.h)
//   gakufu_make_score abc NOTES FILE    the peer's tune with NOTES notes
// and prints the number of notes that will sound.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <string>

#include "bench/score_gen.h"

int main(int argc, char** argv) {
  if (argc != 4) {
    std::cerr << "usage: gakufu_make_score KIND|abc COUNT FILE\n";
    return 2;
  }
  const std::string kind_name = argv[1];
  const std::size_t count = std::strtoull(argv[2], nullptr, 10);
  std::string text;
  std::size_t notes = count;
  if (kind_name == "abc") {
    text = gakufu::bench::MakeAbcTune(count);
  } else {
    const auto kind = gakufu::bench::KindNamed(kind_name);
    if (!kind) {
      std::cerr << "unknown kind " << kind_name << "\n";
      return 2;
    }
    gakufu::bench::GeneratedScore score = gakufu::bench::MakeScore(*kind, count);
    text = std::move(score.text);
    notes = score.notes;
  }
  std::ofstream out(argv[3], std::ios::binary);
  out.write(text.data(), static_cast<std::streamsize>(text.size()));
  if (!out) {
    std::cerr << "cannot write " << argv[3] << "\n";
    return 1;
  }
  std::cout << notes << "\n";
  return 0;
}
