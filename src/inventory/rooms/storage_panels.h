#pragma once
// The packaged locker panel.

namespace lumivale::InventorySystem {

void RegisterStoragePanels();

}  // namespace lumivale::InventorySystem
