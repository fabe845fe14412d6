#pragma once
// Boots the family panels: the scene components of their openers (the family panel's opener puts
// "家族" on the room's bottom bar), their packaged templates, the host keyboard's fields, and the
// slots of the host's entry points, the confirm events and item use that reach them.

namespace lumivale {

void RegisterFamilyPanels();

}  // namespace lumivale
