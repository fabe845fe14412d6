#pragma once
// A camera: where the scene is seen from, through what projection. The main camera is the first
// enabled camera, on an active object tagged "MainCamera", in creation order; cameras are switched
// by activating and deactivating their objects.
//
// A camera looks along its object's forward axis (+z), right is +x, up is +y. Screen points are
// pixels with the origin at the lower-left corner of the screen (engine/screen.h), and their z is
// the distance along the camera's forward axis. The field of view is vertical, in degrees; the
// orthographic size is half the height of the view, in world units.

#include <memory>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/component.h"
#include "engine/ray.h"
#include "engine/render_target.h"

namespace lumivale::engine {

class Camera final : public Behaviour {
 public:
  static constexpr const char* kMainCameraTag = "MainCamera";

  // The main camera now, or nullptr.
  static Camera* main();
  // Every enabled camera on an active object, in creation order.
  static std::vector<Camera*> allCameras();

  float fieldOfView = 60;
  bool orthographic = false;
  float orthographicSize = 5;
  float nearClipPlane = 0.3f;
  float farClipPlane = 1000;
  float depth = 0;
  // Bits of the layers this camera shows; every layer by default.
  int cullingMask = ~0;
  glm::vec4 backgroundColor{0.19f, 0.30f, 0.47f, 1.0f};
  // What a render clears first: colour and depth, depth only (a camera drawn over another, such as
  // the interface camera), or nothing.
  enum class ClearFlags { SolidColor, Depth, Nothing };
  ClearFlags clearFlags = ClearFlags::SolidColor;
  // The picture this camera renders into; without one it renders for the screen. Its size is the
  // camera's pixel size.
  std::shared_ptr<RenderTexture> targetTexture;
  // With a target: rendered into it at every screen capture, before the screen's cameras (a
  // magnified view the interface shows), and at no other time.
  bool renderAtCapture = false;

  // Draws what the camera shows into its target (a screen-sized picture kept by the camera when it
  // has none) and answers that picture.
  std::shared_ptr<RenderTexture> Render();

  int pixelWidth() const;
  int pixelHeight() const;
  float aspect() const;

  glm::vec3 position() const;
  glm::quat rotation() const;
  glm::vec3 forward() const;

  // The ray from the near plane through the screen point (z ignored).
  Ray ScreenPointToRay(glm::vec2 screen) const;
  Ray ScreenPointToRay(glm::vec3 screen) const { return ScreenPointToRay(glm::vec2(screen)); }
  // Pixels of the point, and its distance along the forward axis as z (negative behind the camera).
  glm::vec3 WorldToScreenPoint(glm::vec3 world) const;
  // The world point seen at the screen point, screen.z in front of the camera.
  glm::vec3 ScreenToWorldPoint(glm::vec3 screen) const;
  // Viewport points run from (0, 0) at the lower left to (1, 1) at the upper right.
  glm::vec3 WorldToViewportPoint(glm::vec3 world) const;
  glm::vec3 ViewportToWorldPoint(glm::vec3 viewport) const;

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  // Half extents of the view at distance 1 (perspective) or at any distance (orthographic).
  glm::vec2 halfExtents() const;
  // The picture of a camera without a target; a copied camera makes its own.
  struct OwnTarget {
    std::shared_ptr<RenderTexture> picture;
    OwnTarget() = default;
    OwnTarget(const OwnTarget&) {}
    OwnTarget& operator=(const OwnTarget&) {
      picture.reset();
      return *this;
    }
  };
  OwnTarget screenTarget_;
};

}  // namespace lumivale::engine
