/*
 * Holds the one shared slot table, built on first use.
 */
#include "games/tug/tug_of_war_slots.h"

namespace lumivale {

TugOfWarSlots& TugOfWarSlots::slots() {
  static TugOfWarSlots s;
  return s;
}

}  // namespace lumivale
