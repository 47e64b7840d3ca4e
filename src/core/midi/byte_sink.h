// Where the bytes of an output go as they are made: a string for the page,
// the check and the tests, the output file itself for the program, so that
// a large file is never held whole in memory on its way to the disk. One
// interface for every output of the core: the check's report and its JSON
// go on into an OutputSink; the MIDI file, whose chunk lengths are known
// only once each chunk is complete, into a ByteSink, which can also write
// over what it took.
#ifndef GAKUFU_MIDI_BYTE_SINK_H_
#define GAKUFU_MIDI_BYTE_SINK_H_

#include <cstddef>
#include <string>
#include <string_view>

namespace gakufu {

class OutputSink {
 public:
  virtual ~OutputSink() = default;
  // Adds bytes after those written so far.
  virtual void Append(std::string_view bytes) = 0;
  // About how many bytes will follow: a sink that keeps them in memory
  // makes room for them once, instead of growing step by step.
  virtual void Expect(std::size_t /*bytes*/) {}
  // False once the sink could not take bytes (a full disk, a reader that
  // has gone): it drops what follows, and a writer may stop making it.
  virtual bool ok() const { return true; }
};

class ByteSink : public OutputSink {
 public:
  // Writes `bytes` over bytes already written, from `offset` on (a chunk's
  // length, known only once the chunk is complete).
  virtual void Overwrite(std::size_t offset, std::string_view bytes) = 0;
  // Drops every byte after the first `size` (a track cut at the file's
  // bound); `size` is at most what was written.
  virtual void Truncate(std::size_t size) = 0;
};

// A sink that keeps the bytes in a string, which must outlive it.
class StringSink final : public ByteSink {
 public:
  explicit StringSink(std::string* out) : out_(out) {}
  void Append(std::string_view bytes) override { out_->append(bytes); }
  void Overwrite(std::size_t offset, std::string_view bytes) override {
    out_->replace(offset, bytes.size(), bytes);
  }
  void Truncate(std::size_t size) override { out_->resize(size); }
  // Room that stays unused is never touched, so it costs no memory.
  void Expect(std::size_t bytes) override {
    out_->reserve(out_->size() + bytes);
  }

 private:
  std::string* out_;
};

}  // namespace gakufu

#endif  // GAKUFU_MIDI_BYTE_SINK_H_
