#pragma once
// An interface colour: red, green, blue and alpha as floats from 0 to 1.

#include <optional>
#include <string>
#include <string_view>

#include "engine/texture.h"

namespace lumivale::ui {

struct Color {
  float r = 1, g = 1, b = 1, a = 1;

  static constexpr Color White() { return {1, 1, 1, 1}; }
  static constexpr Color Black() { return {0, 0, 0, 1}; }
  static constexpr Color Clear() { return {0, 0, 0, 0}; }

  // "rrggbb" or "rrggbbaa" (hex digits of either case, no "#"); anything else gives nothing.
  static std::optional<Color> FromHex(std::string_view hex);
  // "rrggbbaa" in lower case.
  std::string ToHex() const;

  engine::Color32 ToColor32() const;
  static Color FromColor32(engine::Color32 c);

  Color WithAlpha(float alpha) const { return {r, g, b, alpha}; }
  bool operator==(const Color&) const = default;
};

}  // namespace lumivale::ui
