#pragma once
// An image graphic whose sprite setter rebuilds the graphic only on a real change; the round
// avatar image derives from it.

#include <memory>

#include "ui/graphic.h"
#include "ui/sprite.h"

namespace lumivale {

class BaseImage : public ui::Graphic {
 public:
  const std::shared_ptr<ui::Sprite>& sprite() const { return m_Sprite; }
  // A different picture marks the whole graphic dirty (layout, geometry and material).
  void setSprite(std::shared_ptr<ui::Sprite> value);
  std::shared_ptr<ui::Sprite> drawnSprite() const override { return m_OverrideSprite ? m_OverrideSprite : m_Sprite; }


 protected:
  std::shared_ptr<ui::Sprite> m_Sprite;
  std::shared_ptr<ui::Sprite> m_OverrideSprite;
};

}  // namespace lumivale
