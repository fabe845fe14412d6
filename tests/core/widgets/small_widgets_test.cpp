// The small shared widgets and behaviours: underlines, change-detecting setters, timed and
// self-hiding behaviours, the placeholder panel's toast, the cursor settings.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/widgets/attestation_panel_manager.h"
#include "core/widgets/base_image.h"
#include "core/widgets/destroy_for_time.h"
#include "core/widgets/game_over_ui_manager.h"
#include "core/widgets/game_setting.h"
#include "core/widgets/hide_after_finish.h"
#include "core/host/host_message.h"
#include "core/widgets/set_property_utility_ext.h"
#include "core/widgets/text_under_line.h"
#include "core/widgets/ui_controller.h"
#include "core/widgets/utils.h"
#include "engine/application.h"
#include "engine/debug_log.h"
#include "engine/engine.h"
#include "platform/host_bridge.h"
#include "support/client_statics.h"
#include "support/ui_driver.h"
#include "ui/animator.h"
#include "ui/rect_transform.h"
#include "ui/widgets.h"

namespace lumivale {
namespace {

using engine::GameObject;

// The client's statics and the system cursor outlive a test, so they are reset both before and
// after. The recording host is installed as the bridge, which lets a test count the toasts the
// client sends to the platform.
class SmallWidgetsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testing::resetClientStatics();
    SystemCursor::Reset();
    HostMessage::setBridge(&host);
  }
  void TearDown() override {
    SystemCursor::Reset();
    testing::resetClientStatics();
  }
  void frame() { engine.step(1.0 / 60); }

  engine::LogCapture log;
  platform::RecordingHost host;
  engine::Engine engine;
  uitest::UiScene scene = uitest::UiScene::Make({1080, 1920});
};

