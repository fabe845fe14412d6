#pragma once
// The record of one player as the client knows it: the signed-in user (`instance`) and every player
// of the online-player table. `LoadItems` fetches a user's item list and turns it into item records,
// starting their picture loads.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/component.h"
#include "core/records/produt_item.h"

namespace lumivale {

class User {
 public:
  int32_t user_id = 0;
  std::string nickname;
  int32_t sex = 0;  // 0 girl, any other value boy
  std::vector<ProdutItemPtr> itemList;
  float pos_x = 0, pos_y = 0, pos_z = 0;
  // The facing as Euler angles in degrees; all three 0 means none.
  float rouat_x = 0, rouat_y = 0, rouat_z = 0;
  std::string sp_id;  // the action or posture the avatar is in
  int32_t money = 0;
  int32_t gold = 0;
  int32_t consort_id = 0;
  std::string consort_name;
  int32_t gang_id = 0;
  std::string gang_name;
  bool isDriver = false;
  std::string ride_sp_id;
  int32_t level = 0;
  int32_t special_type = 0;
  int32_t admin_level = 0;
  int32_t vip_type = 0;
  std::string dress_effects;
  int32_t honor = 0;
  int32_t talk_box_color = 0;
  std::string sign;
  int32_t status = 0;  // 2 in a game, 6 at the microphone
  std::vector<int32_t> masterList;

  // The signed-in user; replaced by a new record whenever the host hands over a token.
  static inline std::shared_ptr<User> instance;

  // "boy" unless sex is 0.
  std::string getCharacter() const;

  // Blocking: posts "/invoke/item/find_items" with "Token", "status" (1 worn, 2 bag) and "otherid" 0
  // and answers the items in reply order, suits unpacked into their parts. An "error" reply shows
  // its toast and answers nothing; an entry that cannot be read is skipped with a log line. The
  // picture loads run as tasks on `owner`. A failed request throws HttpHelper::Failure.
  static std::vector<ProdutItemPtr> LoadItems(engine::Behaviour* owner, int32_t status);

  // Back to a fresh start: no signed-in user.
  static void resetStatics() { instance.reset(); }
};

}  // namespace lumivale
