/*
 * Keeps the player records in the order they were added and takes the user's seat from the user's
 * own record; removing a record leaves that seat unchanged.
 */
#include "games/mahjong/mj_game_info.h"

#include <algorithm>

#include "core/state/user.h"

namespace lumivale::MahJong {

void MaJiangGameInfo::AddUser(const InventorySystem::GameData& user) {
  userList.push_back(user);
  if (User::instance && user.userId == User::instance->user_id) myPostion = user.seat;
}

void MaJiangGameInfo::Remove(int32_t userId) {
  auto it = std::find_if(userList.begin(), userList.end(), [&](const auto& u) { return u.userId == userId; });
  if (it != userList.end()) userList.erase(it);
}

}  // namespace lumivale::MahJong
