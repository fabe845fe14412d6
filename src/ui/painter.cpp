/*
 * Draws convex polygons, given in clip space, into a render target on the CPU. Fill cuts a polygon
 * at the near plane, projects it to pixels and tries the fast path for upright rectangles;
 * whatever that refuses is drawn as a fan of triangles. The rectangle path steps through texels
 * row by row, while the triangle path interpolates depth and texture coordinates for each pixel
 * and colours it through plot. Both end in blend, which also counts the pixels. Depth is only
 * tested here, not written, so shapes drawn later cover earlier ones.
 */
#include "ui/painter.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace lumivale::ui {
namespace {

// The texel of a coordinate, clamped to the picture; a coordinate that is no number reads the first.
int texel(float coordinate, int size) {
  const float f = coordinate * static_cast<float>(size);
  if (!(f >= 0)) return 0;
  return f < static_cast<float>(size) ? static_cast<int>(f) : size - 1;
}

// 0..1 to a byte, rounded; no library call, as it runs for every pixel drawn.
uint8_t byte(float v) {
  // Half is added because the cast cuts off: 0.5 becomes 128.0 and so 128.
  v = v * 255.0f + 0.5f;
  return v <= 0 ? 0 : v >= 255 ? 255 : static_cast<uint8_t>(v);
}

// On an edge exactly, a pixel belongs to one of the two shapes that share it: the edge's direction
// decides, and the neighbour runs the edge the other way.
bool ownsEdge(float dx, float dy) { return dy < 0 || (dy == 0 && dx > 0); }

}  // namespace

// The index `at` is row times target width plus column, and serves colours and depth alike.
void Painter::plot(size_t at, float z, glm::vec2 uv, const Brush& brush) {
  // What is transparent is left before anything else is looked at: most of a glyph's box is.
  glm::vec4 c = brush.tint;
  if (brush.mask) {
    const CoverageMask& m = *brush.mask;
    // A mask without pixels draws nothing, whereas an empty texture further down leaves the plain
    // tint.
    if (m.width <= 0 || m.height <= 0) return;
    const uint8_t cover = m.pixels[static_cast<size_t>(texel(uv.y, m.height)) * static_cast<size_t>(m.width) +
                                   static_cast<size_t>(texel(uv.x, m.width))];
    if (cover == 0) return;
    // Coverage scales the alpha alone; the colour stays the tint's.
    c.a *= static_cast<float>(cover) * (1.0f / 255.0f);
  } else if (brush.texture) {
    const engine::Texture2D& t = *brush.texture;
    if (t.width() > 0 && t.height() > 0) {
      const engine::Color32 s = t.GetPixels32()[static_cast<size_t>(texel(uv.y, t.height())) * static_cast<size_t>(t.width()) +
                                                 static_cast<size_t>(texel(uv.x, t.width()))];
      if (s.a == 0) return;
      c *= glm::vec4(s.r, s.g, s.b, s.a) * (1.0f / 255.0f);
    }
  }
  const engine::Color32 c8{byte(c.r), byte(c.g), byte(c.b), byte(std::min(c.a, 1.0f))};
  if (c8.a == 0) return;
  // Greater z is farther, and a tie passes, so a graphic at exactly the depth of a mesh still
  // shows.
  if (brush.depthTest && target_.hasDepth() && z > target_.depth()[at]) return;
  blend(at, c8);
}

