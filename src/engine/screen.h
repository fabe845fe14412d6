#pragma once
// The screen the client draws on: its size in pixels. Screen points have their origin at the
// lower-left corner, y up. Headless, the size is a setting (a portrait phone by default).

#include <glm/glm.hpp>

namespace lumivale::engine {

class Screen {
 public:
  static constexpr int kDefaultWidth = 1080;
  static constexpr int kDefaultHeight = 1920;

  static int width();
  static int height();
  static glm::vec2 size() { return {static_cast<float>(width()), static_cast<float>(height())}; }
  // Sizes below one pixel are taken as one.
  static void setSize(int width, int height);
};

}  // namespace lumivale::engine