TEST_F(SmallWidgetsTest, AnUnderlineHasOneUnderscoreMoreThanTheTextIsWideRoundingHalvesToEven) {
  struct Case {
    const char* text;
    int textSize;
    int lineSize;  // the font size of the underline child
    const char* underline;
  };
  // The count is the text's width divided by the width of one underscore, rounded, plus one. At
  // font size 40 an underscore is twice as wide as a letter at 20, so "abcde" gives 5 / 2 = 2.5,
  // rounded to 2, plus 1 = 3. "abcdefg" gives 3.5, rounded to 4, plus 1 = 5. An empty text still
  // gets one.
  const Case cases[] = {
      {"abc", 20, 20, "____"},        // three underscores wide
      {"abcde", 20, 40, "___"},       // 2.5 -> 2
      {"abcdefg", 20, 40, "_____"},   // 3.5 -> 4
      {"家族名", 20, 20, "_______"},  // wide characters count double
      {"", 20, 20, "_"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    ui::Text* name = ui::Widgets::Label(&scene.canvas->gameObject(), "Name", c.text, {300, 40}, {50, 20});
    name->setFontSize(c.textSize);
    // The child starts with the wrong text, size, place and scale, so each check below shows
    // something that CreatUnderLine() really set.
    ui::Text* line = ui::Widgets::Label(&name->gameObject(), "Line", "old", {10, 10}, {99, 99});
    line->setFontSize(c.lineSize);
    line->transform().setLocalScale({2, 2, 2});
    auto* underline = name->gameObject().AddComponent<TextUnderLine>();
    underline->targetText = name;
    underline->CreatUnderLine();
    EXPECT_EQ(line->text(), c.underline);
    const ui::RectTransform& rt = ui::RectTransform::Of(line->gameObject());
    // Anchors from 0 to 1 with no size or offset of its own stretch the line over the whole
    // parent, so it follows when the text is resized.
    EXPECT_EQ(rt.anchorMin(), glm::vec2(0));
    EXPECT_EQ(rt.anchorMax(), glm::vec2(1));
    EXPECT_EQ(rt.sizeDelta(), glm::vec2(0));
    EXPECT_EQ(rt.anchoredPosition(), glm::vec2(0));
    EXPECT_EQ(line->transform().localScale(), glm::vec3(1));
    GameObject::Destroy(&name->gameObject());
    // Destruction takes effect when a frame runs, so the next case starts without the old label.
    frame();
  }
}

TEST_F(SmallWidgetsTest, WithoutAChildTheUnderlineIsACopyOfTheTextLaidOverIt) {
  ui::Text* name = ui::Widgets::Label(&scene.canvas->gameObject(), "Designer", "小明的设计", {300, 40}, {0, 300});
  name->setFontSize(24);
  name->setColor({1, 0, 0, 1});
  // The behaviour sits on an unrelated object. The underline is made under targetText and not
  // under the object that carries the behaviour.
  auto* underline = GameObject::Create("Tooltip")->AddComponent<TextUnderLine>();
  underline->targetText = name;
  underline->CreatUnderLine();
  ASSERT_EQ(name->gameObject().childCount(), 1u);
  GameObject* copy = name->gameObject().child(0);
  EXPECT_EQ(copy->name(), "Designer(Clone)");
  auto* line = copy->GetComponent<ui::Text>();
  ASSERT_NE(line, nullptr);
  EXPECT_EQ(line->text(), std::string(11, '_'));  // 5 wide characters = 10 underscores, plus one
  // The colour is taken from the text because the line is a clone of it, and the clone keeps the
  // width of 300 as well.
  EXPECT_EQ(line->color(), name->color());
  EXPECT_EQ(ui::RectTransform::Of(*copy).worldRect().center(), ui::RectTransform::Of(name->gameObject()).worldRect().center());
  EXPECT_EQ(ui::RectTransform::Of(*copy).worldRect().width, 300);

  // No target: nothing happens.
  auto* idle = GameObject::Create("Idle")->AddComponent<TextUnderLine>();
  // A missing target is left alone without an error.
  idle->CreatUnderLine();
  EXPECT_EQ(name->gameObject().childCount(), 1u);
}

TEST_F(SmallWidgetsTest, SettersReportOnlyRealChanges) {
  auto texture = engine::Texture2D::Create(2, 2);
  auto a = ui::Sprite::FromTexture(texture);
  auto b = ui::Sprite::FromTexture(texture);
  std::shared_ptr<ui::Sprite> current;
  // Setting null over null is no change, so an empty picture does not trigger a rebuild.
  EXPECT_FALSE(SetPropertyUtilityExt::SetClass(current, std::shared_ptr<ui::Sprite>()));
  EXPECT_TRUE(SetPropertyUtilityExt::SetClass(current, a));
  EXPECT_FALSE(SetPropertyUtilityExt::SetClass(current, a));
  // Sprites are compared by identity: a and b share a texture but are different objects, so this
  // counts as a change.
  EXPECT_TRUE(SetPropertyUtilityExt::SetClass(current, b));  // another picture of the same texture
  EXPECT_EQ(current, b);
  EXPECT_TRUE(SetPropertyUtilityExt::SetClass(current, std::shared_ptr<ui::Sprite>()));
  EXPECT_EQ(current, nullptr);

  // A type that compares values is equal by value.
  auto name = std::make_shared<std::string>("甲");
  // The two pointers differ but the strings are equal, so nothing is reported.
  EXPECT_FALSE(SetPropertyUtilityExt::SetClass(name, std::make_shared<std::string>("甲")));
  EXPECT_TRUE(SetPropertyUtilityExt::SetClass(name, std::make_shared<std::string>("乙")));
  EXPECT_EQ(*name, "乙");

  ui::Color colour{0.2f, 0.4f, 0.6f, 1};
  EXPECT_FALSE(SetPropertyUtilityExt::SetColor(colour, {0.2f, 0.4f, 0.6f, 1}));
  // A difference in alpha alone is enough to count as a change.
  EXPECT_TRUE(SetPropertyUtilityExt::SetColor(colour, {0.2f, 0.4f, 0.6f, 0.5f}));
  EXPECT_EQ(colour.a, 0.5f);
  EXPECT_TRUE(SetPropertyUtilityExt::SetColor(colour, {0.3f, 0.4f, 0.6f, 0.5f}));
}

TEST_F(SmallWidgetsTest, AnImageIsRebuiltOnlyWhenItsPictureChanges) {
  auto* image = GameObject::Create("Avatar", &scene.canvas->gameObject())->AddComponent<BaseImage>();
  auto picture = ui::Sprite::FromTexture(engine::Texture2D::Create(4, 4));
  // Creating the image may already have marked it dirty, so the checks count from these values and
  // not from zero.
  const int layout = image->layoutDirtyCount(), vertices = image->verticesDirtyCount(),
            material = image->materialDirtyCount();
  image->setSprite(picture);
  image->setSprite(picture);
  EXPECT_EQ(image->sprite(), picture);
  // Two calls with the same picture raise each count by one, because the second finds nothing to
  // change.
  EXPECT_EQ(image->layoutDirtyCount(), layout + 1);
  EXPECT_EQ(image->verticesDirtyCount(), vertices + 1);
  EXPECT_EQ(image->materialDirtyCount(), material + 1);
  image->setSprite(nullptr);
  image->setSprite(nullptr);
  // Clearing the picture is a change too, but again only the first time.
  EXPECT_EQ(image->layoutDirtyCount(), layout + 2);
}

TEST_F(SmallWidgetsTest, TimedAndSelfHidingBehaviours) {
  GameObject* effect = GameObject::Create("LevelUpEffect");
  // The effect lives 1.5 seconds. After one frame and 1.0 it is at about 1.02, after 0.4 more at
  // 1.42 and still there, and after another 0.2 at 1.62 and gone.
  effect->AddComponent<DestroyForTime>()->time = 1.5f;
  GameObject* panel = GameObject::Create("HiddenPanel");
  panel->AddComponent<UIController>();
  // A Ref can be asked whether its object still exists, which a plain pointer could not answer
  // after the destruction.
  engine::Ref<GameObject> effectRef = effect;
  frame();
  // UIController hides its own object once it has started, so one frame is enough.
  EXPECT_FALSE(panel->activeSelf());
  // A copy of an effect ends by itself as well, counting from its own start.
  engine.advance(1.0);
  engine::Ref<GameObject> copyRef = GameObject::Instantiate(*effect);
  ASSERT_TRUE(copyRef.alive());
  engine.advance(0.4);
  EXPECT_TRUE(effectRef.alive());
  engine.advance(0.2);
  EXPECT_FALSE(effectRef.alive());
  // The copy was made 0.6 seconds ago. With 0.8 more it is at 1.4 and alive, and the last 0.2
  // takes it past 1.5. Had it inherited the original's elapsed time, it would be gone already.
  engine.advance(0.8);
  EXPECT_TRUE(copyRef.alive());
  engine.advance(0.2);
  EXPECT_FALSE(copyRef.alive());

  // Animations that hide or remove their object when their state is left.
  auto makeBanner = [](const char* name, std::shared_ptr<ui::StateMachineBehaviour> hook) {
    GameObject* go = GameObject::Create(name);
    ui::AnimatorController controller;
    controller.AddState("Show", 0.5f).behaviours.push_back(std::move(hook));
    controller.AddState("Idle", 1, true);
    // No trigger is needed: Show lasts half a second and then moves on to Idle by itself. Leaving
    // Show is what calls the hook.
    controller.AddTransition("Show", "Idle").hasExitTime = true;
    go->AddComponent<ui::Animator>()->setController(controller);
    return engine::Ref<GameObject>(go);
  };
  auto hidden = makeBanner("Tip", std::make_shared<HideAfterFinish>());
  auto gone = makeBanner("Flash", std::make_shared<DestroryAfterFinish>());
  // At 0.3 seconds Show is still playing, so neither hook may have acted. The next step reaches
  // 0.7, past its end.
  engine.advance(0.3);
  EXPECT_TRUE(hidden->activeSelf());
  EXPECT_TRUE(gone.alive());
  engine.advance(0.4);
  // This is the difference between the two hooks: one object still exists but is inactive, the
  // other is destroyed.
  ASSERT_TRUE(hidden.alive());
  EXPECT_FALSE(hidden->activeSelf());
  EXPECT_FALSE(gone.alive());
}

TEST_F(SmallWidgetsTest, TheGameOverBannerComesInWhenItStarts) {
  GameObject* banner = GameObject::Create("UpperLeft");
  ui::AnimatorController controller;
  controller.AddState("Hidden", 1, true);
  controller.AddState("ComeIn", 1);
  controller.AddState("GoOut", 1);
  controller.AddParameter("ComeIn", ui::AnimatorParameter::Type::Trigger);
  controller.AddParameter("GoOut", ui::AnimatorParameter::Type::Trigger);
  // The trigger has the same name as the state it leads to, so setting "ComeIn" is enough to move
  // the banner there.
  controller.AddTransition("", "ComeIn").conditions.push_back({"ComeIn"});
  controller.AddTransition("", "GoOut").conditions.push_back({"GoOut"});
  auto* animator = banner->AddComponent<ui::Animator>();
  animator->setController(controller);
  auto* manager = GameObject::Create("GameOver")->AddComponent<GameOverUIManager>();
  // The test sets no trigger itself. The animator begins in Hidden, so finding it in ComeIn shows
  // that the manager fired the trigger when it started.
  manager->upperLeft = animator;
  engine.stepFrames(2);
  EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(0).IsName("ComeIn"));
}

