/*
 * Keeps a shared list of the live line renderers and turns a renderer's points into flat pieces
 * facing a view direction. Awake enters a renderer in the list and OnDestroy takes it out, since
 * the list holds bare pointers. Tessellate measures the whole length first, because width and
 * colour depend on the share of it already covered, then walks the segments again to append quads
 * and joint discs, and last the two end discs.
 */
#include "engine/line_renderer.h"

#include <algorithm>
#include <cmath>

#include "engine/game_object.h"
#include "engine/transform.h"

namespace lumivale::engine {
namespace {

std::vector<LineRenderer*>& registry() {
  static std::vector<LineRenderer*> renderers;
  return renderers;
}

using Piece = LineRenderer::Piece;

// A disc of `sides` corners (at most a piece's), the texture's point `uv` all over it.
void disc(glm::vec3 centre, glm::vec3 side, glm::vec3 up, float radius, int sides, glm::vec2 uv, glm::vec4 color,
          std::vector<Piece>& out) {
  Piece p;
  // Fewer than 3 corners enclose no area, and more than a piece's arrays hold would be written
  // past their end.
  p.count = std::clamp(sides, 3, LineRenderer::kMaxPieceCorners);
  for (int i = 0; i < p.count; ++i) {
    const float a = 6.2831853f * static_cast<float>(i) / static_cast<float>(p.count);
    p.corners[static_cast<size_t>(i)] = centre + (side * std::cos(a) + up * std::sin(a)) * radius;
    p.uv[static_cast<size_t>(i)] = uv;
  }
  p.color = color;
  out.push_back(p);
}

}  // namespace

void LineRenderer::Awake() { registry().push_back(this); }

void LineRenderer::OnDestroy() { std::erase(registry(), this); }

const std::vector<LineRenderer*>& LineRenderer::all() { return registry(); }

void LineRenderer::setPositionCount(int count) { positions_.resize(static_cast<size_t>(std::max(count, 0)), glm::vec3(0)); }

void LineRenderer::SetPosition(int index, glm::vec3 position) {
  if (index >= 0 && index < positionCount()) positions_[static_cast<size_t>(index)] = position;
}

glm::vec3 LineRenderer::GetPosition(int index) const {
  return index >= 0 && index < positionCount() ? positions_[static_cast<size_t>(index)] : glm::vec3(0);
}

void LineRenderer::SetPositions(std::span<const glm::vec3> positions) { positions_.assign(positions.begin(), positions.end()); }

void LineRenderer::setColors(glm::vec4 start, glm::vec4 end) {
  colorGradient.SetKeys({{start, 0}, {end, 1}}, {{start.a, 0}, {end.a, 1}});
}

// Two points in the same place pass here; Tessellate then finds a length of zero and appends
// nothing.
bool LineRenderer::drawable() const { return !pendingDestroy() && isActiveAndEnabled() && positions_.size() >= 2; }

void LineRenderer::Tessellate(glm::vec3 viewForward, std::vector<Piece>& out) const {
  const size_t n = positions_.size();
  if (n < 2) return;
  const Transform& t = transform();
  auto at = [&](size_t i) { return useWorldSpace ? positions_[i] : t.TransformPoint(positions_[i]); };
  float total = 0;
  for (size_t i = 1; i < n; ++i) total += glm::length(at(i) - at(i - 1));
  // Written this way, the test also stops on a NaN length, and it keeps zero out of the divisions
  // by total below.
  if (!(total > 0)) return;
  const glm::vec3 forward = glm::length(viewForward) > 0 ? glm::normalize(viewForward) : glm::vec3(0, 0, 1);
  auto widthAt = [&](float s) { return startWidth + (endWidth - startWidth) * (s / total); };
  auto uAt = [&](size_t i, float s) {
    switch (textureMode) {
      case LineTextureMode::Stretch: return s / total;
      case LineTextureMode::Tile: return s;
      case LineTextureMode::DistributePerSegment: return static_cast<float>(i) / static_cast<float>(n - 1);
      case LineTextureMode::RepeatPerSegment: return static_cast<float>(i);
    }
    return s / total;
  };
  const bool repeats = textureMode == LineTextureMode::Tile || textureMode == LineTextureMode::RepeatPerSegment;
  // A piece has one colour: a gradient that changes is followed in pieces of a 32nd of the length.
  const bool varies = colorGradient.Evaluate(0) != colorGradient.Evaluate(1) || colorGradient.colorKeys.size() > 2 ||
                      colorGradient.alphaKeys.size() > 2;
  const float colourPiece = varies ? total / 32.0f : total;
  // 3 cap vertices give 2 * 3 + 2 = 8 sides; from 5 on the count stays at the 12 a piece can hold.
  const int roundSides = numCapVertices > 0 ? std::min(2 * numCapVertices + 2, kMaxPieceCorners) : 0;
  float s = 0;
  glm::vec3 firstSide(0), lastSide(0);
  for (size_t i = 1; i < n; ++i) {
    const glm::vec3 a = at(i - 1), b = at(i);
    const float len = glm::length(b - a);
    if (!(len > 0)) continue;
    glm::vec3 side = glm::cross(b - a, forward);
    // A segment seen end on has no side to widen towards. Its length still counts, as total
    // includes it, so later segments keep their width and colour.
    if (glm::length(side) <= 1e-9f) {
      s += len;
      continue;
    }
    side = glm::normalize(side);
    if (firstSide == glm::vec3(0)) firstSide = side;
    lastSide = side;
    const float s1 = s + len;
    float u0 = uAt(i - 1, s), u1 = uAt(i, s1);
    // A repeating texture is sampled clamped: each piece spans one repeat at most.
    float from = 0;
    // The step is a share of this segment: with a changing gradient, a line of length 8 and a
    // segment of 2, colourPiece is 0.25 and step 0.125, which makes 8 pieces.
    const float step = std::min(1.0f, colourPiece / len);
    while (from < 1.0f) {
      float to = std::min(1.0f, from + step);
      float ua = u0 + (u1 - u0) * from;
      if (repeats && u1 > u0) {
        const float next = std::floor(ua) + 1.0f;
        // The piece ends where u reaches the next whole number: a tiled segment running from u 0
        // to 2.5 in one colour is cut at 0.4 and 0.8, and its pieces span 0 to 1, 0 to 1 and 0 to
        // 0.5.
        to = std::min(to, (next - u0) / (u1 - u0));
        // Rounding can put the cut at `from` itself; without this fallback to a plain step the
        // loop would never advance.
        if (!(to > from)) to = std::min(1.0f, from + step);
      }
      const float ub = u0 + (u1 - u0) * to;
      const float base = repeats ? std::floor(ua + 1e-6f) : 0.0f;
      const glm::vec3 pa = a + (b - a) * from, pb = a + (b - a) * to;
      const float wa = widthAt(s + len * from) * 0.5f, wb = widthAt(s + len * to) * 0.5f;
      Piece p;
      p.count = 4;
      p.corners = {};
      p.corners[0] = pa - side * wa;
      p.corners[1] = pa + side * wa;
      p.corners[2] = pb + side * wb;
      p.corners[3] = pb - side * wb;
      p.uv[0] = {ua - base, 0};
      p.uv[1] = {ua - base, 1};
      p.uv[2] = {ub - base, 1};
      p.uv[3] = {ub - base, 0};
      p.color = colorGradient.Evaluate((s + len * (from + to) * 0.5f) / total);
      out.push_back(p);
      from = to;
    }
    // Joints are rounded as the ends are, so that a bent stroke shows no notch.
    if (roundSides > 0 && i + 1 < n)
      disc(b, side, glm::cross(forward, side), widthAt(s1) * 0.5f, roundSides, {uAt(i, s1) - (repeats ? std::floor(uAt(i, s1)) : 0.f), 0.5f},
           colorGradient.Evaluate(s1 / total), out);
    s = s1;
  }
  // firstSide is still zero when no segment had a side, and then there is no direction to lay the
  // caps out in.
  if (roundSides > 0 && firstSide != glm::vec3(0)) {
    disc(at(0), firstSide, glm::cross(forward, firstSide), startWidth * 0.5f, roundSides, {0, 0.5f},
         colorGradient.Evaluate(0), out);
    disc(at(n - 1), lastSide, glm::cross(forward, lastSide), endWidth * 0.5f, roundSides,
         {repeats ? 0.0f : 1.0f, 0.5f}, colorGradient.Evaluate(1), out);
  }
}

}  // namespace lumivale::engine
