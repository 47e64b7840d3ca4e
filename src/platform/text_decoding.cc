// Score files decoded with the system's code page 932 converter.
#include "platform/text_decoding.h"

#include "score/score_reader.h"

namespace gakufu {

// A new system converter is made for each call and ends with it, so no conversion state carries
// from one call to the next.
DecodedScore DecodeScoreFile(std::string_view bytes) {
  SystemCp932Converter converter;
  return DecodeScore(bytes, converter);
}

// ReadScoreBytes decodes while it fills `parts`; its track count is returned as it is.
int ReadScoreFile(std::string_view bytes, PartTable& parts) {
  SystemCp932Converter converter;
  return ReadScoreBytes(bytes, converter, parts);
}

std::u32string DecodeScoreBytes(std::string_view bytes) {
  return DecodeScoreFile(bytes).text;
}

// This calls the two-argument DecodeCp932 overload, not itself.
std::u32string DecodeCp932(std::string_view bytes) {
  SystemCp932Converter converter;
  return DecodeCp932(bytes, converter);
}

}  // namespace gakufu
