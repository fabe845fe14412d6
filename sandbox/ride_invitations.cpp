// Ride invitations between two players of the sandbox.

#include "game_world.h"

namespace lumivale::sandbox {

void GameWorld::relayRideInvitations() {
  on("hi", [this](Player& p, const Json& b) {
    const auto to = b.find("to_id");
    if (to == b.end() || !to->is_number_integer()) return log("\"hi\" without \"to_id\"");
    const auto invited = online_.find(to->get<int32_t>());
    if (invited == online_.end() || !invited->second || invited->second->scene != p.scene)
      return log("\"hi\" to a player not in the scene");
    inviterOf_[invited->second->userId] = p.userId;
    sendTo(*invited->second, "hi", Json{{"send_id", p.userId}});
  });
  on("hj", [this](Player& p, const Json& b) {
    const auto inviter = inviterOf_.find(p.userId);
    if (inviter == inviterOf_.end()) return log("\"hj\" without an invitation");
    const auto to = online_.find(inviter->second);
    inviterOf_.erase(inviter);
    if (to == online_.end() || !to->second) return;
    const auto reject = b.find("reject");
    sendTo(*to->second, "hj",
           Json{{"reject", reject != b.end() && reject->is_number_integer() ? reject->get<int32_t>() : 1},
                {"to_id", p.userId}});
  });
}

}  // namespace lumivale::sandbox
