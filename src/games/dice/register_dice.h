#pragma once

namespace lumivale {
// The dice table: its openers' components, its template, the tap on a dice table and the quit
// confirmation.
void registerDice();
}  // namespace lumivale
