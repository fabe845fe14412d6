/*
 * Steps an engine by fixed times and compares the name of the picture an Image shows with the
 * expected frame. The fixture builds one image with four named frames at ten per second, so a step
 * of 0.1 s is worth one frame. Its tests call Play or StopOn, then let run() step the engine and
 * collect the names. Two further cases build their own objects: one instantiates a template, the
 * other loads frames from picture files in a temporary folder. Time scale and data path are static
 * engine state, so code that changes them also puts them back.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/application.h"
#include "engine/engine.h"
#include "engine/game_object.h"
#include "engine/resources.h"
#include "engine/time.h"
#include "platform/image_codec.h"
#include "ui/image.h"
#include "ui/sprite_frame_animation.h"
#include "ui/widgets.h"

namespace lumivale::ui {
namespace {

using Direction = SpriteFrameAnimation::Direction;

// The name is what the tests compare; the 2 x 2 texture only gives the sprite something to refer
// to.
std::shared_ptr<Sprite> picture(const std::string& name) {
  auto sprite = Sprite::FromTexture(engine::Texture2D::Create(2, 2));
  sprite->name = name;
  return sprite;
}

// The engine is a member, so it is built before SetUp creates objects in it. image and anim are
// plain pointers to components added to a game object, and the fixture does not delete them.
class SpriteFrameAnimationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    image = Widgets::MakeImage(nullptr, "Dice");
    anim = image->gameObject().AddComponent<SpriteFrameAnimation>();
    anim->setFrames({picture("f0"), picture("f1"), picture("f2"), picture("f3")});
    anim->framesPerSecond = 10;
    // A zero step lets the component start without using up play time, so the times in each test
    // count from zero.
    engine.step(0);  // starts it
  }
  // The time scale is static and would otherwise carry over into the next test in the same
  // process.
  void TearDown() override { engine::Time::setTimeScale(1); }
  std::string shown() const { return image->sprite ? image->sprite->name : std::string("none"); }
  // The picture after each of `steps` steps of `dt`.
  std::vector<std::string> run(int steps, double dt) {
    // Each name is taken after its step, so the first entry is the picture after one `dt`, not the
    // one Play put up.
    std::vector<std::string> seen;
    for (int i = 0; i < steps; ++i) {
      engine.step(dt);
      seen.push_back(shown());
    }
    return seen;
  }

  engine::Engine engine;
  Image* image = nullptr;
  SpriteFrameAnimation* anim = nullptr;
};

TEST_F(SpriteFrameAnimationTest, ALoopingPlayWrapsAroundOnGameTimeAndALongStepMovesOnSeveralFrames) {
  anim->Play(Direction::Forward);
  EXPECT_EQ(shown(), "f0");
  // At 0.1 s a frame the picture changes on every second step: 0.05 s is still f0, 0.10 s reaches
  // f1, 0.20 s reaches f2. The time left over from a step has to be kept for this to work.
  EXPECT_EQ(run(5, 0.05), (std::vector<std::string>{"f0", "f1", "f1", "f2", "f2"}));
  EXPECT_EQ(run(1, 0.35), (std::vector<std::string>{"f1"}));  // f2 + 3 frames (0.05 s carried), wrapped
  EXPECT_EQ(run(1, 0.05), (std::vector<std::string>{"f2"}));
  engine::Time::setTimeScale(0);  // game time stands still: so does the animation
  EXPECT_EQ(run(3, 0.2), (std::vector<std::string>{"f2", "f2", "f2"}));
  engine::Time::setTimeScale(1);
  // Play restarts a running animation from the given frame. Going back from f1 gives f0, then
  // wraps to f3 and f2.
  anim->Play(Direction::Backward, 1);
  EXPECT_EQ(run(3, 0.1), (std::vector<std::string>{"f0", "f3", "f2"}));
  EXPECT_TRUE(anim->isPlaying());
}

// Without looping, the last frame keeps its own full 0.1 s before the final picture replaces it.
// Forward from f0, three steps reach f3 and the fourth shows "end". Backward with kFromStart
// begins at f3, so f2 is the first picture seen. With no final picture the last frame reached
// stays up.
TEST_F(SpriteFrameAnimationTest, APlayThatDoesNotLoopEndsOnItsFinalPictureOrItsFarEndFrame) {
  struct Case {
    Direction direction;
    int from;
    bool final;
    std::vector<std::string> seen;  // every 0.1 s
  } cases[] = {
      {Direction::Forward, SpriteFrameAnimation::kFromStart, true, {"f1", "f2", "f3", "end", "end"}},
      {Direction::Backward, SpriteFrameAnimation::kFromStart, true, {"f2", "f1", "f0", "end", "end"}},
      {Direction::Backward, 1, true, {"f0", "end", "end", "end", "end"}},
      {Direction::Forward, 2, false, {"f3", "f3", "f3", "f3", "f3"}},
      {Direction::Backward, 99, false, {"f2", "f1", "f0", "f0", "f0"}},  // clamped to the last frame
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "from " << c.from << (c.direction == Direction::Forward ? " forward" : " back"));
    anim->loop = false;
    // The cases share one component, so null has to clear the final picture left by the case
    // before.
    anim->setFinalPicture(c.final ? picture("end") : nullptr);
    anim->Play(c.direction, c.from);
    EXPECT_TRUE(anim->isPlaying());
    EXPECT_EQ(run(5, 0.1), c.seen);
    EXPECT_FALSE(anim->isPlaying());
  }
}

TEST_F(SpriteFrameAnimationTest, StopOnShowsThatFrameAtOnceAndNothingMovesAfter) {
  anim->Play(Direction::Forward);
  run(2, 0.1);
  // The play has reached f2 here, so f1 can only come from StopOn, and it shows before another
  // step. Indexes outside the list are clamped: -4 gives f0 and 40 gives f3.
  anim->StopOn(1);
  EXPECT_EQ(shown(), "f1");
  EXPECT_EQ(anim->frameIndex(), 1);
  EXPECT_EQ(run(3, 0.1), (std::vector<std::string>{"f1", "f1", "f1"}));
  anim->StopOn(-4);
  EXPECT_EQ(shown(), "f0");
  anim->StopOn(40);
  EXPECT_EQ(shown(), "f3");
  // With no frames nothing plays and the picture stays.
  anim->setFrames({});
  anim->Play(Direction::Forward);
  EXPECT_FALSE(anim->isPlaying());
  EXPECT_EQ(run(2, 0.1), (std::vector<std::string>{"f3", "f3"}));
}

TEST_F(SpriteFrameAnimationTest, SwitchedOffItStandsStillAndSwitchedOnItGoesOnFromThere) {
  anim->Play(Direction::Forward);
  run(1, 0.1);  // f1
  // The 0.4 s spent disabled is not made up afterwards: one more step moves from f1 to f2 only.
  // The play also resumes without a new call to Play, and an inactive object behaves the same way.
  anim->setEnabled(false);
  EXPECT_EQ(run(4, 0.1), (std::vector<std::string>{"f1", "f1", "f1", "f1"}));
  anim->setEnabled(true);
  EXPECT_EQ(run(1, 0.1), (std::vector<std::string>{"f2"}));
  image->gameObject().SetActive(false);
  run(3, 0.1);
  image->gameObject().SetActive(true);
  EXPECT_EQ(shown(), "f2");
  EXPECT_EQ(run(1, 0.1), (std::vector<std::string>{"f3"}));
}

TEST_F(SpriteFrameAnimationTest, ATemplatesLoopingAnimationPlaysInItsCopyOnTheCopysOwnImage) {
  auto* root = Widgets::Object(nullptr, "Panel");
  Image* child = Widgets::MakeImage(root, "Washer");
  auto* a = root->AddComponent<SpriteFrameAnimation>();
  a->setFrames({picture("f0"), picture("f1")});
  // The target is a reference inside the template, so instantiating has to point it at the copy's
  // own child and not at the original image.
  a->setTarget(child);
  a->playOnStart = true;
  engine::GameObject* copy = engine::GameObject::Instantiate(*root);
  engine::GameObject::Destroy(root);
  engine.step(0);
  Image* copied = copy->transform().Find("Washer")->gameObject().GetComponent<Image>();
  // `child` is compared by address only, since its parent has already been handed to Destroy.
  ASSERT_NE(copied, child);
  EXPECT_EQ(copy->GetComponent<SpriteFrameAnimation>()->target(), copied);
  EXPECT_EQ(copied->sprite->name, "f0");
  // framesPerSecond is not set here, so f1 depends on the default rate moving the two-frame loop
  // on by one in 0.1 s.
  engine.step(0.1);
  EXPECT_EQ(copied->sprite->name, "f1");
}

TEST(SpriteFrameAnimationPackagedTest, FramesAndTheFinalPictureComeFromPackagedPicturesAndMissingOnesAreLeftOut) {
  engine::Engine engine;
  // The process id in the name keeps test processes running at the same time out of each other's
  // folder.
  const auto folder = std::filesystem::temp_directory_path() / ("sprite_frames_" + std::to_string(::getpid()));
  std::filesystem::create_directories(folder / "Resources" / "Roll");
  platform::Image px{1, 1, {255, 0, 0, 255}};
  const auto png = platform::encodePng(px).value();
  for (const char* name : {"roll0", "roll1", "roll3", "rest"}) {
    std::ofstream out(folder / "Resources" / "Roll" / (std::string(name) + ".png"), std::ios::binary);
    out.write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
  }
  const std::string before = engine::Application::dataPath();
  engine::Application::setDataPath(folder.string());
  Image* image = Widgets::MakeImage(nullptr, "Dice");
  auto* anim = image->gameObject().AddComponent<SpriteFrameAnimation>();
  // The four tries are roll0 to roll3. The gap closes up, so roll3 ends at index 2 and the result
  // is the number found, not the number asked for.
  EXPECT_EQ(anim->LoadFrames("Roll/roll", 4), 3);  // roll2 is not packaged
  ASSERT_EQ(anim->frameCount(), 3);
  EXPECT_EQ(anim->frames()[2]->name, "Roll/roll3");
  // Comparing pointers shows that the frame uses the very texture Resources hands out for that
  // name, not a second load of it.
  EXPECT_EQ(anim->frames()[0]->texture(), engine::Resources::LoadTexture("Roll/roll0"));
  EXPECT_FALSE(anim->setFinalPicture(std::string("Roll/none")));
  EXPECT_EQ(anim->finalPicture(), nullptr);
  EXPECT_TRUE(anim->setFinalPicture(std::string("Roll/rest")));
  anim->loop = false;
  anim->Play(Direction::Forward);
  for (int i = 0; i < 4; ++i) engine.step(0.1);
  EXPECT_EQ(image->sprite->name, "Roll/rest");
  // The data path and the resource state are static, so both are put back before the folder they
  // refer to is removed.
  engine::Application::setDataPath(before);
  engine::Resources::resetStatics();
  std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace lumivale::ui
