#pragma once
// Selling own clothes: the sell panel, its entry on the bottom bar, the bag's sell slots.

namespace lumivale {

void registerSelling();

}  // namespace lumivale
