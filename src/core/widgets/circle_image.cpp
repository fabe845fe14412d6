/*
 * Derives both the polygon and the hit test from the current rectangle, so they follow its size
 * and pivot.
 */
#include "core/widgets/circle_image.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "ui/rect_transform.h"

namespace lumivale {

std::vector<glm::vec2> CircleImage::outline() const {
  const ui::Rect r = rectTransform().rect();
  const glm::vec2 centre{r.x + r.width / 2, r.y + r.height / 2};
  const glm::vec2 radius{r.width / 2, r.height / 2};
  const int n = std::max(segments, 3);
  std::vector<glm::vec2> points;
  points.reserve(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) {
    // With 4 segments, i = 1 gives a quarter turn: centre + (0, height / 2). The first point is
    // not repeated at the end.
    const double a = 2 * std::numbers::pi * i / n;
    points.push_back(centre + radius * glm::vec2(static_cast<float>(std::cos(a)), static_cast<float>(std::sin(a))));
  }
  return points;
}

bool CircleImage::contains(glm::vec2 local) const {
  const ui::Rect r = rectTransform().rect();
  // An empty rectangle would divide by zero below.
  if (r.width <= 0 || r.height <= 0) return false;
  const glm::vec2 centre{r.x + r.width / 2, r.y + r.height / 2};
  // Scales to a unit circle: in a 200 x 100 rectangle, an offset of (50, 25) becomes (0.5, 0.5),
  // whose dot product 0.5 is inside.
  const glm::vec2 d = (local - centre) / glm::vec2(r.width / 2, r.height / 2);
  return glm::dot(d, d) <= 1.0f;
}

}  // namespace lumivale
