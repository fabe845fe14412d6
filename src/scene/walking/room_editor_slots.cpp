/*
 * Keeps one shared set of slots, created on first use.
 */
#include "scene/walking/room_editor_slots.h"

namespace lumivale {

RoomEditorSlots& RoomEditorSlots::slots() {
  static RoomEditorSlots s;
  return s;
}

}  // namespace lumivale
