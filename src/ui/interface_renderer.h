#pragma once
// The interface in a picture, drawn through the engine's passes (engine/rasteriser.h):
//   - in every camera render, after the world sprites: the screen-space-camera canvases of that
//     camera, the world-space canvases and the label toolkit's labels outside canvases (name plates)
//     whose layers the camera shows; in sorting order, at one order the farther first; depth tested
//     against the meshes, so a wall hides a plate behind it;
//   - over the screen once every camera has drawn: the overlay canvases (and camera canvases
//     without a camera) in sorting order, then the immediate-mode GUI's drawings of the last frame.
// Labels outside canvases draw by their root objects (a plate with its labels), each root's in the
// order they woke. Inside a canvas, objects draw in hierarchy order (later siblings over earlier ones); inactive
// objects, disabled graphics and graphics of no visible alpha are skipped; a RectMask2D clips what
// lies under it to its rectangle. The emoji picture of a label (its "Emoji Texture") is drawn by the
// label, each emoji at its place in the text, not as the whole atlas.

#include "engine/rasteriser.h"
#include "engine/render_target.h"
#include "ui/interface_painter.h"

namespace lumivale::ui {

class InterfaceRenderer {
 public:
  // Sets the passes; once is enough, again changes nothing (canvases and labels do it as they wake).
  static void Install();
  static void DrawSeenBy(const engine::RenderView& view, engine::RenderTexture& target);
  static void DrawOverlay(const engine::RenderView& view, engine::RenderTexture& target);

  // What the passes drew since the last reset.
  static const InterfacePainter::Stats& stats();
  static void resetStats();
};

}  // namespace lumivale::ui
