/*
 * Switches the component's own object off as soon as it starts.
 */
#include "core/widgets/ui_controller.h"

#include "engine/game_object.h"

namespace lumivale {

void UIController::Start() { gameObject().SetActive(false); }

}  // namespace lumivale