// Vertices beyond kMaxVertices are ignored. The polygon must be convex, both for the size of the
// cut buffer and for the fan at the end.
void Painter::Fill(std::span<const PaintVertex> polygon, const Brush& brush) {
  const int count = static_cast<int>(std::min<size_t>(polygon.size(), kMaxVertices));
  if (count < 3 || target_.width() == 0 || target_.height() == 0) return;
  // Cut at the near plane: a convex polygon gains at most one vertex.
  PaintVertex cut[kMaxVertices + 1];
  int n = 0;
  for (int i = 0; i < count; ++i) {
    const PaintVertex& a = polygon[static_cast<size_t>(i)];
    const PaintVertex& b = polygon[static_cast<size_t>((i + 1) % count)];
    const bool aIn = a.clip.w >= near_, bIn = b.clip.w >= near_;
    if (aIn) cut[n++] = a;
    if (aIn != bIn) {
      // The division is sound because the two ends lie on different sides, so their w differ. With
      // near_ at 1, a.w -1 and b.w 3, t is 2 / 4 = 0.5.
      const float t = (near_ - a.clip.w) / (b.clip.w - a.clip.w);
      cut[n++] = {a.clip + (b.clip - a.clip) * t, a.uv + (b.uv - a.uv) * t};
    }
  }
  if (n < 3) return;
  const float w = static_cast<float>(target_.width()), h = static_cast<float>(target_.height());
  Screen s[kMaxVertices + 1];
  for (int i = 0; i < n; ++i) {
    const PaintVertex& v = cut[i];
    if (v.clip.w == 0) return;
    const float invW = 1.0f / v.clip.w;
    // Maps -1..1 to the target's size, so 0 lands at 400 on a width of 800. Texture coordinates
    // are stored divided by w, since only then do they run linearly across the screen; the drawing
    // code divides by invW to get them back.
    s[i] = {(v.clip.x * invW + 1) * 0.5f * w, (v.clip.y * invW + 1) * 0.5f * h, v.clip.z * invW, invW, v.uv * invW};
    if (!std::isfinite(s[i].x) || !std::isfinite(s[i].y) || !std::isfinite(s[i].z)) return;
  }
  if (n == 4 && rectangle(s, n, brush)) return;
  // The triangles share the inner edges of the fan, and ownsEdge gives each pixel on such an edge
  // to one of them, so a translucent polygon shows no seam.
  for (int i = 1; i + 1 < n; ++i) triangle(s[0], s[i], s[i + 1], brush);
}

