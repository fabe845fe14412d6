#pragma once
// What a tap on a scene object means, by the tag of the collider the tap's ray hit: walk there and
// act on arrival (seats, beds, game tables, fishing spots, envelopes, chests, mining spots), act at
// once (avatars, characters, room furniture with panels, the draw-and-guess table), or walk while
// opening a panel at once (three characters). Every row of the table is tested in order.
//
// Room furniture and tables are refused with "物品已过期！" once their ObjProperty has expired.
// What a row opens comes from TapOpeners (panels that later features build).

#include "engine/collider.h"

namespace lumivale {

class PlayerControler;

class TapDispatch {
 public:
  static constexpr const char* kExpired = "物品已过期！";
  static constexpr const char* kTreasureDoorQuestion = "确认进入下一层？";
  static constexpr const char* kTreasureNextEvent = "Treasure_ToNext";

  // Carries out the tap; false when the tapped object has expired, and the rest of the frame's
  // work (the movement check) is skipped.
  static bool Dispatch(PlayerControler& controller, const engine::RaycastHit& hit);
};

}  // namespace lumivale
