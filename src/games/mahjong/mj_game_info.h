#pragma once
// The players at the open mahjong table and the user's own seat among them.

#include <cstdint>
#include <string>
#include <vector>

#include "games/common/game_data.h"

namespace lumivale::MahJong {

class MaJiangGameInfo {
 public:
  int32_t getGameCount() const { return gameCount; }
  void setGameCount(int32_t v) { gameCount = v; }
  int32_t getGamePlayMethod() const { return gamePlayMethod; }
  void setGamePlayMethod(int32_t v) { gamePlayMethod = v; }
  const std::string& getDqHsz() const { return dqHsz; }
  void setDqHsz(std::string v) { dqHsz = std::move(v); }

  // The table's stake as decimal text; empty until shown.
  std::string gameFanshu;
  // The user's seat 1..4; 0 until the user's own record is added.
  int32_t myPostion = 0;

  // Appends the record; the user's own record also gives `myPostion`.
  void AddUser(const InventorySystem::GameData& user);
  // Removes the first record of that user (none: nothing).
  void Remove(int32_t userId);
  std::vector<InventorySystem::GameData> GetUsers() const { return userList; }
  std::vector<InventorySystem::GameData>& users() { return userList; }

 private:
  int32_t gameCount = 0;
  int32_t gamePlayMethod = 0;
  std::string dqHsz;
  std::vector<InventorySystem::GameData> userList;
};

}  // namespace lumivale::MahJong
