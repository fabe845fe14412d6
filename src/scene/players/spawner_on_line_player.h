#pragma once
// Turns the online-player table of the server command handling into avatars. Once a frame it takes
// what waits in the mount table (`DriverDic`) and the player table (`users`), starts one build task
// per single-rider mount, per two-person mount and per player, and removes what it started. Each
// task waits for the avatar generator, dresses the avatar from the player's worn items (with the
// pictures of the player's own designs), places it, gives it the remote controller with the
// player's posture, fills its PlayerProperty and registers it.
//
// The walking-avatar build is also what an arrival ("bd") runs, on the command service.

#include <cstdint>
#include <functional>

#include "core/state/user.h"
#include "engine/component.h"
#include "engine/game_object.h"
#include "engine/task.h"

namespace lumivale {

class SpawnerOnLinePlayer : public engine::Behaviour {
 public:
  bool isInit = false;

  engine::Task initOnlinePlayer(User user);
  engine::Task initSingleDriverPlayer(User rider);
  engine::Task initDoubleDriverPlayer(User rider, User partner);

  // One player's walking avatar, built by the tasks of `owner`; `built` runs once it is registered.
  static engine::Task buildWalkingAvatar(engine::Behaviour& owner, User user,
                                         std::function<void(engine::GameObject&)> built = {});
  // Whether a build of that player's walking avatar is under way.
  static bool isBuilding(int32_t userId);

 protected:
  void Update() override;

 private:
  void drain();
};

}  // namespace lumivale
