#pragma once

namespace lumivale {
// The quiz table: its openers' components, its templates, the tap on a quiz table and the quit
// confirmation.
void registerQuiz();
}  // namespace lumivale
