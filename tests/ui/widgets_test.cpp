/*
 * Checks events, input fields, toggles, sliders, scroll views and image fades through what a user
 * or listener would observe. The widget tests build their widget under the fixture's canvas, act
 * on it by path, by pointer position or through its setters, and compare the recorded callbacks
 * and the resulting state. Pointer input takes effect at once, while scroll reports and fades need
 * the engine to be stepped, so the order of steps and checks matters there.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/engine.h"
#include "ui/event.h"
#include "ui/toggle_group.h"
#include "ui/widgets.h"
#include "support/ui_driver.h"

namespace lumivale::ui {
namespace {

class WidgetsTest : public ::testing::Test {
 protected:
  // Declared before the scene, so it is constructed first and destroyed last.
  engine::Engine engine;
  uitest::UiScene scene = uitest::UiScene::Make({1000, 1000});
  engine::GameObject* canvas() { return &scene.canvas->gameObject(); }
};

TEST(EventTest, ListenersChangedDuringACallCountFromTheNext) {
  Event<int> e;
  std::vector<std::string> calls;
  // Declared ahead of the first listener, whose lambda captures it by reference; it gets its real
  // id only after both are added.
  Event<int>::Id second = 0;
  const auto first = e.AddListener([&](int v) {
    calls.push_back("first " + std::to_string(v));
    // The two changes differ in timing: a removed listener is skipped even in the running call,
    // while an added one waits for the next Invoke.
    e.RemoveListener(second);
    e.AddListener([&](int w) { calls.push_back("late " + std::to_string(w)); });
  });
  second = e.AddListener([&](int v) { calls.push_back("second " + std::to_string(v)); });
  e.Invoke(1);
  EXPECT_EQ(calls, (std::vector<std::string>{"first 1"}));
  e.RemoveListener(first);
  calls.clear();
  e.Invoke(2);
  // The first listener ran once, so there is exactly one late listener to answer.
  EXPECT_EQ(calls, (std::vector<std::string>{"late 2"}));
  e.RemoveAllListeners();
  EXPECT_EQ(e.listenerCount(), 0u);
}

struct FieldCase {
  const char* name;
  InputField::ContentType type;
  int limit;
  const char* typed;
  const char* result;
};

TEST_F(WidgetsTest, InputFieldsFilterAndLimitWhatIsTyped) {
  using T = InputField::ContentType;
  // A limit of 0 means no limit. In the integer case the second minus is dropped because a sign
  // counts only at the start, and in the decimal case the second point is dropped: 1.2.3 becomes
  // 1.23.
  const std::vector<FieldCase> cases = {
      {"standard", T::Standard, 0, "Hi 你好!", "Hi 你好!"},
      {"limit counts characters", T::Standard, 3, "你好吗呀", "你好吗"},
      {"integer", T::IntegerNumber, 0, "-12-3a4", "-1234"},
      {"decimal", T::DecimalNumber, 0, "1.2.3", "1.23"},
      {"pin", T::Pin, 4, "12a345", "1234"},
      {"alphanumeric", T::Alphanumeric, 0, "a_b 9", "ab9"},
      {"name", T::Name, 0, "Tom 2 Li", "Tom  Li"},
      {"email", T::EmailAddress, 0, "a b@c.d", "ab@c.d"},
  };
  InputField* field = Widgets::MakeInputField(canvas(), "Field", "输入");
  std::vector<std::string> changes, ends;
  field->onValueChanged.AddListener([&](const std::string& t) { changes.push_back(t); });
  field->onEndEdit.AddListener([&](const std::string& t) { ends.push_back(t); });
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Empties the field silently so that the previous case's text neither uses up the limit nor
    // mixes into the result.
    field->SetTextWithoutNotify("");
    field->setContentType(c.type);
    field->setCharacterLimit(c.limit);
    ends.clear();
    ASSERT_TRUE(uitest::Type("Canvas/Field", c.typed));
    EXPECT_EQ(field->text(), c.result);
    // One typing session must report exactly one end of editing, carrying the filtered text.
    EXPECT_EQ(ends, (std::vector<std::string>{c.result}));
  }

  // One change event per accepted character, none for a rejected one.
  field->setContentType(T::Standard);
  field->setCharacterLimit(0);
  field->SetTextWithoutNotify("");
  // The table's cases have filled this list too, so it must be emptied before counting.
  changes.clear();
  field->setCharacterLimit(2);
  uitest::Type("Canvas/Field", "abc");
  EXPECT_EQ(changes, (std::vector<std::string>{"a", "ab"}));
  // Text set in code follows the same rules.
  field->setText("xyz");
  EXPECT_EQ(field->text(), "xy");
  EXPECT_EQ(uitest::Read("Canvas/Field/Text"), "xy");
  EXPECT_FALSE(uitest::FindPath("Canvas/Field/Placeholder")->activeSelf());
  // Only the displayed text is masked, one star per character of the two that are stored.
  field->setContentType(T::Password);
  EXPECT_EQ(uitest::Read("Canvas/Field/Text"), "**");
  field->setText("");
  EXPECT_TRUE(uitest::FindPath("Canvas/Field/Placeholder")->activeSelf());

  field->setInteractable(false);
  // Typing into a field that is not interactable reports failure and leaves the text alone.
  EXPECT_FALSE(uitest::Type("Canvas/Field", "q"));
  EXPECT_EQ(field->text(), "");
}

TEST_F(WidgetsTest, TogglesInAGroupKeepOneOn) {
  auto* group = Widgets::Object(canvas(), "Tabs")->AddComponent<ToggleGroup>();
  Toggle* a = Widgets::MakeToggle(&group->gameObject(), "A", group, {40, 40}, {-100, 0});
  Toggle* b = Widgets::MakeToggle(&group->gameObject(), "B", group, {40, 40}, {100, 0});
  std::vector<std::string> changes;
  a->onValueChanged.AddListener([&](bool on) { changes.push_back(std::string("a ") + (on ? "on" : "off")); });
  b->onValueChanged.AddListener([&](bool on) { changes.push_back(std::string("b ") + (on ? "on" : "off")); });

  EXPECT_TRUE(uitest::Tap("Canvas/Tabs/A"));
  EXPECT_TRUE(a->isOn());
  EXPECT_FLOAT_EQ(a->graphic->alpha(), 1);
  uitest::Click("Canvas/Tabs/B");
  // Switching to B turns A off through the group, and A's off event must arrive before B's on
  // event.
  EXPECT_EQ(changes, (std::vector<std::string>{"a on", "a off", "b on"}));
  EXPECT_FALSE(a->isOn());
  EXPECT_FLOAT_EQ(a->graphic->alpha(), 0);
  // The only toggle on stays on unless the group allows all off.
  uitest::Click("Canvas/Tabs/B");
  EXPECT_TRUE(b->isOn());
  group->allowSwitchOff = true;
  uitest::Click("Canvas/Tabs/B");
  EXPECT_FALSE(group->AnyTogglesOn());
}

TEST_F(WidgetsTest, SlidersFollowThePointer) {
  Slider* slider = Widgets::MakeSlider(canvas(), "Volume", {200, 20});
  slider->setRange(0, 10);
  slider->setWholeNumbers(true);
  std::vector<float> values;
  slider->onValueChanged.AddListener([&](float v) { values.push_back(v); });
  // A quarter of the range 0 to 10 is 2.5, which whole numbers turn into 3.
  scene.events->PointerDown({450, 500});  // a quarter of the way
  scene.events->PointerMove({600, 500});  // past the end: clamped
  scene.events->PointerUp({600, 500});
  // Releasing at the last position adds no third value, since nothing changed.
  EXPECT_EQ(values, (std::vector<float>{3, 10}));
  slider->setValue(5);
  // 5 of 10 fills half, and the handle sits at the middle of the slider, which is centred at x
  // 500.
  EXPECT_FLOAT_EQ(slider->fillRect->anchorMax().x, 0.5f);
  EXPECT_FLOAT_EQ(slider->handleRect->worldRect().center().x, 500);
}

TEST_F(WidgetsTest, ScrollViewsReportTheirNormalizedPositionLate) {
  ScrollRect* scroll = Widgets::MakeScrollView(canvas(), "List", {400, 400}, {400, 1200});
  scroll->horizontal = false;
  scroll->movementType = ScrollRect::MovementType::Clamped;
  std::vector<glm::vec2> reports;
  scroll->onValueChanged.AddListener([&](glm::vec2 p) { reports.push_back(p); });
  // Lets any report caused by the initial layout pass, so that the later counts cover only the
  // moves made here.
  engine.step(1.0 / 60);
  reports.clear();

  EXPECT_FLOAT_EQ(scroll->verticalNormalizedPosition(), 1);  // the top shows
  scroll->setVerticalNormalizedPosition(0);
  // Content 1200 high in a 400 high view leaves 800 to scroll; position 0 is the bottom, so the
  // content is shifted up by all of it.
  EXPECT_EQ(scroll->content->anchoredPosition(), glm::vec2(0, 800));
  // Setting the position moves the content at once, but listeners hear of it only in the next
  // engine step.
  EXPECT_TRUE(reports.empty());
  engine.step(1.0 / 60);
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_FLOAT_EQ(reports[0].y, 0);
  engine.step(1.0 / 60);
  EXPECT_EQ(reports.size(), 1u);  // nothing moved

  // Clamped: dragging past the end stops at it.
  scene.events->PointerDown({500, 500});
  scene.events->PointerMove({500, 520});
  scene.events->PointerMove({500, 900});
  scene.events->PointerUp({500, 900});
  EXPECT_EQ(scroll->content->anchoredPosition(), glm::vec2(0, 800));

  // Elastic: past the end against resistance, then back within a few frames.
  scroll->movementType = ScrollRect::MovementType::Elastic;
  // Returns the content to y 0 at the top, so that the downward drag below pulls it out of range.
  scroll->setVerticalNormalizedPosition(1);
  scene.events->PointerDown({500, 500});
  scene.events->PointerMove({500, 480});
  scene.events->PointerMove({500, 380});
  const float over = scroll->content->anchoredPosition().y;
  EXPECT_LT(over, 0);
  // The pointer travels 120 down in total, yet the content must follow by less than 100 because of
  // the resistance.
  EXPECT_GT(over, -100);
  scene.events->PointerUp({500, 380});
  engine.advance(1.0);
  EXPECT_NEAR(scroll->content->anchoredPosition().y, 0, 0.01);
}

TEST_F(WidgetsTest, AlphaFadesOnGameTime) {
  Image* image = Widgets::MakeImage(canvas(), "Shade");
  image->SetAlpha(0);
  // False ties the fade to scaled time: 60 frames at half speed cover 0.5 s of its 1 s.
  image->CrossFadeAlpha(1, 1, false);
  engine.setTimeScale(0.5);
  engine.stepFrames(60, 1.0 / 60);  // half a second of game time
  EXPECT_NEAR(image->alpha(), 0.5, 1e-3);
  engine.stepFrames(60, 1.0 / 60);
  EXPECT_FLOAT_EQ(image->alpha(), 1);
  EXPECT_FALSE(image->fading());
  image->CrossFadeAlpha(0, 0.4f, true);  // real time ignores the scale
  // 12 frames are 0.2 s of real time, half of the 0.4 s fade. The time scale is still 0.5, so a
  // scaled fade would have reached only 0.75.
  engine.stepFrames(12, 1.0 / 60);
  EXPECT_NEAR(image->alpha(), 0.5, 1e-3);
}

}  // namespace
}  // namespace lumivale::ui
