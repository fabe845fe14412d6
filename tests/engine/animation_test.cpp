/*
 * Checks two sides of the animation component: which clips play and how far they have run, and
 * what pose they give to bones. The first fixture uses clips without channels, plays them by name,
 * steps the engine in 0.1 s frames and then reads state, time and weight. The second builds a
 * small bone tree and calls Sample() before reading transforms. Clips are shared and const, while
 * layer, speed, weight and time belong to the playback state reached through operator[].
 */
#include "engine/animation.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/component_registry.h"
#include "engine/engine.h"

namespace lumivale::engine {
namespace {

std::shared_ptr<const AnimationClip> clip(std::string name, float length, WrapMode mode = WrapMode::Once) {
  return std::make_shared<const AnimationClip>(AnimationClip{std::move(name), length, mode});
}

class AnimationTest : public ::testing::Test {
 protected:
  // Frames of 0.1 s keep the sums exact enough for EXPECT_FLOAT_EQ-level checks.
  void frames(int n) { engine.stepFrames(n, 0.1); }
  // Members are constructed in declaration order and destroyed in reverse, so the engine must stay
  // first for it to exist while the object and its component are created.
  Engine engine;
  GameObject* go = GameObject::Create("avatar");
  Animation* anim = go->AddComponent<Animation>();
};

TEST_F(AnimationTest, ClipsByNameAndReplacement) {
  anim->AddClip(clip("walk", 1), "walk");
  anim->AddClip(clip("walk", 1), "run");  // one clip under a second name
  EXPECT_EQ(anim->GetClipCount(), 2);
  ASSERT_NE(anim->GetClip("run"), nullptr);
  EXPECT_EQ(anim->GetClip("run")->name, "walk");
  EXPECT_EQ(anim->GetClip("jump"), nullptr);
  EXPECT_EQ((*anim)["jump"], nullptr);
  EXPECT_FALSE(anim->Play("jump"));
  EXPECT_FALSE(anim->isPlaying());

  anim->Play("walk");
  frames(3);
  anim->AddClip(clip("walk2", 4), "walk");  // replacing starts the state over
  EXPECT_FLOAT_EQ(anim->GetClip("walk")->length, 4);
  // "walk" was 0.3 s in; the new clip comes with a fresh state that has to be played again.
  EXPECT_FALSE(anim->IsPlaying("walk"));
  anim->RemoveClip("run");
  EXPECT_EQ(anim->GetClip("run"), nullptr);
}

TEST_F(AnimationTest, OnceClipStopsAtItsEndOnGameTime) {
  anim->AddClip(clip("prepare", 0.5f), "prepare");
  ASSERT_TRUE(anim->Play("prepare"));
  EXPECT_TRUE(anim->IsPlaying("prepare"));
  EXPECT_FLOAT_EQ((*anim)["prepare"]->weight, 1);
  frames(4);
  EXPECT_TRUE(anim->IsPlaying("prepare"));
  EXPECT_NEAR((*anim)["prepare"]->normalizedTime(), 0.8, 1e-5);
  // Requesting it again while it plays does not rewind it.
  anim->Play("prepare");
  // The fifth frame reaches 0.5 s and ends the clip; had the second Play rewound it, it would
  // stand at 0.1 s and still be playing.
  frames(1);
  EXPECT_FALSE(anim->IsPlaying("prepare"));
  EXPECT_FLOAT_EQ((*anim)["prepare"]->time, 0);

  // Speed scales the played time; the time scale of the game applies too.
  anim->Play("prepare");
  (*anim)["prepare"]->speed = 0.5f;
  // At half speed nine frames play 0.45 s, just short of 0.5 s, and the tenth completes it.
  frames(9);
  EXPECT_TRUE(anim->IsPlaying("prepare"));
  frames(1);
  EXPECT_FALSE(anim->IsPlaying("prepare"));
  engine.setTimeScale(0);
  anim->Play("prepare");
  frames(20);
  EXPECT_TRUE(anim->IsPlaying("prepare"));
}

TEST_F(AnimationTest, LoopAndClampKeepPlayingWithGrowingNormalisedTime) {
  anim->AddClip(clip("loop", 1, WrapMode::Loop), "loop");
  anim->AddClip(clip("hold", 1, WrapMode::ClampForever), "hold");
  (*anim)["hold"]->layer = 1;
  anim->Play("loop");
  // On the same layer this would stop "loop", so "hold" was moved to layer 1 first.
  anim->Play("hold");
  frames(15);
  EXPECT_TRUE(anim->IsPlaying("loop"));
  EXPECT_TRUE(anim->IsPlaying("hold"));
  // The state's time is neither wrapped nor clamped: 1.5 s over a length of 1 s reads 1.5 in both
  // modes.
  EXPECT_NEAR((*anim)["loop"]->normalizedTime(), 1.5, 1e-4);
  EXPECT_NEAR((*anim)["hold"]->normalizedTime(), 1.5, 1e-4);
}

TEST_F(AnimationTest, PlayStopsTheLayerOnlyUnlessStopAll) {
  for (const char* n : {"a", "b", "c"}) anim->AddClip(clip(n, 10, WrapMode::Loop), n);
  (*anim)["c"]->layer = 2;
  anim->Play("a");
  anim->Play("c");
  anim->Play("b");
  EXPECT_FALSE(anim->IsPlaying("a"));
  EXPECT_TRUE(anim->IsPlaying("b"));
  EXPECT_TRUE(anim->IsPlaying("c"));
  anim->Play("a", PlayMode::StopAll);
  EXPECT_TRUE(anim->IsPlaying("a"));
  EXPECT_FALSE(anim->IsPlaying("b"));
  EXPECT_FALSE(anim->IsPlaying("c"));
  anim->Stop();
  EXPECT_FALSE(anim->isPlaying());
}

TEST_F(AnimationTest, CrossFadeBlendsOverItsTimeThenStopsTheOthersOfTheLayer) {
  for (const char* n : {"idle", "walk", "wave"}) anim->AddClip(clip(n, 10, WrapMode::Loop), n);
  (*anim)["wave"]->layer = 1;
  anim->Play("idle");
  anim->Play("wave");
  anim->CrossFade("walk", 0.4f);
  EXPECT_TRUE(anim->IsPlaying("walk"));
  EXPECT_FLOAT_EQ((*anim)["walk"]->weight, 0);
  frames(2);
  // Two frames are 0.2 s of the 0.4 s fade, so "walk" has risen to 0.5 and "idle" has fallen from
  // 1 to 0.5.
  EXPECT_NEAR((*anim)["walk"]->weight, 0.5, 1e-5);
  EXPECT_NEAR((*anim)["idle"]->weight, 0.5, 1e-5);
  EXPECT_TRUE(anim->IsPlaying("idle"));
  // Asking again each frame neither restarts the fade nor rewinds the clip.
  anim->CrossFade("walk", 0.4f);
  frames(2);
  EXPECT_FLOAT_EQ((*anim)["walk"]->weight, 1);
  EXPECT_FALSE((*anim)["walk"]->fading());
  // The 0.4 s count from the first CrossFade; a rewind at the second would leave 0.2 s.
  EXPECT_NEAR((*anim)["walk"]->time, 0.4, 1e-5);
  EXPECT_FALSE(anim->IsPlaying("idle"));
  EXPECT_TRUE(anim->IsPlaying("wave"));  // another layer
  EXPECT_FLOAT_EQ((*anim)["wave"]->weight, 1);

  // A fade of no length is a plain play.
  anim->CrossFade("idle", 0);
  EXPECT_FLOAT_EQ((*anim)["idle"]->weight, 1);
  EXPECT_FALSE(anim->IsPlaying("walk"));
}

TEST_F(AnimationTest, DisabledOrInactiveComponentHoldsItsClips) {
  anim->AddClip(clip("a", 1), "a");
  anim->Play("a");
  anim->setEnabled(false);
  // 2 s pass against a clip of 1 s, so it would have ended if a disabled component still advanced.
  frames(20);
  EXPECT_TRUE(anim->IsPlaying("a"));
  anim->setEnabled(true);
  go->SetActive(false);
  frames(20);
  EXPECT_TRUE(anim->IsPlaying("a"));
  go->SetActive(true);
  frames(10);
  EXPECT_FALSE(anim->IsPlaying("a"));
  GameObject::Destroy(go);
  frames(1);  // a destroyed component leaves the frame's list
}

TEST_F(AnimationTest, SceneFilesNameItWithItsClips) {
  ASSERT_TRUE(ComponentRegistry::Has("Animation"));
  auto* other = GameObject::Create("base");
  auto params = nlohmann::json::parse(
      R"({"clips":[{"name":"idle","length":2,"wrapMode":"Loop"},{"name":"jump","length":0.5}],"clip":"idle"})");
  auto* a = dynamic_cast<Animation*>(ComponentRegistry::Create("Animation", *other, params));
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->GetClipCount(), 2);
  EXPECT_EQ((*a)["idle"]->wrapMode, WrapMode::Loop);
  EXPECT_EQ((*a)["jump"]->wrapMode, WrapMode::Default);
  frames(1);  // plays its default clip automatically when it starts
  EXPECT_TRUE(a->IsPlaying("idle"));
  EXPECT_FALSE(a->IsPlaying("jump"));
}

}  // namespace
}  // namespace lumivale::engine

