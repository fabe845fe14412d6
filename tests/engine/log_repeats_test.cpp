/*
 * Checks how repeated log lines are folded into one line and a count. Written drives LogRepeats
 * with a clock the tests move by hand, so seconds pass without waiting and totals can be checked
 * exactly. The last test goes through Debug instead and reads back what reached standard error; it
 * cannot set the time there, so it accepts a range of line counts but still demands the exact
 * total.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include "engine/debug_log.h"
#include "engine/log_repeats.h"

namespace lumivale::engine {
namespace {

using namespace std::chrono_literals;

struct Written {
  std::vector<std::string> lines;
  LogRepeats repeats;
  LogRepeats::Clock::time_point now{};
  void log(const std::string& text) {
    // True from admit leaves writing the text to the caller. Count lines handed over during the
    // call therefore land in front of it.
    if (repeats.admit(text, now, [this](const std::string& l) { lines.push_back(l); })) lines.push_back(text);
  }
  void flush(bool everything = false) { repeats.flush(now, everything, [this](const std::string& l) { lines.push_back(l); }); }
};

TEST(LogRepeats, AFloodOfOneWarningIsOneLineAndACountEachSecondWhateverItsTimeStamp) {
  Written w;
  for (int i = 0; i < 1000; ++i) {
    w.now += 3ms;  // three seconds in all
    // Gives 0, 1 or 2, so the stamp changes twice during the flood and the lines must still count
    // as one warning.
    const int second = static_cast<int>(i * 3 / 1000);
    w.log("[10:00:0" + std::to_string(second) + "] [WARNING] input line skipped: unknown input \"fly\"");
    if (i % 7 == 0) w.log("another warning");
  }
  w.flush();
  ASSERT_GE(w.lines.size(), 4u);
  EXPECT_EQ(w.lines[0], "[10:00:00] [WARNING] input line skipped: unknown input \"fly\"");
  EXPECT_EQ(w.lines[1], "another warning");
  // One count line a second for each; every line is written or counted.
  w.now += 2s;
  w.flush();
  w.now += 2s;
  w.flush();
  size_t counted = 0, written = 0;
  const std::regex count(R"(\(repeated ([0-9]+) more times? within a second\)$)");
  for (const auto& l : w.lines) {
    std::smatch m;
    if (std::regex_search(l, m, count)) counted += std::stoul(m[1]);
    else ++written;
  }
  EXPECT_EQ(written, 2u);
  // The second warning is logged for i = 0, 7, ... 994, which is 143 times.
  EXPECT_EQ(counted + written, 1000u + 143u);
  // The two first lines, plus at most four count lines for each of the two texts.
  EXPECT_LE(w.lines.size(), 2u + 2 * 4) << "a few lines, not a thousand";
  EXPECT_FALSE(w.repeats.pending()) << "quiet for a second: nothing followed";

  // Afterwards the same warning is written again at once.
  w.lines.clear();
  w.log("another warning");
  EXPECT_EQ(w.lines, std::vector<std::string>{"another warning"});
  // The clock has not moved, so this one is held back, and only flush(true) brings its count out
  // early.
  w.log("another warning");
  w.flush(true);
  EXPECT_EQ(w.lines.back(), "another warning (repeated 1 more time within a second)");
}

TEST(LogRepeats, DifferentLinesAreAllWrittenAndPastTheLimitFollowedNoMore) {
  Written w;
  for (size_t i = 0; i < LogRepeats::kFollowed + 50; ++i) w.log("warning " + std::to_string(i));
  EXPECT_EQ(w.lines.size(), LogRepeats::kFollowed + 50);
  // Number 3 is among the followed lines and is held back; the one past the limit is written a
  // second time, hence 51 and not 52.
  w.log("warning 3");
  w.log("warning " + std::to_string(LogRepeats::kFollowed + 10));
  EXPECT_EQ(w.lines.size(), LogRepeats::kFollowed + 51) << "only the followed one is counted";
}

// The console itself: standard error taken into a file while 10,000 equal warnings are written.
TEST(LogRepeats, TheConsoleWritesARepeatedWarningOnceWithItsCount) {
  // mkstemp fills in the X's in place, so this must be a writable array.
  char path[] = "/tmp/lumivale_log_repeats_XXXXXX";
  const int file = ::mkstemp(path);
  ASSERT_GE(file, 0);
  // Empties the buffer first, or earlier output would end up in the file.
  std::fflush(stderr);
  const int saved = ::dup(STDERR_FILENO);
  ::dup2(file, STDERR_FILENO);
  for (int i = 0; i < 10000; ++i) Debug::LogWarning("the same warning");
  Debug::LogError("the same warning");
  // Must come before standard error is put back, or the last count would miss the file.
  Debug::FlushRepeats(true);
  std::fflush(stderr);
  ::dup2(saved, STDERR_FILENO);
  ::close(saved);
  ::close(file);
  std::ifstream in(path);
  std::vector<std::string> lines;
  for (std::string l; std::getline(in, l);) lines.push_back(l);
  std::remove(path);
  // The first warning, at least one count and the error. The checks wait until standard error is
  // restored and the file removed, so a failing ASSERT skips neither.
  ASSERT_GE(lines.size(), 3u);
  EXPECT_LE(lines.size(), 6u) << "even when a second ends on the way";
  EXPECT_EQ(lines[0], "W the same warning");
  size_t total = 0;
  const std::regex count(R"(^W the same warning \(repeated ([0-9]+) more times? within a second\)$)");
  for (const auto& l : lines) {
    std::smatch m;
    if (l == "W the same warning") ++total;
    else if (std::regex_match(l, m, count)) total += std::stoul(m[1]);
  }
  EXPECT_EQ(total, 10000u);
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "E the same warning"), 1) << "an error is followed on its own";
}

}  // namespace
}  // namespace lumivale::engine
