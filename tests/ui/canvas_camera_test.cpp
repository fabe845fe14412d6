// Canvases seen through cameras: a plate over an avatar in world space, a tooltip on a canvas in
// front of the interface camera, and taps reaching both.

#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/camera.h"
#include "engine/debug_log.h"
#include "engine/engine.h"
#include "engine/scene_description.h"
#include "engine/screen.h"
#include "engine/transform.h"
#include "support/ui_driver.h"
#include "ui/canvas.h"
#include "ui/event_system.h"
#include "ui/graphic_raycaster.h"
#include "ui/interface_scene_components.h"
#include "ui/rect_transform_utility.h"
#include "ui/widgets.h"

namespace lumivale::ui {
namespace {

// Compares each axis by itself; the tolerance is in the units of the points given, screen pixels
// or canvas units.
void expectNear(glm::vec2 a, glm::vec2 b, float tolerance = 0.05f) {
  EXPECT_NEAR(a.x, b.x, tolerance);
  EXPECT_NEAR(a.y, b.y, tolerance);
}

class CanvasCameraTest : public ::testing::Test {
 protected:
  CanvasCameraTest() {
    engine::Screen::setSize(1080, 1920);
    engine::GameObject* go = engine::GameObject::Create("Main Camera");
    go->setTag(engine::Camera::kMainCameraTag);
    // Off the origin, pitched and turned, so a mapping that ignored the camera's position or
    // rotation would not pass.
    go->transform().setPosition({0, 3, -6});
    go->transform().setLocalEulerAngles({15, 10, 0});
    mainCamera = go->AddComponent<engine::Camera>();
    mainCamera->fieldOfView = 50;
  }
  // Members are initialised in this order before the constructor's body runs, so the engine exists
  // when the scene is made, and it is destroyed after the scene.
  engine::Engine engine;
  engine::Camera* mainCamera = nullptr;
  uitest::UiScene scene = uitest::UiScene::Make({1080, 1920});
};

// A name plate 200 x 50 at a hundredth of a unit a pixel, 2.2 above an avatar, turned towards the
// main camera.
TEST_F(CanvasCameraTest, AWorldSpacePlateMapsToTheMainCamerasScreenPoints) {
  engine::GameObject* plateObject = engine::GameObject::Create("Plate");
  auto* plate = plateObject->AddComponent<Canvas>();
  plate->setRenderMode(Canvas::RenderMode::WorldSpace);
  plate->setSize({200, 50});
  plateObject->transform().setPosition({1, 2.2f, 2});
  // 200 x 50 canvas units become 2 x 0.5 world units.
  plateObject->transform().setLocalScale({0.01f, 0.01f, 0.01f});
  // With the camera's own rotation the plate lies parallel to the view, so its right and up are
  // also the screen's. The point just outside the corner further down relies on that.
  plateObject->transform().setRotation(mainCamera->rotation());
  Button* name = Widgets::MakeButton(plateObject, "Name", "小明", {200, 50});
  engine.step(1.0 / 60);
  // The plate was given no camera of its own; it falls back to the main one.
  EXPECT_EQ(plate->eventCamera(), mainCamera);

  const auto corners = RectTransform::Of(*plateObject).GetWorldCorners();
  // Canvas units from the plate's centre, in the order of GetWorldCorners: lower left, upper left,
  // upper right, lower right. The loop pairs the two arrays by index.
  const glm::vec2 expectedLocal[4] = {{-100, -25}, {-100, 25}, {100, 25}, {100, -25}};
  for (int i = 0; i < 4; ++i) {
    // The corner's screen point is the main camera's, and the screen point leads back to the corner.
    const glm::vec2 screen = RectTransformUtility::WorldToScreenPoint(plate->eventCamera(), corners[size_t(i)]);
    expectNear(screen, glm::vec2(mainCamera->WorldToScreenPoint(corners[size_t(i)])));
    glm::vec2 local;
    ASSERT_TRUE(RectTransformUtility::ScreenPointToLocalPointInRectangle(RectTransform::Of(*plateObject), screen,
                                                                         mainCamera, local));
    // A tenth of a canvas unit is a thousandth of a world unit at this scale.
    expectNear(local, expectedLocal[i], 0.1f);
  }

  // A tap on the plate's screen point reaches its button; just outside its corners it does not.
  int taps = 0;
  name->onClick.AddListener([&] { ++taps; });
  // Worked out before the camera turns away, so that the last check can try the very same screen
  // point again.
  const glm::vec2 centre = RectTransformUtility::WorldToScreenPoint(mainCamera, plateObject->transform().position());
  EXPECT_TRUE(uitest::Tap(&name->gameObject()));
  EXPECT_EQ(taps, 1);
  EXPECT_EQ(GraphicRaycaster::Top(centre).object, &name->gameObject());
  // Corner 2 is the upper right one, so three pixels right and up is outside the plate.
  const glm::vec2 beyond = RectTransformUtility::WorldToScreenPoint(mainCamera, corners[2]) + glm::vec2(3, 3);
  EXPECT_EQ(GraphicRaycaster::Top(beyond).object, nullptr);

  // Behind the camera nothing is hit.
  mainCamera->transform().setLocalEulerAngles({0, 190, 0});
  // A yaw of 190 is the first yaw of 10 plus a half turn, which puts the plate behind the camera.
  EXPECT_EQ(GraphicRaycaster::Top(centre).object, nullptr);
}

// Both cases use the fixture's one canvas, so each round makes its own camera and tooltip and
// clears them away before the next.
TEST_F(CanvasCameraTest, AScreenSpaceCameraTooltipLandsUnderThePointer) {
  struct Case {
    const char* name;
    bool orthographic;
    glm::vec3 position;
    glm::vec3 angles;
  };
  const Case cases[] = {
      {"orthographic interface camera far off the scene", true, {0, 500, 0}, {0, 0, 0}},
      {"perspective, turned", false, {10, 0, -4}, {0, 30, 5}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    engine::GameObject* cameraObject = engine::GameObject::Create("UICamera");
    cameraObject->transform().setPosition(c.position);
    cameraObject->transform().setLocalEulerAngles(c.angles);
    auto* uiCamera = cameraObject->AddComponent<engine::Camera>();
    uiCamera->orthographic = c.orthographic;
    // Half of the 1920 pixel screen height.
    uiCamera->orthographicSize = 960;
    // The canvas is told its camera by name only; the check after the step shows that it found
    // this round's object.
    scene.canvas->worldCameraPath = "UICamera";
    scene.canvas->setRenderMode(Canvas::RenderMode::ScreenSpaceCamera);
    engine.step(1.0 / 60);
    ASSERT_EQ(scene.canvas->eventCamera(), uiCamera);

    // The canvas fills the camera's view: its corners are the screen's.
    const auto corners = RectTransform::Of(scene.canvas->gameObject()).GetWorldCorners();
    expectNear(RectTransformUtility::WorldToScreenPoint(uiCamera, corners[0]), {0, 0}, 0.2f);
    expectNear(RectTransformUtility::WorldToScreenPoint(uiCamera, corners[2]), {1080, 1920}, 0.2f);

    // The tooltip goes where the pointer is, and a tap there reaches it.
    Image* tip = Widgets::MakeImage(&scene.canvas->gameObject(), "Tip", {300, 120});
    // Measured from the centre of the 1080 x 1920 canvas this is about (-290, 440): 250 - 540 and
    // 1400 - 960. That local point can serve as the tooltip's anchored position, because the
    // tooltip is placed from the canvas's centre.
    const glm::vec2 pointer(250, 1400);
    glm::vec2 local;
    ASSERT_TRUE(RectTransformUtility::ScreenPointToLocalPointInRectangle(RectTransform::Of(scene.canvas->gameObject()),
                                                                         pointer, uiCamera, local));
    tip->rectTransform().setAnchoredPosition(local);
    expectNear(uitest::ScreenCenter(tip->gameObject()), pointer, 0.2f);
    EXPECT_EQ(GraphicRaycaster::Top(pointer).object, &tip->gameObject());
    // The tooltip is 300 wide, so its right edge is 150 from the pointer and 160 is past it.
    EXPECT_EQ(GraphicRaycaster::Top(pointer + glm::vec2(160, 0)).object, nullptr);
    // The press remembers the camera it was made through. It is released straight after the check,
    // so no pointer is still down when the tooltip and the camera are destroyed.
    scene.events->PointerDown(pointer, 0);
    EXPECT_EQ(scene.events->pointer(0)->pressEventCamera, uiCamera);
    scene.events->PointerUp(pointer, 0);

    engine::GameObject::Destroy(&tip->gameObject());
    engine::GameObject::Destroy(cameraObject);
    // Drops the reference to this round's camera, so that the next round's canvas has to look up
    // the new UICamera by name. The step then lets the destruction take effect before objects of
    // the same names are made again.
    scene.canvas->worldCamera.reset();
    engine.step(1.0 / 60);
  }
  // Without its camera the canvas is an overlay again.
  EXPECT_EQ(scene.canvas->eventCamera(), nullptr);
  // The render mode is still ScreenSpaceCamera here; losing the camera is what brings the screen's
  // own rectangle back.
  EXPECT_EQ(RectTransform::Of(scene.canvas->gameObject()).worldRect(), (Rect{0, 0, 1080, 1920}));
}

// A crowded room: a plate over each of 60 avatars in a row, every one of them tapped.
TEST_F(CanvasCameraTest, EveryPlateOfACrowdTakesItsTaps) {
  // Opened before the first canvas is made, so a warning given while the crowd is built is caught
  // too.
  engine::LogCapture log;
  // Full size from the start, as the listeners write to it by index through a reference.
  std::vector<int> taps(60, 0);
  std::vector<Button*> names;
  for (int i = 0; i < 60; ++i) {
    engine::GameObject* avatar = engine::GameObject::Create("Avatar" + std::to_string(i));
    // Avatars stand 0.1 apart, from x = -3.0 to 2.9. A plate is 8 x 0.01 = 0.08 wide, so
    // neighbours do not overlap and a tap at a button's centre belongs to one plate.
    avatar->transform().setPosition({-3.0f + 0.1f * float(i), 0, 4});
    engine::GameObject* plateObject = engine::GameObject::Create("Plate");
    plateObject->SetParent(avatar, false);
    auto* plate = plateObject->AddComponent<Canvas>();
    plate->setRenderMode(Canvas::RenderMode::WorldSpace);
    plate->setSize({8, 20});
    plateObject->transform().setLocalPosition({0, 2.2f, 0});
    plateObject->transform().setLocalScale({0.01f, 0.01f, 0.01f});
    plateObject->transform().setRotation(mainCamera->rotation());
    names.push_back(Widgets::MakeButton(plateObject, "Name", "玩家", {8, 20}));
    names.back()->onClick.AddListener([&taps, i] { ++taps[size_t(i)]; });
  }
  engine.step(1.0 / 60);
  // Two parents up from the button is the avatar, button to plate to avatar, so a failure names
  // the one that missed its tap.
  for (Button* name : names) EXPECT_TRUE(uitest::Tap(&name->gameObject())) << name->gameObject().parent()->parent()->name();
  // Counts the entries that are exactly 1, so a tap that went to a neighbour fails as surely as a
  // lost one.
  EXPECT_EQ(std::count(taps.begin(), taps.end(), 1), 60);
  EXPECT_FALSE(log.contains(engine::LogChannel::Warning, "canvases"));
}

TEST_F(CanvasCameraTest, OverlaysCatchTapsBeforeCanvasesSeenThroughCameras) {
  engine::GameObject* plateObject = engine::GameObject::Create("Plate");
  auto* plate = plateObject->AddComponent<Canvas>();
  plate->setRenderMode(Canvas::RenderMode::WorldSpace);
  plate->setSize({400, 400});
  plate->sortingOrder = 100;
  plateObject->transform().setRotation(mainCamera->rotation());
  // Five units straight ahead puts the plate over the middle of the screen, (540, 960). It is 400
  // x 0.01 = 4 units wide and high.
  plateObject->transform().setPosition(mainCamera->position() + mainCamera->forward() * 5.0f);
  plateObject->transform().setLocalScale({0.01f, 0.01f, 0.01f});
  Widgets::MakeImage(plateObject, "Plate", {400, 400});
  const glm::vec2 centre(540, 960);
  // Checked before the overlay has anything on it, to prove that the plate can be hit at this
  // point; otherwise the next check would say nothing about precedence.
  EXPECT_EQ(GraphicRaycaster::Top(centre).object->name(), "Plate");
  Widgets::MakeImage(&scene.canvas->gameObject(), "Panel", {200, 200});
  EXPECT_EQ(GraphicRaycaster::Top(centre).object->name(), "Panel");  // whatever the sorting order
}

}  // namespace
}  // namespace lumivale::ui

namespace lumivale::ui {
namespace {

// The forms a scene file gives the interface's components.
TEST(InterfaceSceneComponentsTest, SceneFilesNameTheCanvasAndTheEventSystem) {
  // Smaller than the other tests' screen, so a canvas that takes its size from the screen is told
  // apart from one given 1080 x 1920.
  engine::Screen::setSize(720, 1280);
  engine::Engine engine;
  // Has to come before the scenes below are instantiated, since they name these components by
  // type.
  RegisterInterfaceSceneComponents();
  struct Case {
    const char* canvas;  // the component's parameters
    Canvas::RenderMode mode;
    glm::vec2 size;
    int sortingOrder;
    bool warns;
  };
  // A canvas without a size takes the screen's, and so does one whose size is unusable, such as a
  // zero width or a string. An unknown mode name falls back to the overlay with a warning, while a
  // mode that is not a string falls back without that warning.
  const Case cases[] = {
      {R"({})", Canvas::RenderMode::ScreenSpaceOverlay, {720, 1280}, 0, false},
      {R"({"renderMode":"ScreenSpaceCamera","worldCamera":"UICamera","sortingOrder":3})",
       Canvas::RenderMode::ScreenSpaceCamera, {720, 1280}, 3, false},
      {R"({"renderMode":"ScreenSpaceCamera","worldCamera":"UICamera","size":[1080,1920]})",
       Canvas::RenderMode::ScreenSpaceCamera, {1080, 1920}, 0, false},
      {R"({"renderMode":"WorldSpace","size":[200,50]})", Canvas::RenderMode::WorldSpace, {200, 50}, 0, false},
      {R"({"renderMode":"Sideways","size":[0,50]})", Canvas::RenderMode::ScreenSpaceOverlay, {720, 1280}, 0, true},
      {R"({"renderMode":7,"size":"big","planeDistance":"far"})", Canvas::RenderMode::ScreenSpaceOverlay, {720, 1280}, 0,
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.canvas);
    // Starts each case from a fresh scene, so that the lookups by name find this case's objects.
    engine.replaceActiveScene("room");
    const std::string text = std::string(R"({"name":"room","objects":[
        {"name":"UICamera","position":[0,500,0],"components":[{"type":"Camera","orthographic":true,"depth":2}]},
        {"name":"Canvas","components":[{"type":"Canvas","params":0}]},
        {"name":"EventSystem","components":[{"type":"EventSystem","pixelDragThreshold":24}]}]})");
    std::string error;
    auto description = engine::SceneDescription::Parse(text, error);
    ASSERT_TRUE(description) << error;
    // Index 1 is the Canvas in the text above, so the order of the objects there matters.
    // Replacing the parameters whole drops their type as well, which is why the next line puts it
    // back.
    description->objects[1].components[0].params = nlohmann::json::parse(c.canvas);
    description->objects[1].components[0].params["type"] = "Canvas";
    // Made anew for each case, so a warning from an earlier one cannot count here.
    engine::LogCapture log;
    engine.instantiate(*description);
    engine.step(1.0 / 60);
    Canvas* canvas = Canvas::Find();
    ASSERT_NE(canvas, nullptr);
    EXPECT_EQ(canvas->renderMode(), c.mode);
    EXPECT_EQ(canvas->size(), c.size);
    EXPECT_EQ(canvas->sortingOrder, c.sortingOrder);
    EXPECT_EQ(log.contains(engine::LogChannel::Warning, "unknown render mode"), c.warns);
    EXPECT_FLOAT_EQ(engine::GameObject::Find("UICamera")->GetComponent<engine::Camera>()->depth, 2);
    if (c.mode == Canvas::RenderMode::ScreenSpaceCamera) {
      const engine::Camera* camera = engine::GameObject::Find("UICamera")->GetComponent<engine::Camera>();
      EXPECT_EQ(canvas->eventCamera(), camera);
      // Whatever its units, the canvas fills the screen.
      const auto corners = RectTransform::Of(canvas->gameObject()).GetWorldCorners();
      // In the case of 1080 x 1920 units on a 720 x 1280 screen, a unit covers two thirds of a
      // pixel both ways, and the corners still have to meet the screen's.
      expectNear(RectTransformUtility::WorldToScreenPoint(camera, corners[0]), {0, 0}, 0.2f);
      expectNear(RectTransformUtility::WorldToScreenPoint(camera, corners[2]), {720, 1280}, 0.2f);
    }
    ASSERT_NE(EventSystem::current(), nullptr);
    EXPECT_FLOAT_EQ(EventSystem::current()->pixelDragThreshold, 24);
  }
  // The screen's size is set through a static call and outlives this test's engine, so it is put
  // back.
  engine::Screen::setSize(1080, 1920);
}

}  // namespace
}  // namespace lumivale::ui
