#pragma once
// Immediate-mode screen drawing: behaviours draw in OnGUI, once a frame in the drawing pass at the
// end of the frame, in creation order (later drawings lie over earlier ones). Nothing is kept
// between passes; each pass is recorded, so tests and tools read what the last one drew. The
// record's storage is reused from pass to pass, so a screen that draws the same every frame
// allocates nothing.
//
// Rectangles are screen pixels from the top-left corner, y down (screen points are y up).

#include <memory>
#include <span>
#include <string>
#include <string_view>

#include <glm/glm.hpp>

#include "engine/texture.h"

namespace lumivale::engine {

class Behaviour;

struct GUIRect {
  float x = 0, y = 0, width = 0, height = 0;
  bool operator==(const GUIRect&) const = default;
};

enum class GUIAnchor { UpperLeft, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight, LowerLeft, LowerCenter, LowerRight };

struct GUIStyle {
  int fontSize = 0;  // 0: the default size
  GUIAnchor alignment = GUIAnchor::UpperLeft;
  glm::vec4 textColor{1.0f};
  // Drawn under the text, stretched over the rectangle; none: nothing under it.
  std::shared_ptr<const Texture2D> background;
};

struct GUIDrawing {
  enum class Kind { Label, Texture };
  Kind kind = Kind::Label;
  GUIRect rect;
  std::string text;
  GUIStyle style;                           // labels
  std::shared_ptr<const Texture2D> texture;  // textures
  std::string by;                           // the drawing component's type, for reading the record
};

class GUI {
 public:
  static void Label(const GUIRect& rect, std::string_view text, const GUIStyle& style = {});
  // A missing texture draws nothing.
  static void DrawTexture(const GUIRect& rect, std::shared_ptr<const Texture2D> texture);

  // What the last finished drawing pass drew, bottom first; valid until the next pass begins.
  static std::span<const GUIDrawing> drawn();
  static bool inPass();

 private:
  friend class Engine;
  static void beginPass();
  static void setDrawer(const Behaviour* drawer);
  static void endPass();
  static void reset();
};

}  // namespace lumivale::engine