// Returns true when the shape has been dealt with, even if nothing was visible, and false when the
// caller must draw it as triangles.
bool Painter::rectangle(const Screen* s, int n, const Brush& brush) {
  constexpr float kEps = 1e-3f;
  float x0 = s[0].x, x1 = s[0].x, y0 = s[0].y, y1 = s[0].y;
  for (int i = 1; i < n; ++i) {
    x0 = std::min(x0, s[i].x);
    x1 = std::max(x1, s[i].x);
    y0 = std::min(y0, s[i].y);
    y1 = std::max(y1, s[i].y);
  }
  // Each vertex on its own corner, all at one depth and one distance (so texture coordinates run
  // straight along the axes).
  int corners = 0;
  glm::vec2 uv[4];
  for (int i = 0; i < n; ++i) {
    const bool left = std::fabs(s[i].x - x0) < kEps, right = std::fabs(s[i].x - x1) < kEps;
    const bool bottom = std::fabs(s[i].y - y0) < kEps, top = std::fabs(s[i].y - y1) < kEps;
    // Equal flags mean either that the vertex lies on neither side, as in a rotated shape, or on
    // both, as in one too thin to tell its sides apart. The second case would also make the
    // divisions by x1 - x0 and y1 - y0 below unusable.
    if (left == right || bottom == top) return false;
    if (std::fabs(s[i].invW - s[0].invW) > 1e-6f * std::fabs(s[0].invW) || std::fabs(s[i].z - s[0].z) > 1e-6f) return false;
    // Bit 0 is right and bit 1 is top: 0 is bottom left, 1 bottom right, 2 top left, 3 top right.
    const int corner = (right ? 1 : 0) | (top ? 2 : 0);
    if (corners & (1 << corner)) return false;
    corners |= 1 << corner;
    uv[corner] = s[i].uvW / s[i].invW;
  }
  constexpr float kUvEps = 1e-5f;
  // u may depend on x only and v on y only, because rows works out one texel column for each x and
  // one texel row for each y. A picture turned by a quarter goes to the triangles.
  if (std::fabs(uv[0].x - uv[2].x) > kUvEps || std::fabs(uv[1].x - uv[3].x) > kUvEps ||
      std::fabs(uv[0].y - uv[1].y) > kUvEps || std::fabs(uv[2].y - uv[3].y) > kUvEps)
    return false;
  const int w = target_.width(), h = target_.height();
  // Pixels whose centres lie in [x0, x1) x [y0, y1).
  const int px0 = std::max(0, static_cast<int>(std::ceil(x0 - 0.5f)));
  // From x0 = 10.5 to x1 = 12.5 the columns are 10 and 11; a neighbour starting at 12.5 begins
  // with column 12, so the two neither overlap nor leave a gap.
  const int px1 = std::min(w, static_cast<int>(std::ceil(x1 - 0.5f)));
  const int py0 = std::max(0, static_cast<int>(std::ceil(y0 - 0.5f)));
  const int py1 = std::min(h, static_cast<int>(std::ceil(y1 - 0.5f)));
  const float z = s[0].z;
  // The whole rectangle has one depth, so it is in range or out of it as a whole.
  if (z < 0 || z > 1) return true;
  const float du = (uv[1].x - uv[0].x) / (x1 - x0), dv = (uv[2].y - uv[0].y) / (y1 - y0);
  // Taken at the centre of the first pixel drawn, which accounts for what the target's edge cuts
  // off: with x0 at -20 and px0 at 0, u starts 20.5 steps in.
  const float u = uv[0].x + (static_cast<float>(px0) + 0.5f - x0) * du;
  const float v = uv[0].y + (static_cast<float>(py0) + 0.5f - y0) * dv;
  const bool depthTest = brush.depthTest && target_.hasDepth();
  const engine::Color32 tint{byte(brush.tint.r), byte(brush.tint.g), byte(brush.tint.b), byte(std::min(brush.tint.a, 1.0f))};
  // One loop for each kind of brush, in bytes, the texel columns worked out once per rectangle: a
  // plate's glyphs are most of what a crowded room's interface draws.
  if (brush.mask) {
    const CoverageMask& m = *brush.mask;
    if (m.width <= 0 || m.height <= 0) return true;
    rows(px0, px1, py0, py1, u, du, v, dv, m.width, m.height, z, depthTest, [&](int tx, int ty, engine::Color32& c) {
      const unsigned cover = m.pixels[static_cast<size_t>(ty) * static_cast<size_t>(m.width) + static_cast<size_t>(tx)];
      // Adding 127 before dividing by 255 rounds to the nearest: cover 200 with a tint alpha of
      // 128 gives 25727 / 255, so 100.
      c = {tint.r, tint.g, tint.b, static_cast<uint8_t>((cover * tint.a + 127) / 255)};
      return c.a != 0;
    });
  } else if (brush.texture && brush.texture->width() > 0 && brush.texture->height() > 0) {
    const engine::Texture2D& t = *brush.texture;
    const engine::Color32* texels = t.GetPixels32().data();
    rows(px0, px1, py0, py1, u, du, v, dv, t.width(), t.height(), z, depthTest, [&](int tx, int ty, engine::Color32& c) {
      const engine::Color32 p = texels[static_cast<size_t>(ty) * static_cast<size_t>(t.width()) + static_cast<size_t>(tx)];
      c = {static_cast<uint8_t>((p.r * unsigned{tint.r} + 127) / 255), static_cast<uint8_t>((p.g * unsigned{tint.g} + 127) / 255),
           static_cast<uint8_t>((p.b * unsigned{tint.b} + 127) / 255), static_cast<uint8_t>((p.a * unsigned{tint.a} + 127) / 255)};
      return c.a != 0;
    });
  } else {
    if (tint.a == 0) return true;
    // A size of 1 by 1 makes every texel index 0; the sampler ignores it.
    rows(px0, px1, py0, py1, u, du, v, dv, 1, 1, z, depthTest, [&](int, int, engine::Color32& c) {
      c = tint;
      return true;
    });
  }
  return true;
}

// The sampler writes the pixel's colour and returns false to skip it, which spares the depth test
// and the blend. The ranges must already be clamped to the target, as nothing is checked here.
template <class Sample>
void Painter::rows(int x0, int x1, int y0, int y1, float u, float du, float v, float dv, int texW, int texH, float z,
                   bool depthTest, const Sample& sample) {
  if (x1 <= x0 || y1 <= y0) return;
  // The buffer is a member, so its capacity serves the next rectangle too.
  columns_.resize(static_cast<size_t>(x1 - x0));
  for (int x = x0; x < x1; ++x) columns_[static_cast<size_t>(x - x0)] = texel(u + static_cast<float>(x - x0) * du, texW);
  const size_t w = static_cast<size_t>(target_.width());
  const float* depth = depthTest ? target_.depth().data() : nullptr;
  engine::Color32 c;
  for (int y = y0; y < y1; ++y) {
    const int ty = texel(v + static_cast<float>(y - y0) * dv, texH);
    const size_t row = static_cast<size_t>(y) * w;
    for (int x = x0; x < x1; ++x) {
      if (!sample(columns_[static_cast<size_t>(x - x0)], ty, c)) continue;
      const size_t at = row + static_cast<size_t>(x);
      if (depth && z > depth[at]) continue;
      blend(at, c);
    }
  }
}

