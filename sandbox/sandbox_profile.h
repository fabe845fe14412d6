#pragma once
// The sandbox's player profiles: the personal data of any user id (made up from the id, the same
// every time), three album pictures per user drawn on request ("/resources/album3/..."), the
// blacklist, and the poke and the die ("ta", "tb"), which the scene hears. What a player wears
// ("/invoke/item/dressing") the marriage side answers from the world (the catalog's outfit for one
// offline).

#include <cstdint>
#include <functional>
#include <optional>
#include <random>
#include <string>

#include "game_world.h"

namespace httplib {
class Server;
}

namespace lumivale::sandbox {

class SandboxProfile {
 public:
  using Field = std::function<std::string(const std::string&)>;
  static constexpr int kAlbumPictures = 3;

  // The album pictures' file names of a user: "<id>_<n>" for n = 1 .. kAlbumPictures.
  static std::string albumName(int32_t userId, int n);
  // A picture of the album, as PNG bytes, or nothing for a name that is not one.
  static std::optional<std::string> albumPicture(const std::string& name);

  void serve(httplib::Server& server);
  // "/invoke/user/get_other_info", "/invoke/album/get_all_pictures" and "/invoke/friend/ban_friend";
  // nothing for another path.
  std::optional<Json> invoke(int32_t userId, const std::string& path, const Field& field) const;
  // The world's commands, on the world's thread.
  void attach(GameWorld& world);

 private:
  std::mt19937 dice_{116};
};

}  // namespace lumivale::sandbox
