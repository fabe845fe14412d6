#pragma once
// Where a ray enters an axis-aligned box, by the slab method, in any number of dimensions (the 3D
// box collider and the box of the plane share it).

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

#include <glm/glm.hpp>

namespace lumivale::engine {

// The entry distance `t` along direction `d` from origin `o` into the box [lo, hi], the axis of the
// face entered and the sign of its outward normal; false when the ray misses, runs parallel to every
// axis or starts inside.
template <glm::length_t N>
bool boxSlabEntry(glm::vec<N, float> o, glm::vec<N, float> d, glm::vec<N, float> lo, glm::vec<N, float> hi, float& t,
                  int& axis, float& sign) {
  constexpr float kEps = 1e-7f;
  float tmin = -std::numeric_limits<float>::infinity(), tmax = std::numeric_limits<float>::infinity();
  axis = -1;
  sign = 0;
  for (glm::length_t i = 0; i < N; ++i) {
    if (std::fabs(d[i]) < kEps) {
      if (o[i] < lo[i] || o[i] > hi[i]) return false;
      continue;
    }
    float t1 = (lo[i] - o[i]) / d[i], t2 = (hi[i] - o[i]) / d[i];
    float s = -1;
    if (t1 > t2) {
      std::swap(t1, t2);
      s = 1;
    }
    if (t1 > tmin) {
      tmin = t1;
      axis = static_cast<int>(i);
      sign = s;
    }
    tmax = std::min(tmax, t2);
    if (tmin > tmax) return false;
  }
  if (axis < 0 || tmin < 0) return false;
  t = tmin;
  return true;
}

}  // namespace lumivale::engine
