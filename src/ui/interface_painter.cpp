/*
 * Turns widgets into tinted or textured polygons and hands them to the painter to fill. The Draw
 * methods work in the widget's own units and break its shape into rectangles, glyph quads or
 * radial wedges, which all end in polygon. There the matrices and clip of the last SetSpace take
 * the corners to clip space, so SetSpace comes before the widget it is meant for. The laid-out
 * lines and line widths are scratch members that later texts and labels overwrite.
 */
#include "ui/interface_painter.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "ui/glyph_cache.h"
#include "ui/graphic.h"
#include "ui/image.h"
#include "ui/raw_image.h"
#include "ui/rect_transform.h"
#include "ui/sprite.h"
#include "ui/text.h"
#include "ui/ui_label.h"
#include "ui/utf8.h"

namespace lumivale::ui {
namespace {

constexpr int kMax = Painter::kMaxVertices;

// A vertex in the canvas's space while masks cut it.
struct CanvasVertex {
  glm::vec3 pos;
  glm::vec2 uv;
};

// Keeps the part of a convex polygon where `distance` is not negative (Sutherland-Hodgman).
template <class V, class Distance>
int keep(const V* in, int n, V* out, const Distance& distance) {
  // Walks the edges from a to b. An inside start point is copied, and an edge that changes sides
  // adds its crossing point, so corner order survives. The output must not overlap the input,
  // which is still being read.
  int m = 0;
  for (int i = 0; i < n && m < kMax; ++i) {
    const V& a = in[i];
    const V& b = in[(i + 1) % n];
    const float da = distance(a), db = distance(b);
    if (da >= 0) out[m++] = a;
    if ((da >= 0) != (db >= 0) && m < kMax) {
      // The signs differ, so da - db cannot be zero. With da = 3 and db = -1, t is 0.75, three
      // quarters of the way to b.
      const float t = da / (da - db);
      out[m++] = {a.pos + (b.pos - a.pos) * t, a.uv + (b.uv - a.uv) * t};
    }
  }
  return m;
}

glm::vec4 tintOf(Color c, float alpha) { return {c.r, c.g, c.b, c.a * alpha}; }

}  // namespace

void InterfacePainter::SetSpace(const glm::mat4& localToCanvas, const glm::mat4& canvasToClip,
                                const std::optional<Rect>& clip) {
  localToCanvas_ = localToCanvas;
  canvasToClip_ = canvasToClip;
  localToClip_ = canvasToClip * localToCanvas;
  clip_ = clip;
}

void InterfacePainter::polygon(const Vertex* v, int n, const Brush& brush) {
  n = std::min(n, kMax);
  if (n < 3) return;
  PaintVertex out[kMax];
  if (!clip_) {
    for (int i = 0; i < n; ++i) out[i] = {localToClip_ * glm::vec4(v[i].pos, 0, 1), v[i].uv};
    painter_.Fill(std::span<const PaintVertex>(out, static_cast<size_t>(n)), brush);
    return;
  }
  CanvasVertex a[kMax], b[kMax];
  glm::vec2 lo(1e30f), hi(-1e30f);
  for (int i = 0; i < n; ++i) {
    a[i] = {glm::vec3(localToCanvas_ * glm::vec4(v[i].pos, 0, 1)), v[i].uv};
    lo = glm::min(lo, glm::vec2(a[i].pos));
    hi = glm::max(hi, glm::vec2(a[i].pos));
  }
  const Rect& c = *clip_;
  if (hi.x <= c.x || hi.y <= c.y || lo.x >= c.x + c.width || lo.y >= c.y + c.height) return;
  int m = n;
  // Copies each result back into a, so the next cut works on what the last one left.
  const auto cut = [&](const auto& distance) {
    m = keep(a, m, b, distance);
    std::copy_n(b, m, a);
  };
  // Only the edges it crosses cut it: most of what a mask holds lies wholly inside.
  if (lo.x < c.x) cut([&](const CanvasVertex& p) { return p.pos.x - c.x; });
  if (hi.x > c.x + c.width) cut([&](const CanvasVertex& p) { return c.x + c.width - p.pos.x; });
  if (lo.y < c.y) cut([&](const CanvasVertex& p) { return p.pos.y - c.y; });
  if (hi.y > c.y + c.height) cut([&](const CanvasVertex& p) { return c.y + c.height - p.pos.y; });
  // Overlapping bounds do not prove overlapping shapes: a tilted quad may pass by the mask's
  // corner and be cut away entirely.
  if (m < 3) return;
  for (int i = 0; i < m; ++i) out[i] = {canvasToClip_ * glm::vec4(a[i].pos, 1), a[i].uv};
  painter_.Fill(std::span<const PaintVertex>(out, static_cast<size_t>(m)), brush);
}

void InterfacePainter::rect(glm::vec2 lo, glm::vec2 hi, glm::vec2 uvLo, glm::vec2 uvHi, const Brush& brush) {
  // The negated comparisons refuse NaN as well as empty and reversed sizes. The nine-slice grid
  // relies on this to drop cells without area.
  if (!(hi.x > lo.x) || !(hi.y > lo.y)) return;
  const Vertex q[4] = {{lo, uvLo}, {{lo.x, hi.y}, {uvLo.x, uvHi.y}}, {hi, uvHi}, {{hi.x, lo.y}, {uvHi.x, uvLo.y}}};
  polygon(q, 4, brush);
}

// Projects the point and another one unit above it and measures their distance on screen. After
// the divide the picture spans 2, hence the half: 0.01 apart in y at a height of 800 is 4 pixels.
// The offset to the picture's corner cancels in the difference, so it is left out.
float InterfacePainter::pixelsPerUnit(glm::vec2 at) const {
  const glm::vec4 a = localToClip_ * glm::vec4(at, 0, 1), b = localToClip_ * glm::vec4(at.x, at.y + 1, 0, 1);
  // A w near or below zero gives no usable screen position; the 0 makes font refuse the text.
  if (a.w <= 1e-6f || b.w <= 1e-6f) return 0;
  const glm::vec2 pa(a.x / a.w * 0.5f * static_cast<float>(width_), a.y / a.w * 0.5f * static_cast<float>(height_));
  const glm::vec2 pb(b.x / b.w * 0.5f * static_cast<float>(width_), b.y / b.w * 0.5f * static_cast<float>(height_));
  const float ppu = glm::length(pb - pa);
  return std::isfinite(ppu) ? ppu : 0;
}

bool InterfacePainter::font(float size, glm::vec2 at, Font& out) {
  const float ppu = pixelsPerUnit(at);
  const float pixels = size * ppu;
  // Below a pixel a text is a smudge at most.
  if (!(pixels >= 1) || !GlyphCache::Shared().ready()) return false;
  out.size = size;
  out.pixels = std::min(static_cast<int>(std::lround(pixels)), platform::FontFace::kMaxPixelSize);
  // Divides by the rounded and capped pixel count, so a text beyond the font's limit keeps its
  // size and only gets coarser glyphs.
  out.unitsPerPixel = size / static_cast<float>(out.pixels);
  const platform::FontMetrics m = GlyphCache::Shared().Metrics(out.pixels);
  out.ascent = m.ascender * out.unitsPerPixel;
  out.height = (m.ascender - m.descender) * out.unitsPerPixel;
  return true;
}

void InterfacePainter::glyph(const Font& f, char32_t cp, float x, float cell, float base, glm::vec4 colour) {
  // Blank characters, among them the ideographic and zero-width spaces, must not count as missing
  // glyphs. The callers still step past their cells.
  if (cp <= ' ' || cp == 0x3000 || cp == 0x200B || colour.a <= 0) return;
  const Glyph& g = GlyphCache::Shared().Get(cp, f.pixels);
  if (!g.present) {
    ++stats.missingGlyphs;
    return;
  }
  if (g.mask.width == 0 || g.mask.height == 0) return;
  ++stats.glyphs;
  const float u = f.unitsPerPixel;
  // Centres the glyph's advance in its cell, then adds its left offset. With a cell of 20 units
  // and an advance of 24 pixels at 0.5 units each, 8 units are spare and 4 go before the glyph.
  const float x0 = x + (cell - g.advance * u) * 0.5f + static_cast<float>(g.left) * u;
  const float y1 = base + static_cast<float>(g.top) * u;
  Brush brush;
  brush.mask = &g.mask;
  brush.tint = colour;
  brush.depthTest = depthTest_;
  rect({x0, y1 - static_cast<float>(g.mask.height) * u}, {x0 + static_cast<float>(g.mask.width) * u, y1}, {0, 0}, {1, 1},
       brush);
}

template <class ColourAt>
void InterfacePainter::lines(std::string_view printed, const std::vector<TextLine>& laid, const Rect& box,
                             TextAnchor anchor, float fontSize, float lineHeight, const ColourAt& colourAt) {
  if (laid.empty() || fontSize <= 0) return;
  Font f;
  if (!font(fontSize, box.center(), f)) return;
  const float block = static_cast<float>(laid.size()) * lineHeight;
  // The anchor's fraction shares out the spare height. For a box from 0 to 100, a block of 40 and
  // a fraction of 0.5, the top is 100 - 60 * 0.5 = 70. A block taller than the box overflows by
  // the same split.
  const float top = box.y + box.height - (box.height - block) * VerticalFraction(anchor);
  for (size_t i = 0; i < laid.size(); ++i) {
    const TextLine& line = laid[i];
    const float lineTop = top - static_cast<float>(i) * lineHeight;
    const float base = baseline(f, lineTop);
    float x = box.x + (box.width - line.width) * HorizontalFraction(anchor);
    for (size_t pos = line.begin, len = 0; pos < line.end; pos += len) {
      const char32_t cp = utf8::Decode(printed, pos, len);
      const float cell = TextLayout::Advance(cp, fontSize);
      glyph(f, cp, x, cell, base, colourAt(pos));
      x += cell;
    }
  }
}

void InterfacePainter::sprite(const Rect& r, const Sprite* s, glm::vec4 tint) {
  Brush brush;
  brush.tint = tint;
  brush.depthTest = depthTest_;
  glm::vec2 uvLo(0), uvHi(1);
  if (s && s->texture() && s->texture()->width() > 0 && s->texture()->height() > 0) {
    brush.texture = s->texture().get();
    const glm::vec2 size(static_cast<float>(brush.texture->width()), static_cast<float>(brush.texture->height()));
    // Sprite rectangles are in texels: 64 to 128 in a texture 256 wide becomes u 0.25 to 0.5.
    uvLo = s->rect().min() / size;
    uvHi = s->rect().max() / size;
  }
  rect(r.min(), r.max(), uvLo, uvHi, brush);
}

void InterfacePainter::DrawGraphic(const Graphic& graphic) {
  ++stats.graphics;
  sprite(graphic.rectTransform().rect(), graphic.drawnSprite().get(), tintOf(graphic.color(), graphic.alpha()));
}

void InterfacePainter::DrawImage(const Image& image) {
  ++stats.graphics;
  const Rect r = image.rectTransform().rect();
  if (r.width <= 0 || r.height <= 0) return;
  const glm::vec4 tint = tintOf(image.color(), image.alpha());
  const Sprite* s = image.sprite.get();
  const engine::Texture2D* texture =
      s && s->texture() && s->texture()->width() > 0 && s->texture()->height() > 0 ? s->texture().get() : nullptr;
  if (image.type == Image::Type::Simple || (image.type == Image::Type::Filled && image.fillAmount() >= 1)) {
    sprite(r, s, tint);
    return;
  }
  Brush brush;
  brush.texture = texture;
  brush.tint = tint;
  brush.depthTest = depthTest_;
  const glm::vec2 texSize = texture ? glm::vec2(static_cast<float>(texture->width()), static_cast<float>(texture->height()))
                                    : glm::vec2(1.0f);
  const glm::vec2 uvLo = texture ? s->rect().min() / texSize : glm::vec2(0);
  const glm::vec2 uvHi = texture ? s->rect().max() / texSize : glm::vec2(1);
  if (image.type == Image::Type::Filled) {
    filled(image, r, uvLo, uvHi, brush);
    return;
  }
  // Sliced: the borders at their size, the middle stretched.
  const glm::vec4 px = s ? s->border() : glm::vec4(0);
  // Types that are neither Simple nor Filled get here. A texture implies a sprite, so past this
  // test s can be read for its pixelsPerUnit.
  if (!texture || px == glm::vec4(0)) {
    sprite(r, s, tint);
    return;
  }
  // In canvas units; a rectangle smaller than two borders shrinks them alike.
  glm::vec4 b = px * (100.0f / s->pixelsPerUnit());
  // Borders of 30 and 10 in a width of 20 are scaled by 0.5 to 15 and 5, which stops the grid
  // lines below from crossing. Each axis shrinks on its own.
  if (b.x + b.z > r.width) {
    const float f = r.width / (b.x + b.z);
    b.x *= f;
    b.z *= f;
  }
  if (b.y + b.w > r.height) {
    const float f = r.height / (b.y + b.w);
    b.y *= f;
    b.w *= f;
  }
  // Positions use the scaled borders, while the texture coordinates below use the unscaled texels,
  // so a shrunken border still shows its whole strip of the picture.
  const std::array<float, 4> xs{r.x, r.x + b.x, r.x + r.width - b.z, r.x + r.width};
  const std::array<float, 4> ys{r.y, r.y + b.y, r.y + r.height - b.w, r.y + r.height};
  const std::array<float, 4> us{uvLo.x, uvLo.x + px.x / texSize.x, uvHi.x - px.z / texSize.x, uvHi.x};
  const std::array<float, 4> vs{uvLo.y, uvLo.y + px.y / texSize.y, uvHi.y - px.w / texSize.y, uvHi.y};
  for (size_t j = 0; j < 3; ++j)
    for (size_t i = 0; i < 3; ++i) {
      if (i == 1 && j == 1 && !image.fillCenter) continue;
      rect({xs[i], ys[j]}, {xs[i + 1], ys[j + 1]}, {us[i], vs[j]}, {us[i + 1], vs[j + 1]}, brush);
    }
}

// Cuts rectangle and texture coordinates alike, so the picture is uncovered, not squeezed.
// Horizontally with origin 1, an amount of 0.25 and a width of 200, x covers the last 50 units and
// u the last quarter.
void InterfacePainter::filled(const Image& image, const Rect& r, glm::vec2 uvLo, glm::vec2 uvHi, const Brush& brush) {
  const float amount = image.fillAmount();
  if (amount <= 0) return;
  const glm::vec2 size = r.size(), du = uvHi - uvLo;
  switch (image.fillMethod) {
    case Image::FillMethod::Horizontal:
      if (image.fillOrigin == 1)
        rect({r.x + r.width * (1 - amount), r.y}, r.max(), {uvLo.x + du.x * (1 - amount), uvLo.y}, uvHi, brush);
      else
        rect(r.min(), {r.x + r.width * amount, r.y + r.height}, uvLo, {uvLo.x + du.x * amount, uvHi.y}, brush);
      return;
    case Image::FillMethod::Vertical:
      if (image.fillOrigin == 1)
        rect({r.x, r.y + r.height * (1 - amount)}, r.max(), {uvLo.x, uvLo.y + du.y * (1 - amount)}, uvHi, brush);
      else
        rect(r.min(), {r.x + r.width, r.y + r.height * amount}, uvLo, {uvHi.x, uvLo.y + du.y * amount}, brush);
      return;
    default: break;
  }
  // Radial: a sweep about a centre in the rectangle taken as the unit square, in pieces of at most
  // a right angle, each the square cut by the two sides of its wedge.
  const int origin = std::clamp(image.fillOrigin, 0, 3);
  glm::vec2 centre(0.5f);
  float start = 0, total = 360;
  if (image.fillMethod == Image::FillMethod::Radial90) {
    static constexpr glm::vec2 kCorners[4] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
    // The lowest angle, in degrees, at which each corner sees the square. Corner (0, 1) sees -90
    // to 0, so a clockwise fill begins at 0 and sweeps down.
    static constexpr float kLow[4] = {0, -90, 180, 90};
    centre = kCorners[origin];
    total = 90;
    start = image.fillClockwise ? kLow[origin] + 90 : kLow[origin];
  } else if (image.fillMethod == Image::FillMethod::Radial180) {
    static constexpr glm::vec2 kEdges[4] = {{0.5f, 0}, {0, 0.5f}, {0.5f, 1}, {1, 0.5f}};
    static constexpr float kLow[4] = {0, -90, 180, 90};
    centre = kEdges[origin];
    total = 180;
    start = image.fillClockwise ? kLow[origin] + 180 : kLow[origin];
  } else {
    static constexpr float kStart[4] = {-90, 0, 90, 180};
    start = kStart[origin];
  }
  const float sweep = (image.fillClockwise ? -1.0f : 1.0f) * total * amount;
  // A full-circle fill of 0.6 sweeps 216 degrees, 2.4 right angles, so it takes three pieces of
  // 72. The small subtraction keeps rounding from adding a piece at multiples of 90. The two cuts
  // below describe a wedge only while it is narrower than half a turn.
  const int pieces = std::max(1, static_cast<int>(std::ceil(std::fabs(sweep) / 90.0f - 1e-4f)));
  for (int k = 0; k < pieces; ++k) {
    const float a0 = glm::radians(start + sweep * static_cast<float>(k) / static_cast<float>(pieces));
    const float a1 = glm::radians(start + sweep * static_cast<float>(k + 1) / static_cast<float>(pieces));
    // Ordered by angle whichever way the sweep runs, because the side tests below take from as the
    // lower side.
    const glm::vec2 from(std::cos(std::min(a0, a1)), std::sin(std::min(a0, a1)));
    const glm::vec2 to(std::cos(std::max(a0, a1)), std::sin(std::max(a0, a1)));
    CanvasVertex square[kMax] = {{{0, 0, 0}, {0, 0}}, {{0, 1, 0}, {0, 1}}, {{1, 1, 0}, {1, 1}}, {{1, 0, 0}, {1, 0}}};
    CanvasVertex cut[kMax];
    // Left of the wedge's first side and right of its last.
    int n = keep(square, 4, cut, [&](const CanvasVertex& p) {
      const glm::vec2 d = glm::vec2(p.pos) - centre;
      return from.x * d.y - from.y * d.x;
    });
    // Cuts back into square, as keep needs separate arrays; this is why square is built anew for
    // each piece.
    n = keep(cut, n, square, [&](const CanvasVertex& p) {
      const glm::vec2 d = glm::vec2(p.pos) - centre;
      return d.x * to.y - d.y * to.x;
    });
    Vertex v[kMax];
    for (int i = 0; i < n; ++i) {
      const glm::vec2 p(square[i].pos);
      // One unit-square point gives both position and texture coordinate. On an oblong image the
      // angles stretch too: 45 degrees from a corner follows the diagonal.
      v[i] = {r.min() + p * size, uvLo + p * du};
    }
    polygon(v, n, brush);
  }
}

void InterfacePainter::DrawRawImage(const RawImage& image) {
  ++stats.graphics;
  const Rect r = image.rectTransform().rect();
  Brush brush;
  brush.tint = tintOf(image.color(), image.alpha());
  brush.depthTest = depthTest_;
  if (image.texture && image.texture->width() > 0 && image.texture->height() > 0) brush.texture = image.texture.get();
  // Declared outside the branch so that the copied texture outlives the fill; the brush holds only
  // a bare pointer to it.
  std::shared_ptr<engine::Texture2D> rendered;
  if (image.renderTexture && image.renderTexture->width() > 0 && image.renderTexture->height() > 0) {
    rendered = engine::Texture2D::Create(image.renderTexture->width(), image.renderTexture->height(),
                                         image.renderTexture->colors());
    if (rendered) brush.texture = rendered.get();
  }
  const Rect& uv = image.uvRect;
  rect(r.min(), r.max(), uv.min(), uv.max(), brush);
}

void InterfacePainter::DrawText(const Text& text) {
  ++stats.graphics;
  text.LayoutLines(laid_);
  const float size = static_cast<float>(text.cachedFontSize());
  const auto& spans = text.colorSpans();
  const Color base = text.color();
  const float alpha = text.alpha();
  // Only moves forward, which relies on lines asking for byte positions in rising order.
  size_t span = 0;
  lines(text.printedText(), laid_, text.rectTransform().rect(), text.alignment, size,
        TextLayout::LineHeight(size, text.lineSpacing()), [&](size_t at) {
          while (span + 1 < spans.size() && spans[span].end <= at) ++span;
          if (span < spans.size() && spans[span].tagged) return tintOf(spans[span].color, alpha);
          return tintOf(base, alpha);
        });
}

// A label has no box; its lines are placed about the pivot at the local origin. The runs are
// walked twice, to measure and to draw, and both walks must treat newlines, emoji and advances
// alike or lines shift.
void InterfacePainter::DrawLabel(const UILabel& label, glm::vec2 pivot) {
  const float size = static_cast<float>(std::max(label.fontSize, 1));
  const auto& runs = label.runs();
  if (runs.empty()) return;
  ++stats.graphics;
  // Line widths first: each line is placed about the pivot by its own width.
  lineWidths_.assign(1, 0.0f);
  for (const LabelRun& run : runs) {
    if (run.kind == LabelRun::Kind::Emoji) {
      lineWidths_.back() += size;
      continue;
    }
    for (size_t pos = 0, len = 0; pos < run.text.size(); pos += len) {
      const char32_t cp = utf8::Decode(run.text, pos, len);
      if (cp == '\n')
        lineWidths_.push_back(0);
      else
        lineWidths_.back() += TextLayout::Advance(cp, size);
    }
  }
  const float block = static_cast<float>(lineWidths_.size()) * size;
  const float widest = *std::max_element(lineWidths_.begin(), lineWidths_.end());
  // A label far outside the picture is not laid glyph by glyph.
  const glm::vec4 at = localToClip_ * glm::vec4(0, 0, 0, 1);
  // Twice the label's extent in pixels: 200 wide and 40 high at 1.5 pixels per unit allows 720
  // beyond each side. The floor keeps some margin when the scale comes out as 0.
  const float reach = (widest + block) * std::max(pixelsPerUnit({0, 0}), 1e-3f) * 2;
  if (at.w > 1e-6f) {
    const glm::vec2 px((at.x / at.w + 1) * 0.5f * static_cast<float>(width_), (at.y / at.w + 1) * 0.5f * static_cast<float>(height_));
    if (px.x < -reach || px.y < -reach || px.x > static_cast<float>(width_) + reach || px.y > static_cast<float>(height_) + reach)
      return;
  }
  Font f;
  // A refused font does not end the drawing, since the emoji pictures can do without it.
  const bool glyphs = font(size, {0, 0}, f);
  const auto source = label.symbolSource();
  size_t line = 0;
  // With a block of 40 and a pivot y of 0.5 the first line's top is at 20; a pivot y of 1 puts it
  // at 0, with the label below its origin.
  float lineTop = (1 - pivot.y) * block;
  float x = -pivot.x * lineWidths_[0];
  for (const LabelRun& run : runs) {
    const glm::vec4 colour{run.color.r, run.color.g, run.color.b, run.color.a};
    if (run.kind == LabelRun::Kind::Emoji) {
      const LabelSymbolPicture picture = source ? source->SymbolPicture(run.emoji) : LabelSymbolPicture{};
      if (picture.texture && picture.texture->width() > 0 && picture.texture->height() > 0 && label.color().a > 0) {
        ++stats.pictures;
        Brush brush;
        brush.texture = picture.texture.get();
        // White keeps the picture's own colours; only the label's alpha is applied.
        brush.tint = {1, 1, 1, label.color().a};
        brush.depthTest = depthTest_;
        const glm::vec2 texSize(static_cast<float>(picture.texture->width()), static_cast<float>(picture.texture->height()));
        rect({x, lineTop - size}, {x + size, lineTop}, picture.rect.min() / texSize, picture.rect.max() / texSize, brush);
      }
      x += size;
      continue;
    }
    for (size_t pos = 0, len = 0; pos < run.text.size(); pos += len) {
      const char32_t cp = utf8::Decode(run.text, pos, len);
      if (cp == '\n') {
        ++line;
        lineTop -= size;
        x = -pivot.x * lineWidths_[std::min(line, lineWidths_.size() - 1)];
        continue;
      }
      const float cell = TextLayout::Advance(cp, size);
      if (glyphs) glyph(f, cp, x, cell, baseline(f, lineTop), colour);
      x += cell;
    }
  }
}

// Flips the rectangle to y up: at a screen height of 600, a drawing at y 10 and 50 high has its
// lower edge at 600 - 10 - 50 = 540. A background is drawn before the text so that the text lands
// on it.
void InterfacePainter::DrawGUI(const engine::GUIDrawing& d, float screenHeight) {
  // GUI rectangles run from the top-left corner, y down.
  const Rect box{d.rect.x, screenHeight - d.rect.y - d.rect.height, d.rect.width, d.rect.height};
  Brush brush;
  brush.depthTest = false;
  if (d.kind == engine::GUIDrawing::Kind::Texture) {
    if (!d.texture || d.texture->width() <= 0 || d.texture->height() <= 0) return;
    ++stats.graphics;
    brush.texture = d.texture.get();
    rect(box.min(), box.max(), {0, 0}, {1, 1}, brush);
    return;
  }
  ++stats.graphics;
  if (d.style.background && d.style.background->width() > 0 && d.style.background->height() > 0) {
    brush.texture = d.style.background.get();
    rect(box.min(), box.max(), {0, 0}, {1, 1}, brush);
  }
  // The GUI's default font size.
  const float size = d.style.fontSize > 0 ? static_cast<float>(d.style.fontSize) : 14.0f;
  TextLayout::Wrap(d.text, size, 0, laid_);
  const glm::vec4 colour = d.style.textColor;
  // The alignment is converted by number, so both enumerations have to keep the same values.
  lines(d.text, laid_, box, static_cast<TextAnchor>(static_cast<int>(d.style.alignment)), size, size,
        [&](size_t) { return colour; });
}

}  // namespace lumivale::ui
