#pragma once

namespace lumivale {

// Draw-and-guess: the table opener every room holds, the drawing canvas and the tap on a table.
void registerDrawGuess();

}  // namespace lumivale
