/*
 * Drives tweens on game objects by stepping an engine by hand and checks where the objects stand.
 * Each test except the last, which evaluates the curves directly, builds its objects after the
 * fixture's engine exists, starts tweens and steps time.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/engine.h"
#include "engine/game_object.h"
#include "engine/time.h"
#include "ui/tween.h"

namespace lumivale::ui {
namespace {

constexpr double kFrame = 1.0 / 60;

class TweenMoveTest : public ::testing::Test {
 protected:
  void run(double seconds) {
    // The 1e-9 slack absorbs rounding in the summed t, which could otherwise add a frame: run(0.5)
    // is meant to take 30 steps.
    for (double t = 0; t < seconds - 1e-9; t += kFrame) engine.step(kFrame);
  }
  engine::Engine engine;
};

TEST_F(TweenMoveTest, XAndYReachTheirTargetsTogetherEachWithItsEasingThenTheEndCallRunsOnce) {
  auto* go = engine::GameObject::Create("Icon");
  go->transform().setPosition({500, 300, 7});
  int ended = 0;
  Tween::MoveX(*go, 100, 1.5f)->setOnComplete([&] { ++ended; });
  Tween::MoveY(*go, 960, 1.5f)->setEase(Ease::InOutQuart);
  engine.step(0.375);  // a quarter of the way
  const glm::vec3 quarter = go->transform().position();
  // No ease was set on x, so it must move linearly: 500 - 100 = 400, while y has reached only 300
  // + 20.625.
  EXPECT_NEAR(quarter.x, 500 - 400 * 0.25f, 1e-3);
  // Quartic in-out: 8 t^4 of the way at a quarter.
  EXPECT_NEAR(quarter.y, 300 + 660 * 8 * 0.25f * 0.25f * 0.25f * 0.25f, 1e-3);
  EXPECT_EQ(quarter.z, 7);
  engine.step(0.375);
  EXPECT_NEAR(go->transform().position().y, 300 + 660 * 0.5f, 1e-3);
  EXPECT_EQ(ended, 0);
  // The steps 0.375 + 0.375 + 0.75 add up to exactly 1.5 in binary, so the end can be compared
  // without tolerance.
  engine.step(0.75);
  EXPECT_EQ(go->transform().position(), glm::vec3(100, 960, 7));
  EXPECT_EQ(ended, 1);
  run(0.5);
  EXPECT_EQ(ended, 1);
  EXPECT_EQ(go->GetComponent<Tween>(), nullptr);
}

TEST_F(TweenMoveTest, TheEndCallMayDestroyTheMovedObject) {
  auto* go = engine::GameObject::Create("Icon");
  engine::Ref<engine::GameObject> ref = go;
  Tween::MoveX(*go, 10, 0.2f)->setOnComplete([ref] {
    if (engine::GameObject* g = ref.get()) engine::GameObject::Destroy(g);
  });
  // This move still has 0.8 s to run when the x move's end call destroys their shared object.
  Tween::MoveY(*go, 10, 1.0f);
  run(0.5);
  EXPECT_EQ(ref.get(), nullptr);
}

TEST_F(TweenMoveTest, LocalMovesFollowTheParentAndAZeroTimeEndsAtTheFirstFrame) {
  auto* parent = engine::GameObject::Create("Parent");
  parent->transform().setPosition({100, 0, 0});
  auto* child = engine::GameObject::Create("Child", parent);
  Tween::MoveLocalX(*child, 5, 0)->setOnComplete([] {});
  engine.step(kFrame);
  EXPECT_EQ(child->transform().localPosition().x, 5);
  EXPECT_EQ(child->transform().position().x, 105);
}

TEST_F(TweenMoveTest, TheCurvesStartAndEndWhereTheyShould) {
  for (Ease e : {Ease::Linear, Ease::InOutQuart}) {
    EXPECT_EQ(Tween::Evaluate(e, 0), 0);
    EXPECT_EQ(Tween::Evaluate(e, 1), 1);
    EXPECT_NEAR(Tween::Evaluate(e, 0.5f), 0.5f, 1e-6);
    EXPECT_EQ(Tween::Evaluate(e, -1), 0);
    EXPECT_EQ(Tween::Evaluate(e, 2), 1);
  }
  // The second half mirrors the first: 0.25^4 is about 0.0039063, giving 0.96875.
  EXPECT_NEAR(Tween::Evaluate(Ease::InOutQuart, 0.75f), 1 - 8 * 0.0039063f, 1e-5);
}

}  // namespace
}  // namespace lumivale::ui
