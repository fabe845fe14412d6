// A profile opened in the packaged room against the sandbox: the picture of the screen, as the
// capture writes it, shows the dressed figure over the popup where its camera sees it.

#include <gtest/gtest.h>

#include <httplib.h>

#include "core/host/host_entry.h"
#include "engine/camera.h"
#include "engine/render_target.h"
#include "engine/screen_capture.h"
#include "room_fixture.h"
#include "social/profiles/person_info_controller.h"
#include "social/profiles/profile_info_grid.h"

namespace lumivale {
namespace {

class ProfileRoomTest : public testing::RoomFixture {};

TEST_F(ProfileRoomTest, TheScreensPictureShowsTheFigureOverTheOpenProfile) {
  enterRoom();
  ASSERT_NE(PersonInfoController::Instance.get(), nullptr) << "the room holds the controller";
  // Anybody in the room: the own user is, once the sandbox's outfit answer (made from the world a
  // few times a second) has the user.
  httplib::Client web("127.0.0.1", sandbox.webPort());
  ASSERT_TRUE(inRealTime([&] {
    auto r = web.Post("/invoke/item/dressing", httplib::Params{{"Token", kToken}, {"user_id", std::to_string(ownId())}});
    return r && r->body.find("item_list") != std::string::npos;
  }, 10));
  ASSERT_TRUE(HostEntry::Call("BaseData", "viewUserInfo", std::to_string(ownId())));
  ASSERT_NE(InventorySystem::ProfileInfoGrid::Instance.get(), nullptr);
  PersonInfoController& controller = *PersonInfoController::Instance.get();
  ASSERT_TRUE(runUntilAnswered([&] { return controller.monSpawn.get() != nullptr; }, 20)) << lastLog();
  engine.advance(0.5);  // the popup has finished opening

  engine::GameObject* figure = controller.monSpawn.get();
  engine::Camera* camera = controller.camera.get();
  ASSERT_NE(camera, nullptr);
  const glm::vec3 at = camera->WorldToScreenPoint(figure->transform().position() + glm::vec3(0, 2.5f, 0));
  const auto pixel = [&] {
    std::shared_ptr<engine::RenderTexture> screen;
    EXPECT_EQ(engine::ScreenCapture::Render(engine::ScreenCapture::Content::Screen, screen), std::nullopt);
    return screen->GetPixel(static_cast<int>(at.x), static_cast<int>(at.y));
  };
  const auto shown = pixel();
  figure->SetActive(false);
  const auto popupOnly = pixel();
  figure->SetActive(true);
  EXPECT_NE(shown, popupOnly) << "the figure is drawn over the popup";
  // The stage lies where the room's camera never looks.
  engine::Camera* room = engine::Camera::main();
  ASSERT_NE(room, nullptr);
  const glm::vec3 v = room->WorldToViewportPoint(figure->transform().position());
  EXPECT_TRUE(v.z < 0 || v.z > room->farClipPlane || v.x < 0 || v.x > 1 || v.y < 0 || v.y > 1) << v.x << "," << v.y << "," << v.z;
}

}  // namespace
}  // namespace lumivale
