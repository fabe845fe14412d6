#pragma once
// A colour gradient: colour keys and alpha keys at times 0..1, evaluated by straight interpolation
// between the neighbouring keys (before the first key its value, after the last the last's). With no
// keys of a kind the gradient is white, or opaque.

#include <vector>

#include <glm/glm.hpp>

namespace lumivale::engine {

struct GradientColorKey {
  glm::vec4 color{1, 1, 1, 1};  // the alpha of a colour key is not used
  float time = 0;
  bool operator==(const GradientColorKey&) const = default;
};

struct GradientAlphaKey {
  float alpha = 1;
  float time = 0;
  bool operator==(const GradientAlphaKey&) const = default;
};

class Gradient {
 public:
  Gradient() = default;
  // One colour, opaque, over the whole range.
  explicit Gradient(glm::vec4 color) : colorKeys{{color, 0}, {color, 1}}, alphaKeys{{color.a, 0}, {color.a, 1}} {}

  std::vector<GradientColorKey> colorKeys;
  std::vector<GradientAlphaKey> alphaKeys;

  // Keys are kept sorted by time.
  void SetKeys(std::vector<GradientColorKey> colors, std::vector<GradientAlphaKey> alphas);
  glm::vec4 Evaluate(float time) const;
  bool operator==(const Gradient&) const = default;
};

}  // namespace lumivale::engine
