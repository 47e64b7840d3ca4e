// Gathering a report's small pieces into blocks for its sink.
#include "check/block_writer.h"

#include <charconv>
#include <string>
#include <system_error>

namespace gakufu {
namespace {

// Blocks of this size keep a report's memory small and its writes few.
constexpr std::size_t kBlockBytes = 64 << 10;

}  // namespace

BlockWriter::BlockWriter(OutputSink& sink) : sink_(sink) {
  block_.reserve(kBlockBytes);
}

BlockWriter& BlockWriter::operator<<(std::string_view text) {
  if (!ok_) return *this;
  if (block_.size() + text.size() > kBlockBytes) {
    Flush();
    // A piece larger than a block goes to the sink as it is.
    if (text.size() > kBlockBytes) {
      if (ok_) {
        sink_.Append(text);
        ok_ = sink_.ok();
      }
      return *this;
    }
  }
  block_ += text;
  return *this;
}

BlockWriter& BlockWriter::operator<<(long long number) {
  char digits[24];
  const auto [end, error] = std::to_chars(digits, digits + sizeof digits, number);
  return *this << std::string_view(digits, static_cast<std::size_t>(end - digits));
}

bool BlockWriter::Flush() {
  if (ok_ && !block_.empty()) {
    sink_.Append(block_);
    ok_ = sink_.ok();
  }
  block_.clear();
  return ok_;
}

}  // namespace gakufu
