#pragma once
// The scene's menus and panels as scene files name them, and the slots they fill: the guided
// tasks that open them, the host's two-person action, and what a tap on an avatar opens.

namespace lumivale {

void RegisterScenePanels();

}  // namespace lumivale
