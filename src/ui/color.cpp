/*
 * Converts interface colours between floats, hex text and the engine's byte channels, both outward
 * forms rounding through toByte.
 */
#include "ui/color.h"

#include <algorithm>
#include <cmath>

namespace lumivale::ui {
namespace {

int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Clamped first, since a value above 1 would not fit the byte; 0.5 gives 127.5, rounded to 128.
uint8_t toByte(float v) { return uint8_t(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }

}  // namespace

std::optional<Color> Color::FromHex(std::string_view hex) {
  if (hex.size() != 6 && hex.size() != 8) return std::nullopt;
  // Alpha starts at 1, so six digits give an opaque colour.
  float channels[4] = {1, 1, 1, 1};
  for (size_t i = 0; i < hex.size(); i += 2) {
    const int hi = hexDigit(hex[i]);
    const int lo = hexDigit(hex[i + 1]);
    if (hi < 0 || lo < 0) return std::nullopt;
    // "80" gives 8 * 16 + 0 = 128, stored as 128 / 255, which toByte turns back into 128.
    channels[i / 2] = float(hi * 16 + lo) / 255.0f;
  }
  return Color{channels[0], channels[1], channels[2], channels[3]};
}

std::string Color::ToHex() const {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string out;
  for (float v : {r, g, b, a}) {
    const uint8_t byte = toByte(v);
    out += kDigits[byte >> 4];
    out += kDigits[byte & 15];
  }
  return out;
}

engine::Color32 Color::ToColor32() const { return {toByte(r), toByte(g), toByte(b), toByte(a)}; }

Color Color::FromColor32(engine::Color32 c) {
  return {float(c.r) / 255.0f, float(c.g) / 255.0f, float(c.b) / 255.0f, float(c.a) / 255.0f};
}

}  // namespace lumivale::ui
