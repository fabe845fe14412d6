#pragma once
// A graphic that shows a texture directly (downloaded pictures, captures).

#include <memory>

#include "engine/render_target.h"
#include "engine/texture.h"
#include "ui/graphic.h"
#include "ui/rect.h"

namespace lumivale::ui {

class RawImage final : public Graphic {
 public:
  std::shared_ptr<engine::Texture2D> texture;
  // A camera's picture shown in place of `texture` (a magnified view), read when drawn.
  std::shared_ptr<engine::RenderTexture> renderTexture;
  // The part of the texture shown, in texture coordinates.
  Rect uvRect{0, 0, 1, 1};

};

}  // namespace lumivale::ui
