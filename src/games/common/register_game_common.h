#pragma once

namespace lumivale {
// The table games' shared pieces: the status plates of the game tables placed in the scenes.
void registerGameCommon();
}  // namespace lumivale
