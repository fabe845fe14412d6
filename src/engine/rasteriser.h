#pragma once
// The software rasteriser behind camera pictures: draws the static and skinned meshes a camera's
// culling mask shows into a render target, skinned with the bones' current placement (at rest that
// is the bind pose), textures sampled (nearest texel, wrapped), depth tested, lit by a light from the
// camera so that shapes read. Good enough to look at and to upload; not a real-time renderer.
//
// Layers above the engine draw what it does not know of through passes set by name: the world
// pass of every camera render runs after its meshes (world sprites), the interface pass after that
// (canvases and labels seen through the camera; left out of a scene-only picture), and the overlay
// pass over a screen picture once every camera has drawn (overlay canvases, immediate-mode GUI).

#include <string_view>

#include <glm/glm.hpp>

#include "engine/render_target.h"

namespace lumivale::engine {

class Camera;

// Layer names of the project settings; object layers are indices, culling masks bits of them.
struct LayerMask {
  static constexpr int kDefault = 0;
  static constexpr int kUI = 5;
  static constexpr int kPlayer = 8;
  static constexpr int kFarm = 10;  // the farm view, seen by the farm camera alone
  static constexpr int kMiddleCamera = 12;  // a drawing board, seen by its own camera
  // -1 for a name the project does not define.
  static int NameToLayer(std::string_view name);
  static int GetMask(std::string_view name) {
    const int layer = NameToLayer(name);
    return layer < 0 ? 0 : 1 << layer;
  }
};

// What a pass sees of the view it draws for. Clip space is the meshes' own: x, y from -1 to 1 over
// the target, z / w the depth (0 at the near plane, 1 at the far plane), w the distance along the
// view (1 for flat views).
struct RenderView {
  const Camera* camera = nullptr;  // none for the overlay, whose world is screen pixels
  glm::mat4 viewProj{1.0f};        // world to clip space
  glm::vec3 eye{0.0f};
  glm::vec3 forward{0, 0, 1};
  float nearPlane = -1e30f;        // shapes are cut where w falls below it
  int cullingMask = ~0;
};

class Rasteriser {
 public:
  struct Stats {
    int renderers = 0;
    long long triangles = 0;
  };
  struct Options {
    // Whether the interface pass runs (a scene-only picture leaves it out).
    bool interface = true;
  };
  // Clears `target` as the camera's clear flags say and draws what the camera shows into it.
  static Stats Render(const Camera& camera, RenderTexture& target, Options options);
  static Stats Render(const Camera& camera, RenderTexture& target) { return Render(camera, target, Options{}); }
  // The camera's view of a picture of that aspect (width over height), as its render sees it.
  static RenderView ViewOf(const Camera& camera, float aspect);
  // The overlay pass over a screen picture of any size (its world is the screen's pixels, scaled).
  static void RenderOverlay(RenderTexture& target);

  enum class Stage { World, Interface, Overlay };
  using Pass = void (*)(const RenderView& view, RenderTexture& target);
  // Passes of a stage run in the order they were first set; setting a name again replaces its pass.
  static void SetPass(Stage stage, std::string_view name, Pass pass);
};

}  // namespace lumivale::engine
