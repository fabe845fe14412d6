// The interface of a room as the running client has it: the room's canvas in front of the
// interface camera with its event system, and input lines (the executable's standard input)
// pressing the buttons of a dialog on it.

#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "commands/socket_base_model.h"
#include "core/dialogs/popup_opener.h"
#include "core/dialogs/result_tips.h"
#include "core/dialogs/tips_opener.h"
#include "core/host/host_entry.h"
#include "engine/camera.h"
#include "engine/input.h"
#include "engine/input_line.h"
#include "support/sandbox_client_fixture.h"
#include "support/ui_driver.h"
#include "ui/canvas.h"
#include "ui/event_system.h"
#include "ui/graphic_raycaster.h"
#include "ui/rect_transform.h"
#include "ui/rect_transform_utility.h"
#include "ui/scroll_rect.h"
#include "ui/widgets.h"

namespace lumivale {
namespace {

class RoomInterfaceTest : public testing::SandboxClientFixture {
 protected:
  void enterRoom(const char* description, int sceneId) {
    startClient();
    ASSERT_TRUE(runUntilAnswered([&] { return SocketBaseModel::isFinshLogin; }, 5));
    ASSERT_TRUE(HostEntry::Call("BaseData", "Load", description));
    ASSERT_TRUE(runUntilAnswered([&] { return model()->scene_id == sceneId; }, 5));
  }
  // What a person types on the client's standard input.
  void play(const std::string& line) {
    std::string error;
    ASSERT_EQ(engine::InputLine::Apply(line, error), engine::InputLine::Result::Applied) << line << ": " << error;
  }
  static std::string tapLine(glm::vec2 at) {
    return nlohmann::json{{"input", "tap"}, {"x", at.x}, {"y", at.y}}.dump();
  }
};

TEST_F(RoomInterfaceTest, EveryRoomHasItsCanvasBeforeTheInterfaceCameraAndAnEventSystem) {
  enterRoom(R"({"sceneName":"outScene","jump":1,"sid":"1002","pos_x":"0","pos_y":"0","pos_z":"0"})", 1002);
  ui::Canvas* canvas = ui::Canvas::Find();
  ASSERT_NE(canvas, nullptr);
  EXPECT_EQ(canvas->renderMode(), ui::Canvas::RenderMode::ScreenSpaceCamera);
  const engine::Camera* camera = canvas->eventCamera();
  ASSERT_NE(camera, nullptr);
  EXPECT_EQ(camera->gameObject().name(), "UICamera");
  EXPECT_NE(engine::Camera::main(), camera);
  ASSERT_NE(engine::Camera::main(), nullptr);
  EXPECT_EQ(engine::Camera::main()->gameObject().name(), "Main Camera");
  ASSERT_NE(ui::EventSystem::current(), nullptr);
  // The canvas fills the interface camera's view: its corners are the screen's.
  const auto corners = ui::RectTransform::Of(canvas->gameObject()).GetWorldCorners();
  const glm::vec2 lowerLeft = ui::RectTransformUtility::WorldToScreenPoint(camera, corners[0]);
  const glm::vec2 upperRight = ui::RectTransformUtility::WorldToScreenPoint(camera, corners[2]);
  EXPECT_NEAR(lowerLeft.x, 0, 0.5);
  EXPECT_NEAR(lowerLeft.y, 0, 0.5);
  EXPECT_NEAR(upperRight.x, 1080, 0.5);
  EXPECT_NEAR(upperRight.y, 1920, 0.5);
}

TEST_F(RoomInterfaceTest, ATapLineOnTheConfirmButtonOfAnOpenDialogPressesIt) {
  enterRoom(R"({"sceneName":"shinei","jump":1,"sid":"1001","pos_x":"0","pos_y":"0","pos_z":"0"})", 1001);
  const auto& confirmed = listen("TipsConfirmedInTest");
  // The dialog as scene code opens it: through the room canvas's opener.
  TipsOpener* opener = TipsOpener::Instance.get();
  ASSERT_NE(opener, nullptr);
  auto* popups = opener->gameObject().GetComponent<Pavoni::PopupOpener>();
  ASSERT_NE(popups, nullptr);
  ASSERT_NE(popups->OpenPopup(), nullptr);
  ASSERT_NE(ResultTips::Instance.get(), nullptr);
  ResultTips::Instance->init("确定要进入吗？", "TipsConfirmedInTest", std::any{7});
  engine.advance(0.5);  // the popup has grown to its size

  const glm::vec2 ok = uitest::ScreenCenter(*uitest::FindPath("Canvas/TipsPanel(Clone)/BtnOk"));
  EXPECT_EQ(ui::GraphicRaycaster::Top(ok).object, uitest::FindPath("Canvas/TipsPanel(Clone)/BtnOk"));
  play(tapLine(ok));
  engine.step(kFrame);
  EXPECT_TRUE(engine::Input::IsPointerOverInterface(0));
  ASSERT_TRUE(runUntil([&] { return !confirmed.empty(); }, 2));
  EXPECT_EQ(std::any_cast<int>(confirmed.front()), 7);
  ASSERT_TRUE(runUntil([] { return ResultTips::Instance.get() == nullptr; }, 2)) << "the dialog closes";

  // Opened again, its close button posts nothing.
  ASSERT_NE(popups->OpenPopup(), nullptr);
  ResultTips::Instance->init("确定要进入吗？", "TipsConfirmedInTest", std::any{8});
  engine.advance(0.5);
  const glm::vec2 close = uitest::ScreenCenter(*uitest::FindPath("Canvas/TipsPanel(Clone)/BtnClose"));
  play(nlohmann::json{{"input", "press"}, {"x", close.x}, {"y", close.y}}.dump());
  engine.advance(0.1);
  play(nlohmann::json{{"input", "release"}, {"x", close.x}, {"y", close.y}}.dump());
  ASSERT_TRUE(runUntil([] { return ResultTips::Instance.get() == nullptr; }, 2));
  engine.advance(0.2);
  EXPECT_EQ(confirmed.size(), 1u);
}

TEST_F(RoomInterfaceTest, PressMoveAndReleaseLinesDragAListOnTheRoomCanvas) {
  enterRoom(R"({"sceneName":"shinei","jump":1,"sid":"1001","pos_x":"0","pos_y":"0","pos_z":"0"})", 1001);
  ui::Canvas* canvas = ui::Canvas::Find();
  ASSERT_NE(canvas, nullptr);
  ui::ScrollRect* list = ui::Widgets::MakeScrollView(&canvas->gameObject(), "List", {400, 400}, {400, 1000});
  list->horizontal = false;
  list->inertia = false;
  list->movementType = ui::ScrollRect::MovementType::Clamped;
  engine.step(kFrame);
  const glm::vec2 from = uitest::ScreenCenter(list->gameObject());
  const auto line = [](const char* what, glm::vec2 at) {
    return nlohmann::json{{"input", what}, {"x", at.x}, {"y", at.y}}.dump();
  };
  play(line("press", from));
  engine.step(kFrame);
  for (int i = 1; i <= 5; ++i) {
    play(line("move", from + glm::vec2(0, 30.0f * float(i))));
    engine.step(kFrame);
  }
  play(line("release", from + glm::vec2(0, 150)));
  engine.advance(0.2);
  // Canvas units are screen pixels on the room's canvas: from where the drag began (the first move,
  // past the threshold) the list followed the finger pixel for pixel.
  EXPECT_NEAR(list->content->anchoredPosition().y, 120, 0.01);
}

}  // namespace
}  // namespace lumivale
