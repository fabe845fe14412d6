#pragma once
// The record on every object placed in a room (furniture, mannequins, counters, game tables) and on
// every entry of the room's pending-build list: its item ids, maker, price, expiry and placement.
// Taps read the expiry and build game-table seat ids from it; the room builder copies the entry's
// record onto the object it builds, and the room editor writes the layout file from it.

#include <cstdint>
#include <string>

#include <glm/glm.hpp>

#include "engine/component.h"

namespace lumivale {

class ObjProperty : public engine::Behaviour {
 public:
  // Official furniture design: the packaged model "Furniture/" followed by the id.
  int32_t fma_id = 0;
  // Flea-market product (0 when none).
  int32_t fm_id = 0;
  // The user's item: key of the room-object registry and of the expiry list.
  int32_t item_id = 0;
  // "mo1" marks a boy mannequin, "mo2" a girl one.
  std::string sp_id;
  std::string objname;
  std::string description;
  // Greater than 0 for a player-made item.
  int32_t maker_id = 0;
  std::string maker_name;
  // Version stamp of a player-made texture, handed to the download cache.
  std::string make_date;
  int32_t gold = 0;
  int32_t money = 0;
  // 1 for a player-made item (only the editor's furniture list sets it).
  int32_t isDiy = 0;
  // The official design a player-made piece is built on; also the first part of a table's seat id.
  int32_t backup_fma_id = 0;
  // The furniture list's "position", carried along and never used for placement.
  int32_t position = 0;
  // Placement rule: "onwallobj" (on a wall), "ground" (a floor covering), or empty.
  std::string function_id;
  glm::vec3 pos{0.0f};
  // Euler angles in degrees.
  glm::vec3 rot{0.0f};
  // (0, 0, 0): the model keeps its own scale.
  glm::vec3 sca{0.0f};
  // Minutes since 1970-01-01 UTC; 0 or less: never expires.
  int64_t expire_time = 0;

  // Expired at `nowMillis` (milliseconds since 1970-01-01 UTC).
  bool expiredAt(int64_t nowMillis) const { return expire_time > 0 && nowMillis > expire_time * 60000; }
  // The desk id of a game table (the seat id of a fishing spot): backup_fma_id "-" item_id.
  std::string deskId() const { return std::to_string(backup_fma_id) + "-" + std::to_string(item_id); }
  // The seat id of a game table: the desk id, "-" and the kind (0 or 1).
  std::string seatId(int kind) const { return deskId() + "-" + std::to_string(kind); }
  // What a built object keeps of its list entry: every id, text and price, not the placement (the
  // object has its own), nor the expiry (stamped later); make_date only when asked for, since a
  // mannequin's record never carries it.
  void copyItemFields(const ObjProperty& from, bool withMakeDate = true) {
    fma_id = from.fma_id;
    fm_id = from.fm_id;
    item_id = from.item_id;
    sp_id = from.sp_id;
    objname = from.objname;
    description = from.description;
    maker_id = from.maker_id;
    maker_name = from.maker_name;
    if (withMakeDate) make_date = from.make_date;
    gold = from.gold;
    money = from.money;
    isDiy = from.isDiy;
    backup_fma_id = from.backup_fma_id;
    position = from.position;
    function_id = from.function_id;
  }
};

}  // namespace lumivale
