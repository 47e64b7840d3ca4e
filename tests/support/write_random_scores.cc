// Writes COUNT random scores made of the notation's pieces into FOLDER as
// 乱数N楽譜.txt (UTF-8), for the readers of sheet music in CI:
//   write_random_scores COUNT FOLDER [SEED]
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <random>
#include <string>

#include "support/generated_scores.h"
#include "support/test_text.h"

int main(int argc, char** argv) {
  if (argc < 3) {
    std::cerr << "usage: write_random_scores COUNT FOLDER [SEED]\n";
    return 2;
  }
  const int count = std::atoi(argv[1]);
  const std::filesystem::path folder(argv[2]);
  std::mt19937 random(argc > 3 ? static_cast<unsigned>(std::atoi(argv[3])) : 20261213u);
  std::filesystem::create_directories(folder);
  for (int i = 0; i < count; ++i) {
    const std::u32string score = gakufu::RandomScore(random);
    // Names as UTF-8 bytes, which the folder on Linux takes as they are.
    const std::string name = "乱数" + std::to_string(i) + "楽譜.txt";
    std::ofstream(folder.string() + "/" + name, std::ios::binary)
        << gakufu::Utf8(score);
  }
  return 0;
}
