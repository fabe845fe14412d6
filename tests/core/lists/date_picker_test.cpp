/*
 * Checks the calendar arithmetic of the date value, the six-wheel picker built on it, and the
 * drop-down that shows the result. The fixture builds one group with a wheel for each date unit
 * and drives it with real pointer events. A drag on a wheel steps the group's _selectDate, the
 * wheels redraw around the new date, and an accepted step is also written to the static
 * _selectTime. The drop-down prints that static when it closes, or the current time if nothing was
 * picked. The first engine step has to run before the wheels have their rows and the group its
 * bounds.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/lists/choice_time.h"
#include "core/lists/date_picker.h"
#include "core/lists/date_picker_group.h"
#include "engine/engine.h"
#include "engine/transform.h"
#include "support/ui_driver.h"
#include "ui/widgets.h"

namespace lumivale {
namespace {

using engine::GameObject;
using Type = DatePicker::DateType;

// Month and year steps cut the day to the length of the target month: 31 January plus one month is
// 28 February 2023, or 29 February in 2024. Steps also carry across years, so January 2023 minus
// 13 months is December 2021.
TEST(DatePickerDateTest, CalendarSteps) {
  const auto jan31 = DatePickerDate::Make(2023, 1, 31, 23, 59, 59);
  EXPECT_EQ(jan31.AddMonths(1), DatePickerDate::Make(2023, 2, 28, 23, 59, 59));
  EXPECT_EQ(DatePickerDate::Make(2024, 1, 31).AddMonths(1), DatePickerDate::Make(2024, 2, 29));
  EXPECT_EQ(DatePickerDate::Make(2024, 2, 29).AddYears(1), DatePickerDate::Make(2025, 2, 28));
  EXPECT_EQ(DatePickerDate::Make(2023, 1, 15).AddMonths(-13), DatePickerDate::Make(2021, 12, 15));
  // One second after 23:59:59 on 31 January carries through minute, hour, day and month. Time
  // parts left out of Make are zero.
  EXPECT_EQ(jan31.AddSeconds(1), DatePickerDate::Make(2023, 2, 1));
  // 2000 is a leap year because it divides by 400, so the day before 1 March is the 29th.
  EXPECT_EQ(DatePickerDate::Make(2000, 3, 1).AddDays(-1), DatePickerDate::Make(2000, 2, 29));
  EXPECT_EQ(DatePickerDate::Make(2000, 1, 1).AddMinutes(-1), DatePickerDate::Make(1999, 12, 31, 23, 59));
  EXPECT_EQ(DatePickerDate::Make(2030, 5, 6, 7, 8, 9).Format("yyyy年MM月dd日 HH : mm : ss"), "2030年05月06日 07 : 08 : 09");
  EXPECT_EQ(DatePickerDate::Make(2030, 5, 6, 17, 8).Format("HH:mm"), "17:08");
  // A default date is year 1, month 1. The tests below use it as the value for nothing picked yet.
  EXPECT_EQ(DatePickerDate{}.Format("yyyy-MM"), "0001-01");
}

class DatePickerTest : public ::testing::Test {
 protected:
  // _selectTime is static and outlives the group, so it is reset before and after each test to
  // keep a picked date from leaking into the next one.
  void SetUp() override { DatePickerGroup::ResetSelectTime(); }
  void TearDown() override { DatePickerGroup::ResetSelectTime(); }

  // Members are built in this order: the engine first, then the scene, then the group, whose
  // initialiser already uses the scene and templateColour.
  engine::Engine engine;
  uitest::UiScene scene = uitest::UiScene::Make({1080, 1920});
  const ui::Color templateColour{0.2f, 0.3f, 0.4f, 1};
  DatePickerGroup* group = [this] {
    GameObject* picker = ui::Widgets::Object(&scene.canvas->gameObject(), "TimeData", {600, 200});
    auto* g = picker->AddComponent<DatePickerGroup>();
    // column() uses the enum value as an index into _datePickerList, so the wheels must be added
    // in the enum's order.
    const Type types[] = {Type::_year, Type::_month, Type::_day, Type::_hour, Type::_minute, Type::_second};
    // The wheels are 100 wide at x offsets -250, -150 and so on up to 250. They do not overlap, so
    // a drag at one wheel's centre reaches that wheel alone.
    for (int i = 0; i < 6; ++i) {
      // One wheel: a surface that takes the drags, its rows' container and the hidden row template.
      GameObject* col =
          &ui::Widgets::MakeImage(picker, "Column" + std::to_string(i), {100, 200}, {-250.0f + 100 * float(i), 0})->gameObject();
      auto* column = col->AddComponent<DatePicker>();
      column->_dateType = types[i];
      column->_itemParent = ui::Widgets::Object(col, "Rows", {100, 200});
      ui::Text* item = ui::Widgets::Label(col, "Item", "", {100, 40});
      item->setColor(templateColour);
      column->_itemObj = &item->gameObject();
      g->_datePickerList.push_back(column);
    }
    return g;
  }();
  DatePicker* column(Type t) { return group->_datePickerList[size_t(t)].get(); }
  std::vector<std::string> texts(Type t) {
    std::vector<std::string> out;
    for (const auto& r : column(t)->rows()) out.push_back(r->text());
    return out;
  }
  // Sets the date directly and redraws the wheels. This goes around the drag path, so _selectTime
  // keeps its old value.
  void show(const DatePickerDate& d) {
    group->_selectDate = d;
    for (const auto& c : group->_datePickerList) c->RefreshDateList();
  }
  glm::vec2 centreOf(Type t) { return uitest::ScreenCenter(column(t)->gameObject()); }
  // One drag gesture on a wheel: past the threshold, then the given moves.
  void drag(Type t, std::vector<float> dys) {
    const glm::vec2 at = centreOf(t);
    scene.events->PointerDown(at);
    // This half-unit move is too short to begin a drag. The next one passes the threshold
    // sideways, so the vertical distance still counts from zero.
    scene.events->PointerMove(at + glm::vec2(0, 0.5f));
    scene.events->PointerMove(at + glm::vec2(12, 0));  // begins the drag: no vertical step
    float y = 0;
    // The moves are relative and add up: {30, 200, 10, 35} puts the pointer at heights 30, 230,
    // 240 and 275.
    for (float dy : dys) {
      y += dy;
      scene.events->PointerMove(at + glm::vec2(12, y));
    }
    scene.events->PointerUp(at + glm::vec2(12, y));
  }
};

TEST_F(DatePickerTest, ColumnsShowFiveRowsAroundThePickedValue) {
  engine.step(1.0 / 60);
  EXPECT_EQ(group->_minDate, DatePickerDate::Make(1999, 1, 1));
  EXPECT_EQ(group->_maxDate, DatePickerDate::Make(2050, 1, 1));
  EXPECT_FALSE(column(Type::_year)->_itemObj->activeSelf());
  // The drag length for one step equals the height of the row template, 40.
  EXPECT_FLOAT_EQ(column(Type::_year)->_updateLength, 40);
  ASSERT_EQ(column(Type::_year)->rows().size(), 5u);
  // A row's alpha is 0.8 minus a third for each row away from the middle, about 0.47 and then
  // 0.13. The middle row takes the template's colour instead, while the others have full red.
  const float alphas[5] = {0.8f - 2.0f / 3, 0.8f - 1.0f / 3, templateColour.a, 0.8f - 1.0f / 3, 0.8f - 2.0f / 3};
  for (size_t i = 0; i < 5; ++i) {
    ui::Text* row = column(Type::_day)->rows()[i].get();
    EXPECT_TRUE(row->gameObject().activeSelf());
    EXPECT_EQ(row->gameObject().parent(), column(Type::_day)->_itemParent.get());
    EXPECT_NEAR(row->color().a, alphas[i], 1e-5);
    EXPECT_EQ(row->color().r, i == 2 ? templateColour.r : 1.0f);
  }
  show(DatePickerDate::Make(2023, 1, 31, 9, 5, 0));
  EXPECT_EQ(texts(Type::_year), (std::vector<std::string>{"2021", "2022", "2023", "2024", "2025"}));
  // Each row is a real date some steps away from the picked one, so months run from 12 to 1 and
  // the days after 31 January are 1 and 2.
  EXPECT_EQ(texts(Type::_month), (std::vector<std::string>{"11", "12", "1", "2", "3"}));
  EXPECT_EQ(texts(Type::_day), (std::vector<std::string>{"29", "30", "31", "1", "2"}));
  EXPECT_EQ(texts(Type::_second), (std::vector<std::string>{"58", "59", "0", "1", "2"}));
}

TEST_F(DatePickerTest, NothingLaterThanTheUpperBoundShowsOrCanBePicked) {
  engine.step(1.0 / 60);
  // With the picked date equal to the upper bound, one step forward in any unit passes it, so the
  // two rows below the middle are blank on all six wheels.
  show(DatePickerDate::Make(2050, 1, 1));
  const std::vector<std::string> centres = {"2050", "1", "1", "0", "0", "0"};
  for (int t = 0; t < 6; ++t) {
    const auto rows = texts(Type(t));
    SCOPED_TRACE(t);
    EXPECT_EQ(rows[2], centres[size_t(t)]);
    EXPECT_EQ(rows[3], "");
    EXPECT_EQ(rows[4], "");
    EXPECT_NE(rows[1], "");
  }
  for (int t = 0; t < 6; ++t) drag(Type(t), {45});  // upwards: later
  EXPECT_EQ(group->_selectDate, DatePickerDate::Make(2050, 1, 1));
  // A refused step does not write _selectTime, which still holds the default date.
  EXPECT_EQ(DatePickerGroup::_selectTime, DatePickerDate{});

  drag(Type::_year, {-45});
  EXPECT_EQ(group->_selectDate, DatePickerDate::Make(2049, 1, 1));
  EXPECT_EQ(DatePickerGroup::_selectTime, DatePickerDate::Make(2049, 1, 1));
  EXPECT_EQ(texts(Type::_year)[2], "2049");
  // February 2049 lies within the bounds, so the month wheel fills its blank row although the year
  // wheel was the one dragged.
  EXPECT_EQ(texts(Type::_month)[3], "2");  // every column follows
}

TEST_F(DatePickerTest, TheYearStaysWithinTheBoundsAndStepsOncePerEvent) {
  engine.step(1.0 / 60);
  show(DatePickerDate::Make(1999, 6, 1));
  drag(Type::_year, {-45});
  // One year back would be June 1998, before the lower bound of 1 January 1999, so the step is
  // refused.
  EXPECT_EQ(group->_selectDate.year, 1999);
  // Short moves do nothing; a long move is still one step; the reference moves with each step.
  drag(Type::_year, {30, 200, 10, 35});
  // From 1999: height 30 is short of 40, 230 makes one step and becomes the reference, 240 is only
  // 10 away, and 275 is 45 away and makes the second step.
  EXPECT_EQ(group->_selectDate.year, 2001);
  // A refused step keeps the reference: coming back most of the way is no step down yet.
  show(DatePickerDate::Make(2050, 1, 1));
  drag(Type::_year, {45, -40});
  // The refused step at height 45 leaves the reference at 0, so height 5 is still within 40 of it.
  EXPECT_EQ(group->_selectDate.year, 2050);
  drag(Type::_year, {45, -85});
  // Here the pointer ends at -40, and a distance of exactly one row height is enough for a step.
  EXPECT_EQ(group->_selectDate.year, 2049);
  // The rows' container is back at its origin after the drags, so no offset builds up between
  // gestures.
  EXPECT_EQ(column(Type::_year)->_itemParent->transform().localPosition(), glm::vec3(0));
}

TEST_F(DatePickerTest, AMonthStepFromTheThirtyFirstOfJanuary) {
  engine.step(1.0 / 60);
  show(DatePickerDate::Make(2023, 1, 31, 12));
  drag(Type::_month, {45});
  EXPECT_EQ(group->_selectDate, DatePickerDate::Make(2023, 2, 28, 12));
  EXPECT_EQ(DatePickerGroup::_selectTime.Format("HH:mm"), "12:00");
}

TEST_F(DatePickerTest, TheDropDownShowsThePickedTime) {
  // Found by name anywhere in the scene: the shown text, the arrow and the button.
  GameObject* box = ui::Widgets::Object(&scene.canvas->gameObject(), "Choice", {600, 60}, {0, 400});
  // ChoiceTime looks these children up by name, so "Text", "ShowArrows" and "Button" must be
  // spelled exactly like this.
  ui::Widgets::Label(box, "Text", "");
  ui::Widgets::MakeImage(box, "ShowArrows", {30, 30});
  ui::Widgets::MakeButton(box, "Button", "", {600, 60});
  auto* choice = box->AddComponent<ChoiceTime>();
  auto closed = ui::Sprite::FromTexture(engine::Texture2D::Create(2, 2));
  auto open = ui::Sprite::FromTexture(engine::Texture2D::Create(2, 2));
  // Index 0 is the arrow for the closed state, index 1 the one for the open state.
  choice->Arrows = {closed, open};
  // The clock may pass to the next second during the step, so the time is taken before and after
  // it and either text is accepted.
  const std::string before = DatePickerDate::Now().Format(ChoiceTime::kFormat);
  engine.step(1.0 / 60);
  const std::string after = DatePickerDate::Now().Format(ChoiceTime::kFormat);
  const auto isNow = [&](const std::string& s) { return s == before || s == after; };
  EXPECT_TRUE(isNow(uitest::Read("Canvas/Choice/Text")));
  EXPECT_FALSE(uitest::FindPath("Canvas/TimeData")->activeSelf());

  ASSERT_TRUE(uitest::Click("Canvas/Choice/Button"));
  engine.step(1.0 / 60);
  EXPECT_TRUE(uitest::FindPath("Canvas/TimeData")->activeSelf());
  EXPECT_TRUE(choice->isShowChoiceTime);
  EXPECT_EQ(choice->ArrowsImage->sprite, open);

  // Closed before any drag: the current time, not the zero date.
  uitest::Click("Canvas/Choice/Button");
  engine.step(1.0 / 60);
  EXPECT_FALSE(choice->isShowChoiceTime);
  EXPECT_EQ(choice->ArrowsImage->sprite, closed);
  const std::string shown = uitest::Read("Canvas/Choice/Text");
  EXPECT_TRUE(isNow(shown) || shown == DatePickerDate::Now().Format(ChoiceTime::kFormat)) << shown;

  uitest::Click("Canvas/Choice/Button");
  show(DatePickerDate::Make(2030, 5, 6, 7, 8, 9));
  // show() alone would not reach the drop-down. The drag steps the second from 9 to 10 and writes
  // _selectTime, which closing then prints.
  drag(Type::_second, {45});
  uitest::Click("Canvas/Choice/Button");
  EXPECT_EQ(uitest::Read("Canvas/Choice/Text"), "2030年05月06日 07 : 08 : 10");
}

}  // namespace
}  // namespace lumivale
