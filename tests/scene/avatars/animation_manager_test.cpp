/*
 * Drives an avatar's animation manager with a small controller and checks which clips play, at
 * what weight and speed, and which state follows. Each frame the controller hands its state to
 * EvaluateState and stores the state that comes back, while the manager remembers a selection and
 * plays it. State and selection are separate, so the state can already be Idle while the selection
 * still names the clip that led there. The later tests check the transition tables without a
 * scene, then the loading of records from JSON and the copying of an avatar.
 */
#include "scene/avatars/animation_manager.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/component_registry.h"
#include "engine/engine.h"

namespace lumivale {
namespace {

using engine::GameObject;
using S = ControlAnimationState;

// The part of an avatar controller that drives the animation: its state, evaluated once a frame.
struct Controller : engine::Behaviour {
  S ctrlAnimState = S::Idle;
  engine::Ref<AnimationManager> animationManager;
  int seatTargetsDropped = 0;
  int agentStops = 0;
  std::vector<S> history;
  // The returned state is written back, so the next frame starts from it. The history gets only
  // the state after evaluation, so one that is passed through inside a single call never shows up
  // there.
  void Update() override {
    if (!animationManager) return;
    const auto result = animationManager->EvaluateState(ctrlAnimState);
    ctrlAnimState = result.state;
    seatTargetsDropped += result.dropSeatTargets;
    agentStops += result.stopAgent;
    history.push_back(ctrlAnimState);
  }
  // Takes only the new state from the table and ignores cancelWalk, which the table test checks.
  void WalkStarts() { ctrlAnimState = StateAtWalkStart(ctrlAnimState).state; }
};

std::shared_ptr<const engine::AnimationClip> clip(const std::string& name, float length, engine::WrapMode mode) {
  return std::make_shared<const engine::AnimationClip>(engine::AnimationClip{name, length, mode});
}

class AnimationManagerTest : public ::testing::Test {
 protected:
  // Clips go onto the component before the records, because the records fetch them with GetClip.
  // Automatic play is off so that what plays comes from the manager. Run, fly, flip, sit_chair and
  // thomas get no record here, and several tests depend on that.
  void SetUp() override {
    avatar = GameObject::Create("hero");
    anim = avatar->AddComponent<engine::Animation>();
    anim->playAutomatically = false;
    using W = engine::WrapMode;
    for (auto [name, length, mode] : std::vector<std::tuple<std::string, float, W>>{{"boy_change_idle", 2, W::Loop},
                                                                                   {"boy_walk", 1, W::Loop},
                                                                                   {"boy_handstand_prepare", 1, W::Once},
                                                                                   {"boy_handstand", 1.5f, W::Loop},
                                                                                   {"boy_handstand_up", 0.5f, W::Once},
                                                                                   {"boy_pickup", 1, W::Once},
                                                                                   {"boy_sit_chair_up", 1, W::Once}})
      anim->AddClip(clip(name, length, mode), name);
    manager = avatar->AddComponent<AnimationManager>();
    // The tests tell the two record kinds apart by how they play: an AnimationType01 clip is
    // cross-faded in, an AnimationType02 clip starts at full weight and can have its speed tuned.
    manager->change_idle = AnimationManager::AnimationType01{anim->GetClip("boy_change_idle")};
    manager->walk = AnimationManager::AnimationType02{anim->GetClip("boy_walk")};
    manager->handsstand_prepare = AnimationManager::AnimationType02{anim->GetClip("boy_handstand_prepare")};
    manager->handstand = AnimationManager::AnimationType01{anim->GetClip("boy_handstand")};
    manager->handsstand_up = AnimationManager::AnimationType02{anim->GetClip("boy_handstand_up")};
    manager->pickup = AnimationManager::AnimationType02{anim->GetClip("boy_pickup")};
    controller = avatar->AddComponent<Controller>();
    controller->animationManager = manager;
  }
  // A frame lasts 0.05 s, so 20 frames play one second of a clip at speed 1.
  void frames(int n) { engine.stepFrames(n, 0.05); }
  float weight(const char* name) { return (*anim)[name]->weight; }

