#pragma once
// Registers the farm: its scene components, packaged panels, the host's entry into the farm view,
// the shop's keyboard row and the confirmations of reclaiming and ploughing.

namespace lumivale {

void registerFarmLand();

}  // namespace lumivale
