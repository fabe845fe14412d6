// Floods on the executable's standard input: a burst of taps must not keep the next host call
// waiting, and a signal to quit ends the run at once whatever keeps coming.

#include <gtest/gtest.h>

#include <csignal>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

#include "client_process.h"

namespace lumivale {
namespace {

using namespace std::chrono_literals;
using testing::ClientProcess;
using Clock = std::chrono::steady_clock;

// Stream selector for ClientProcess: false reads the log on standard error.
constexpr bool kStderr = false;

// The x runs from 100 to 899 and wraps, so tap 800 is at 100 again; every line carries its own
// newline, ready for a raw write.
std::string taps(int count) {
  std::string lines;
  for (int i = 0; i < count; ++i) lines += R"({"input":"tap","x":)" + std::to_string(100 + i % 800) + R"(,"y":700})" "\n";
  return lines;
}

class InputFlood : public ::testing::Test {
 protected:
  // The client's exit closes the pipe under a writer that is still at it.
  void SetUp() override { previous_ = std::signal(SIGPIPE, SIG_IGN); }
  void TearDown() override { std::signal(SIGPIPE, previous_); }

 private:
  void (*previous_)(int) = nullptr;
};

TEST_F(InputFlood, AHostCallAfterABurstOfTapsIsActedOnWithinASecond) {
  ClientProcess client({});
  ASSERT_TRUE(client.waitFor(kStderr, R"("bc" into scene 1001)", 1, 60s));
  const auto started = Clock::now();
  ASSERT_TRUE(client.writeRaw(taps(100000)));
  // Taken after the write returns, so the one-second limit covers the host call's wait and not the
  // time spent handing over the taps.
  const auto handedOver = Clock::now();
  // An argument that is not JSON is dropped with a log line, which marks when the call was acted
  // on without loading a scene.
  client.load("not json");
  ASSERT_TRUE(client.waitFor(kStderr, "Load: scene description dropped", 1, 30s));
  EXPECT_LT(Clock::now() - handedOver, 1s) << "waited behind the taps";
  EXPECT_LT(Clock::now() - started, 60s) << "the burst as a whole";
  EXPECT_EQ(client.count(kStderr, "further input is dropped"), 1u) << "the excess is told once";
}

TEST_F(InputFlood, MalformedLinesByTheTenThousandWriteAFewWarningLinesWithTheirCount) {
  ClientProcess client({});
  ASSERT_TRUE(client.waitFor(kStderr, R"("bc" into scene 1001)", 1, 60s));
  std::string lines;
  for (int i = 0; i < 20000; ++i) lines += R"({"input":"fly","x":1,"y":2})" "\n";
  ASSERT_TRUE(client.writeRaw(lines));
  client.load("not json");
  ASSERT_TRUE(client.waitFor(kStderr, "Load: scene description dropped", 1, 30s));
  ASSERT_TRUE(client.waitFor(kStderr, "more times within a second)", 1, 10s));
  // A ceiling, not an exact count: 20000 bad lines may spread over more than one second.
  EXPECT_LE(client.count(kStderr, R"(input line skipped: unknown input "fly")"), 8u);
}

TEST_F(InputFlood, SigtermAndSigintEndTheRunWithinASecondWhateverIsQueued) {
  for (const int signal : {SIGTERM, SIGINT}) {
    ClientProcess client({});
    ASSERT_TRUE(client.waitFor(kStderr, R"("bc" into scene 1001)", 1, 60s));
    std::atomic<bool> writing{true};
    std::thread writer([&] {
      const std::string burst = taps(10000);
      // The flag is read only between bursts; a failed write also ends the loop.
      while (writing && client.writeRaw(burst)) {
      }
    });
    std::this_thread::sleep_for(2s);
    const auto took = client.quitTimed(signal, 5s);
    // Stop and join before the ASSERT below: it returns from the test on failure, and destroying a
    // thread still joinable calls std::terminate.
    writing = false;
    writer.join();
    ASSERT_TRUE(took.has_value()) << "still running 5 s after signal " << signal;
    EXPECT_LT(*took, 1s) << "signal " << signal;
  }
}

}  // namespace
}  // namespace lumivale
