#pragma once
// The data record every avatar carries (own avatar, other players' walking avatars, mounts): who
// it shows and what the plates, effects, bubbles and menus read. Written by the spawners only.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/component.h"
#include "core/records/produt_item.h"

namespace lumivale {

class User;

class PlayerProperty : public engine::Component {
 public:
  using ItemList = std::vector<ProdutItemPtr>;

  // What a single player's name plate reads every frame comes first, side by side.
  int32_t user_id = 0;
  int32_t sex = 0;  // 1 boy, 0 girl; any value but 0 counts as a boy
  int32_t vip_type = 0;
  int32_t special_type = 0;
  int32_t honor = 0;
  std::string nickname;
  std::string sign;
  std::string gang_name;
  // The worn items: the player's own list, shared with the User record (walking avatars only).
  std::shared_ptr<ItemList> itemList;
  std::string boyNickname;
  std::string girlNickname;
  int32_t status = 0;
  std::string charcter;
  std::string riding;
  int32_t admin_level = 0;
  std::string dress_effects;
  int32_t talk_box_color = 0;
  int32_t boy_vip_type = 0, girl_vip_type = 0;
  int32_t boy_special_type = 0, girl_special_type = 0;
  int32_t boy_honor = 0, girl_honor = 0;
  std::string boy_dress_effects, girl_dress_effects;
  std::string boy_sign, girl_sign;
  int32_t gang_id = 0;
  int32_t boy_gang_id = 0;
  std::string boy_gang_name;
  int32_t girl_gang_id = 0;
  std::string girl_gang_name;

  // The user's item list itself (not a copy): the record stays alive while an avatar shows it.
  static std::shared_ptr<ItemList> itemsOf(const std::shared_ptr<User>& user);
};

}  // namespace lumivale
