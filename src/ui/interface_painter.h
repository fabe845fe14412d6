#pragma once
// Draws one widget at a time into a picture, in the space the interface renderer sets: shapes are
// built in the widget's own units, taken to its canvas's space (where masks clip them, as rectangles
// in the canvas plane) and from there to clip space. Images (simple, sliced, filled), raw images,
// texts, the label toolkit's labels with their emoji pictures, and the immediate-mode GUI's
// drawings.
//
// Texts are laid out by the toolkit's own metric (TextLayout): each character keeps the cell the
// layout gave it, and its glyph, rendered by the font at the size the text has on screen, sits
// centred in that cell, the font's ascent and descent centred in the line's top font size. So
// wrapping, alignment and taps agree with what is drawn.

#include <optional>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

#include "engine/immediate_gui.h"
#include "engine/render_target.h"
#include "ui/color.h"
#include "ui/painter.h"
#include "ui/rect.h"
#include "ui/text_anchor.h"
#include "ui/text_layout.h"

namespace lumivale::ui {

class Graphic;
class Image;
class RawImage;
class Sprite;
class Text;
class UILabel;

class InterfacePainter {
 public:
  struct Stats {
    long long graphics = 0;
    long long glyphs = 0;
    long long missingGlyphs = 0;  // characters the font has no glyph for
    long long pictures = 0;       // emoji pictures of labels
    long long pixels = 0;         // written
  };

  InterfacePainter(engine::RenderTexture& target, float nearPlane, bool depthTest)
      : painter_(target, nearPlane), width_(target.width()), height_(target.height()), depthTest_(depthTest) {}

  // Where the next widget lies: its units to the canvas's (none: to clip space directly), from the
  // canvas to clip space, and the canvas rectangle that clips it (none: nothing clips).
  void SetSpace(const glm::mat4& localToCanvas, const glm::mat4& canvasToClip, const std::optional<Rect>& clip);

  void DrawImage(const Image& image);
  void DrawRawImage(const RawImage& image);
  void DrawText(const Text& text);
  // Any other graphic: its sprite (Graphic::drawnSprite) or its colour over its rectangle.
  void DrawGraphic(const Graphic& graphic);
  // A label of the label toolkit, its lines stacked and aligned about `pivot` of its origin.
  void DrawLabel(const UILabel& label, glm::vec2 pivot);
  // A drawing of the immediate-mode GUI; the space's units are screen pixels, y up.
  void DrawGUI(const engine::GUIDrawing& drawing, float screenHeight);

  Stats stats;
  long long pixels() const { return painter_.pixels; }

 private:
  struct Vertex {
    glm::vec2 pos;
    glm::vec2 uv;
  };
  struct Font {
    float size = 0;          // in local units
    int pixels = 0;          // the glyphs' pixel size
    float unitsPerPixel = 0;
    float ascent = 0, height = 0;  // in local units
  };
  void polygon(const Vertex* v, int n, const Brush& brush);
  void rect(glm::vec2 lo, glm::vec2 hi, glm::vec2 uvLo, glm::vec2 uvHi, const Brush& brush);
  void sprite(const Rect& r, const Sprite* sprite, glm::vec4 tint);
  void filled(const Image& image, const Rect& r, glm::vec2 uvLo, glm::vec2 uvHi, const Brush& brush);
  // Screen pixels one local unit spans upwards at a local point; 0 behind the camera.
  float pixelsPerUnit(glm::vec2 at) const;
  bool font(float size, glm::vec2 at, Font& out);
  // The glyphs' em box centred in the top font size of the line; line spacing adds room below.
  float baseline(const Font& f, float lineTop) const { return lineTop - (f.size - f.height) * 0.5f - f.ascent; }
  void glyph(const Font& f, char32_t cp, float x, float cell, float baseline, glm::vec4 colour);
  // Lines of printed text in a box, by the anchor; colourAt answers the colour of a byte.
  template <class ColourAt>
  void lines(std::string_view printed, const std::vector<TextLine>& laid, const Rect& box, TextAnchor anchor,
             float fontSize, float lineHeight, const ColourAt& colourAt);

  Painter painter_;
  int width_, height_;
  bool depthTest_;
  glm::mat4 localToCanvas_{1.0f}, canvasToClip_{1.0f}, localToClip_{1.0f};
  std::optional<Rect> clip_;
  std::vector<TextLine> laid_;
  std::vector<float> lineWidths_;
};

}  // namespace lumivale::ui
