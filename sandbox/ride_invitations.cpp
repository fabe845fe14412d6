// Ride invitations between two players of the sandbox, and the shared rides they start.

#include "game_world.h"
#include "web_catalog.h"

namespace lumivale::sandbox {
namespace {

// The mount of an invitation without an item (the avatar menu's "ride together").
constexpr const char* kDefaultSharedMount = "ye2";

// The two-person mount the inviter offers: the named item of its bag, else the default one.
std::string offeredMount(int32_t inviter, const Json& body) {
  const auto wanted = body.find("item_id");
  if (wanted == body.end() || !wanted->is_number_integer()) return kDefaultSharedMount;
  for (const auto& item : WebCatalog::items(inviter, 2))
    if (item.value("id", 0) == wanted->get<int32_t>() && item.value("category_id", 0) == 805)
      return item.value("sp_id", kDefaultSharedMount);
  return kDefaultSharedMount;
}

}  // namespace

void GameWorld::relayRideInvitations() {
  on("hi", [this](Player& p, const Json& b) {
    const auto to = b.find("to_id");
    if (to == b.end() || !to->is_number_integer()) return log("\"hi\" without \"to_id\"");
    const auto invited = online_.find(to->get<int32_t>());
    if (invited == online_.end() || !invited->second || invited->second->scene != p.scene)
      return log("\"hi\" to a player not in the scene");
    inviterOf_[invited->second->userId] = Invitation{p.userId, offeredMount(p.userId, b)};
    sendTo(*invited->second, "hi", Json{{"send_id", p.userId}});
  });
  on("hj", [this](Player& p, const Json& b) {
    const auto found = inviterOf_.find(p.userId);
    if (found == inviterOf_.end()) return log("\"hj\" without an invitation");
    const Invitation invitation = found->second;
    inviterOf_.erase(found);
    const auto to = online_.find(invitation.inviter);
    if (to == online_.end() || !to->second) return;
    Player& inviter = *to->second;
    const auto answer = b.find("reject");
    const int32_t reject = answer != b.end() && answer->is_number_integer() ? answer->get<int32_t>() : 1;
    sendTo(inviter, "hj", Json{{"reject", reject}, {"to_id", p.userId}});
    if (reject != 0) return;
    // Either may have left, got on something else or moved on meanwhile: then no ride starts.
    if (!inviter.inScene || !p.inScene || inviter.scene != p.scene || !inviter.rideSpId.empty() ||
        !p.rideSpId.empty() || sharedRides_.contains(inviter.userId) || sharedRides_.contains(p.userId))
      return log("an agreed ride could not start");
    sharedRides_[inviter.userId] = sharedRides_[p.userId] = SharedRide{inviter.userId, p.userId, invitation.spId};
    changed(inviter);
    changed(p);
    toScene(inviter.scene, "hq",
            Json{{"send_id", inviter.userId}, {"to_id", p.userId}, {"sp_id", invitation.spId}, {"status", inviter.status}},
            nullptr);
  });
  // Getting off: a shared ride ends for both; otherwise the single mount.
  on("cg", [this](Player& p, const Json& b) {
    if (sharedRides_.contains(p.userId)) return endSharedRide(p);
    dismount(p, b);
  });
}

void GameWorld::endSharedRide(Player& player) {
  const auto found = sharedRides_.find(player.userId);
  if (found == sharedRides_.end()) return;
  const int32_t driver = found->second.driver, passenger = found->second.passenger;
  forgetSharedRide(player);
  if (!player.inScene) return;
  // Named as driver and passenger, as the clients registered the mount, whoever got off.
  const auto statusOf = [this](int32_t id) {
    const auto p = online_.find(id);
    return p != online_.end() && p->second ? p->second->status : 0;
  };
  toScene(player.scene, "cg",
          Json{{"sender_id", driver}, {"to_id", passenger}, {"send_status", statusOf(driver)},
               {"to_status", statusOf(passenger)}},
          nullptr);
}

void GameWorld::forgetSharedRide(const Player& player) {
  const auto found = sharedRides_.find(player.userId);
  if (found == sharedRides_.end()) return;
  const int32_t riders[2] = {found->second.driver, found->second.passenger};
  for (const int32_t id : riders) {
    sharedRides_.erase(id);
    if (const auto rider = online_.find(id); rider != online_.end() && rider->second) changed(*rider->second);
  }
}

}  // namespace lumivale::sandbox
