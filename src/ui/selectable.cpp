/*
 * Calls RectTransform::Of for the widget's object when it awakes.
 */
#include "ui/selectable.h"

#include "engine/game_object.h"
#include "ui/rect_transform.h"

namespace lumivale::ui {

void Selectable::Awake() { RectTransform::Of(gameObject()); }

}  // namespace lumivale::ui
