#pragma once
// Fills the flat things of a picture: world sprites, and the interface over the cameras. A shape is a
// convex polygon in clip space (as a camera's view-projection makes it: w is the view distance, z/w
// the depth from 0 at the near plane to 1 at the far plane; a flat view of screen pixels has w = 1),
// cut at the near plane, filled with a texture or a coverage mask (a glyph) times a tint, and blended
// over what the target holds. It may be depth tested against what the cameras drew; it never writes
// depth, as transparent things must not hide what is drawn after them.
//
// Pixels whose centres lie inside are filled, with a tie-break on shared edges, so that the pieces
// of one shape (the nine of a sliced image, the two triangles of a quad) never blend a seam twice.
// Texture coordinates run 0..1 over the picture, rows from the bottom, sampled at the nearest texel
// (clamped: atlas neighbours never bleed in). Axis-aligned rectangles at one depth, which most of the
// interface and every glyph of a plate facing the camera are, take a faster path.

#include <cstdint>
#include <span>
#include <vector>

#include <glm/glm.hpp>

#include "engine/render_target.h"
#include "engine/texture.h"

namespace lumivale::ui {

struct PaintVertex {
  glm::vec4 clip{0, 0, 0, 1};
  glm::vec2 uv{0, 0};
};

// 8-bit coverage, rows from the bottom like textures: 0 leaves the target, 255 covers it.
struct CoverageMask {
  const uint8_t* pixels = nullptr;
  int width = 0, height = 0;
};

struct Brush {
  // Neither: the tint alone.
  const engine::Texture2D* texture = nullptr;
  const CoverageMask* mask = nullptr;
  glm::vec4 tint{1, 1, 1, 1};
  bool depthTest = false;
};

class Painter {
 public:
  static constexpr int kMaxVertices = 12;

  // `nearPlane`: the w below which shapes are cut (a flat view passes a very negative one).
  Painter(engine::RenderTexture& target, float nearPlane) : target_(target), near_(nearPlane) {}

  // Up to kMaxVertices vertices in either winding; more are ignored.
  void Fill(std::span<const PaintVertex> polygon, const Brush& brush);
  void Quad(const PaintVertex& a, const PaintVertex& b, const PaintVertex& c, const PaintVertex& d,
            const Brush& brush) {
    const PaintVertex quad[4] = {a, b, c, d};
    Fill(quad, brush);
  }

  // Pixels written since the painter was made.
  long long pixels = 0;

 private:
  struct Screen {
    float x, y, z, invW;
    glm::vec2 uvW;
  };
  bool rectangle(const Screen* s, int n, const Brush& brush);
  // The rows of an axis-aligned rectangle, its texture coordinates stepping along the axes.
  template <class Sample>
  void rows(int x0, int x1, int y0, int y1, float u, float du, float v, float dv, int texW, int texH, float z,
            bool depthTest, const Sample& sample);
  void blend(size_t at, engine::Color32 c);
  void triangle(const Screen& a, const Screen& b, const Screen& c, const Brush& brush);
  void plot(size_t at, float z, glm::vec2 uv, const Brush& brush);

  engine::RenderTexture& target_;
  float near_;
  std::vector<int> columns_;
};

}  // namespace lumivale::ui