  // As a member the engine exists before SetUp creates the avatar. The raw pointers below are
  // plain handles that the fixture never frees.
  engine::Engine engine;
  GameObject* avatar = nullptr;
  engine::Animation* anim = nullptr;
  AnimationManager* manager = nullptr;
  Controller* controller = nullptr;
};

TEST_F(AnimationManagerTest, AHandstandPostureGoesStraightToItsLoopWhichIsCrossFadedIn) {
  frames(2);  // idle: cross-faded in
  EXPECT_TRUE(anim->IsPlaying("boy_change_idle"));
  ASSERT_EQ(PostureState("yc6"), S::handstand_prepare);
  controller->ctrlAnimState = *PostureState("yc6");
  controller->history.clear();
  frames(1);
  // The prepare clip had not started when it was tested, so the loop follows at once.
  EXPECT_EQ(controller->history, (std::vector<S>{S::handstand}));
  EXPECT_EQ(manager->animationState, &AnimationManager::Handstand);
  // The manager played the new selection after the controller, in the same frame.
  EXPECT_TRUE(anim->IsPlaying("boy_handstand"));
  EXPECT_FALSE(anim->IsPlaying("boy_handstand_prepare"));
  // The cross-fade takes 0.3 s, so one frame of 0.05 s brings the weight to about 0.167.
  EXPECT_NEAR(weight("boy_handstand"), 0.05f / 0.3f, 1e-4);
  EXPECT_TRUE(anim->IsPlaying("boy_change_idle"));  // fading out
  // Seven frames make 0.35 s, just past the fade, so the loop has full weight and idle has dropped
  // out.
  frames(6);
  EXPECT_NEAR(weight("boy_handstand"), 1, 1e-4);
  EXPECT_FALSE(anim->IsPlaying("boy_change_idle"));
  // Two seconds is longer than the 1.5 s clip, so the state has outlived a full round of the loop.
  frames(40);  // the loop holds its state
  EXPECT_EQ(controller->ctrlAnimState, S::handstand);
  EXPECT_TRUE(anim->IsPlaying("boy_handstand"));
}

TEST_F(AnimationManagerTest, WalkingAwayFromAHandstand) {
  controller->ctrlAnimState = S::handstand;
  frames(10);
  // The first walk start only leads out of the handstand. It takes an evaluation to reach Idle,
  // and a second walk start from there to reach Walk.
  controller->WalkStarts();
  EXPECT_EQ(controller->ctrlAnimState, S::handsstand_up);
  controller->history.clear();
  frames(1);
  EXPECT_EQ(controller->history, (std::vector<S>{S::Idle}));
  EXPECT_EQ(manager->animationState, &AnimationManager::HandsstandUp);  // Idle ends the pass
  controller->WalkStarts();
  EXPECT_EQ(controller->ctrlAnimState, S::Walk);
  frames(2);
  EXPECT_TRUE(anim->IsPlaying("boy_walk"));
  // After two frames a cross-fade would have reached only 0.1 / 0.3, about 0.33.
  EXPECT_FLOAT_EQ(weight("boy_walk"), 1);  // played without blending
  EXPECT_FALSE(anim->IsPlaying("boy_handstand"));
}

TEST_F(AnimationManagerTest, AClipPlayedBeforeTheStateHoldsItUntilItsEnd) {
  // The clip has to be playing before the state is first evaluated. Otherwise pickup would count
  // as ended and fall to Idle in the first frame, as handsstand_up does above.
  manager->Pickup();
  controller->ctrlAnimState = S::pickup;
  frames(19);  // 0.95 s of a 1 s clip
  EXPECT_EQ(controller->ctrlAnimState, S::pickup);
  frames(3);
  EXPECT_EQ(controller->ctrlAnimState, S::Idle);
  EXPECT_EQ(controller->seatTargetsDropped, 0);
}

TEST_F(AnimationManagerTest, RunFallsBackToWalkAndItsStateToIdle) {
  controller->ctrlAnimState = S::run;
  frames(1);
  EXPECT_EQ(controller->ctrlAnimState, S::Idle);
  EXPECT_EQ(controller->agentStops, 1);
  EXPECT_EQ(controller->seatTargetsDropped, 1);
  EXPECT_EQ(manager->animationState, &AnimationManager::Run);  // the missing clip ends the pass
  // The joystick sets run again each frame: the walk clip plays meanwhile.
  controller->ctrlAnimState = S::run;
  manager->Run();
  EXPECT_TRUE(anim->IsPlaying("boy_walk"));
  // The walk clip is playing, yet the state still drops to Idle: the fallback clip does not hold
  // the run state.
  frames(1);
  EXPECT_EQ(controller->ctrlAnimState, S::Idle);

  // With a run record, run holds while its clip plays and ends in Idle.
  anim->AddClip(clip("boy_run", 0.5f, engine::WrapMode::Once), "boy_run");
  manager->run = AnimationManager::AnimationType02{anim->GetClip("boy_run"), 2, false};
  manager->Run();
  controller->ctrlAnimState = S::run;
  // At speed 2 the 0.5 s clip lasts 0.25 s, or five frames. Two frames leave it running, and the
  // four after that take it past its end.
  frames(2);
  EXPECT_EQ(controller->ctrlAnimState, S::run);
  EXPECT_FLOAT_EQ((*anim)["boy_run"]->speed, 2);
  frames(4);
  EXPECT_EQ(controller->ctrlAnimState, S::Idle);
}

TEST_F(AnimationManagerTest, MissingRecordsAndClipsAreSkippedQuietly) {
  // Sit without a sit_chair record: Idle, seat targets dropped.
  controller->ctrlAnimState = S::Sit;
  frames(1);
  EXPECT_EQ(controller->ctrlAnimState, S::Idle);
  EXPECT_EQ(controller->seatTargetsDropped, 1);
  // A record whose clip the animation component lacks plays nothing and logs nothing.
  manager->fly = AnimationManager::AnimationType02{clip("boy_fly", 1, engine::WrapMode::Loop)};
  manager->Fly();
  manager->Flip();  // no record at all
  EXPECT_FALSE(anim->IsPlaying("boy_fly"));
  // States that select nothing keep the previous selection.
  manager->animationState = &AnimationManager::Walk;
  controller->ctrlAnimState = S::dance;
  frames(1);
  EXPECT_EQ(manager->animationState, &AnimationManager::Walk);
  EXPECT_EQ(controller->ctrlAnimState, S::dance);
  // A disabled manager plays nothing new.
  anim->Stop();
  // The Stop before this matters: a walk clip still looping from the earlier frame would make the
  // final check fail whatever the manager did.
  manager->setEnabled(false);
  frames(2);
  EXPECT_FALSE(anim->isPlaying());
}

TEST_F(AnimationManagerTest, SpeedsOfTheTwoKinds) {
  anim->AddClip(clip("boy_thomas", 1, engine::WrapMode::Loop), "boy_thomas");
  manager->thomas = AnimationManager::AnimationType02{anim->GetClip("boy_thomas"), 0.75f, true};
  manager->Thomas();
  EXPECT_FLOAT_EQ((*anim)["boy_thomas"]->speed, 0.5f);
  // The record is changed in place and played again, which shows that the speed is worked out at
  // each play. With tuning 0.75 gives 0.5, without it 0.75 is used as it stands.
  manager->thomas->speedTuning = false;
  manager->Thomas();
  EXPECT_FLOAT_EQ((*anim)["boy_thomas"]->speed, 0.75f);
  manager->change_idle->speedAnimation = 0.4f;
  manager->Idle();
  EXPECT_FLOAT_EQ((*anim)["boy_change_idle"]->speed, 0.4f);
  EXPECT_TRUE((*anim)["boy_change_idle"]->fading());
}

TEST(ControlAnimationStateTable, PostureCodesAndTransitions) {
  // Some codes enter through a prepare state, such as yc6 at 6, which moves on to 7. From yc9 to
  // yc22 the numbers run from 27 to 40 without a gap, and pingtang shares 27 with yc9.
  const std::vector<std::pair<std::string, int>> postures = {
      {"yc1", 12}, {"yc2", 15}, {"yc3", 23}, {"yc4", 9},  {"yc5", 18},  {"yc6", 6},       {"yc7", 21}, {"yc8", 22},
      {"yc9", 27}, {"pingtang", 27}, {"yc10", 28}, {"yc11", 29}, {"yc12", 30}, {"yc13", 31}, {"yc14", 32},
      {"yc15", 33}, {"yc16", 34}, {"yc17", 35}, {"yc18", 36}, {"yc19", 37}, {"yc20", 38}, {"yc21", 39}, {"yc22", 40}};
  for (const auto& [code, state] : postures) {
    ASSERT_TRUE(PostureState(code)) << code;
    EXPECT_EQ(static_cast<int>(*PostureState(code)), state) << code;
  }
  EXPECT_FALSE(PostureState("sit"));
  // A sit posture is recognised by its own check and has no entry in the posture table, so callers
  // must ask both.
  EXPECT_TRUE(IsSitPosture("sit"));
  EXPECT_FALSE(PostureState("yc23"));
  EXPECT_FALSE(PostureState(""));

  // Clip ends: prepares to loops, finishes and one-shots to Idle, standing up to Walk.
  const std::vector<std::pair<int, int>> ends = {{2, 3},   {4, 1},   {6, 7},   {8, 0},   {9, 11},
                                                 {10, 0},  {12, 14}, {13, 0},  {15, 17}, {16, 0},
                                                 {18, 20}, {19, 0},  {24, 0},  {25, 0}};
  int withEnd = 0;
  for (int s = 0; s < kControlAnimationStateCount; ++s)
    if (auto to = StateAtClipEnd(static_cast<S>(s))) {
      ++withEnd;
      EXPECT_NE(std::find(ends.begin(), ends.end(), std::make_pair(s, static_cast<int>(*to))), ends.end()) << s;
    }
  // The loop proves that each transition found is listed. As the listed start states are all
  // different, the count of 14 also proves that none is missing.
  EXPECT_EQ(withEnd, 14);

  // Walk starts.
  const std::vector<std::tuple<int, int, bool>> walks = {
      {0, 1, false},  {1, 1, false},  {2, 2, false},  {3, 4, false},  {5, 5, false},  {7, 8, false},
      {11, 10, false}, {14, 13, false}, {17, 16, false}, {20, 19, false}, {21, 0, true}, {22, 0, true},
      {23, 23, false}, {24, 1, false}, {25, 25, false}, {26, 1, false}, {27, 1, false}, {31, 31, false},
      {32, 1, false}, {33, 1, false}, {40, 1, false}, {6, 6, false},  {9, 9, false}};
  for (const auto& [from, to, cancel] : walks) {
    const auto change = StateAtWalkStart(static_cast<S>(from));
    EXPECT_EQ(static_cast<int>(change.state), to) << from;
    EXPECT_EQ(change.cancelWalk, cancel) << from;
  }
  // The highest state is 40, so 41 and -1 are the nearest values outside the range, and both give
  // an empty result.
  EXPECT_EQ(ControlAnimationStateFromInt(41), std::nullopt);
  EXPECT_EQ(ControlAnimationStateFromInt(-1), std::nullopt);
  EXPECT_EQ(ControlAnimationStateName(S::handsstand_up), "handsstand_up");
  EXPECT_EQ(ControlAnimationStateName(S::yc22), "yc22");
}

TEST(AnimationManagerScene, RecordsComeFromTheBaseModel) {
  engine::Engine engine;
  // The factory must be registered before Create can build the component by this name.
  engine::ComponentRegistry::Register("AnimationManager", &AnimationManager::FromScene);
  GameObject* base = GameObject::Create("boy");
  auto* anim = dynamic_cast<engine::Animation*>(engine::ComponentRegistry::Create(
      "Animation", *base, nlohmann::json::parse(R"({"clips":[{"name":"boy_walk","length":1,"wrapMode":"Loop"}]})")));
  ASSERT_NE(anim, nullptr);
  auto* manager = dynamic_cast<AnimationManager*>(engine::ComponentRegistry::Create(
      "AnimationManager", *base,
      nlohmann::json::parse(R"({"walk":{"animation":"boy_walk","speedAnimation":0.75,"speedTuning":true},
                                "change_idle":{"animation":"boy_idle"},"bogus":{"animation":"x"}})")));
  ASSERT_NE(manager, nullptr);
  ASSERT_TRUE(manager->walk);
  EXPECT_EQ(manager->walk->animation, anim->GetClip("boy_walk"));
  EXPECT_TRUE(manager->walk->speedTuning);
  ASSERT_TRUE(manager->change_idle);
  // The base has no boy_idle clip, yet the record is kept and its clip carries the name from the
  // JSON. The unknown bogus key does not stop the manager from being created.
  EXPECT_EQ(manager->change_idle->animation->name, "boy_idle");
  EXPECT_FALSE(manager->run);
  manager->Walk();
  EXPECT_FLOAT_EQ((*anim)["boy_walk"]->speed, 0.5f);

  // Copies of the base keep their records and play on themselves.
  manager->animationState = &AnimationManager::Walk;
  // The selection is set on the base before copying, so the copy can play walk without being told
  // to.
  auto* copy = GameObject::Instantiate(*base)->GetComponent<AnimationManager>();
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->walk->animation, manager->walk->animation);
  auto* copyClips = copy->gameObject().GetComponent<engine::Animation>();
  // Stopping the copy first means that a walk clip playing after the step was started by the
  // copy's own manager.
  copyClips->Stop();
  engine.stepFrames(1);
  EXPECT_TRUE(copyClips->IsPlaying("boy_walk"));
}

}  // namespace
}  // namespace lumivale
