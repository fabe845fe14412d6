/*
 * Keeps one screen size for the whole process; `setSize(0, 600)` stores 1 by 600, so neither side
 * can reach zero.
 */
#include "engine/screen.h"

#include <algorithm>

namespace lumivale::engine {
namespace {
int g_width = Screen::kDefaultWidth;
int g_height = Screen::kDefaultHeight;
}  // namespace

int Screen::width() { return g_width; }
int Screen::height() { return g_height; }
void Screen::setSize(int width, int height) {
  g_width = std::max(1, width);
  g_height = std::max(1, height);
}

}  // namespace lumivale::engine
