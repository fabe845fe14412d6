/*
 * Holds the one shared slot table, created on first use.
 */
#include "social/prop_panel_slots.h"

namespace lumivale {

PropPanelSlots& PropPanelSlots::slots() {
  static PropPanelSlots s;
  return s;
}

}  // namespace lumivale
