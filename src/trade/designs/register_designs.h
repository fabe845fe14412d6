#pragma once
// The publishing centre of clothing designs: its opener on the bottom bar, its panels and
// dialogs, the host's photo answers and the pick list's tooltip.

namespace lumivale {

void registerDesigns();

}  // namespace lumivale
