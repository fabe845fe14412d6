/*
 * Checks the way from a screen position to a widget's reaction: the raycaster picks the top
 * graphic, the event system sends events to it or up to a parent that handles them, and buttons
 * and scroll views act on the result. The fixtures share one log that recording components write
 * to, so a test can compare exact sequences. Most tests call the event system directly and see the
 * effect at once; the last two go through engine input, which needs an engine step to arrive. The
 * canvas is 1000 by 1000 with y pointing up, and widget offsets count from the parent's centre, so
 * offset {0, 0} on the canvas is screen point (500, 500).
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/input.h"
#include "engine/input_line.h"
#include "ui/event_system.h"
#include "ui/execute_events.h"
#include "ui/graphic_raycaster.h"
#include "ui/rect_mask_2d.h"
#include "ui/widgets.h"
#include "support/ui_driver.h"

namespace lumivale::ui {
namespace {

// Records every pointer event it receives, with the position and delta seen.
struct Recorder : engine::Behaviour,
                  IPointerDownHandler,
                  IPointerUpHandler,
                  IPointerClickHandler,
                  IBeginDragHandler,
                  IDragHandler,
                  IEndDragHandler {
  std::vector<std::string>* log = nullptr;
  // An entry reads "Button:drag@650,650 d150". Coordinates are cut to whole numbers, and the delta
  // part shows x only and is left out when the pointer has not moved, so a purely vertical move
  // reads " d0".
  void note(const char* what, const PointerEventData& d) {
    log->push_back(name() + ":" + what + "@" + std::to_string(int(d.position.x)) + "," +
                   std::to_string(int(d.position.y)) + (d.delta != glm::vec2(0) ? " d" + std::to_string(int(d.delta.x)) : ""));
  }
  void OnPointerDown(PointerEventData& d) override { note("down", d); }
  void OnPointerUp(PointerEventData& d) override { note("up", d); }
  void OnPointerClick(PointerEventData& d) override { note("click", d); }
  void OnBeginDrag(PointerEventData& d) override { note("begin", d); }
  void OnDrag(PointerEventData& d) override { note("drag", d); }
  void OnEndDrag(PointerEventData& d) override { note("end", d); }
};

class PointerTest : public ::testing::Test {
 protected:
  // The engine is declared before the scene, so it is built first and destroyed last, after the
  // objects that live in it.
  engine::Engine engine;
  uitest::UiScene scene = uitest::UiScene::Make({1000, 1000});
  engine::GameObject* canvas() { return &scene.canvas->gameObject(); }
  std::vector<std::string> log;
  // The log pointer has to be set here, because note() writes through it without a null check.
  Recorder* recorder(engine::GameObject* go) {
    auto* r = go->AddComponent<Recorder>();
    r->log = &log;
    return r;
  }
};

TEST_F(PointerTest, TheTopMostGraphicTakesThePress) {
  // Back covers 300 to 700 on both axes and Front 450 to 550. Child sits 150 right of Back's
  // centre, so it covers 625 to 675 across and stays clear of Front.
  auto* back = Widgets::MakeImage(canvas(), "Back", {400, 400});
  auto* front = Widgets::MakeImage(canvas(), "Front", {100, 100});
  auto* child = Widgets::MakeImage(&back->gameObject(), "Child", {50, 50}, {150, 0});
  auto* label = Widgets::Label(&front->gameObject(), "Label", "x", {100, 100});
  EXPECT_EQ(GraphicRaycaster::Top({500, 500}).object, &front->gameObject());  // later sibling; labels let taps through
  EXPECT_EQ(GraphicRaycaster::Top({650, 500}).object, &child->gameObject());  // a child over its parent
  EXPECT_EQ(GraphicRaycaster::Top({400, 400}).object, &back->gameObject());
  EXPECT_EQ(GraphicRaycaster::Top({100, 100}).object, nullptr);
  label->raycastTarget = true;
  EXPECT_EQ(GraphicRaycaster::Top({500, 500}).object, &label->gameObject());
  // Deactivating the object takes its label out as well, so the ray falls through to Back even
  // though the label is still a raycast target.
  front->gameObject().SetActive(false);
  EXPECT_EQ(GraphicRaycaster::Top({500, 500}).object, &back->gameObject());
  front->gameObject().SetActive(true);
  // Disabling the component leaves the object and its children active. The label therefore has to
  // stop being a target too, or it would take the press instead of Back.
  front->setEnabled(false);
  label->raycastTarget = false;
  EXPECT_EQ(GraphicRaycaster::Top({500, 500}).object, &back->gameObject());
  // A transparent graphic still blocks.
  front->setEnabled(true);
  front->SetAlpha(0);
  EXPECT_EQ(GraphicRaycaster::Top({500, 500}).object, &front->gameObject());
}

TEST_F(PointerTest, HigherCanvasesAndMasks) {
  Widgets::MakeImage(canvas(), "Low", {1000, 1000});
  Canvas* over = Canvas::Create({1000, 1000});
  over->gameObject().setName("Over");
  auto* top = Widgets::MakeImage(&over->gameObject(), "High", {100, 100});
  // Both canvases are as created here, and the later one lies on top. Raising sortingOrder on the
  // first to 5 outweighs creation order, and setting it back to 0 restores it for the mask checks.
  EXPECT_EQ(GraphicRaycaster::Top({500, 500}).object->name(), "High");
  scene.canvas->sortingOrder = 5;
  EXPECT_EQ(GraphicRaycaster::Top({500, 500}).object->name(), "Low");
  scene.canvas->sortingOrder = 0;

  // View covers 450 to 550 and Row, three times as high, covers 350 to 650. Height 540 is inside
  // both. Height 600 is inside Row but outside the mask, and also above High, so Low is what
  // remains.
  auto* view = Widgets::Object(&top->gameObject(), "View", {100, 100});
  view->AddComponent<RectMask2D>();
  Widgets::MakeImage(view, "Row", {100, 300});
  EXPECT_EQ(GraphicRaycaster::Top({500, 540}).object->name(), "Row");
  EXPECT_EQ(GraphicRaycaster::Top({500, 600}).object->name(), "Low");  // clipped away
}

TEST_F(PointerTest, PressReleaseAndClickFollowTheHandlers) {
  auto* panel = Widgets::MakeImage(canvas(), "Panel", {400, 400});
  auto* button = Widgets::MakeImage(&panel->gameObject(), "Button", {100, 100});
  // Panel records as well, so an event that travelled on past Button would show up in the log. The
  // expected lists hold Button entries alone.
  recorder(&panel->gameObject());
  recorder(&button->gameObject());
  // The icon on top has no handler: the events go up to its parent.
  auto* icon = Widgets::MakeImage(&button->gameObject(), "Icon", {20, 20});
  ASSERT_EQ(GraphicRaycaster::Top({500, 500}).object, &icon->gameObject());

  scene.events->Tap(glm::vec2(500, 500));
  EXPECT_EQ(log, (std::vector<std::string>{"Button:down@500,500", "Button:up@500,500", "Button:click@500,500"}));
  EXPECT_EQ(scene.events->pointer(PointerEventData::kMouse)->pressPosition, glm::vec2(500, 500));

  // Released away from the pressed object: the press became a drag of it, and no click follows.
  log.clear();
  scene.events->PointerDown({500, 500});
  // No move comes between press and release, so the release itself has to start the drag. It sends
  // begin and drag with the full delta of 650 - 500 = 150, then up, and end last.
  scene.events->PointerUp({650, 650});
  EXPECT_EQ(log, (std::vector<std::string>{"Button:down@500,500", "Button:begin@650,650 d150", "Button:drag@650,650 d150",
                                           "Button:up@650,650 d150", "Button:end@650,650 d150"}));
  // Dragged away and back: lifted over the pressed object, but a drag is no click.
  log.clear();
  scene.events->PointerDown({500, 500});
  scene.events->PointerMove({650, 650});
  // The last delta is 500 - 650 = -150. The drag still ends on Button, and being back over the
  // pressed object does not bring the click back.
  scene.events->PointerUp({500, 500});
  ASSERT_FALSE(log.empty());
  EXPECT_EQ(log.back(), "Button:end@500,500 d-150");
  EXPECT_TRUE(std::none_of(log.begin(), log.end(), [](const std::string& l) { return l.find("click") != std::string::npos; }));
}

TEST_F(PointerTest, DraggingAScrollViewCancelsTheClickOfItsRow) {
  ScrollRect* scroll = Widgets::MakeScrollView(canvas(), "List", {400, 400}, {400, 1000});
  // The first row of the list: 100 high at the top of the content.
  Button* row = Widgets::MakeButton(&scroll->content->gameObject(), "Row", "r", {400, 100}, {0, 450});
  int clicks = 0;
  row->onClick.AddListener([&] { ++clicks; });

  scene.events->PointerDown({500, 650});
  scene.events->PointerMove({500, 655});  // below the threshold: still a press
  EXPECT_FALSE(scroll->dragging());
  // Now 50 from the press, the pointer is past the threshold. The drag starts here and the scroll
  // view takes over from the row's button.
  scene.events->PointerMove({500, 700});
  EXPECT_TRUE(scroll->dragging());
  scene.events->PointerUp({500, 750});
  EXPECT_EQ(clicks, 0);
  // The content moves by the distance from where the drag began, 750 - 700 = 50, and not from the
  // press at 650, which would give 100.
  EXPECT_EQ(scroll->content->anchoredPosition(), glm::vec2(0, 50));

  // A small wobble is still a tap.
  scene.events->PointerDown({500, 680});
  scene.events->PointerMove({503, 684});
  scene.events->PointerUp({503, 684});
  EXPECT_EQ(clicks, 1);
}

TEST_F(PointerTest, ButtonsTakeTapsOnlyWhileOperable) {
  Button* button = Widgets::MakeButton(canvas(), "Ok", "确定", {200, 80});
  int clicks = 0;
  button->onClick.AddListener([&] { ++clicks; });
  // Click and Tap are separate helpers, and each must produce exactly one click, which makes two
  // in total. Click also returns false when the button cannot be operated.
  EXPECT_TRUE(uitest::Click("Canvas/Ok"));
  EXPECT_TRUE(uitest::Tap("Canvas/Ok"));
  EXPECT_EQ(clicks, 2);
  button->setInteractable(false);
  EXPECT_FALSE(uitest::Click("Canvas/Ok"));
  scene.events->Tap({500, 500});
  EXPECT_EQ(clicks, 2);
  button->setInteractable(true);
  button->gameObject().SetActive(false);
  EXPECT_FALSE(uitest::Click("Canvas/Ok"));
  EXPECT_EQ(clicks, 2);
  // Reading by path still finds the label although its button is inactive.
  EXPECT_EQ(uitest::Read("Canvas/Ok/Text"), "确定");
}

TEST_F(PointerTest, PointerOverTheInterface) {
  // The bar's centre is 450 below the canvas centre, so it covers heights 0 to 100 over the full
  // width. Height 50 is on it and height 500 is not.
  Widgets::MakeImage(canvas(), "Bar", {1000, 100}, {0, -450});
  EXPECT_FALSE(scene.events->IsPointerOverGameObject());  // never seen
  scene.events->PointerMove({500, 50});
  EXPECT_TRUE(scene.events->IsPointerOverGameObject());
  scene.events->PointerMove({500, 500});
  EXPECT_FALSE(scene.events->IsPointerOverGameObject());
  scene.events->PointerDown({10, 10}, 0);
  // Pointers are asked about by id: finger 0 is down on the bar, while finger 1 has never been
  // seen and so counts as over nothing.
  EXPECT_TRUE(scene.events->IsPointerOverGameObject(0));
  EXPECT_TRUE(scene.events->isPressed(0));
  EXPECT_FALSE(scene.events->IsPointerOverGameObject(1));
  // Without an event system nothing routes at all.
  engine::GameObject::Destroy(&scene.events->gameObject());
  engine.step(1.0 / 60);
  EXPECT_EQ(EventSystem::current(), nullptr);
}

}  // namespace
}  // namespace lumivale::ui

namespace lumivale::ui {
namespace {

// What a click, an enter or an exit carried.
struct ClickLog : engine::Behaviour, IPointerClickHandler, IPointerEnterHandler, IPointerExitHandler {
  std::vector<std::string>* log = nullptr;
  // Set to false, this keeps enter and exit out of the log, for tests that compare click entries
  // alone.
  bool hovering = true;
  void OnPointerClick(PointerEventData& d) override {
    const char* button = d.button == PointerEventData::InputButton::Left    ? "left"
                         : d.button == PointerEventData::InputButton::Right ? "right"
                                                                             : "middle";
    log->push_back(name() + ":click " + button + " x" + std::to_string(d.clickCount));
  }
  void OnPointerEnter(PointerEventData&) override {
    if (hovering) log->push_back(name() + ":enter");
  }
  void OnPointerExit(PointerEventData&) override {
    if (hovering) log->push_back(name() + ":exit");
  }
};

class PointerEventsTest : public PointerTest {
 protected:
  ClickLog* clicks(engine::GameObject* go) {
    auto* c = go->AddComponent<ClickLog>();
    c->log = &log;
    return c;
  }
};

TEST_F(PointerEventsTest, PressesInQuickSuccessionOnOneObjectCountUp) {
  auto* a = Widgets::MakeImage(canvas(), "A", {100, 100}, {-200, 0});
  auto* b = Widgets::MakeImage(canvas(), "B", {100, 100}, {200, 0});
  clicks(&a->gameObject())->hovering = false;
  clicks(&b->gameObject())->hovering = false;
  const glm::vec2 atA(300, 500), atB(700, 500);
  struct Step {
    double wait;  // seconds before the tap
    glm::vec2 at;
    const char* expected;
  };
  // Counts go up while taps on one object follow each other quickly: 0.2 s apart gives x2 and x3,
  // while a gap of 0.6 s starts again at x1. Moving to B starts at x1, and so does returning to A
  // after 0.1 s, because the tap on B broke the row.
  const std::vector<Step> steps = {
      {0, atA, "A:click left x1"},   {0.2, atA, "A:click left x2"}, {0.2, atA, "A:click left x3"},
      {0.6, atA, "A:click left x1"}, {0.1, atB, "B:click left x1"}, {0.1, atA, "A:click left x1"},
  };
  for (const Step& step : steps) {
    // Time has to pass before the tap, since the count depends on the gap since the previous
    // press.
    engine.advance(step.wait);
    log.clear();
    scene.events->Tap(step.at);
    EXPECT_EQ(log, std::vector<std::string>{step.expected}) << "after " << step.wait << " s";
  }
}

TEST_F(PointerEventsTest, MouseButtonsAreToldApart) {
  Button* button = Widgets::MakeButton(canvas(), "Ok", "确定", {200, 80});
  clicks(&button->gameObject());
  int pressed = 0;
  button->onClick.AddListener([&] { ++pressed; });
  // Each mouse button is routed as a pointer with its own id. Right and middle clicks reach the
  // click handler, but the button's onClick answers to the left one alone.
  scene.events->Tap({500, 500}, PointerEventData::kMouseRight);
  scene.events->Tap({500, 500}, PointerEventData::kMouseMiddle);
  EXPECT_EQ(pressed, 0);
  scene.events->Tap({500, 500}, PointerEventData::kMouseLeft);
  EXPECT_EQ(pressed, 1);
  // Each button counts its own presses.
  // Only the left button stands for the mouse entering and leaving.
  EXPECT_EQ(log, (std::vector<std::string>{"Ok:click right x1", "Ok:click middle x1", "Ok:enter", "Ok:click left x1"}));

  // A right press held while the left one taps does not disturb it.
  log.clear();
  scene.events->PointerDown({500, 500}, PointerEventData::kMouseRight);
  scene.events->Tap({500, 500}, PointerEventData::kMouseLeft);
  EXPECT_TRUE(scene.events->isPressed(PointerEventData::kMouseRight));
  EXPECT_EQ(pressed, 2);
}

TEST_F(PointerEventsTest, EnterAndExitFollowThePointerThroughTheHierarchy) {
  // The three images are nested around (500, 500): Icon covers 490 to 510, Button 450 to 550 and
  // Panel 300 to 700. Moving right from the centre leaves them one at a time.
  auto* panel = Widgets::MakeImage(canvas(), "Panel", {400, 400});
  auto* button = Widgets::MakeImage(&panel->gameObject(), "Button", {100, 100});
  auto* icon = Widgets::MakeImage(&button->gameObject(), "Icon", {20, 20});
  clicks(&panel->gameObject());
  clicks(&button->gameObject());
  clicks(&icon->gameObject());
  scene.events->PointerMove({100, 100});
  EXPECT_TRUE(log.empty());
  scene.events->PointerMove({500, 500});
  // The pointer enters the whole chain of parents, innermost first, although the ray hits Icon
  // alone.
  EXPECT_EQ(log, (std::vector<std::string>{"Icon:enter", "Button:enter", "Panel:enter"}));
  log.clear();
  scene.events->PointerMove({501, 500});  // still on the icon
  EXPECT_TRUE(log.empty());
  // Button was entered together with Icon and is still under the pointer, so leaving the icon
  // gives one exit and no second enter for Button.
  scene.events->PointerMove({540, 500});  // on the button only
  EXPECT_EQ(log, std::vector<std::string>{"Icon:exit"});
  log.clear();
  scene.events->PointerMove({650, 500});  // on the panel only
  EXPECT_EQ(log, std::vector<std::string>{"Button:exit"});
  log.clear();
  scene.events->PointerMove({900, 900});
  EXPECT_EQ(log, std::vector<std::string>{"Panel:exit"});

  // A finger enters where it goes down and leaves everything when lifted.
  log.clear();
  scene.events->PointerDown({540, 500}, 0);
  scene.events->PointerUp({540, 500}, 0);
  // The click comes before the exits: lifting the finger first finishes the press and only then
  // leaves the objects.
  EXPECT_EQ(log, (std::vector<std::string>{"Button:enter", "Panel:enter", "Button:click left x1", "Button:exit",
                                           "Panel:exit"}));
}

TEST_F(PointerEventsTest, TheWheelScrollsTheListUnderTheMouse) {
  ScrollRect* scroll = Widgets::MakeScrollView(canvas(), "List", {400, 400}, {400, 1000});
  scroll->horizontal = false;
  scroll->movementType = ScrollRect::MovementType::Clamped;
  scroll->scrollSensitivity = 40;
  Widgets::MakeButton(&scroll->content->gameObject(), "Row", "r", {400, 100}, {0, 450});
  // Turned towards the user three notches: the list shows what lies further down.
  scene.events->Scroll({500, 650}, {0, -3});  // over a row: the list behind it takes the wheel
  // Three notches at a sensitivity of 40 move the content 3 * 40 = 120. A negative wheel value
  // moves the content up.
  EXPECT_EQ(scroll->content->anchoredPosition(), glm::vec2(0, 120));
  // Ten notches back would be 120 - 400 = -280, and Clamped movement holds the content at 0.
  scene.events->Scroll({500, 500}, {0, 10});  // far past the top: stops there
  EXPECT_EQ(scroll->content->anchoredPosition(), glm::vec2(0, 0));
  scene.events->Scroll({100, 100}, {0, -3});  // not over the list
  EXPECT_EQ(scroll->content->anchoredPosition(), glm::vec2(0, 0));
  // With horizontal scrolling off, the sideways amount is used for the vertical axis: 2 * 40 = 80.
  // Here a positive value moves the content up.
  scene.events->Scroll({500, 500}, {2, 0});  // a sideways wheel scrolls a vertical list too
  EXPECT_EQ(scroll->content->anchoredPosition(), glm::vec2(0, 80));
}

// A guide's step taps the next button for the user from inside a click: the pointers it brings in
// leave the one being routed intact.
TEST_F(PointerEventsTest, AClickMayTapAnotherButtonWithOtherPointers) {
  Button* first = Widgets::MakeButton(canvas(), "First", "一", {200, 80}, {0, 200});
  Button* next = Widgets::MakeButton(canvas(), "Next", "二", {200, 80}, {0, -200});
  clicks(&first->gameObject())->hovering = false;
  int nextTaps = 0;
  next->onClick.AddListener([&] { ++nextTaps; });
  first->onClick.AddListener([&] {
    // Fingers 1 to 9 differ from the mouse and from finger 0, which drive the outer taps, so a
    // pointer is never reused while it is still being routed. In the first round their ids are
    // new, so pointers are added in the middle of a click.
    for (int finger = 1; finger <= 9; ++finger) scene.events->Tap({500, 300}, finger);
  });
  for (int round = 0; round < 2; ++round) {
    scene.events->Tap({500, 700});
    scene.events->Tap({500, 700}, 0);
  }
  // Two rounds with two outer taps each give four clicks on First, and each of those taps Next
  // nine times: 4 * 9 = 36.
  EXPECT_EQ(nextTaps, 36);
  // The mouse and finger 0 count their presses separately, so both show x1 in the first round and
  // x2 in the second. The nested taps on Next do not reset either count.
  EXPECT_EQ(log, (std::vector<std::string>{"First:click left x1", "First:click left x1", "First:click left x2",
                                           "First:click left x2"}));
  EXPECT_FALSE(scene.events->isPressed(PointerEventData::kMouseLeft));
}

class FlingTest : public PointerTest, public ::testing::WithParamInterface<ScrollRect::MovementType> {};

// A list 600 pixels longer than its view, flung upwards at 1200 pixels a second.
TEST_P(FlingTest, AFlingGoesOnSlowingDownAndStopsAtTheEdge) {
  ScrollRect* scroll = Widgets::MakeScrollView(canvas(), "List", {400, 400}, {400, 1000});
  scroll->horizontal = false;
  scroll->movementType = GetParam();
  engine.step(1.0 / 60);
  scene.events->PointerDown({500, 300});
  for (int i = 1; i <= 20; ++i) {
    // Moving 20 pixels per step of 1/60 s gives 1200 pixels a second. The finger travels 400
    // pixels in all, so the drag cannot reach the edge at 600 and leaves room for the fling.
    scene.events->PointerMove({500, 300 + 20.0f * float(i)});
    engine.step(1.0 / 60);
  }
  const float released = scroll->content->anchoredPosition().y;
  // The velocity is read before the release, while the finger still leads the list; the tolerance
  // of 60 is 5 percent.
  EXPECT_NEAR(scroll->velocity().y, 1200, 60);
  scene.events->PointerUp({500, 700});

  std::vector<float> positions{released};
  for (int frame = 0; frame < 240; ++frame) {
    engine.step(1.0 / 60);
    positions.push_back(scroll->content->anchoredPosition().y);
  }
  // Slower every frame while it runs free.
  auto atEdge = [](float y) { return y > 599.99f; };
  // Index 0 holds the position at release, so the first comparison starts at 1. The loop ends
  // before the step that reaches the edge, because the edge changes that step and it need not fit
  // the slowing pattern.
  size_t i = 1;
  for (; i + 1 < positions.size() && !atEdge(positions[i + 1]); ++i) {
    const float step = positions[i + 1] - positions[i], before = positions[i] - positions[i - 1];
    EXPECT_GT(step, 0) << "frame " << i;
    EXPECT_LT(step, before) << "frame " << i;
  }
  EXPECT_GT(i, 10u);  // it ran on for a while
  const float furthest = *std::max_element(positions.begin(), positions.end());
  if (GetParam() == ScrollRect::MovementType::Clamped)
    EXPECT_NEAR(furthest, 600, 0.01);  // stopped by the edge
  else
    EXPECT_GT(furthest, 600);  // past it, then back
  // After 240 frames, or 4 seconds, both movement types rest at the edge: 1000 of content less 400
  // of view gives 600.
  EXPECT_NEAR(positions.back(), 600, 0.01);
  EXPECT_NEAR(scroll->velocity().y, 0, 1);

  // A press on a moving list stops it.
  scroll->setVerticalNormalizedPosition(1);
  scene.events->PointerDown({500, 400});
  for (int k = 1; k <= 6; ++k) {
    scene.events->PointerMove({500, 400 + 20.0f * float(k)});
    engine.step(1.0 / 60);
  }
  scene.events->PointerUp({500, 520});
  // Three frames without a finger let the list coast, so the next press meets a list in motion. If
  // it were already at rest, the check below would prove nothing.
  engine.stepFrames(3);
  scene.events->PointerDown({500, 520});
  const float held = scroll->content->anchoredPosition().y;
  engine.stepFrames(10);
  EXPECT_FLOAT_EQ(scroll->content->anchoredPosition().y, held);
  scene.events->PointerUp({500, 520});
}

// The fling test runs once for each value; its branch on GetParam() holds the one expectation that
// differs.
INSTANTIATE_TEST_SUITE_P(MovementTypes, FlingTest,
                         ::testing::Values(ScrollRect::MovementType::Clamped, ScrollRect::MovementType::Elastic));

TEST_F(PointerEventsTest, TheEngineTouchesAndMouseReachTheWidgets) {
  Button* button = Widgets::MakeButton(canvas(), "Ok", "确定", {200, 80});
  clicks(&button->gameObject());
  int pressed = 0;
  button->onClick.AddListener([&] { ++pressed; });
  EXPECT_TRUE(engine::Input::IsPointerOverInterface(0) == false);

  engine::Input::Tap({500, 500});
  // Engine input takes effect as the engine runs, so the count is read after advancing. The 0.2 s
  // also keeps the second tap close enough to count as a double tap.
  engine.advance(0.2);
  EXPECT_EQ(pressed, 1);
  engine::Input::Tap({500, 500});
  engine.advance(0.2);
  EXPECT_EQ(pressed, 2);
  EXPECT_NE(std::find(log.begin(), log.end(), "Ok:click left x2"), log.end());  // a double tap

  // Held, the finger is over the interface; on the ground beside it, not.
  engine::Input::Press({500, 500}, 1);
  engine.step(1.0 / 60);
  EXPECT_TRUE(engine::Input::IsPointerOverInterface(1));
  engine::Input::Move({100, 100}, 1);
  engine.step(1.0 / 60);
  // The press began on the button, but the finger has been dragged to empty ground, so the release
  // counts for nothing.
  engine::Input::Release({100, 100}, 1);
  engine.step(1.0 / 60);
  EXPECT_EQ(pressed, 2);  // released elsewhere: no click

  // The mouse on its own: its right button is not a tap of the button.
  engine::Input::PressMouse({500, 500}, 1);
  engine.step(1.0 / 60);
  engine::Input::ReleaseMouse({500, 500}, 1);
  engine.step(1.0 / 60);
  EXPECT_EQ(pressed, 2);
  EXPECT_EQ(log.back(), "Ok:click right x1");
  engine::Input::PressMouse({500, 500}, 0);
  engine.step(1.0 / 60);
  engine::Input::ReleaseMouse({500, 500}, 0);
  engine.step(1.0 / 60);
  EXPECT_EQ(pressed, 3);
}

TEST_F(PointerEventsTest, InputLinesPlayTheMouseButtonsAndTheWheelOnTheWidgets) {
  Button* button = Widgets::MakeButton(canvas(), "Ok", "确定", {200, 80}, {0, 300});
  clicks(&button->gameObject())->hovering = false;
  ScrollRect* list = Widgets::MakeScrollView(canvas(), "List", {400, 400}, {400, 1000});
  list->horizontal = false;
  list->movementType = ScrollRect::MovementType::Clamped;
  list->scrollSensitivity = 40;
  int pressed = 0;
  button->onClick.AddListener([&] { ++pressed; });
  // A failed ASSERT returns from this lambda alone, so the test goes on after a rejected line,
  // with the failure recorded.
  const auto play = [&](const char* line) {
    std::string error;
    ASSERT_EQ(engine::InputLine::Apply(line, error), engine::InputLine::Result::Applied) << line << ": " << error;
  };
  play(R"({"input":"tap","x":500,"y":800,"button":1})");
  engine.advance(0.2);
  EXPECT_EQ(pressed, 0) << "a right click is not the button's click";
  EXPECT_EQ(log, std::vector<std::string>{"Ok:click right x1"});
  play(R"({"input":"tap","x":500,"y":800,"button":0})");
  engine.advance(0.2);
  EXPECT_EQ(pressed, 1);

  play(R"({"input":"scroll","x":500,"y":500,"dy":-2})");
  // Both lines arrive before the next step, so their notches have to add up: (2 + 1) * 40 = 120.
  // Keeping just the last line would give 40.
  play(R"({"input":"scroll","x":500,"y":500,"dy":-1})");
  engine.step(1.0 / 60);
  EXPECT_EQ(list->content->anchoredPosition(), glm::vec2(0, 120)) << "three notches towards the user in one frame";
  play(R"({"input":"scroll","x":100,"y":100,"dy":-3})");
  engine.step(1.0 / 60);
  EXPECT_EQ(list->content->anchoredPosition(), glm::vec2(0, 120)) << "beside the list nothing scrolls";
}

}  // namespace
}  // namespace lumivale::ui
