#pragma once
// One entry of the farm's catalogue (seeds, farm tools, fertiliser), and the farm's item categories.

#include <cstdint>
#include <string>

namespace lumivale {

struct FarmSeedType {
  // Item categories of the farm (`category_id` of items and entries).
  static constexpr int32_t kTools = 40501;       // "农场道具": speed up a crop
  static constexpr int32_t kSeeds = 40502;       // "种子"
  static constexpr int32_t kFruit = 40503;       // "果实": harvests in the storehouse
  static constexpr int32_t kFertiliser = 40504;  // no label of its own

  std::string id;  // the product id, also the picture "Prop/" + id
  std::string name;
  int32_t maturity_hour = 0;
  int32_t category_id = 0;
  int32_t money = 0;
  int32_t gold = 0;
  int32_t level_required = 0;
  std::string description;
};

}  // namespace lumivale
