#pragma once

namespace lumivale {
// The table games' shared pieces: the status plates of the game tables placed in the scenes, and
// finger guessing and the games ranking (their openers every room holds, their popups, the avatar
// menu's entry, the challenge and outcome from the server, the ranking character's tap).
void registerGameCommon();
}  // namespace lumivale
