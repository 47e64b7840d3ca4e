// The check's result as JSON, written in blocks as it is made.
#include "check/check_json.h"

#include <cmath>
#include <cstdint>
#include <optional>
#include <string>

#include "check/number_text.h"

namespace gakufu {
namespace {

void WriteJsonString(BlockWriter& out, std::string_view text) {
  out << '"';
  std::size_t plain = 0;  // the start of the run of text needing no escape
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    const char* escape = nullptr;
    switch (c) {
      case '"': escape = "\\\""; break;
      case '\\': escape = "\\\\"; break;
      case '\n': escape = "\\n"; break;
      case '\r': escape = "\\r"; break;
      case '\t': escape = "\\t"; break;
      default:
        // Skipping the flush for ordinary bytes keeps the plain run growing, so a string with no
        // escapes is written in one piece at the end.
        if (static_cast<unsigned char>(c) >= 0x20) continue;
    }
    // Write the plain run that ends just before this character, then start the next run just past
    // it.
    out << text.substr(plain, i - plain);
    plain = i + 1;
    if (escape != nullptr) {
      out << escape;
    } else {
      static constexpr char kHex[] = "0123456789abcdef";
      const char code[] = {'\\', 'u', '0', '0', kHex[(c >> 4) & 0xF],
                           kHex[c & 0xF]};
      out << std::string_view(code, sizeof code);
    }
  }
  // This is the tail after the last escape, or the whole text when nothing needed one.
  out << text.substr(plain) << '"';
}

void WritePosition(BlockWriter& out, const SourcePosition& at) {
  // A line of 0 means no position and is written as null.
  if (at.line == 0) {
    out << "null";
    return;
  }
  out << "{\"line\":" << at.line << ",\"column\":" << at.column << '}';
}
void WritePosition(BlockWriter& out, const std::optional<SourcePosition>& at) {
  // An empty optional takes the same path as a value-initialized SourcePosition.
  WritePosition(out, at.value_or(SourcePosition{}));
}

void WriteJsonNumber(BlockWriter& out, double value) {
  if (!std::isfinite(value)) {
    out << "null";
  } else if (value == std::floor(value) && std::fabs(value) < 1e15) {
    out << static_cast<long long>(value);  // the common case, without a string
  } else {
    out << NumberText(value);
  }
}

// An index into another list of the report, or null.
void WriteIndex(BlockWriter& out, std::uint32_t index) {
  // kNoRecall marks an entry that points at nothing.
  if (index == kNoRecall)
    out << "null";
  else
    out << static_cast<long long>(index);
}

void WriteJsonKey(BlockWriter& out, const std::optional<int>& key) {
  if (key)
    out << *key;
  else
    out << "null";
}

// The items of a JSON list, a comma between each two, each written by
// `write`; a sink that has refused ends it.
template <typename Items, typename Write>
void WriteList(BlockWriter& out, const Items& items, Write write) {
  // Once the sink has refused, the loop stops so the rest of a long list is not built for nothing.
  // The caller still writes the closing bracket.
  for (std::size_t i = 0; i < items.size() && out.ok(); ++i) {
    if (i > 0) out << ',';
    write(items[i]);
  }
}

}  // namespace

bool WriteCheckResultJson(const CheckResult& result, std::string_view file_name,
                          OutputSink& sink) {
  // No section checks for failure on its own; the whole write's outcome is what Flush reports at
  // the end.
  BlockWriter out(sink);
  out << "{\"file\":";
  WriteJsonString(out, file_name);
  out << ",\"track_count\":" << result.track_count << ",\"notices\":[";
  WriteList(out, result.notices,
            [&](const std::string& notice) { WriteJsonString(out, notice); });
  out << "],\"tracks\":[";
  WriteList(out, result.tracks, [&](const CheckTrack& t) {
    out << "{\"part\":" << t.part << ",\"channel\":" << t.channel
        << ",\"programs\":[";
    WriteList(out, t.programs, [&](int program) { out << program; });
    out << "],\"notes\":" << t.notes << ",\"lowest_key\":";
    WriteJsonKey(out, t.lowest_key);
    out << ",\"highest_key\":";
    WriteJsonKey(out, t.highest_key);
    out << ",\"length_ticks\":";
    WriteJsonNumber(out, t.length_ticks);
    out << ",\"seconds\":";
    // Seconds are kept to thousandths: 12.34567 becomes 12345.67, which rounds to 12346 and gives
    // 12.346.
    WriteJsonNumber(out, std::round(t.seconds * 1000) / 1000);
    out << '}';
  });
  out << "],\"notes\":[";
  WriteList(out, result.notes, [&](const CheckNote& n) {
    // Brace-initializing int makes these fields print as numbers even if they are char-sized
    // types.
    out << "{\"track\":" << int{n.track} << ",\"part\":" << int{n.part}
        << ",\"start_tick\":";
    WriteJsonNumber(out, n.start_tick);
    out << ",\"length_ticks\":";
    WriteJsonNumber(out, n.length_ticks);
    out << ",\"key\":" << int{n.key} << ",\"velocity\":" << int{n.velocity}
        << ",\"at\":";
    WritePosition(out, n.at);
    out << ",\"end\":";
    WritePosition(out, n.end);
    out << ",\"recalled_at\":";
    WritePosition(out, n.recalled_at);
    out << ",\"recall\":";
    WriteIndex(out, n.recall);
    out << '}';
  });
  out << "],\"recalls\":[";
  WriteList(out, result.recalls, [&](const CheckRecall& r) {
    out << "{\"at\":";
    WritePosition(out, r.at);
    out << ",\"outer\":";
    WriteIndex(out, r.outer);
    out << '}';
  });
  // Findings and hints alike: where, what kind, and the message.
  auto write_finding = [&](const Finding& f) {
    // A single lambda writes both the findings and the hints, so the two lists always share one
    // object shape.
    out << "{\"at\":";
    WritePosition(out, f.at);
    out << ",\"end\":";
    WritePosition(out, f.end);
    out << ",\"kind\":";
    WriteJsonString(out, f.kind);
    out << ",\"message\":";
    WriteJsonString(out, f.message);
    out << '}';
  };
  out << "],\"findings\":[";
  WriteList(out, result.findings, write_finding);
  out << "],\"hints\":[";
  WriteList(out, result.hints, write_finding);
  // The newline after the closing brace ends the document as one line of text.
  out << "]}\n";
  return out.Flush();
}

std::string CheckResultJson(const CheckResult& result,
                            std::string_view file_name) {
  std::string json;
  StringSink sink(&json);
  // The writer's bool is not checked here; the caller gets the string as the sink left it.
  WriteCheckResultJson(result, file_name, sink);
  return json;
}

}  // namespace gakufu
