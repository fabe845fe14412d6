#pragma once
// farm/land: the farm records, the farm view and its tiles, and the farm's panels. It may include
// core, ui, engine, platform and the inventory's item cells.
//
// One land tile as the server reports it. The client never advances a tile itself: a tile changes
// only when a reply brings a new record.

#include <cstdint>
#include <string>

namespace lumivale {

struct LandInfo {
  // The tile states of `status`.
  static constexpr int32_t kReclaimable = -2, kLocked = -1, kEmpty = 0, kGrowing = 1, kRipe = 2, kDead = 3;
  // The crop's troubles of `ill_status`.
  static constexpr int32_t kHealthy = 0, kWeeds = 1, kInsects = 2;

  int32_t land_id = 0;  // from 1; it selects the tile
  int32_t farm_id = 0;
  std::string fruit_sp_id;  // the fruit's picture, "Prop/" + it
  std::string fruit_name;
  int32_t ill_status = 0;
  int32_t grow_rate = 0;  // percent
  int32_t total_fruit = 0;
  int32_t remain_fruit = 0;
  int32_t status = 0;
  std::string maturity_time;
  float remain_hour = 0;  // hours until ripe
  int32_t seeder = 0;
  std::string seed_time;
  std::string seed_sp_id;  // the crop's picture folder, "Farm/Plant/" + it + stage
  int32_t water = 0;       // 0 or less: dry
};

}  // namespace lumivale
