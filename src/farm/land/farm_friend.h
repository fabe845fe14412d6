#pragma once
// One row of the farm friends list: a friend's farm and its owner.

#include <cstdint>
#include <string>

namespace lumivale {

struct FarmFriend {
  int32_t farm_id = 0;
  int32_t owner_id = 0;
  int32_t owner_sex = 0;
  std::string owner_nickname;
  int32_t status = 0;  // 2 shows the row's status label
  int32_t love = 0;
};

}  // namespace lumivale
