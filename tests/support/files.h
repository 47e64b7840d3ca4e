// Reading and writing whole files in tests that use the real disk.
#ifndef GAKUFU_TESTS_SUPPORT_FILES_H_
#define GAKUFU_TESTS_SUPPORT_FILES_H_

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace gakufu {

// The file's bytes, or "" when it cannot be read.
inline std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

inline void WriteFile(const std::filesystem::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

}  // namespace gakufu

#endif  // GAKUFU_TESTS_SUPPORT_FILES_H_
