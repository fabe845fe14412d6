/*
 * Fits the rectangle to the sprite's native size and keeps the fill amount in range, marking the
 * vertices dirty when it changes.
 */
#include "ui/image.h"

#include <algorithm>
#include <cmath>

#include "engine/game_object.h"
#include "ui/rect_transform.h"

namespace lumivale::ui {

void Image::SetNativeSize() {
  if (!sprite) return;
  const float scale = 100.0f / sprite->pixelsPerUnit();
  rectTransform().setSizeDelta(sprite->rect().size() * scale);
}

void Image::setFillAmount(float amount) {
  // Clamping lets NaN through, and NaN never equals the stored amount.
  amount = std::isnan(amount) ? 0.0f : std::clamp(amount, 0.0f, 1.0f);
  if (amount == fillAmount_) return;
  fillAmount_ = amount;
  SetVerticesDirty();
}

}  // namespace lumivale::ui
