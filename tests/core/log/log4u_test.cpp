/*
 * Checks the text and channel of log lines, which lines the level lets through, that dropped lines
 * are never built, and the millisecond clock. The logging tests write through Log4U and read the
 * lines back from an engine::LogCapture, which has to be open before they are written. The level
 * is static state shared by the tests, so TearDown puts it back to DEBUG for the next one.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <regex>
#include <thread>

#include "core/log/date_time_extensions.h"
#include "core/log/log4u.h"
#include "engine/debug_log.h"

namespace lumivale {
namespace {

class Log4UTest : public ::testing::Test {
 protected:
  void TearDown() override { Log4U::setLevel(Log4U::LogLevel::DEBUG); }
};

TEST_F(Log4UTest, LineFormatAndChannels) {
  engine::LogCapture capture;
  Log4U::LogInfo("Begin Connect...");
  Log4U::LogWarning("a", 3, nullptr, 1.5);
  Log4U::LogError();
  Log4U::LogDebug(std::optional<int>{});
  const auto lines = capture.lines();
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_TRUE(std::regex_match(lines[0].text, std::regex(R"(\[\d\d:\d\d:\d\d\] \[INFO\] Begin Connect\.\.\. )")))
      << lines[0].text;
  EXPECT_EQ(lines[0].channel, engine::LogChannel::Log);
  // Each argument has a space on either side and nullptr prints as nothing, so two spaces stand
  // before the 3 and four after it.
  EXPECT_TRUE(lines[1].text.ends_with("[WARNING] a  3    1.5 ")) << lines[1].text;
  EXPECT_EQ(lines[1].channel, engine::LogChannel::Warning);
  EXPECT_TRUE(lines[2].text.ends_with("[ERROR]")) << lines[2].text;
  EXPECT_EQ(lines[2].channel, engine::LogChannel::Error);
  // An empty optional leaves just its two spaces, while LogError without arguments ends right at
  // its tag.
  EXPECT_TRUE(lines[3].text.ends_with("[DEBUG]  ")) << lines[3].text;
}

TEST_F(Log4UTest, LevelFiltersLowerLines) {
  struct Case {
    Log4U::LogLevel level;
    // How many of the four calls below get through: INFO drops only LogDebug and leaves 3, ERROR
    // leaves LogError alone.
    size_t written;
  } cases[] = {{Log4U::LogLevel::DEBUG, 4}, {Log4U::LogLevel::INFO, 3}, {Log4U::LogLevel::ERROR, 1}, {Log4U::LogLevel::NOLOG, 0}};
  for (const auto& c : cases) {
    engine::LogCapture capture;
    Log4U::setLevel(c.level);
    Log4U::LogDebug("d");
    Log4U::LogInfo("i");
    Log4U::LogWarning("w");
    Log4U::LogError("e");
    EXPECT_EQ(capture.lines().size(), c.written) << static_cast<int>(c.level);
  }
}

// Counts how often its text is asked for.
struct Costly {
  int* built;
};
// The counter goes up before it is printed, so the first build reads costly1 and the second
// costly2.
std::ostream& operator<<(std::ostream& os, const Costly& c) { return os << "costly" << ++*c.built; }

TEST_F(Log4UTest, ALineTheEngineLogDropsIsNeverBuilt) {
  const engine::LogChannel threshold = engine::Debug::ConsoleThreshold();
  int built = 0;
  engine::Debug::SetConsoleThreshold(engine::LogChannel::Error);
  Log4U::LogInfo("receive from server for ca", Costly{&built});
  Log4U::LogWarning(Costly{&built});
  EXPECT_EQ(built, 0);
  {
    // The same lines, kept, come out whole and on their channels.
    engine::LogCapture capture;
    // The threshold is still Error here; it is the open capture that makes this line worth
    // building.
    Log4U::LogInfo("receive from server for ca", Costly{&built});
    Log4U::LogError(Costly{&built});
    const auto lines = capture.lines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_TRUE(lines[0].text.ends_with("[INFO] receive from server for ca  costly1 ")) << lines[0].text;
    EXPECT_EQ(lines[0].channel, engine::LogChannel::Log);
    EXPECT_TRUE(lines[1].text.ends_with("[ERROR] costly2 ")) << lines[1].text;
    EXPECT_EQ(lines[1].channel, engine::LogChannel::Error);
  }
  engine::Debug::SetConsoleThreshold(threshold);
  EXPECT_EQ(built, 2);
}

TEST(DateTimeExtensionsTest, CurrentTimeMillisIgnoresItsArgumentAndFollowsTheClock) {
  using namespace std::chrono;
  const int64_t a = DateTimeExtensions::currentTimeMillis(system_clock::time_point{});
  // If the argument counted, b would be some 31.5 billion milliseconds ahead of a, far past the 50
  // allowed.
  const int64_t b = DateTimeExtensions::currentTimeMillis(system_clock::now() + hours(24 * 365));
  EXPECT_LE(b - a, 50);
  const int64_t wall = duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
  EXPECT_NEAR(static_cast<double>(a), static_cast<double>(wall), 1000.0);
}

}  // namespace
}  // namespace lumivale
