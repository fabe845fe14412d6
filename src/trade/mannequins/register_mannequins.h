#pragma once
// The mannequins placed in rooms: the opener in the scenes (its cameras, backdrop and bottom bar by
// name), the panels, the tooltips among the bag's, the keyboard rows, the tap on a mannequin and the
// suit's unpacking after its question.

namespace lumivale {

void registerMannequins();

}  // namespace lumivale
