// Reading ISO 8601 date-times without the C library's time-zone state.
#include "platform/iso_time.h"

#include <cstdint>

namespace gakufu {
namespace {

// Days from 1970-01-01 to the given date of the proleptic Gregorian
// calendar.
std::int64_t DaysFromCivil(std::int64_t year, int month, int day) {
  // January and February count as months of the year before, so that a leap day comes last:
  // 1970-01-01 becomes 1969, era 4, year of era 369, day of year 306, day of era 135080, and 4 *
  // 146097 + 135080 - 719468 = 0.
  year -= month <= 2 ? 1 : 0;
  // Rounds down for negative years, so year -1 is in era -1 and not 0.
  const std::int64_t era = (year >= 0 ? year : year - 399) / 400;
  const std::int64_t year_of_era = year - era * 400;
  const std::int64_t day_of_year =
      (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
  const std::int64_t day_of_era =
      year_of_era * 365 + year_of_era / 4 - year_of_era / 100 + day_of_year;
  return era * 146097 + day_of_era - 719468;
}

}  // namespace

std::optional<FileTime> ParseIsoTime(std::string_view text) {
  std::size_t at = 0;
  // Takes exactly `count` ASCII digits, moving on only when all of them are digits.
  auto digits = [&](std::size_t count, int* value) {
    if (at + count > text.size()) return false;
    int v = 0;
    for (std::size_t i = 0; i < count; ++i) {
      const char c = text[at + i];
      if (c < '0' || c > '9') return false;
      v = v * 10 + (c - '0');
    }
    *value = v;
    at += count;
    return true;
  };
  auto literal = [&](char c) {
    if (at >= text.size() || text[at] != c) return false;
    ++at;
    return true;
  };
  int year, month, day, hour, minute, second;
  if (!digits(4, &year) || !literal('-') || !digits(2, &month) ||
      !literal('-') || !digits(2, &day) || !literal('T') ||
      !digits(2, &hour) || !literal(':') || !digits(2, &minute) ||
      !literal(':') || !digits(2, &second))
    return std::nullopt;
  // A day up to 31 passes in any month, and second 60 passes.
  if (month < 1 || month > 12 || day < 1 || day > 31 || hour > 23 ||
      minute > 59 || second > 60)
    return std::nullopt;
  double fraction = 0;
  // Each digit weighs a tenth of the one before it: ".25" gives 0.2 + 0.05. A dot with no digit
  // after it is refused.
  if (literal('.')) {
    double scale = 0.1;
    const std::size_t start = at;
    while (at < text.size() && text[at] >= '0' && text[at] <= '9') {
      fraction += (text[at] - '0') * scale;
      scale /= 10;
      ++at;
    }
    if (at == start) return std::nullopt;
  }
  int offset_minutes = 0;
  if (at < text.size() && (text[at] == '+' || text[at] == '-')) {
    const int sign = text[at] == '-' ? -1 : 1;
    ++at;
    int offset_hours, offset_rest;
    if (!digits(2, &offset_hours) || !literal(':') ||
        !digits(2, &offset_rest) || offset_hours > 23 || offset_rest > 59)
      return std::nullopt;
    // "+09:00" gives 540 minutes, taken off below so that 10:00+09:00 becomes 01:00 UTC.
    offset_minutes = sign * (offset_hours * 60 + offset_rest);
  } else if (!literal('Z')) {
    return std::nullopt;
  }
  // Anything after the zone, such as a space, makes the text no time.
  if (at != text.size()) return std::nullopt;
  const std::int64_t seconds = DaysFromCivil(year, month, day) * 86400 +
                               hour * 3600 + minute * 60 + second -
                               offset_minutes * 60;
  return static_cast<FileTime>(seconds) + fraction;
}

}  // namespace gakufu
