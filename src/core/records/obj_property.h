#pragma once
// The record on every object placed in a room (furniture, mannequins, counters, game tables): its
// item ids, maker, price, expiry and placement. Taps read the expiry and build game-table seat ids
// from it.

#include <cstdint>
#include <string>

#include "engine/component.h"

namespace lumivale {

class ObjProperty : public engine::Behaviour {
 public:
  int32_t fma_id = 0;
  int32_t fm_id = 0;
  int32_t item_id = 0;
  int32_t backup_fma_id = 0;
  std::string sp_id;
  int32_t maker_id = 0;
  int32_t price = 0;
  // Minutes since 1970-01-01 UTC; 0 or less: never expires.
  int64_t expire_time = 0;

  // Expired at `nowMillis` (milliseconds since 1970-01-01 UTC).
  bool expiredAt(int64_t nowMillis) const { return expire_time > 0 && nowMillis > expire_time * 60000; }
  // The seat id of a game table: backup_fma_id "-" item_id "-" kind (0 or 1).
  std::string seatId(int kind) const {
    return std::to_string(backup_fma_id) + "-" + std::to_string(item_id) + "-" + std::to_string(kind);
  }
};

}  // namespace lumivale
