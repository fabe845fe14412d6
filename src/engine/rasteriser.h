#pragma once
// The software rasteriser behind camera pictures: draws the skinned meshes a camera's culling mask
// shows into a render target, skinned with the bones' current placement (at rest that is the bind
// pose), textures sampled (nearest texel, wrapped), depth tested, lit by a light from the camera so
// that shapes read. Good enough to look at and to upload; not a real-time renderer.

#include <string_view>

#include "engine/render_target.h"

namespace lumivale::engine {

class Camera;

// Layer names of the project settings; object layers are indices, culling masks bits of them.
struct LayerMask {
  static constexpr int kDefault = 0;
  static constexpr int kUI = 5;
  static constexpr int kPlayer = 8;
  // -1 for a name the project does not define.
  static int NameToLayer(std::string_view name);
  static int GetMask(std::string_view name) {
    const int layer = NameToLayer(name);
    return layer < 0 ? 0 : 1 << layer;
  }
};

class Rasteriser {
 public:
  struct Stats {
    int renderers = 0;
    long long triangles = 0;
  };
  // Clears `target` with the camera's background colour and draws what the camera shows into it.
  static Stats Render(const Camera& camera, RenderTexture& target);
};

}  // namespace lumivale::engine
