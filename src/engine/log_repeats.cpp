/*
 * Decides whether a log text is new or a repeat, looking it up without its time stamp, and words
 * the line that reports the count.
 */
#include "engine/log_repeats.h"

#include <algorithm>
#include <cctype>

namespace lumivale::engine {
namespace {

// The text without a leading "[hh:mm:ss] ".
std::string_view withoutStamp(std::string_view text) {
  constexpr std::string_view kShape = "[00:00:00]";
  if (text.size() < kShape.size()) return text;
  for (size_t i = 0; i < kShape.size(); ++i) {
    const char want = kShape[i], got = text[i];
    // A '0' in the shape accepts one digit and other characters must match exactly, so "[1:02:03]
    // x" is kept whole.
    if (want == '0' ? !std::isdigit(static_cast<unsigned char>(got)) : got != want) return text;
  }
  text.remove_prefix(kShape.size());
  if (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  return text;
}

}  // namespace

bool LogRepeats::admitFlushed(std::string_view text, Clock::time_point now) {
  const std::string_view key = withoutStamp(text);
  // The seconds that are over were flushed: a line followed is within its second.
  auto it = followed_.find(std::string(key));
  if (it != followed_.end()) {
    ++it->second.more;
    it->second.last.assign(text);
    return false;
  }
  // When the table is full a new text gets no entry, so its repeats are written too.
  if (followed_.size() < kFollowed) {
    followed_.emplace(std::string(key), Followed{now + kWindow, 0, std::string(text)});
    // flush returns early before nextDue_, so it must not lie after an entry's end.
    nextDue_ = std::min(nextDue_, now + kWindow);
  }
  return true;
}

std::string LogRepeats::countLine(std::string_view text, size_t more) {
  std::string line(text);
  line += " (repeated " + std::to_string(more) + (more == 1 ? " more time" : " more times") + " within a second)";
  return line;
}

}  // namespace lumivale::engine
