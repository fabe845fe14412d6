#pragma once
// A picture cut to the circle its rectangle holds (an ellipse for a rectangle that is not square):
// family emblems and members' faces. Only the inside of the circle shows the picture.

#include <vector>

#include <glm/glm.hpp>

#include "core/widgets/base_image.h"

namespace lumivale {

class CircleImage : public BaseImage {
 public:
  // Edges of the polygon the circle is drawn as; fewer than 3 count as 3.
  int segments = 64;

  // The polygon around the rectangle's centre, counter-clockwise from the right, in the
  // rectangle's local units (the pivot at the origin).
  std::vector<glm::vec2> outline() const;
  // Whether a point in the rectangle's local units lies inside the circle.
  bool contains(glm::vec2 local) const;
};

}  // namespace lumivale
