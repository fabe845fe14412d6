#pragma once
// The shops as the running client has them: the packaged panels of the system shops, the
// clothing mall and the VIP dialog, their openers as scene files name them, the keyboard rows of
// their amount fields, and the slots they fill (the guided tasks that open the shops, the bag's
// VIP offer).

namespace lumivale {

void registerShops();

}  // namespace lumivale
