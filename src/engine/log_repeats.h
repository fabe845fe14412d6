#pragma once
// Repeated identical lines of the log, told once with a count: the first of them is written, the
// ones that follow within a second are only counted, and when the second is over one line tells
// how many there were (a flood keeps giving one such line a second). Two lines are identical when
// their texts are, leaving out a leading time stamp "[hh:mm:ss]" (the client's logger writes one).
// Only so many different lines are followed at once; past that, lines are written as they come.

#include <chrono>
#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_map>

namespace lumivale::engine {

class LogRepeats {
 public:
  using Clock = std::chrono::steady_clock;
  static constexpr auto kWindow = std::chrono::seconds(1);
  static constexpr size_t kFollowed = 256;

  // Whether the line is to be written now; otherwise it was counted. The count lines that are due
  // go to `write` first.
  template <class Write>
  bool admit(std::string_view text, Clock::time_point now, Write&& write) {
    flush(now, false, write);
    return admitFlushed(text, now);
  }
  // The count lines of the seconds that are over at `now` (all of them with `everything`), each
  // handed to `write`.
  template <class Write>
  void flush(Clock::time_point now, bool everything, Write&& write);
  bool pending() const { return !followed_.empty(); }

  static std::string countLine(std::string_view text, size_t more);

 private:
  struct Followed {
    Clock::time_point until;
    size_t more = 0;
    std::string last;  // the latest of them, with its own time stamp
  };
  bool admitFlushed(std::string_view text, Clock::time_point now);

  std::unordered_map<std::string, Followed> followed_;
  Clock::time_point nextDue_ = Clock::time_point::max();
};

template <class Write>
void LogRepeats::flush(Clock::time_point now, bool everything, Write&& write) {
  if (!everything && now < nextDue_) return;
  nextDue_ = Clock::time_point::max();
  for (auto it = followed_.begin(); it != followed_.end();) {
    Followed& f = it->second;
    if (!everything && now < f.until) {
      nextDue_ = std::min(nextDue_, f.until);
      ++it;
      continue;
    }
    if (f.more == 0 || everything) {
      if (f.more) write(countLine(f.last, f.more));
      it = followed_.erase(it);
      continue;
    }
    // Still coming: the next second is counted from here, without writing the line again.
    write(countLine(f.last, f.more));
    f.more = 0;
    f.until = now + kWindow;
    nextDue_ = std::min(nextDue_, f.until);
    ++it;
  }
}

}  // namespace lumivale::engine