TEST_F(SmallWidgetsTest, TheAttestationPanelSaysItIsNotReadyYetOnce) {
  engine::Application::setPlatform(engine::RuntimePlatform::Android);
  GameObject::Create("AttestationPanel")->AddComponent<AttestationPanelManager>();
  // A second panel while the first still lives marks itself for destruction at once, before any
  // frame runs.
  auto* copy = GameObject::Create("AttestationPanel")->AddComponent<AttestationPanelManager>();
  EXPECT_TRUE(copy->pendingDestroy());
  frame();
  // Two panels were created but there is one toast, so the duplicate goes away without showing its
  // own.
  ASSERT_EQ(host.count("showError"), 1u);
  EXPECT_EQ(host.last("showError")->args, (std::vector<platform::HostArg>{std::string("功能开发中,敬请期待！")}));

  // On the desktop the toast is a warning line, with no colour tag.
  engine::Application::setPlatform(engine::RuntimePlatform::Desktop);
  // The living instance has to be gone, with a frame run, before another panel is made. Otherwise
  // the new one would be treated as a duplicate and stay silent.
  GameObject::Destroy(&AttestationPanelManager::Instance->gameObject());
  frame();
  GameObject::Create("AttestationPanel")->AddComponent<AttestationPanelManager>();
  frame();
  // Still the one from Android: on the desktop the message goes to the log and not over the
  // bridge.
  EXPECT_EQ(host.count("showError"), 1u);
  EXPECT_EQ(log.count("功能开发中,敬请期待！"), 1u);
  EXPECT_TRUE(log.contains(engine::LogChannel::Warning, "功能开发中,敬请期待！"));
  EXPECT_FALSE(log.contains("<color="));
}

