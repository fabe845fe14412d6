#pragma once
// What a graphic is drawn with: a name and its main texture.

#include <memory>
#include <string>

#include "engine/texture.h"

namespace lumivale::ui {

struct Material {
  std::string name;
  std::shared_ptr<engine::Texture2D> mainTexture;
};

}  // namespace lumivale::ui
