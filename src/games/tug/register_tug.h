#pragma once

namespace lumivale {

// The tug-of-war table: the openers every room holds, the table's and the stake panels' templates,
// the tap on a table, the in-game quit's confirmation and the tug-of-war command slots.
void registerTug();

}  // namespace lumivale
