/*
 * Keeps the single slot table, built empty on the first call.
 */
#include "inventory/bag/bag_slots.h"

namespace lumivale::InventorySystem {

BagSlots& BagSlots::slots() {
  static BagSlots s;
  return s;
}

}  // namespace lumivale::InventorySystem
