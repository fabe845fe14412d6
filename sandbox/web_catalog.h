#pragma once
// What the sandbox knows of its users beyond the socket: the profile and the items of a user id.
// The web interface answers from it and the game world lists the same profile and worn items in
// its scene replies, so both sides of the server tell one story.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "game_world.h"

namespace lumivale::sandbox {

class WebCatalog {
 public:
  static std::string nickname(int32_t userId);
  static int32_t sex(int32_t userId);
  // A clothing code as the users of a sex wear it: a girl's codes begin with "g" (on a shared mount
  // the client dresses the girl's half with them), a boy's are the kind itself.
  static std::string clothCode(int32_t sex, std::string_view kind);
  // The members of "/invoke/user/get_self_info".
  static Json selfInfo(int32_t userId);
  // Adds the members a scene entry and an arrival carry about a player besides id, name, sex,
  // status and position.
  static void addProfile(Json& into, int32_t userId);
  // Item entries of a status: 1 worn, 2 in the bag, anything else none.
  static Json items(int32_t userId, int32_t status);
  // The members of "/invoke/function/get_item_category".
  static Json categories();

  // The answers of the scene's menus and panels (friendship, tasks, crowd size, the action panels'
  // items by category, the dance composer, item use); nothing for other paths.
  using Field = std::function<std::string(const std::string&)>;
  static std::optional<Json> scenePanels(const std::string& path, int32_t userId, const Field& field);
  // The outfit of the composer's model for a sex ("sex" as text); asked without a token.
  static Json modelDress(const std::string& sex);
};

}  // namespace lumivale::sandbox
