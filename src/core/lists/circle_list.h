#pragma once
// A carousel: picture cells laid out on a tilted ellipse, turning by itself and by dragging, the
// nearer cells (towards the bottom of the ellipse) larger and drawn on top. All angles are in
// radians; an angle of 0 is the top of the untilted ellipse, π its bottom.

#include <vector>

#include "engine/component.h"
#include "ui/event_handlers.h"
#include "ui/rect_transform.h"

namespace lumivale {

class CircleList : public engine::Behaviour,
                   public ui::IPointerDownHandler,
                   public ui::IPointerUpHandler,
                   public ui::IDragHandler {
 public:
  float CenterX = 0;
  float CenterY = 0;
  float RadiusX = 500;
  float RadiusY = 500;
  float MinScale = 0.2f;
  float MaxScale = 1;
  float Speed = 0.3f;       // radians per second when turning by itself
  float AdjustArg = 0.2f;   // how much the cells crowd at the back
  float OriginalRotation = 0;
  bool IsAutoMove = true;
  float SpeedArg = 0;       // declared by the layout, not used

  float mRotateAngle = 0;   // kept in [0, 2π)
  float mDeltaAngle = 0;    // between neighbours
  bool mIsDragging = false;

  const std::vector<engine::Ref<ui::RectTransform>>& ItemTransformList() const { return mItemTransformList; }
  void AddItem(ui::RectTransform* cell);
  void InsertItem(int index, ui::RectTransform* cell);
  void BatchAddItem(const std::vector<ui::RectTransform*>& cells);
  void RemoveItem(ui::RectTransform* cell);
  // Answers the new angle.
  float AddToRotateAngle(float delta);
  void SetPosiztionByDistance();

  void OnPointerDown(ui::PointerEventData& eventData) override;
  void OnPointerUp(ui::PointerEventData& eventData) override;
  void OnDrag(ui::PointerEventData& eventData) override;

 protected:
  void Awake() override;
  void LateUpdate() override;

 private:
  void adopt(ui::RectTransform* cell);
  void updateStep();
  void drawInScaleOrder();

  std::vector<engine::Ref<ui::RectTransform>> mItemTransformList;
  std::vector<engine::Ref<ui::RectTransform>> mAssistmItemTransformList;  // drawing order
};

}  // namespace lumivale
