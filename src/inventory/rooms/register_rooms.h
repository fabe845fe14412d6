#pragma once
// The rooms at start-up: the scene components of the room scenes and the editor (the builder, the
// editor and its picker, the locker and the repair popup's openers, the touch selection), their
// packaged panels, and the slots the room features fill (room loading, the repair popup, the
// editor's selection for the cameras, the locker's tap, its bag list and its tooltips).

namespace lumivale {

void registerRooms();

}  // namespace lumivale
