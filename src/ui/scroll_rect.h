#pragma once
// A scroll view: a content rectangle moved inside a viewport by dragging (or by code), kept within
// the viewport's edges by its movement type, and a value-changed event with the normalized
// position (0 to 1 per axis: 0 shows the left or bottom end of the content, 1 the right or top
// end) raised late in any frame in which the content moved or changed size.
//
// Elastic content may be dragged past an edge against a growing resistance and springs back over
// `elasticity` seconds once released; clamped content stops at the edges. The content keeps no
// momentum after a drag.

#include <glm/glm.hpp>

#include "ui/event.h"
#include "ui/event_handlers.h"
#include "ui/rect_transform.h"

namespace lumivale::ui {

class ScrollRect final : public engine::Behaviour,
                         public IBeginDragHandler,
                         public IDragHandler,
                         public IEndDragHandler {
 public:
  enum class MovementType { Unrestricted, Elastic, Clamped };

  ScrollRect() = default;
  // A copy has the settings, at rest: no drag and no momentum.
  ScrollRect(const ScrollRect& other)
      : Behaviour(other),
        IBeginDragHandler(other),
        IDragHandler(other),
        IEndDragHandler(other),
        content(other.content),
        viewport(other.viewport),
        horizontal(other.horizontal),
        vertical(other.vertical),
        movementType(other.movementType),
        elasticity(other.elasticity) {}

  engine::Ref<RectTransform> content;
  // The visible area; the scroll view's own rectangle when unset.
  engine::Ref<RectTransform> viewport;
  bool horizontal = true;
  bool vertical = true;
  MovementType movementType = MovementType::Elastic;
  float elasticity = 0.1f;
  Event<glm::vec2> onValueChanged;

  glm::vec2 normalizedPosition() const;
  void setNormalizedPosition(glm::vec2 v);
  float horizontalNormalizedPosition() const { return normalizedPosition().x; }
  float verticalNormalizedPosition() const { return normalizedPosition().y; }
  void setHorizontalNormalizedPosition(float v) { setNormalizedAxis(v, 0); }
  void setVerticalNormalizedPosition(float v) { setNormalizedAxis(v, 1); }
  bool dragging() const { return dragging_; }

  void OnBeginDrag(PointerEventData& eventData) override;
  void OnDrag(PointerEventData& eventData) override;
  void OnEndDrag(PointerEventData& eventData) override;
  void RemapReferences(const engine::CloneMap& map) override;

 protected:
  void Awake() override;
  void OnEnable() override;
  void LateUpdate() override;

 private:
  struct Bounds {
    glm::vec2 min{0.0f}, max{0.0f};
    glm::vec2 size() const { return max - min; }
    bool operator==(const Bounds&) const = default;
  };
  RectTransform* viewRect() const;
  Bounds viewBounds() const;
  Bounds contentBounds() const;
  glm::vec2 calculateOffset(glm::vec2 delta) const;
  void setNormalizedAxis(float v, int axis);
  void setContentAnchoredPosition(glm::vec2 p);
  void updatePrevData();

  bool dragging_ = false;
  glm::vec2 pointerStart_{0.0f};
  glm::vec2 contentStart_{0.0f};
  glm::vec2 velocity_{0.0f};
  glm::vec2 prevPosition_{0.0f};
  Bounds prevContent_, prevView_;
};

}  // namespace lumivale::ui
