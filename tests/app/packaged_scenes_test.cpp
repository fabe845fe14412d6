// The packaged rooms as a user sees them: every object one walks on or taps shows a textured mesh,
// and what the main camera sees of a room is the room, not the background.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/services/client_settings.h"
#include "engine/camera.h"
#include "engine/collider.h"
#include "engine/game_object.h"
#include "engine/material.h"
#include "engine/mesh_renderer.h"
#include "engine/render_target.h"
#include "engine/screen_capture.h"
#include "engine/texture.h"
#include "support/client_fixture.h"

namespace lumivale::testing {
namespace {

class PackagedScenesTest : public ClientFixture {};

// The tags of what a walk or a tap reaches in the rooms: the floor (the editor's is "Plane"), seats,
// beds, the dice table, lockers and the mannequin.
const char* const kReached[] = {"Ground", "Plane", "Chair", "chairobj", "bedobj", "DiceGameTable", "storageobj", "modelobj"};

TEST_F(PackagedScenesTest, EveryRoomShowsItsFloorAndWhatOneMayTapTexturedAndTheCameraSeesTheRoom) {
  startClient();
  std::vector<std::string> scenes;
  for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::path(ClientSettings{}.assetsFolder) / "scenes"))
    if (entry.path().extension() == ".json") scenes.push_back(entry.path().stem().string());
  std::sort(scenes.begin(), scenes.end());
  ASSERT_FALSE(scenes.empty());
  for (const auto& scene : scenes) {
    if (scene == "start") continue;  // the login scene: no room
    SCOPED_TRACE(scene);
    ASSERT_TRUE(engine.loadSceneNow(scene));
    engine.advance(0.5);
    int reached = 0;
    for (const char* tag : kReached)
      for (engine::GameObject* object : engine::GameObject::FindGameObjectsWithTag(tag)) {
        if (!object->GetComponent<engine::Collider>()) continue;
        ++reached;
        std::vector<engine::MeshRenderer*> shown;
        object->GetComponentsInChildren(shown);
        ASSERT_FALSE(shown.empty()) << object->name() << " (" << tag << ") is a collider nobody sees";
        for (const auto* renderer : shown) {
          const engine::Material* m = renderer->drawnMaterial(0);
          EXPECT_TRUE(m && m->mainTexture()) << object->name() << " is drawn untextured";
        }
      }
    EXPECT_GT(reached, 0) << "no floor";

    // The main camera, standing where the scene puts it before the own avatar comes, sees mostly
    // the room: with colliders only, its picture would be the background all over.
    engine::Camera* camera = engine::Camera::main();
    ASSERT_NE(camera, nullptr);
    const auto picture = camera->Render();
    const glm::vec4 c = camera->backgroundColor;
    const auto byte = [](float v) { return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); };
    const engine::Color32 background{byte(c.r), byte(c.g), byte(c.b), byte(c.a)};
    const auto& pixels = picture->colors();
    const auto empty = std::count(pixels.begin(), pixels.end(), background);
    EXPECT_LT(static_cast<double>(empty) / static_cast<double>(pixels.size()), 0.5) << "the camera sees the background";
    EXPECT_NE(picture->GetPixel(picture->width() / 2, picture->height() / 2), background) << "where the camera looks";

    // The whole screen shows that room under the interface: no other camera paints over it (an
    // interface camera that clears more than depth, a preview camera left on).
    std::shared_ptr<engine::RenderTexture> scenePicture, screenPicture;
    ASSERT_EQ(engine::ScreenCapture::Render(engine::ScreenCapture::Content::Scene, scenePicture), std::nullopt);
    ASSERT_EQ(engine::ScreenCapture::Render(engine::ScreenCapture::Content::Screen, screenPicture), std::nullopt);
    ASSERT_EQ(scenePicture->width(), screenPicture->width());
    ASSERT_EQ(scenePicture->height(), screenPicture->height());
    const int x = screenPicture->width() / 2, y = screenPicture->height() / 2;
    EXPECT_EQ(screenPicture->GetPixel(x, y), scenePicture->GetPixel(x, y)) << "the screen hides the room";
  }
}

}  // namespace
}  // namespace lumivale::testing
