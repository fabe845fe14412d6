#pragma once
// The packaged panels of the farm, built in code under their resource names: the farm interface,
// the land panel, the seed picker, the shop, the storehouse and its sell-all confirmation, the
// friends and messages panels, and the cells and rows of their lists.

namespace lumivale {

void RegisterFarmPanels();

}  // namespace lumivale
