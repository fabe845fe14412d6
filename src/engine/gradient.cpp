/*
 * Evaluates a gradient by sampling its colour keys and its alpha keys separately, so the two lists
 * may differ in length and times.
 */
#include "engine/gradient.h"

#include <algorithm>

namespace lumivale::engine {
namespace {

template <class Key, class Value, class Get>
Value sample(const std::vector<Key>& keys, float t, Value fallback, Get get) {
  // The first key not before t closes the segment: with keys at 0.2 and 0.6, t = 0.3 gives f =
  // 0.25.
  if (keys.empty()) return fallback;
  if (t <= keys.front().time) return get(keys.front());
  for (size_t i = 1; i < keys.size(); ++i) {
    if (t > keys[i].time) continue;
    const float span = keys[i].time - keys[i - 1].time;
    const float f = span > 0 ? (t - keys[i - 1].time) / span : 1.0f;
    return get(keys[i - 1]) + (get(keys[i]) - get(keys[i - 1])) * f;
  }
  return get(keys.back());
}

}  // namespace

void Gradient::SetKeys(std::vector<GradientColorKey> colors, std::vector<GradientAlphaKey> alphas) {
  // Stable, so keys sharing a time keep their given order and form a step: the first applies at
  // that time, the last just after it.
  std::stable_sort(colors.begin(), colors.end(), [](const auto& a, const auto& b) { return a.time < b.time; });
  std::stable_sort(alphas.begin(), alphas.end(), [](const auto& a, const auto& b) { return a.time < b.time; });
  colorKeys = std::move(colors);
  alphaKeys = std::move(alphas);
}

glm::vec4 Gradient::Evaluate(float time) const {
  const glm::vec3 rgb = sample(colorKeys, time, glm::vec3(1.0f), [](const GradientColorKey& k) { return glm::vec3(k.color); });
  const float a = sample(alphaKeys, time, 1.0f, [](const GradientAlphaKey& k) { return k.alpha; });
  return {rgb, a};
}

}  // namespace lumivale::engine