// Expects a colour not yet multiplied by its alpha. Red 200 at alpha 128 over red 100 gives (25600
// + 12700 + 127) / 255 = 150. The alpha sum can't pass 255, as the second part is at most `keep`.
void Painter::blend(size_t at, engine::Color32 c) {
  engine::Color32& d = target_.colors()[at];
  ++pixels;
  ++target_.drawnPixels;
  if (c.a == 255) {
    d = c;
    return;
  }
  const unsigned a = c.a, keep = 255 - a;
  d.r = static_cast<uint8_t>((c.r * a + d.r * keep + 127) / 255);
  d.g = static_cast<uint8_t>((c.g * a + d.g * keep + 127) / 255);
  d.b = static_cast<uint8_t>((c.b * a + d.b * keep + 127) / 255);
  d.a = static_cast<uint8_t>(a + (d.a * keep + 127) / 255);
}

void Painter::triangle(const Screen& a, const Screen& b, const Screen& c, const Brush& brush) {
  const Screen* p[3] = {&a, &b, &c};
  float area = (b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y);
  // Written as a negation so that an area that is no number is refused along with a degenerate
  // one.
  if (!(std::fabs(area) > 1e-12f)) return;
  // Counter-clockwise from here: every edge has the inside on its left.
  if (area < 0) {
    // Must come before the edges are set up: the inside test expects positive values, and ownsEdge
    // relies on neighbours running their shared edge in opposite directions.
    std::swap(p[1], p[2]);
    area = -area;
  }
  const int w = target_.width(), h = target_.height();
  const int minX = std::max(0, static_cast<int>(std::floor(std::min({a.x, b.x, c.x}))));
  const int maxX = std::min(w - 1, static_cast<int>(std::ceil(std::max({a.x, b.x, c.x}))));
  const int minY = std::max(0, static_cast<int>(std::floor(std::min({a.y, b.y, c.y}))));
  const int maxY = std::min(h - 1, static_cast<int>(std::ceil(std::max({a.y, b.y, c.y}))));
  // Edge i runs between the two other vertices and weighs vertex i.
  float ex[3], ey[3], ox[3], oy[3];
  bool owns[3];
  for (int i = 0; i < 3; ++i) {
    const Screen& from = *p[(i + 1) % 3];
    const Screen& to = *p[(i + 2) % 3];
    ex[i] = to.x - from.x;
    ey[i] = to.y - from.y;
    ox[i] = from.x;
    oy[i] = from.y;
    owns[i] = ownsEdge(ex[i], ey[i]);
  }
  const float inv = 1.0f / area;
  for (int y = minY; y <= maxY; ++y) {
    const float py = static_cast<float>(y) + 0.5f;
    const size_t row = static_cast<size_t>(y) * static_cast<size_t>(w);
    for (int x = minX; x <= maxX; ++x) {
      const float px = static_cast<float>(x) + 0.5f;
      float e[3];
      bool inside = true;
      for (int i = 0; i < 3 && inside; ++i) {
        // Twice the area of the triangle between this edge and the pixel centre, so divided by the
        // whole it is the weight of vertex i. The loop stops at the first edge that fails, leaving
        // the rest of e unset.
        e[i] = ex[i] * (py - oy[i]) - ey[i] * (px - ox[i]);
        inside = e[i] > 0 || (e[i] == 0 && owns[i]);
      }
      if (!inside) continue;
      const float w0 = e[0] * inv, w1 = e[1] * inv, w2 = e[2] * inv;
      const float z = w0 * p[0]->z + w1 * p[1]->z + w2 * p[2]->z;
      // Tested for each pixel because depth varies across a triangle, and Fill cuts by w at the
      // near plane only.
      if (z < 0 || z > 1) continue;
      const float invW = w0 * p[0]->invW + w1 * p[1]->invW + w2 * p[2]->invW;
      // Halfway between a vertex with invW 1 and u 0 and one with invW 0.5 and u 1, this gives
      // 0.25 / 0.75, a third and not a half: the nearer part takes up more of the screen.
      const glm::vec2 uv = (w0 * p[0]->uvW + w1 * p[1]->uvW + w2 * p[2]->uvW) / invW;
      plot(row + static_cast<size_t>(x), z, uv, brush);
    }
  }
}

}  // namespace lumivale::ui
