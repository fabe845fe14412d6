/*
 * Passes the new sprite to SetClass and marks the graphic dirty only if that returns true.
 */
#include "core/widgets/base_image.h"

#include "core/widgets/set_property_utility_ext.h"
#include "engine/game_object.h"

namespace lumivale {

void BaseImage::setSprite(std::shared_ptr<ui::Sprite> value) {
  if (SetPropertyUtilityExt::SetClass(m_Sprite, std::move(value))) SetAllDirty();
}

}  // namespace lumivale
