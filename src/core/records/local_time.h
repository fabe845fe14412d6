#pragma once
// Release times as the publishing centre writes them, "yyyy-MM-dd HH:mm" in local time: the publish
// form checks what it sends and the sandbox what it receives with this one reader. Header only, so
// that the sandbox uses it without the client's libraries.

#include <cctype>
#include <ctime>
#include <optional>
#include <string_view>

namespace lumivale {

// The time of "2016-11-08 09:05" (month, day, hour and minute of one or two digits); nothing for
// any other text, for a day the month lacks ("2016-02-30") and for a time out of range.
inline std::optional<std::time_t> ReadLocalMinute(std::string_view text) {
  size_t pos = 0;
  const auto number = [&](size_t least, size_t most, int& out) {
    const size_t start = pos;
    out = 0;
    while (pos < text.size() && pos - start < most && std::isdigit(static_cast<unsigned char>(text[pos])))
      out = out * 10 + (text[pos++] - '0');
    return pos - start >= least;
  };
  const auto take = [&](char c) { return pos < text.size() && text[pos] == c ? (++pos, true) : false; };
  int y = 0, mo = 0, d = 0, h = 0, mi = 0;
  if (!number(4, 4, y) || !take('-') || !number(1, 2, mo) || !take('-') || !number(1, 2, d) || !take(' ') ||
      !number(1, 2, h) || !take(':') || !number(1, 2, mi) || pos != text.size())
    return std::nullopt;
  if (mo < 1 || mo > 12 || d < 1 || d > 31 || h > 23 || mi > 59) return std::nullopt;
  std::tm tm{};
  tm.tm_year = y - 1900;
  tm.tm_mon = mo - 1;
  tm.tm_mday = d;
  tm.tm_hour = h;
  tm.tm_min = mi;
  tm.tm_isdst = -1;
  const std::time_t t = std::mktime(&tm);
  // mktime rolls 30 February over into March: no such day.
  if (t == static_cast<std::time_t>(-1) || tm.tm_mday != d || tm.tm_mon != mo - 1) return std::nullopt;
  return t;
}

}  // namespace lumivale
