#pragma once
// One farm as the server reports it: its owner, fertility and tiles.

#include <cstdint>
#include <string>
#include <vector>

#include "farm/land/land_info.h"

namespace lumivale {

struct FarmBean {
  int32_t farm_id = 0;
  int32_t owner_id = 0;
  std::string owner_nickname;
  int32_t item_id = 0;
  std::string last_farming_time;  // never filled here
  int32_t fertility = 0;          // hours of fertiliser left
  int32_t is_friend = 0;
  std::vector<LandInfo> land_infos;  // in reply order
  int32_t weather = 0;
  int32_t scene_id = 0;
  int32_t location = 0;               // never filled here
  std::vector<int32_t> friend_farms;  // never filled here
};

}  // namespace lumivale
