#pragma once
// The sandbox's social side: full-body pictures of its users ("/resources/character/..."), drawn
// per user unless the user uploaded an avatar picture; flower and gem gifts ("tg"), whose effect
// the giver's scene sees; each user's master and disciple (two sandbox characters, until the
// user ends the bond).

#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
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

  using Field = std::function<std::string(const std::string&)>;
  static constexpr int32_t kMaster = 2000990, kDisciple = 2000991;

  void serve(httplib::Server& server, Picture uploaded);
  // The web interface's paths of these features, or nothing for another path.
  std::optional<Json> invoke(int32_t userId, const std::string& path, const Field& field);
  // The world's commands, on the world's thread.
  void attach(GameWorld& world);

 private:
  struct Bonds {
    bool master = true, disciple = true;
  };
  std::mutex mutex_;
  std::map<int32_t, Bonds> bonds_;
};

}  // namespace lumivale::sandbox
