#pragma once
// One player's entry of a scene reply "bc", as the sandbox writes it, for the benchmarks that feed
// such replies: standing at (x, 0, z), facing along z, idle, with the sandbox's worn items.

#include <cstdint>

#include "platform/json_body.h"
#include "web_catalog.h"

namespace lumivale::bench {

inline nlohmann::ordered_json sceneEntry(int32_t id, double x, double z) {
  nlohmann::ordered_json entry = {{"sex", sandbox::WebCatalog::sex(id)},
                                  {"nickname", sandbox::WebCatalog::nickname(id)},
                                  {"user_id", id},
                                  {"status", 0},
                                  {"pos_x", x},
                                  {"pos_y", 0.0},
                                  {"pos_z", z}};
  sandbox::WebCatalog::addProfile(entry, id);
  entry["action"] = {{"route_x", 0.0}, {"route_y", 0.0}, {"route_z", 1.0}, {"t", "idle"}};
  entry["item_list"] = sandbox::WebCatalog::items(id, 1);
  return entry;
}

}  // namespace lumivale::bench
