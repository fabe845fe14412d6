#pragma once
// Pictures of the screen. `Screen` is what a phone shows: every camera that draws on the screen (no
// target picture of its own), by depth and then creation order, each cleared as its flags say and
// drawing its meshes and what the passes add (world sprites, the interface it sees), then the
// overlay pass over all of them (overlay canvases, the immediate-mode GUI); before them, cameras that
// render into a picture of their own and ask to (`renderAtCapture`) render into it. `Scene` is the room
// alone: the main camera or, while none is on (the bag view switches to cameras of its own), the
// screen camera drawn first, without the interface.

#include <memory>
#include <optional>
#include <string>

#include "engine/render_target.h"

namespace lumivale::engine {

class ScreenCapture {
 public:
  enum class Content { Screen, Scene };

  // Draws into `picture`, made or remade at the screen's size; the failure text, or nothing.
  static std::optional<std::string> Render(Content content, std::shared_ptr<RenderTexture>& picture);
  // Renders and writes a PNG file (replacing it); the failure text, or nothing.
  static std::optional<std::string> WritePng(const std::string& path, Content content);

  // A picture to take at the end of this frame, once its drawing pass has run and what was
  // destroyed is gone (a capture line of standard input). Each request writes its file and logs it,
  // or logs why it could not.
  static void Request(std::string path, Content content = Content::Screen);
  static size_t pending();
  // The engine takes the requests at the end of every frame.
  static void TakeRequested();
};

}  // namespace lumivale::engine
