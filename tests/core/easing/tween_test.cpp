/*
 * Runs tween components against an engine stepped by hand and checks what the frames apply. Probe
 * stands in for a real animation and records frame and progress, which lets the first tests pin
 * the timing, turning back, stopping and looping that the shared template provides. The later
 * tests use the enlarge, move, rotate and zoom components and check the transform they leave
 * behind. A run advances as the engine is stepped, so the number of frames since Play() decides
 * what a check sees.
 */
#include <gtest/gtest.h>

#include <vector>

#include "core/easing/easy_animation_enlarge.h"
#include "core/easing/easy_animation_enlarge_object.h"
#include "core/easing/easy_animation_move.h"
#include "core/easing/easy_animation_rotate.h"
#include "core/easing/easy_animation_zoom.h"
#include "engine/engine.h"
#include "engine/time.h"
#include "engine/transform.h"
#include "support/ui_driver.h"
#include "ui/widgets.h"

namespace lumivale::EsayAnimation {
namespace {

using engine::GameObject;

// Records each update with the frame it ran in.
struct Probe : EsayAnimationTemplateMethod {
  struct Call {
    long long frame;
    float progress;
  };
  std::vector<Call> calls;
  // Counts passes, not calls of Play(): a looping run goes through the start step again for each
  // new pass.
  int starts = 0;
  void PrimitiveOperation_Start() override {
    ++starts;
    makeDrive();
  }
  bool PrimitiveOperation_UpDate(float progress) override {
    // The frame number is read inside the update, so updates that Play() makes at once are told
    // apart from those of later frames.
    calls.push_back({engine::Time::frameCount(), progress});
    return true;
  }
};

class TweenTest : public ::testing::Test {
 protected:
  engine::Engine engine;
  // The tween's own time moves by 0.02 a frame in these tests, not by this 1/60, so the expected
  // numbers below follow from counting frames.
  void frame() { engine.step(1.0 / 60); }
};

// With 0.02 a frame and a run of 0.25, progress grows by 0.08 a frame. Play() itself makes two
// updates at 0, twelve frames then lead to 0.96, and that makes fourteen updates before the end is
// found.
TEST_F(TweenTest, ARunFrameByFrame) {
  auto* probe = GameObject::Create("Probe")->AddComponent<Probe>();
  int ends = 0;
  probe->end_Actions.push_back([&] { ++ends; });
  frame();
  // Taken before Play(), whose first two updates belong to the frame already under way.
  const long long first = engine.frameCount();
  probe->Play();
  ASSERT_EQ(probe->calls.size(), 2u);
  EXPECT_EQ(probe->calls[0].frame, first);
  EXPECT_EQ(probe->calls[0].progress, 0);
  EXPECT_EQ(probe->calls[1].progress, 0);
  for (int i = 1; i <= 12; ++i) {
    frame();
    ASSERT_EQ(probe->calls.size(), size_t(2 + i));
    EXPECT_EQ(probe->calls.back().frame, first + i);
    EXPECT_NEAR(probe->calls.back().progress, 0.08f * float(i), 1e-4);
  }
  frame();  // the fourteenth frame finds the end and updates nothing
  EXPECT_EQ(probe->calls.size(), 14u);
  EXPECT_TRUE(probe->isPlaying);
  frame();  // the fifteenth ends the run
  ASSERT_EQ(probe->calls.size(), 15u);
  // An exact 1, not a sum of steps: the end pose is applied outright, so the last step of 0.08
  // cannot leave the run short or past its end.
  EXPECT_EQ(probe->calls.back().progress, 1);
  EXPECT_FALSE(probe->isPlaying);
  EXPECT_EQ(ends, 1);
  engine.stepFrames(5);
  EXPECT_EQ(probe->calls.size(), 15u);
}

TEST_F(TweenTest, BackAndForthEndsAtTheStart) {
  auto* probe = GameObject::Create("Probe")->AddComponent<Probe>();
  probe->isBack = true;
  probe->Play();
  // The way up and the way down take under thirty frames together, so forty leave the run
  // finished.
  engine.stepFrames(40);
  EXPECT_FALSE(probe->isPlaying);
  std::vector<float> p;
  for (const auto& c : probe->calls) p.push_back(c.progress);
  // Up to just below the end, then down: the turn sets the time to 0.24 (0.96) a second time.
  size_t turn = 0;
  while (turn + 2 < p.size() && !(std::abs(p[turn] - 0.96f) < 1e-4 && std::abs(p[turn + 1] - 0.96f) < 1e-4)) ++turn;
  // The search gives up with turn + 2 equal to the size when no doubled 0.96 exists. This must
  // hold before p[turn + 2] is read.
  ASSERT_LT(turn + 2, p.size());
  EXPECT_EQ(turn, 13u);  // 0, 0, then 0.08 ... 0.96
  // With isBack the run turns round at 0.96, so no update shows the full end pose.
  EXPECT_LE(*std::max_element(p.begin(), p.end()), 0.96f + 1e-4);
  EXPECT_NEAR(p[turn + 2], 0.88f, 1e-4);
  EXPECT_EQ(p.back(), 0);
  EXPECT_GT(p[p.size() - 2], 0);  // time 0 ends the pass without an update; the end applies 0
}

// Stopping does not freeze a run where it is. It jumps to the pose the run would have ended in, 1
// normally and 0 with isBack, and calls the end actions once.
TEST_F(TweenTest, StopAndPlayRules) {
  auto* probe = GameObject::Create("Probe")->AddComponent<Probe>();
  int ends = 0, starts = 0;
  probe->end_Actions.push_back([&] { ++ends; });
  probe->start_Actions.push_back([&] { ++starts; });
  probe->Stop();  // idle: nothing
  EXPECT_EQ(ends, 0);
  EXPECT_TRUE(probe->calls.empty());

  probe->Play();
  probe->Play();  // a run is in progress: nothing more
  EXPECT_EQ(starts, 1);
  engine.stepFrames(3);
  probe->Stop();
  EXPECT_EQ(probe->calls.back().progress, 1);
  EXPECT_EQ(ends, 1);
  EXPECT_FALSE(probe->isPlaying);
  // Remembered to show that a stopped run makes no further updates when frames go on.
  const size_t n = probe->calls.size();
  engine.stepFrames(3);
  EXPECT_EQ(probe->calls.size(), n);

  probe->isBack = true;
  probe->Play();
  engine.stepFrames(3);
  probe->Stop();
  EXPECT_EQ(probe->calls.back().progress, 0);  // the start pose with isBack
  EXPECT_EQ(ends, 2);

  probe->gameObject().SetActive(false);
  probe->Play();
  EXPECT_FALSE(probe->isPlaying);
  // Play() on an inactive object is refused before the start actions run, so the count stays at
  // the two earlier runs.
  EXPECT_EQ(starts, 2);
}

TEST_F(TweenTest, LoopsUntilStopped) {
  auto* probe = GameObject::Create("Probe")->AddComponent<Probe>();
  probe->isLoop = true;
  probe->Play();
  engine.stepFrames(60);
  EXPECT_TRUE(probe->isPlaying);
  // Sixty frames hold four whole passes, 4 * 14 = 56, and the beginning of a fifth.
  EXPECT_EQ(probe->starts, 5);  // a new pass every fourteen frames
  probe->gameObject().SetActive(false);  // disabling ends the run
  EXPECT_FALSE(probe->isPlaying);
  EXPECT_EQ(probe->calls.back().progress, 1);
}

TEST_F(TweenTest, EnlargeGrowsToTheScaleItWasShownAt) {
  ui::Canvas::Create();
  uitest::ScopedPrefab prefab("Prefabs/Pop", [](GameObject& root) {
    ui::RectTransform::Of(root);
    // This scale is the target: the component records it in rectSize when the panel is shown and
    // grows from 0 back up to it.
    root.transform().setLocalScale({2, 2, 1});
    auto* grow = root.AddComponent<EasyAnimation_Enlarge>();
    grow->isAutoPlay = true;
    grow->easetype = EaseActionMethod::CubicEaseIn;
  });
  GameObject* panel = ui::Prefabs::Instantiate("Prefabs/Pop", uitest::FindPath("Canvas"));
  auto* grow = panel->GetComponent<EasyAnimation_Enlarge>();
  EXPECT_TRUE(grow->isPlaying);  // played when shown
  EXPECT_EQ(grow->rectSize, glm::vec3(2, 2, 1));
  EXPECT_EQ(panel->transform().localScale(), glm::vec3(0));
  engine.stepFrames(6);  // time 0.12: progress 0.48
  // 0.48 cubed is about 0.1106, so a target of 2 gives a scale of about 0.221.
  EXPECT_NEAR(panel->transform().localScale().x, 2 * 0.48f * 0.48f * 0.48f, 1e-4);
  engine.stepFrames(10);
  EXPECT_EQ(panel->transform().localScale(), glm::vec3(2, 2, 1));

  // Hidden: the recorded pose comes back; shown again: it plays again.
  panel->transform().setLocalScale({5, 5, 5});
  // The run is over by now and the scale of 5 was set from outside. Hiding the panel still puts
  // the recorded scale back, so the next showing does not take 5 as its target.
  panel->SetActive(false);
  EXPECT_EQ(panel->transform().localScale(), glm::vec3(2, 2, 1));
  panel->SetActive(true);
  EXPECT_TRUE(grow->isPlaying);
}

TEST_F(TweenTest, MoveGoesOnFromWhereItStopped) {
  GameObject* go = GameObject::Create("Mover");
  auto* move = go->AddComponent<EasyAnimation_Move>();
  // An offset from where the object stands when a run starts, not a place to go to: the first run
  // ends at 100 and the second, started there, at 200.
  move->vector_To = {100, 0, 0};
  move->Play();
  engine.stepFrames(6);  // progress 0.48
  go->SetActive(false);  // the run ends at its end pose, and the position is not restored
  EXPECT_NEAR(go->transform().localPosition().x, 100, 1e-3);
  go->SetActive(true);
  move->Play();
  engine.stepFrames(20);
  EXPECT_NEAR(go->transform().localPosition().x, 200, 1e-3);

  // Inverted, the run starts at the far end, 200 + 100 = 300, and comes back to where the object
  // stood.
  move->isInversion = true;
  move->Play();
  EXPECT_NEAR(go->transform().localPosition().x, 300, 1e-3);  // progress 0: the far end
  engine.stepFrames(20);
  EXPECT_NEAR(go->transform().localPosition().x, 200, 1e-3);
}

TEST_F(TweenTest, RotateZoomAndScaleKinds) {
  GameObject* spinner = GameObject::Create("Spinner");
  spinner->transform().setLocalEulerAngles({0, 0, 30});
  auto* rotate = spinner->AddComponent<EasyAnimation_Rotate>();
  // Added to the angle at the start: 30 + 90 gives the 120 checked below.
  rotate->incrementRotate = {0, 0, 90};
  rotate->Play();
  engine.stepFrames(20);
  EXPECT_NEAR(spinner->transform().localEulerAngles().z, 120, 1e-3);
  spinner->transform().setLocalPosition({9, 9, 9});
  // No frame is stepped after this call, so the recorded angle has to be back at once. The
  // position set just before shows that the rest of the transform is left alone.
  rotate->rPlay();  // only the rotation comes back
  EXPECT_NEAR(spinner->transform().localEulerAngles().z, 30, 1e-3);
  EXPECT_EQ(spinner->transform().localPosition(), glm::vec3(9, 9, 9));

  GameObject* box = ui::Widgets::Object(nullptr, "Box");
  auto* zoom = box->AddComponent<EasyAnimation_Zoom>();
  zoom->Play();
  engine.stepFrames(20);
  EXPECT_EQ(box->transform().localScale(), glm::vec3(0));

  GameObject* plain = GameObject::Create("Plain");  // no rectangle: enlarging does nothing
  auto* enlarge = plain->AddComponent<EasyAnimation_Enlarge>();
  enlarge->Play();
  engine.stepFrames(20);
  EXPECT_EQ(plain->transform().localScale(), glm::vec3(1));

  // Unlike the enlarging above, this one works on an object without a rectangle and takes both
  // scales from its own fields.
  auto* scale = plain->AddComponent<EasyAnimation_Enlarge_Object>();
  scale->fromScale = glm::vec3(1);
  scale->toScale = glm::vec3(3);
  scale->Play();
  engine.stepFrames(20);
  EXPECT_EQ(plain->transform().localScale(), glm::vec3(3));
}

}  // namespace
}  // namespace lumivale::EsayAnimation