namespace lumivale::engine {
namespace {

// A clip turning the bone "Arm" from its rest to 90 degrees about z over a second, and moving "Hip".
std::shared_ptr<const AnimationClip> raise(const char* name, float degrees, WrapMode mode = WrapMode::Loop) {
  auto c = std::make_shared<AnimationClip>();
  c->name = name;
  c->length = 1;
  c->wrapMode = mode;
  // A channel holds the bone name, the key times, one rotation per key and the positions; the
  // empty last list means that the clip does not move the arm.
  c->channels.push_back({"Arm", {0, 1}, {glm::quat(1, 0, 0, 0), glm::angleAxis(glm::radians(degrees), glm::vec3(0, 0, 1))}, {}});
  c->channels.push_back({"Hip", {0, 1}, {glm::quat(1, 0, 0, 0), glm::quat(1, 0, 0, 0)}, {{0, 1, 0}, {0, 0.5f, 0}}});
  return c;
}

// For a turn by t about z, w is cos(t/2) and z is sin(t/2), so twice their atan2 gives t back. At
// 90 degrees both are 0.707, atan2 is 45 and the result 90. It holds only for turns about z alone.
float zDegrees(const Transform& t) { return glm::degrees(2 * std::atan2(t.localRotation().z, t.localRotation().w)); }

class PoseTest : public ::testing::Test {
 protected:
  void SetUp() override {
    hip->SetParent(avatar);
    arm->SetParent(hip);
    arm->transform().setLocalPosition({0.2f, 0, 0});
  }
  Engine engine;
  GameObject* avatar = GameObject::Create("avatar");
  GameObject* hip = GameObject::Create("Hip");
  GameObject* arm = GameObject::Create("Arm");
  Animation* anim = avatar->AddComponent<Animation>();
};

TEST_F(PoseTest, APlayingClipPosesTheBonesByNameBetweenItsKeysAndByItsWrapMode) {
  anim->AddClip(raise("raise", 90), "raise");
  anim->Play("raise");
  engine.stepFrames(5, 0.1);  // half way
  anim->Sample();
  EXPECT_NEAR(zDegrees(arm->transform()), 45, 0.5);
  EXPECT_NEAR(hip->transform().localPosition().y, 0.75f, 1e-3);
  EXPECT_EQ(arm->transform().localPosition(), glm::vec3(0.2f, 0, 0)) << "a channel without positions leaves the place";
  engine.stepFrames(7, 0.1);  // 1.2 s: a loop is 0.2 s into its second pass
  anim->Sample();
  EXPECT_NEAR(zDegrees(arm->transform()), 18, 0.5);
  // Stopped, the bones go back to where they stood when first posed.
  anim->Stop();
  anim->Sample();
  EXPECT_NEAR(zDegrees(arm->transform()), 0, 1e-3);
  // Back to the hip's own 0, not to the clip's first key at y = 1.
  EXPECT_NEAR(hip->transform().localPosition().y, 0, 1e-6);
}

TEST_F(PoseTest, WeightsBlendWithinALayerAndAHigherLayerTakesTheBonesItNames) {
  anim->AddClip(raise("low", 40, WrapMode::ClampForever), "low");
  anim->AddClip(raise("high", 80, WrapMode::ClampForever), "high");
  anim->Play("low");
  anim->Play("high");  // the same layer: stops "low"
  // 1.2 s runs past the last key, where ClampForever holds the pose, so the expected values are
  // those of the final keys.
  engine.stepFrames(12, 0.1);
  anim->Sample();
  EXPECT_NEAR(zDegrees(arm->transform()), 80, 0.5);

  // On layer 1 at half weight over "low" at full: half of each.
  (*anim)["high"]->layer = 1;
  // "high" is still playing but now on another layer, so playing "low" on layer 0 does not stop
  // it.
  anim->Play("low");
  (*anim)["high"]->weight = 0.5f;
  engine.stepFrames(12, 0.1);
  anim->Sample();
  // The upper layer goes over the lower by its weight: 40 + (80 - 40) * 0.5 = 60.
  EXPECT_NEAR(zDegrees(arm->transform()), 60, 1);
  // A higher layer clip naming only the arm leaves the hip to the lower layer.
  auto armOnly = std::make_shared<AnimationClip>(*raise("armOnly", 80, WrapMode::ClampForever));
  armOnly->channels.pop_back();
  anim->AddClip(armOnly, "armOnly");
  anim->Stop("high");
  (*anim)["armOnly"]->layer = 2;
  anim->Play("armOnly");
  engine.stepFrames(12, 0.1);
  anim->Sample();
  EXPECT_NEAR(zDegrees(arm->transform()), 80, 0.5);
  EXPECT_NEAR(hip->transform().localPosition().y, 0.5f, 1e-3);
}

TEST_F(PoseTest, ACopyPosesItsOwnBonesAndAMissingBoneIsPassedOver) {
  auto c = std::make_shared<AnimationClip>(*raise("raise", 90, WrapMode::ClampForever));
  c->channels.push_back({"Tail", {0, 1}, {glm::quat(1, 0, 0, 0), glm::quat(1, 0, 0, 0)}, {}});
  anim->AddClip(c, "raise");
  anim->Play("raise");
  engine.stepFrames(12, 0.1);
  anim->Sample();
  GameObject* copy = GameObject::Instantiate(*avatar);
  ASSERT_NE(copy, avatar);
  auto* copied = copy->GetComponent<Animation>();
  (*copied)["raise"]->time = 0.5f;
  // Sampling needs no frame in between: setting the state's time to 0.5 is enough to pose the copy
  // at 45 degrees, while the original stays at its end.
  copied->Sample();
  EXPECT_NEAR(zDegrees(arm->transform()), 90, 0.5) << "the original keeps its pose";
  EXPECT_NEAR(zDegrees(*copy->transform().Find("Hip/Arm")), 45, 0.5);
}

TEST_F(PoseTest, ABundlesClipCarriesItsKeysToTheComponentBuiltFromItsRecord) {
  // Keep stores the clip and gives back a string key. A JSON record can carry that key as
  // "source", so the channels reach the component without being written into the record.
  const std::string key = AnimationClip::Keep(raise("raise", 90));
  auto* made = static_cast<Animation*>(
      Animation::FromScene(*GameObject::Create("other"), nlohmann::json{{"clips", {{{"name", "up"}, {"source", key}}}}}));
  ASSERT_NE(made->GetClip("up"), nullptr);
  EXPECT_EQ(made->GetClip("up")->channels.size(), 2u);
  EXPECT_EQ(AnimationClip::Kept("clip#unknown"), nullptr);
}

}  // namespace
}  // namespace lumivale::engine
