/*
 * Steps animators by hand and checks which state they are in, first on a ready-made open and close
 * pair, then on a controller built state by state. An engine is made before the animator in both
 * tests, and time passes only through its step and advance calls. Parameters set between steps
 * choose the transitions, and a behaviour on one state writes its entry and exit to a log the test
 * owns.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/engine.h"
#include "ui/animator.h"

namespace lumivale::ui {
namespace {

// Borrows the log, so the vector has to live as long as states can still call back. Hiding the
// object from inside the exit callback is deliberate, as it switches the animator's own object off
// in the middle of a transition.
struct ExitRecorder : StateMachineBehaviour {
  std::vector<std::string>* log;
  explicit ExitRecorder(std::vector<std::string>* l) : log(l) {}
  void OnStateEnter(Animator&, const AnimatorStateInfo& s) override { log->push_back("enter " + s.name); }
  void OnStateExit(Animator& a, const AnimatorStateInfo& s) override {
    log->push_back("exit " + s.name);
    a.gameObject().SetActive(false);  // as a self-hiding panel does
  }
};

TEST(AnimatorTest, OpenAndCloseStatesOfAPopup) {
  engine::Engine engine;
  auto* animator = engine::GameObject::Create("Panel")->AddComponent<Animator>();
  EXPECT_FALSE(animator->hasState());
  animator->setController(AnimatorController::OpenClose(0.25f, 0.5f));
  EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(0).IsName("Open"));
  // Half of the 0.25 second Open state: 0.125 / 0.25 = 0.5.
  engine.advance(0.125);
  EXPECT_NEAR(animator->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.5, 0.05);
  // Play takes effect without a step, so the new state is read at time 0.
  animator->Play("Close");
  const auto info = animator->GetCurrentAnimatorStateInfo(0);
  EXPECT_TRUE(info.IsName("Close"));
  EXPECT_FLOAT_EQ(info.length, 0.5f);
  EXPECT_FLOAT_EQ(info.normalizedTime, 0);
  // An unknown state name leaves the current state alone.
  animator->Play("Nope");
  EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(0).IsName("Close"));
}

TEST(AnimatorTest, TransitionsOnParametersAndExitTimes) {
  engine::Engine engine;
  std::vector<std::string> log;
  AnimatorController c;
  c.AddState("Idle", 1, true);
  c.AddState("ComeIn", 0.5f);
  c.AddState("Shown", 1, true);
  c.AddState("GoOut", 0.5f).behaviours.push_back(std::make_shared<ExitRecorder>(&log));
  c.AddParameter("ComeIn", AnimatorParameter::Type::Trigger);
  c.AddParameter("GoOut", AnimatorParameter::Type::Trigger);
  c.AddParameter("level", AnimatorParameter::Type::Int);
  c.AddParameter("big", AnimatorParameter::Type::Bool);
  c.AddTransition("Idle", "ComeIn").conditions.push_back({"ComeIn", AnimatorCondition::Mode::If, 0});
  auto& settle = c.AddTransition("ComeIn", "Shown");
  // With no condition, the end of the 0.5 second state is what lets it go: still ComeIn after 0.4,
  // Shown after a further 0.15.
  settle.hasExitTime = true;
  c.AddTransition("", "GoOut").conditions.push_back({"GoOut", AnimatorCondition::Mode::If, 0});
  auto& level = c.AddTransition("Shown", "Idle");
  level.conditions.push_back({"level", AnimatorCondition::Mode::Greater, 2});
  level.conditions.push_back({"big", AnimatorCondition::Mode::If, 0});
  auto& out = c.AddTransition("GoOut", "Idle");
  out.hasExitTime = true;

  auto* animator = engine::GameObject::Create("UpperLeft")->AddComponent<Animator>();
  animator->setController(c);
  const auto state = [&] { return animator->GetCurrentAnimatorStateInfo(0).name; };
  engine.step(1.0 / 60);
  EXPECT_EQ(state(), "Idle");
  animator->SetTrigger("ComeIn");
  engine.step(1.0 / 60);
  EXPECT_EQ(state(), "ComeIn");
  EXPECT_FALSE(animator->GetBool("ComeIn"));  // used up
  engine.advance(0.4);
  EXPECT_EQ(state(), "ComeIn");
  engine.advance(0.15);
  EXPECT_EQ(state(), "Shown");

  // 3 is greater than 2, but "big" is still false.
  animator->SetInteger("level", 3);
  engine.step(1.0 / 60);
  EXPECT_EQ(state(), "Shown");  // both conditions must hold
  animator->SetBool("big", true);
  engine.step(1.0 / 60);
  EXPECT_EQ(state(), "Idle");

  animator->SetTrigger("GoOut");
  engine.step(1.0 / 60);
  EXPECT_EQ(state(), "GoOut");
  EXPECT_EQ(log, (std::vector<std::string>{"enter GoOut"}));
  // Comparing the whole log also shows that hiding the object adds no second exit.
  engine.advance(0.6);
  EXPECT_EQ(log, (std::vector<std::string>{"enter GoOut", "exit GoOut"}));
  EXPECT_FALSE(animator->gameObject().activeSelf());
}

}  // namespace
}  // namespace lumivale::ui
