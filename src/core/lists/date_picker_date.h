#pragma once
// A local date and time to the second, with the calendar arithmetic the pickers step by: adding
// months (or years) keeps the day of the month where it exists and otherwise takes the month's
// last day; days, hours, minutes and seconds carry over as the clock does.

#include <compare>
#include <cstdint>
#include <string>
#include <string_view>

namespace lumivale {

struct DatePickerDate {
  int year = 1, month = 1, day = 1, hour = 0, minute = 0, second = 0;

  static DatePickerDate Now();
  static DatePickerDate Make(int year, int month, int day, int hour = 0, int minute = 0, int second = 0);

  DatePickerDate AddYears(int n) const { return AddMonths(n * 12); }
  DatePickerDate AddMonths(int n) const;
  DatePickerDate AddDays(int n) const { return AddSeconds(int64_t(n) * 86400); }
  DatePickerDate AddHours(int n) const { return AddSeconds(int64_t(n) * 3600); }
  DatePickerDate AddMinutes(int n) const { return AddSeconds(int64_t(n) * 60); }
  DatePickerDate AddSeconds(int64_t n) const;

  // "yyyy", "MM", "dd", "HH", "mm" and "ss" are replaced by the zero-padded fields; everything else
  // is kept: Format("yyyy年MM月dd日 HH : mm : ss"), Format("HH:mm").
  std::string Format(std::string_view pattern) const;

  auto operator<=>(const DatePickerDate&) const = default;
};

}  // namespace lumivale
