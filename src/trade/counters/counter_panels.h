#pragma once
// The packaged panels of a counter: the owner's panel, the buyer's panel and the price dialog.

namespace lumivale::InventorySystem {

void RegisterCounterPanels();

}  // namespace lumivale::InventorySystem
