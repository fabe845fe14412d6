/*
 * Pins down when coroutine tasks run: at once up to their first wait, then as frames are stepped.
 * Each test starts tasks or delayed calls on the fixture's host, steps the engine by sixtieths of
 * a second or advances it by whole seconds, and compares counters that the tasks write through
 * references. Covered are the kinds of waits, nesting, exceptions, cancelling, and what becomes of
 * a task when its host is inactive or destroyed.
 */
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <vector>

#include "engine/debug_log.h"
#include "engine/engine.h"
#include "engine/time.h"

namespace lumivale::engine {
namespace {

class Host : public Behaviour {};

// Placed as a local in a coroutine, it reports when the coroutine's frame is destroyed, even if
// the body never reaches its end.
struct Probe {
  ~Probe() {
    if (destroyed) *destroyed = true;
  }
  bool* destroyed = nullptr;
};

class TaskTest : public ::testing::Test {
 protected:
  Engine engine;
  // Must stay below the engine: members are initialised in order, and the host needs a running
  // engine.
  Host* host = GameObject::Create("host")->AddComponent<Host>();
  static constexpr double kDt = 1.0 / 60.0;
};

TEST_F(TaskTest, RunsAtOnceUntilFirstWaitThenOnePerFrame) {
  std::vector<long long> frames;
  // State comes in as parameters, not captures. The lambda is a temporary that is gone after this
  // statement, and its captures with it, while parameters live in the coroutine's frame.
  host->StartCoroutine([](std::vector<long long>& out) -> Task {
    out.push_back(Time::frameCount());
    co_await nextFrame();
    out.push_back(Time::frameCount());
    co_await nextFrame();
    out.push_back(Time::frameCount());
  }(frames));
  EXPECT_EQ(frames, (std::vector<long long>{0}));
  engine.step(kDt);
  engine.step(kDt);
  engine.step(kDt);
  EXPECT_EQ(frames, (std::vector<long long>{0, 1, 2}));
  EXPECT_EQ(engine.taskCount(), 0u);
}

TEST_F(TaskTest, WaitingThreeGameSecondsEndsOnTheFrameThatReachesThem) {
  long long endFrame = -1;
  host->StartCoroutine([](long long& out) -> Task {
    co_await seconds(3);
    out = Time::frameCount();
  }(endFrame));
  // 179 frames make 2.98 s, just short of the wait; frame 180 reaches 3 s.
  engine.stepFrames(179, kDt);
  EXPECT_EQ(endFrame, -1);
  engine.step(kDt);
  EXPECT_EQ(endFrame, 180);
}

TEST_F(TaskTest, GameTimeFollowsTimeScaleAndRealTimeDoesNot) {
  int done = 0;
  engine.setTimeScale(0.5);
  host->StartCoroutine([](int& d) -> Task {
    co_await seconds(1);
    d |= 1;
  }(done));
  host->StartCoroutine([](int& d) -> Task {
    co_await realSeconds(1);
    d |= 2;
  }(done));
  // Sixty frames are one real second but half a game second, so only bit 2 is set; sixty more
  // complete the game second and add bit 1.
  engine.stepFrames(60, kDt);
  EXPECT_EQ(done, 2);
  engine.stepFrames(60, kDt);
  EXPECT_EQ(done, 3);
}

TEST_F(TaskTest, UntilChecksAtOnceAndThenEveryFrame) {
  bool flag = true;
  int steps = 0;
  host->StartCoroutine([](bool& f, int& s) -> Task {
    co_await until([&] { return f; });
    ++s;  // passes at once: the condition already holds
    f = false;
    co_await until([&] { return f; });
    ++s;
  }(flag, steps));
  EXPECT_EQ(steps, 1);
  engine.stepFrames(10, kDt);
  EXPECT_EQ(steps, 1);
  flag = true;
  engine.step(kDt);
  EXPECT_EQ(steps, 2);
}

Task child(std::vector<int>& out) {
  out.push_back(1);
  co_await seconds(1);
  out.push_back(2);
}

Task parent(std::vector<int>& out) {
  out.push_back(0);
  co_await child(out);
  out.push_back(3);
  co_await child(out);
  out.push_back(4);
}

TEST_F(TaskTest, NestedTaskRunsNowAndResumesItsParentWhenItEnds) {
  std::vector<int> out;
  host->StartCoroutine(parent(out));
  EXPECT_EQ(out, (std::vector<int>{0, 1}));
  engine.advance(1.0);
  // All in the frame that ends the first child: it adds 2, the parent goes on with 3, and the
  // second child starts at once with 1.
  EXPECT_EQ(out, (std::vector<int>{0, 1, 2, 3, 1}));
  engine.advance(1.0);
  EXPECT_EQ(out, (std::vector<int>{0, 1, 2, 3, 1, 2, 4}));
}

Task throwsLater() {
  co_await nextFrame();
  throw std::runtime_error("nested failure");
}

TEST_F(TaskTest, ExceptionsPropagateToTheAwaitingTaskAndAreLoggedAtTheTop) {
  LogCapture log;
  bool caught = false;
  host->StartCoroutine([](bool& c) -> Task {
    try {
      co_await throwsLater();
    } catch (const std::runtime_error&) {
      c = true;
    }
    co_await nextFrame();
    throw std::runtime_error("top failure");
  }(caught));
  int other = 0;
  host->StartCoroutine([](int& o) -> Task {
    for (;;) {
      ++o;
      co_await nextFrame();
    }
  }(other));
  engine.stepFrames(3, kDt);
  EXPECT_TRUE(caught);
  EXPECT_TRUE(log.contains(LogChannel::Error, "top failure"));
  // One count at the start and one in each of three frames. The other task failed in the second
  // frame, and this one kept running.
  EXPECT_EQ(other, 4);
  EXPECT_EQ(engine.taskCount(), 1u);
}

TEST_F(TaskTest, TaskDiesWithItsOwnerAndIsPausedWhileInactive) {
  bool destroyed = false;
  int ticks = 0;
  host->StartCoroutine([](bool* d, int& t) -> Task {
    Probe p{d};
    for (;;) {
      ++t;
      co_await nextFrame();
    }
  }(&destroyed, ticks));
  engine.stepFrames(2, kDt);
  EXPECT_EQ(ticks, 3);
  host->gameObject().SetActive(false);
  engine.stepFrames(2, kDt);
  EXPECT_EQ(ticks, 3);
  host->gameObject().SetActive(true);
  engine.step(kDt);
  EXPECT_EQ(ticks, 4);
  GameObject::Destroy(&host->gameObject());
  engine.step(kDt);
  EXPECT_TRUE(destroyed);
  EXPECT_EQ(engine.taskCount(), 0u);
}

TEST_F(TaskTest, RepeatAtFiveThenEveryTenFiresAtFiveFifteenTwentyFive) {
  std::vector<double> fired;
  host->InvokeRepeating([&] { fired.push_back(Time::time()); }, 5, 10);
  engine.advance(26);
  ASSERT_EQ(fired.size(), 3u);
  const double expected[] = {5, 15, 25};
  for (size_t i = 0; i < 3; ++i) {
    // A call may come up to one frame late but not early; the small tolerance absorbs the rounding
    // of summed sixtieths.
    EXPECT_GE(fired[i] + 1e-6, expected[i]);
    EXPECT_LT(fired[i], expected[i] + kDt);
  }
}

TEST_F(TaskTest, DelayedCallRunsOnceAndCancelStopsRepeats) {
  int once = 0;
  int repeat = 0;
  host->Invoke([&] { ++once; }, 2);
  host->InvokeRepeating(
      [&] {
        // The cancel comes from inside the repeating call itself, and without an argument it also
        // drops the host's other delayed calls.
        if (++repeat == 2) host->CancelInvoke();
      },
      0.5, 0.5);
  engine.advance(5);
  EXPECT_EQ(once, 0);  // cancelled together with the repeat at 1.0 s, before it was due at 2 s
  EXPECT_EQ(repeat, 2);
}

TEST_F(TaskTest, StopAllCoroutinesFromInsideATask) {
  int ticks = 0;
  host->StartCoroutine([](Host* h, int& t) -> Task {
    ++t;
    co_await nextFrame();
    ++t;
    // The running task is stopped too, yet it continues to its next wait; only what follows that
    // wait is never reached.
    h->StopAllCoroutines();
    co_await nextFrame();
    ++t;
  }(host, ticks));
  engine.stepFrames(3, kDt);
  EXPECT_EQ(ticks, 2);
  EXPECT_EQ(engine.taskCount(), 0u);
}

}  // namespace
}  // namespace lumivale::engine
