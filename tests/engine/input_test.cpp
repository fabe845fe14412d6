/*
 * Feeds presses, moves, taps, keys, axes and wheel turns into the static Input queue and reads
 * back what game code would see. Nothing injected is visible until the engine steps, so nearly
 * every check follows a call to frame(). Events of one finger or of the mouse that would hide each
 * other are spread over successive frames, while moves and wheel turns within a frame are summed.
 * The later cases send the same events as JSON lines through InputLine and then flood the queue to
 * check its bound.
 */
#include <gtest/gtest.h>

#include <chrono>

#include "engine/debug_log.h"
#include "engine/engine.h"
#include "engine/input.h"
#include "engine/input_line.h"

namespace lumivale::engine {
namespace {

class InputTest : public ::testing::Test {
 protected:
  // The installed test is static and outlives the fixture's engine, so a lambda left in place
  // would answer for the next case.
  void TearDown() override { Input::setInterfaceTest(nullptr); }
  // One step at 60 frames a second; the step is what takes queued events in and moves the phases
  // on.
  void frame() { engine.step(1.0 / 60.0); }
  Engine engine;
};

TEST_F(InputTest, PressMoveReleaseGoThroughThePhasesFrameByFrame) {
  Input::Press({100, 200});
  EXPECT_EQ(Input::touchCount(), 0) << "nothing before the next frame";
  frame();
  ASSERT_EQ(Input::touchCount(), 1);
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
  EXPECT_EQ(Input::GetTouch(0).position, glm::vec2(100, 200));
  EXPECT_TRUE(Input::GetMouseButtonDown(0));
  EXPECT_TRUE(Input::GetMouseButton(0));

  frame();
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Stationary);
  EXPECT_FALSE(Input::GetMouseButtonDown(0));

  // From (100, 200) by way of (110, 205) to (130, 215): the delta is taken from the last frame's
  // position, giving (30, 15). The mouse axes are a tenth of that, 3.0 and 1.5.
  Input::Move({110, 205});
  Input::Move({130, 215});
  frame();
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Moved);
  EXPECT_EQ(Input::GetTouch(0).deltaPosition, glm::vec2(30, 15)) << "moves of one frame add up";
  EXPECT_EQ(Input::mousePosition(), glm::vec2(130, 215));
  EXPECT_FLOAT_EQ(Input::GetAxis("Mouse X"), 3.0f) << "30 pixels this frame";
  EXPECT_FLOAT_EQ(Input::GetAxis("Mouse Y"), 1.5f);

  Input::Release({130, 215});
  frame();
  // An ended touch is still listed for this one frame, so that code can react to the lift; the
  // next frame removes it.
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
  EXPECT_TRUE(Input::GetMouseButtonUp(0));
  EXPECT_FALSE(Input::GetMouseButton(0));
  frame();
  EXPECT_EQ(Input::touchCount(), 0);
  EXPECT_FALSE(Input::GetMouseButtonUp(0));
}

// If both events were taken in one frame, the touch would be gone before game code saw it. The
// release therefore waits one frame behind its press.
TEST_F(InputTest, PressAndReleaseInjectedTogetherAreSeenInTwoFrames) {
  Input::Press({5, 5});
  Input::Release({5, 5});
  frame();
  ASSERT_EQ(Input::touchCount(), 1);
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
  frame();
  ASSERT_EQ(Input::touchCount(), 1);
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
}

TEST_F(InputTest, TapHoldsForItsTimeOfRealClock) {
  Input::Tap({50, 60}, 0.1);
  frame();
  ASSERT_EQ(Input::touchCount(), 1);
  // Read after the frame that took the press, so the hold is timed from there.
  const double pressed = engine.realtime();
  while (Input::touchCount() == 1 && Input::GetTouch(0).phase != TouchPhase::Ended) frame();
  // The release can only fall on a frame, so it may be up to one frame off; the extra 1e-6 covers
  // rounding.
  EXPECT_NEAR(engine.realtime() - pressed, 0.1, 1.0 / 60.0 + 1e-6);
  EXPECT_TRUE(Input::GetMouseButtonUp(0));
}

TEST_F(InputTest, TwoFingersAreTwoTouchesInTheOrderTheyWentDown) {
  Input::Press({10, 10}, 0);
  Input::Press({300, 10}, 1);
  frame();
  ASSERT_EQ(Input::touchCount(), 2);
  EXPECT_EQ(Input::GetTouch(0).fingerId, 0);
  EXPECT_EQ(Input::GetTouch(1).fingerId, 1);
  Input::Release({10, 10}, 0);
  // The first frame shows finger 0 as ended and the second drops it. Finger 1 then moves to index
  // 0 but keeps its finger id, so an index must not be held across frames.
  frame();
  frame();
  ASSERT_EQ(Input::touchCount(), 1);
  EXPECT_EQ(Input::GetTouch(0).fingerId, 1);
  EXPECT_FALSE(Input::GetMouseButton(0)) << "only finger 0 drives the mouse";
}

