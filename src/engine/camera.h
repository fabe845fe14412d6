#pragma once
// A camera: where the scene is seen from, through what projection. The main camera is the first
// enabled camera, on an active object tagged "MainCamera", in creation order; cameras are switched
// by activating and deactivating their objects.
//
// A camera looks along its object's forward axis (+z), right is +x, up is +y. Screen points are
// pixels with the origin at the lower-left corner of the screen (engine/screen.h), and their z is
// the distance along the camera's forward axis. The field of view is vertical, in degrees; the
// orthographic size is half the height of the view, in world units.

#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/component.h"
#include "engine/ray.h"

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
};

}  // namespace lumivale::engine
