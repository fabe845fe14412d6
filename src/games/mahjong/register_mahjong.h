#pragma once
// The mahjong table's part of the composition root: its openers for the scene files, its
// templates, the tap on a table and the confirmed leave.

namespace lumivale {

void registerMahjong();

}  // namespace lumivale