TEST_F(InputTest, MouseOnItsOwn) {
  Input::PressMouse({7, 8}, 1);
  frame();
  EXPECT_TRUE(Input::GetMouseButtonDown(1));
  EXPECT_FALSE(Input::GetMouseButton(0));
  // A mouse press makes no touch, whereas finger 0 does drive mouse button 0.
  EXPECT_EQ(Input::touchCount(), 0);
  Input::ReleaseMouse({9, 9}, 1);
  frame();
  EXPECT_TRUE(Input::GetMouseButtonUp(1));
  EXPECT_FALSE(Input::GetMouseButtonDown(7)) << "unknown buttons are never down";
}

TEST_F(InputTest, KeysAndAxes) {
  // A key tap is a press and a release queued together: down in the first frame, up in the second,
  // and no longer held in the frame that reports it up.
  Input::TapKey("z");
  frame();
  EXPECT_TRUE(Input::GetKeyDown("z"));
  EXPECT_TRUE(Input::GetKey("z"));
  frame();
  EXPECT_FALSE(Input::GetKeyDown("z"));
  EXPECT_TRUE(Input::GetKeyUp("z"));
  EXPECT_FALSE(Input::GetKey("z"));

  EXPECT_EQ(Input::GetAxis("Vertical"), 0);
  Input::SetAxis("Vertical", 0.5f);
  Input::SetAxis("Horizontal", -3);
  frame();
  // Two frames, to show that an axis keeps its value without being set again, unlike the mouse
  // axes, which follow the movement of a frame.
  frame();
  EXPECT_EQ(Input::GetAxis("Vertical"), 0.5f) << "held until set again";
  EXPECT_EQ(Input::GetAxis("Horizontal"), -1) << "clamped";
}

TEST_F(InputTest, OverInterfaceAsksTheInstalledTestPerFinger) {
  Input::Press({10, 10}, 0);
  Input::Press({500, 500}, 3);
  frame();
  EXPECT_FALSE(Input::IsPointerOverInterface(0)) << "no test installed";
  // Finger 0 is at x 10 and fails the test, finger 3 at x 500 passes it. The mouse pointer is
  // asked with finger 0's position and so fails too.
  Input::setInterfaceTest([](int, glm::vec2 p) { return p.x > 400; });
  EXPECT_FALSE(Input::IsPointerOverInterface(0));
  EXPECT_TRUE(Input::IsPointerOverInterface(3));
  EXPECT_FALSE(Input::IsPointerOverInterface(5)) << "a finger that is not down";
  EXPECT_FALSE(Input::IsPointerOverInterface(Input::kMousePointer)) << "the mouse follows finger 0";
}

TEST_F(InputTest, NewEngineStartsWithNoInput) {
  Input::Press({1, 1});
  Input::SetAxis("Vertical", 1);
  frame();
  // The press has already become a touch by now, so reset has to clear live touches and axes; the
  // frame after it shows that nothing is left queued either.
  Input::reset();
  EXPECT_EQ(Input::touchCount(), 0);
  EXPECT_EQ(Input::GetAxis("Vertical"), 0);
  frame();
  EXPECT_EQ(Input::touchCount(), 0);
}

TEST_F(InputTest, InputLines) {
  std::string error;
  // A line without a top-level "input" member is not an input line, which differs from a rejected
  // one: the caller can still pass it on. In the next line "input" only occurs inside a string
  // argument and does not count.
  EXPECT_EQ(InputLine::Apply(R"({"object":"BaseData","method":"Load","arg":"x"})", error), InputLine::Result::NotInput);
  EXPECT_EQ(InputLine::Apply(R"({"object":"BaseData","method":"guide","arg":"{\"input\":1}"})", error),
            InputLine::Result::NotInput);
  EXPECT_EQ(InputLine::Apply(R"({"input":"tap","x":540,"y":300})", error), InputLine::Result::Applied);
  EXPECT_EQ(InputLine::Apply(R"({"input":"axes","vertical":1,"horizontal":-0.5})", error), InputLine::Result::Applied);
  EXPECT_EQ(InputLine::Apply(R"({"input":"key","key":"z"})", error), InputLine::Result::Applied);
  frame();
  ASSERT_EQ(Input::touchCount(), 1);
  EXPECT_EQ(Input::GetTouch(0).position, glm::vec2(540, 300));
  EXPECT_EQ(Input::GetAxis("Vertical"), 1);
  EXPECT_EQ(Input::GetAxis("Horizontal"), -0.5f);
  EXPECT_TRUE(Input::GetKeyDown("z"));

  // All of these have an "input" member, so they are rejected, not passed over: wrong types,
  // missing coordinates or key, a value out of range, unknown kinds, an axis left out, a negative
  // finger, button 3, and a button given together with a finger.
  const char* bad[] = {
      R"({"input":"tap","x":"1","y":2})",      R"({"input":"tap","x":1})",
      R"({"input":"press","x":1e30,"y":2})",   R"({"input":"fly","x":1,"y":2})",
      R"({"input":3})",                        R"({"input":"key"})",
      R"({"input":"axes","vertical":1})",      R"({"input":"move","x":1,"y":2,"finger":-1})",
      R"({"input":"press","x":1,"y":2,"button":3})", R"({"input":"press","x":1,"y":2,"button":1,"finger":0})",
      R"({"input":"scroll","x":1,"y":2})",     R"({"input":"scroll","x":1,"y":2,"dy":1,"dx":"a"})",
  };
  for (const char* line : bad) {
    // Emptied for each line, so that the message of the line before cannot satisfy the check.
    error.clear();
    EXPECT_EQ(InputLine::Apply(line, error), InputLine::Result::Rejected) << line;
    EXPECT_FALSE(error.empty()) << line;
  }
}

