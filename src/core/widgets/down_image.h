#pragma once
// Loads a user's picture from the static file server into the raw picture of its object (the
// seats of the mahjong table).

#include <cstdint>
#include <string>

#include "engine/component.h"
#include "engine/task.h"

namespace lumivale {

class DownImage : public engine::Behaviour {
 public:
  // Downloads, without the cache, "user/" + user_id / 1000 + "/" + user_id + ".png" (with the
  // server's default picture for users without one) under the web resource root; on success the
  // object's raw picture shows it, otherwise nothing changes. A newer request replaces one still
  // running, so a seat never ends up showing the user who sat there before.
  void LoadImage(int32_t user_id);

 private:
  engine::Task load(std::string url);
};

}  // namespace lumivale
