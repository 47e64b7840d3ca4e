// The check's result as JSON: every finding and note with the range of text
// it is about (its shape is in docs/check.md).
#ifndef GAKUFU_CHECK_CHECK_JSON_H_
#define GAKUFU_CHECK_CHECK_JSON_H_

#include <string>
#include <string_view>

#include "check/block_writer.h"
#include "check/check.h"

namespace gakufu {

// The whole result as UTF-8 JSON (the MIDI bytes left out), written to
// `out` as it is made; the shape is described in the README. `file_name`
// must be UTF-8. False when the sink refused a piece.
bool WriteCheckResultJson(const CheckResult& result, std::string_view file_name,
                          OutputSink& out);

// The same JSON as one string, for callers that keep it (the playground).
std::string CheckResultJson(const CheckResult& result,
                            std::string_view file_name);

}  // namespace gakufu

#endif  // GAKUFU_CHECK_CHECK_JSON_H_
