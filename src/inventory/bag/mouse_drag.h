#pragma once
// Dragging an item with a finger from a cell of one panel onto a cell of the panel beside it: the
// bag and the worn clothes (dragType 1: dress and undress) and the sell list and the sell pack
// (dragType 2). One floating picture (DragItem) follows the finger; the drop is decided by the
// names of the two cells' objects, "Item_1" (first panel) and "Item_2" (second panel).

#include <cstdint>

#include <glm/glm.hpp>

#include "engine/component.h"
#include "engine/object.h"
#include "inventory/bag/item.h"
#include "ui/canvas.h"
#include "ui/event_handlers.h"
#include "ui/image.h"
#include "ui/text.h"

namespace lumivale::InventorySystem {

struct DisplayStruct {
  engine::Ref<ui::Image> itemImage;
  engine::Ref<ui::Text> numText;
  void Display();
  void Hide();
  bool IsNull() const { return !itemImage.get(); }
};

class DragItem : public engine::Behaviour {
 public:
  static inline engine::Ref<DragItem> Instance;
  engine::Ref<ui::Image> itemImage;
  engine::Ref<ui::Text> numberText;
  engine::Ref<Item> target, prevTarget;

  void Hide();
  void SetPosition(float x, float y);
  void SetPosition(glm::vec2 p) { SetPosition(p.x, p.y); }
  void Display(ui::Image* image, ui::Text* text);
  void Display(std::shared_ptr<ui::Sprite> picture, int32_t num);
  void Clear() {
    target = nullptr;
    prevTarget = nullptr;
  }
  bool ReadySwap() const { return prevTarget.get() && prevTarget->GridIndex() > 0; }
  Item* PrevTarget() const { return prevTarget.get(); }
  bool IsNull() const { return !itemImage.get(); }
  bool Enabled() const;

 protected:
  void Awake() override;
  void Start() override { Hide(); }
  void OnDestroy() override;
};

class MouseDrag : public engine::Behaviour,
                  public ui::IPointerDownHandler,
                  public ui::IDragHandler,
                  public ui::IPointerUpHandler {
 public:
  static constexpr const char* kFirstPanelCell = "Item_1";
  static constexpr const char* kSecondPanelCell = "Item_2";

  bool allowDrag = true;
  // The button that drags; a finger counts as the left one.
  ui::PointerEventData::InputButton mouseMode = ui::PointerEventData::InputButton::Left;
  engine::Ref<ui::Canvas> rootCanvas;
  DisplayStruct display;
  glm::vec3 rawPos{0};
  glm::vec2 curPos{0};
  engine::Ref<ui::RectTransform> targetRectTrans;
  int32_t dragType = 0;

  void OnPointerDown(ui::PointerEventData& eventData) override;
  void OnDrag(ui::PointerEventData& eventData) override;
  void OnPointerUp(ui::PointerEventData& eventData) override;

 protected:
  void Start() override;

 private:
  bool drags(const ui::PointerEventData& eventData) const { return allowDrag && eventData.button == mouseMode; }
  void follow(const ui::PointerEventData& eventData);
  void moveIntoSecond(Item& self, Item& target, const ItemData& data);
  void moveIntoFirst(Item& self, Item& target, const ItemData& data);
};

}  // namespace lumivale::InventorySystem
