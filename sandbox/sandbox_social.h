#pragma once
// The sandbox's social side: full-body pictures of its users ("/resources/character/..."), drawn
// per user unless the user uploaded an avatar picture; flower and gem gifts ("tg"), whose effect
// the giver's scene sees.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "game_world.h"

namespace httplib {
class Server;
}

namespace lumivale::sandbox {

class SandboxSocial {
 public:
  using Picture = std::function<std::optional<std::string>(int32_t userId)>;

  // A standing figure in the user's own colours, as PNG bytes.
  static std::string figure(int32_t userId);

  void serve(httplib::Server& server, Picture uploaded);
  // The world's commands, on the world's thread.
  void attach(GameWorld& world);
};

}  // namespace lumivale::sandbox
