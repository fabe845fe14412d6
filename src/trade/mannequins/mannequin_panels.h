#pragma once
// The packaged panels of a mannequin: the owner's editor, the visitor's view and the price dialog.

namespace lumivale::InventorySystem {

void RegisterMannequinPanels();

}  // namespace lumivale::InventorySystem
