#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/engine.h"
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
  engine::Engine engine;
  uitest::UiScene scene = uitest::UiScene::Make({1000, 1000});
  engine::GameObject* canvas() { return &scene.canvas->gameObject(); }
  std::vector<std::string> log;
  Recorder* recorder(engine::GameObject* go) {
    auto* r = go->AddComponent<Recorder>();
    r->log = &log;
    return r;
  }
};

TEST_F(PointerTest, TheTopMostGraphicTakesThePress) {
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
  front->gameObject().SetActive(false);
  EXPECT_EQ(GraphicRaycaster::Top({500, 500}).object, &back->gameObject());
  front->gameObject().SetActive(true);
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
  EXPECT_EQ(GraphicRaycaster::Top({500, 500}).object->name(), "High");
  scene.canvas->sortingOrder = 5;
  EXPECT_EQ(GraphicRaycaster::Top({500, 500}).object->name(), "Low");
  scene.canvas->sortingOrder = 0;

  auto* view = Widgets::Object(&top->gameObject(), "View", {100, 100});
  view->AddComponent<RectMask2D>();
  Widgets::MakeImage(view, "Row", {100, 300});
  EXPECT_EQ(GraphicRaycaster::Top({500, 540}).object->name(), "Row");
  EXPECT_EQ(GraphicRaycaster::Top({500, 600}).object->name(), "Low");  // clipped away
}

TEST_F(PointerTest, PressReleaseAndClickFollowTheHandlers) {
  auto* panel = Widgets::MakeImage(canvas(), "Panel", {400, 400});
  auto* button = Widgets::MakeImage(&panel->gameObject(), "Button", {100, 100});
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
  scene.events->PointerUp({650, 650});
  EXPECT_EQ(log, (std::vector<std::string>{"Button:down@500,500", "Button:begin@650,650 d150", "Button:drag@650,650 d150",
                                           "Button:up@650,650 d150", "Button:end@650,650 d150"}));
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
  scene.events->PointerMove({500, 700});
  EXPECT_TRUE(scroll->dragging());
  scene.events->PointerUp({500, 750});
  EXPECT_EQ(clicks, 0);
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
  EXPECT_EQ(uitest::Read("Canvas/Ok/Text"), "确定");
}

TEST_F(PointerTest, PointerOverTheInterface) {
  Widgets::MakeImage(canvas(), "Bar", {1000, 100}, {0, -450});
  EXPECT_FALSE(scene.events->IsPointerOverGameObject());  // never seen
  scene.events->PointerMove({500, 50});
  EXPECT_TRUE(scene.events->IsPointerOverGameObject());
  scene.events->PointerMove({500, 500});
  EXPECT_FALSE(scene.events->IsPointerOverGameObject());
  scene.events->PointerDown({10, 10}, 0);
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
