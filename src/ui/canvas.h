#pragma once
// The interface canvas: a root object named "Canvas" whose rectangle holds the panels, drawn in
// one of three ways:
//   ScreenSpaceOverlay  over everything; its world space is screen pixels (origin at the
//                       lower-left corner, y up), so pointer positions and world rectangles are
//                       in the same units;
//   ScreenSpaceCamera   in front of `worldCamera` (the interface camera), `planeDistance` away,
//                       turned and scaled so that its height fills the camera's view (a canvas laid
//                       out for 1080 x 1920 fills a 720 x 1280 screen); without a camera it is
//                       drawn as an overlay;
//   WorldSpace          a rectangle placed in the scene like any object (a plate over an avatar),
//                       seen through `worldCamera` or, without one, the main camera.
// Screen points reach the canvas through its event camera (RectTransformUtility). The client lays
// its panels out for a screen 1080 pixels wide; the height follows the device.

#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/camera.h"
#include "engine/component.h"
#include "engine/game_object.h"

namespace lumivale::ui {

class Canvas final : public engine::Behaviour {
 public:
  enum class RenderMode { ScreenSpaceOverlay, ScreenSpaceCamera, WorldSpace };

  static constexpr float kReferenceWidth = 1080;
  static constexpr float kDefaultHeight = 1920;

  // A root object "Canvas" with its rectangle, in the active scene.
  static Canvas* Create(glm::vec2 size = {kReferenceWidth, kDefaultHeight});
  // The canvas of the object named "Canvas", or nothing.
  static Canvas* Find();
  // Every enabled canvas on an active object of the loaded scenes that no other canvas holds (a
  // nested canvas draws with the one around it), in hierarchy order, into `out` (cleared first).
  static void CollectRoots(std::vector<const Canvas*>& out);

  glm::vec2 size() const { return size_; }
  // Resizes the canvas rectangle; panels anchored to it follow.
  void setSize(glm::vec2 size);

  RenderMode renderMode() const { return renderMode_; }
  void setRenderMode(RenderMode mode);
  // Canvases with a higher order are drawn over lower ones and catch taps first (see
  // GraphicRaycaster for the order across render modes).
  int sortingOrder = 0;
  // The camera of a screen-space-camera or world-space canvas.
  engine::Ref<engine::Camera> worldCamera;
  // Found by this path when `worldCamera` is unset (scene files name the interface camera).
  std::string worldCameraPath;
  float planeDistance = 100;

  // The camera that screen points reach this canvas through: none for an overlay. A canvas nested
  // in another one is drawn with it, so it answers the outermost canvas's camera.
  engine::Camera* eventCamera() const;
  const Canvas& rootCanvas() const;
  // Puts a screen-space-camera canvas in front of its camera now (it follows late in every frame).
  void UpdatePlacement();

 protected:
  void Awake() override;
  void OnDestroy() override;
  void Start() override;
  void LateUpdate() override { UpdatePlacement(); }

 private:
  engine::Camera* resolvedCamera() const;
  glm::vec2 size_{kReferenceWidth, kDefaultHeight};
  RenderMode renderMode_ = RenderMode::ScreenSpaceOverlay;
};

}  // namespace lumivale::ui
