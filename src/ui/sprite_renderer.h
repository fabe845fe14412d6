#pragma once
// A sprite drawn in the world (a backdrop, a farm's tiles, the cards on a table): the sprite's
// picture as a flat quad in its object's x-y plane, the sprite's rectangle at its pixels per unit
// (times the object's scale), placed by the sprite's pivot at the object's position; the texels
// times `color`. Every camera whose culling mask holds the object's layer draws it after its meshes,
// depth tested against them (a wall in front hides it) and writing no depth, blended over what lies
// behind. Among sprites a higher `sortingOrder` is drawn later, over a lower one wherever they
// overlap; at one order the farther is drawn first, then creation order. Both faces show;
// `flipX` / `flipY` mirror the picture about the pivot. An inactive object, a disabled renderer, no
// sprite (or one without a picture) and a colour of no alpha draw nothing. Line renderers
// (engine/line_renderer.h) are drawn in the same pass and the same order.
//
// In a scene file (the sprite is a packaged picture, engine::Resources):
//   {"type": "SpriteRenderer", "sprite": "Farm/land_0", "pixelsPerUnit": 100,
//    "color": [1, 1, 1, 1], "sortingOrder": 2, "flipX": false, "flipY": false}

#include <array>
#include <memory>
#include <vector>

#include <glm/glm.hpp>

#include "engine/component.h"
#include "engine/rasteriser.h"
#include "engine/render_target.h"
#include "ui/color.h"
#include "ui/sprite.h"

namespace lumivale::ui {

class SpriteRenderer final : public engine::Behaviour {
 public:
  std::shared_ptr<Sprite> sprite;
  Color color = Color::White();
  int sortingOrder = 0;
  bool flipX = false;
  bool flipY = false;

  // The sprite's size in the object's own units (its rectangle over its pixels per unit).
  glm::vec2 size() const;
  // The world corners of the drawn quad: lower-left, upper-left, upper-right, lower-right of the
  // picture as the object's axes see it (flips mirror them about the pivot).
  std::array<glm::vec3, 4> GetWorldCorners() const;
  // Whether it draws at all (see above), whatever the camera.
  bool drawable() const;

  // The world pass of every camera render; installed once by the first renderer (and at boot).
  static void Install();
  static void DrawAll(const engine::RenderView& view, engine::RenderTexture& target);
  // The scene file component above.
  static void RegisterComponent();

 protected:
  void Awake() override;
  void OnDestroy() override;
};

}  // namespace lumivale::ui
