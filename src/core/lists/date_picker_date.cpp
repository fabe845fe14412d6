/*
 * Does calendar arithmetic in two ways. Years and months are stepped on a running count of months,
 * with the day cut to the length of the new month. Smaller units go through a count of seconds and
 * back, which carries into days, months and years. Apart from Now, no time zone is involved, so a
 * day is always 86400 seconds.
 */
#include "core/lists/date_picker_date.h"

#include <chrono>
#include <cstdio>
#include <ctime>

namespace lumivale {
namespace {

using namespace std::chrono;

// Counts from the start of 1970, with the fields taken as they stand; the month must be 1 to 12.
int64_t toSeconds(const DatePickerDate& d) {
  const sys_days days = year_month_day{year{d.year}, month{unsigned(d.month)}, std::chrono::day{unsigned(d.day)}};
  return int64_t(days.time_since_epoch().count()) * 86400 + d.hour * 3600 + d.minute * 60 + d.second;
}

DatePickerDate fromSeconds(int64_t s) {
  int64_t days = s / 86400;
  int64_t rest = s % 86400;
  // Division rounds towards zero, so times before 1970 leave a negative rest: -1 becomes day -1
  // with 86399 seconds, or 23:59:59 on 31 December 1969.
  if (rest < 0) {
    rest += 86400;
    --days;
  }
  const year_month_day ymd{sys_days{std::chrono::days{days}}};
  return {int(ymd.year()), int(unsigned(ymd.month())), int(unsigned(ymd.day())), int(rest / 3600), int(rest / 60 % 60),
          int(rest % 60)};
}

}  // namespace

DatePickerDate DatePickerDate::Now() {
  const std::time_t t = std::time(nullptr);
  std::tm local{};
  localtime_r(&t, &local);
  // The C library counts years from 1900 and months from 0.
  return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec};
}

DatePickerDate DatePickerDate::Make(int y, int mo, int d, int h, int mi, int s) { return {y, mo, d, h, mi, s}; }

DatePickerDate DatePickerDate::AddMonths(int n) const {
  // January 2024 less one month is 24287, which splits into year 2023 and month index 11,
  // December.
  const int total = year * 12 + (month - 1) + n;
  int y = total / 12, m = total % 12;
  if (m < 0) {
    m += 12;
    --y;
  }
  DatePickerDate out = *this;
  out.year = y;
  out.month = m + 1;
  // 31 January 2023 plus one month is 28 February. Stepping back then gives 28 January, so a step
  // and its reverse may not cancel out.
  const unsigned last = unsigned(
      std::chrono::year_month_day_last{std::chrono::year{y}, std::chrono::month_day_last{std::chrono::month{unsigned(m + 1)}}}
          .day());
  if (out.day > int(last)) out.day = int(last);
  return out;
}

DatePickerDate DatePickerDate::AddSeconds(int64_t n) const { return fromSeconds(toSeconds(*this) + n); }

std::string DatePickerDate::Format(std::string_view pattern) const {
  std::string out;
  char buf[8];
  for (size_t i = 0; i < pattern.size();) {
    auto token = [&](std::string_view t) { return pattern.compare(i, t.size(), t) == 0; };
    if (token("yyyy")) {
      std::snprintf(buf, sizeof buf, "%04d", year % 10000);
      out += buf;
      i += 4;
      continue;
    }
    // Case tells months from minutes.
    const struct {
      std::string_view code;
      int value;
    } two[] = {{"MM", month}, {"dd", day}, {"HH", hour}, {"mm", minute}, {"ss", second}};
    bool matched = false;
    for (const auto& f : two) {
      if (!token(f.code)) continue;
      std::snprintf(buf, sizeof buf, "%02d", f.value % 100);
      out += buf;
      i += 2;
      matched = true;
      break;
    }
    // Other text is copied byte by byte, so multi-byte characters come through whole.
    if (!matched) out += pattern[i++];
  }
  return out;
}

}  // namespace lumivale