TEST_F(SmallWidgetsTest, CursorTypesSetTheirPictureAndTheAreaCursorIsPlacedAtTheSettings) {
  GameObject* settingsObject = GameObject::Create("GameSetting");
  // The settings object is moved and turned, and the cursor prefab below has a turn of its own, so
  // the checks can tell where the placed copy gets its position and rotation.
  settingsObject->transform().setPosition({3, 0, -2});
  settingsObject->transform().setEulerAngles({0, 90, 0});
  auto* settings = settingsObject->AddComponent<GameSetting>();
  EXPECT_EQ(GameSetting::Instance.get(), settings);
  auto picture = [](const char* name) {
    auto t = engine::Texture2D::Create(16, 16);
    t->setName(name);
    return t;
  };
  settings->cursorNormal = picture("normal");
  settings->cursorAttack = picture("attack");
  settings->cursorSkill = picture("skill");
  settings->cursorNpc = picture("npc");
  settings->cursorPick = picture("pick");
  settings->hotSpot = {4, 6};
  settings->cursorMode = CursorMode::ForceSoftware;
  GameObject* area = GameObject::Create("AreaSkillCursor");
  area->transform().setEulerAngles({0, 45, 0});
  settings->areaSkillCursor = area;

  // Type 3 places a copy of the area cursor in the scene and leaves the system cursor's picture
  // alone.
  settings->SetMouseCursor(3);
  EXPECT_EQ(SystemCursor::texture(), nullptr);  // the cursor stays as it was
  engine::Ref<GameObject> placed = settings->areaSkillCursorObj;
  ASSERT_TRUE(placed.alive());
  EXPECT_EQ(placed->name(), "AreaSkillCursor(Clone)");
  EXPECT_EQ(placed->transform().position(), glm::vec3(3, 0, -2));
  // The quaternion is written w first, so this is no rotation at all: neither the 90 degrees of
  // the settings object nor the 45 of the prefab is taken over.
  EXPECT_EQ(placed->transform().rotation(), glm::quat(1, 0, 0, 0));
  // Asking for the area cursor again makes a new copy and destroys the old one, so the reference
  // has to be read again afterwards.
  settings->SetMouseCursor(3);
  frame();
  EXPECT_FALSE(placed.alive());  // replaced, not left behind
  placed = settings->areaSkillCursorObj;

  struct Step {
    int type;
    const char* picture;  // nullptr: unchanged
    bool areaCursorStays;
  };
  // Each step builds on the one before. Type 1 changes the picture but keeps the placed area
  // cursor, and the unknown type 7 changes nothing. Type 2 sets its picture and removes the area
  // cursor, 3 places a new one while "skill" stays on show, and 4 removes that one. For 5 and 0 it
  // is already gone.
  const Step steps[] = {{1, "attack", true}, {7, nullptr, true}, {2, "skill", false}, {3, nullptr, true},
                        {4, "npc", false},   {5, "pick", false}, {0, "normal", false}};
  std::string shown = "none";
  for (const Step& s : steps) {
    SCOPED_TRACE(s.type);
    settings->SetMouseCursor(s.type);
    // Type 3 makes a new object, so the reference is moved to it. Otherwise the check would still
    // look at the one removed by type 2.
    if (s.type == 3) placed = settings->areaSkillCursorObj;
    // The old area cursor disappears only when a frame runs, so its state is read after this.
    frame();
    if (s.picture) shown = s.picture;
    EXPECT_EQ(SystemCursor::texture() ? SystemCursor::texture()->name() : "none", shown);
    EXPECT_EQ(placed.alive(), s.areaCursorStays);
  }
  // The hot spot and mode come from the settings object and apply to whichever picture was set
  // last.
  EXPECT_EQ(SystemCursor::hotSpot(), glm::vec2(4, 6));
  EXPECT_EQ(SystemCursor::mode(), CursorMode::ForceSoftware);
}

TEST_F(SmallWidgetsTest, AMissingOrEmptySequenceIsNullOrEmpty) {
  const std::vector<int>* none = nullptr;
  const std::vector<int> empty;
  const std::vector<int> one{1};
  // A null pointer counts as empty and is not followed. The same holds for the shared pointers
  // below, which may also be null or point to an empty string.
  EXPECT_TRUE(Utils::IsNullOrEmpty(none));
  EXPECT_TRUE(Utils::IsNullOrEmpty(&empty));
  EXPECT_FALSE(Utils::IsNullOrEmpty(&one));
  EXPECT_TRUE(Utils::IsNullOrEmpty(std::shared_ptr<std::string>()));
  EXPECT_TRUE(Utils::IsNullOrEmpty(std::make_shared<std::string>()));
  EXPECT_FALSE(Utils::IsNullOrEmpty(std::make_shared<std::string>("x")));
}

}  // namespace
}  // namespace lumivale
