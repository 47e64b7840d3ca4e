// Decoding file: URIs into local paths.
#include "platform/file_uri.h"

#include "platform/text_fields.h"

namespace gakufu {
namespace {

// Copies each byte as it is, except that "%" and two hex digits become the one byte they spell,
// such as "%20" giving 16 * 2 + 0 = 32, a space.
std::optional<std::string> PercentDecode(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '%') {
      out += text[i];
      continue;
    }
    // An escape needs two characters after the "%", so "a%4" gives nothing.
    if (i + 2 >= text.size()) return std::nullopt;
    const int high = HexValue(text[i + 1]);
    const int low = HexValue(text[i + 2]);
    if (high < 0 || low < 0) return std::nullopt;
    out += static_cast<char>(high * 16 + low);
    i += 2;
  }
  // A NUL ends a path for the system, so the file opened would not be the
  // one named.
  if (out.find('\0') != std::string::npos) return std::nullopt;
  return out;
}

}  // namespace

std::optional<std::string> LocalPathFromUri(std::string_view uri) {
  constexpr std::string_view kScheme = "file://";
  if (uri.size() < kScheme.size()) return std::nullopt;
  for (std::size_t i = 0; i < kScheme.size(); ++i) {
    const char c = uri[i];
    const char lower = (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c;
    if (lower != kScheme[i]) return std::nullopt;
  }
  std::string_view rest = uri.substr(kScheme.size());
  constexpr std::string_view kLocalHost = "localhost";
  if (rest.starts_with(kLocalHost) &&
      rest.substr(kLocalHost.size()).starts_with('/'))
    rest.remove_prefix(kLocalHost.size());
  if (!rest.starts_with('/')) return std::nullopt;
  // Query and fragment are cut before decoding, so an escaped "%23" stays in the path as "#".
  rest = rest.substr(0, rest.find_first_of("?#"));
  return PercentDecode(rest);
}

}  // namespace gakufu