TEST_F(InputTest, InputLinesPlayTheMouseButtonsAndTheWheel) {
  std::string error;
  ASSERT_EQ(InputLine::Apply(R"({"input":"press","x":10,"y":20,"button":1})", error), InputLine::Result::Applied);
  ASSERT_EQ(InputLine::Apply(R"({"input":"scroll","x":30,"y":40,"dy":-2})", error), InputLine::Result::Applied);
  ASSERT_EQ(InputLine::Apply(R"({"input":"scroll","x":30,"y":40,"dy":-1,"dx":0.5})", error), InputLine::Result::Applied);
  // Only the press is taken in this frame. The two wheel turns follow in the next, where dy adds
  // up to -2 - 1 = -3 and dx to 0 + 0.5.
  frame();
  EXPECT_EQ(Input::touchCount(), 0) << "a mouse button is no finger";
  EXPECT_TRUE(Input::GetMouseButtonDown(1));
  EXPECT_FALSE(Input::GetMouseButton(0));
  EXPECT_EQ(Input::mousePosition(), glm::vec2(10, 20));
  EXPECT_EQ(Input::mouseScrollDelta(), glm::vec2(0.0f)) << "the mouse's later events wait behind its press";
  frame();
  EXPECT_EQ(Input::mousePosition(), glm::vec2(30, 40));
  EXPECT_EQ(Input::mouseScrollDelta(), glm::vec2(0.5f, -3)) << "turns of one frame add up";
  frame();
  // Wheel movement lasts a single frame and falls back to zero without further events.
  EXPECT_EQ(Input::mouseScrollDelta(), glm::vec2(0.0f));
  ASSERT_EQ(InputLine::Apply(R"({"input":"release","x":30,"y":40,"button":1})", error), InputLine::Result::Applied);
  ASSERT_EQ(InputLine::Apply(R"({"input":"tap","x":5,"y":6,"button":2})", error), InputLine::Result::Applied);
  // The tap of button 2 queues behind the release of button 1, so each shows in a frame of its
  // own.
  frame();
  EXPECT_TRUE(Input::GetMouseButtonUp(1));
  frame();
  EXPECT_TRUE(Input::GetMouseButtonDown(2));
  engine.advance(0.15);
  EXPECT_FALSE(Input::GetMouseButton(2)) << "a tap lets go after a tenth of a second";
}

TEST_F(InputTest, AFloodOfTapsIsBoundedDroppedWithOneLineAndLeavesNoFingerDown) {
  LogCapture log;
  const auto started = std::chrono::steady_clock::now();
  // Spread over three fingers, so that the bound is tried with several fingers pressing and
  // releasing at once.
  for (int i = 0; i < 100000; ++i) Input::Tap({static_cast<float>(i % 1000), 300}, 0.1, i % 3);
  for (int i = 0; i < 1000; ++i) Input::Move({1, 2}, 4);
  // Wall-clock time for 101000 calls; a cost that grew with the number of events already queued
  // would show here.
  EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(1)) << "each event costs the same";
  EXPECT_EQ(log.count("further input is dropped"), 1u);

  // What was taken plays out in a few frames, every press with its release.
  int frames = 0;
  // At least 12 frames, because no touch is listed before the first one; at most 60, so that a
  // finger stuck down fails the check below and does not hang the loop.
  while (frames < 60 && (Input::touchCount() > 0 || frames < 12)) {
    frame();
    ++frames;
  }
  EXPECT_EQ(Input::touchCount(), 0) << "no finger is left down";
  EXPECT_FALSE(Input::GetMouseButton(0));

  // Afterwards input is taken again, and a new flood is told once more.
  Input::Tap({7, 8});
  frame();
  ASSERT_EQ(Input::touchCount(), 1);
  EXPECT_EQ(Input::GetTouch(0).position, glm::vec2(7, 8));
  // Twice the queue's limit without a frame in between, so it must overflow. The second message
  // shows that the notice is given again once the queue has drained.
  for (int i = 0; i < 2 * static_cast<int>(Input::kMaxQueuedEvents); ++i) Input::PressKey("a");
  EXPECT_EQ(log.count("further input is dropped"), 2u);
}

}  // namespace
}  // namespace lumivale::engine
