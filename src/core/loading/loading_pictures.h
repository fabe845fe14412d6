#pragma once
// core/loading: the start-up screen (`Life`, `bg`) and the pictures of the loading screens. It may
// include the other core folders, commands (the login flag), engine and platform.
//
// The packaged pictures the loading screens name in the scene files ("Loading/load_white"): PNG or
// JPEG files under the data folder's "Resources/", decoded once and kept for the run.

#include <memory>
#include <string>

#include "engine/texture.h"

namespace lumivale {

class LoadingPictures {
 public:
  // The picture, or nothing (with one error line per name) when it is missing or unreadable.
  static std::shared_ptr<engine::Texture2D> Get(const std::string& name);
  static void reset();
};

}  // namespace lumivale
