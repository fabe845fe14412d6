#pragma once
// One player at a game table as the server command handlers build it from a reply: waiting rooms,
// score rows, the mahjong table and the Dou Di Zhu result use it.

#include <cstdint>
#include <string>

namespace lumivale::InventorySystem {

struct GameData {
  int32_t userId = 0;
  int32_t sex = 0;
  std::string nickname;
  int32_t score = 0;
  int32_t is_ready = 0;
  int32_t seat = 0;  // from 1
  int32_t gcoin = 0;
  int32_t money = 0;
  int32_t exp = 0;
};

}  // namespace lumivale::InventorySystem
