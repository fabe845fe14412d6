#pragma once

namespace lumivale {

// The profile viewer: the room's controller component, the popup and the host's entry.
void RegisterProfiles();

}  // namespace lumivale
