#include "ui/rect_mask_2d.h"

#include "engine/game_object.h"
#include "ui/rect_transform.h"

namespace lumivale::ui {

}  // namespace lumivale::ui
