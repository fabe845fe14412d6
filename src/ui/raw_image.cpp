#include "ui/raw_image.h"

#include "engine/game_object.h"

namespace lumivale::ui {

}  // namespace lumivale::ui
