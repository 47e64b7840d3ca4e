// The system's code page 932 converter, and score files decoded with it.
#ifndef GAKUFU_PLATFORM_TEXT_DECODING_H_
#define GAKUFU_PLATFORM_TEXT_DECODING_H_

#include <cstddef>
#include <string>
#include <string_view>

#include "score/decoding.h"
#include "score/part_table.h"

namespace gakufu {

// The system's own code page 932 converter, one implementation per OS.
class SystemCp932Converter final : public Cp932Converter {
 public:
  SystemCp932Converter();
  ~SystemCp932Converter() override;
  SystemCp932Converter(const SystemCp932Converter&) = delete;
  SystemCp932Converter& operator=(const SystemCp932Converter&) = delete;

  bool available() const override;
  std::size_t Convert(std::string_view bytes, char32_t* out) override;

 private:
  void* handle_ = nullptr;
};

// A score file's bytes decoded with the system's converter.
DecodedScore DecodeScoreFile(std::string_view bytes);
// A score file's bytes read into parts, decoded with the system's
// converter as they are read (see ReadScoreBytes); the track count.
int ReadScoreFile(std::string_view bytes, PartTable& parts);

// Its text alone, and code page 932 alone (for tests and tables).
std::u32string DecodeScoreBytes(std::string_view bytes);
std::u32string DecodeCp932(std::string_view bytes);

}  // namespace gakufu

#endif  // GAKUFU_PLATFORM_TEXT_DECODING_H_
