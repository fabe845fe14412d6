#pragma once
// What the cells of the lists of a room's placed objects share (the locker, the counter and the
// mannequin lists): a cell shows an item's picture once it has loaded and its count above 1; an
// empty cell shows the transparent picture with no grid position and takes no tap. What a tap does
// is the cell's own (by its role, `itemNum`, set in the cell template).

#include <cstdint>
#include <memory>
#include <string>

#include "core/records/produt_item.h"
#include "engine/camera.h"
#include "engine/clone_map.h"
#include "engine/game_object.h"
#include "engine/object.h"
#include "engine/task.h"
#include "inventory/items/item_base.h"
#include "inventory/items/item_data.h"
#include "ui/event_handlers.h"
#include "ui/image.h"
#include "ui/rect_transform.h"
#include "ui/sprite.h"
#include "ui/text.h"

namespace lumivale::InventorySystem {

class ListedItemCell : public ItemBase,
                       public ui::IPointerClickHandler,
                       public ui::IPointerDownHandler,
                       public ui::IPointerUpHandler {
 public:
  static constexpr const char* kEmptySprite = "ItemSprites/alpha0";

  int32_t itemid = -1;
  int32_t sum = 0;
  std::shared_ptr<ui::Sprite> sprite;
  engine::Ref<ui::RectTransform> imgItem;
  TooltipData displayData;
  RoughEdge showPosition = RoughEdge::RightBottom;
  int32_t itemNum = 0;
  engine::Ref<ui::Image> image;
  ItemData itemData;
  engine::Ref<ui::RectTransform> canvas;
  engine::Ref<ui::Text> sumText;
  // The item's name, on the rows of a list.
  engine::Ref<ui::Text> nameText;
  engine::Ref<engine::Camera> uiCamera;
  int32_t gridIndex = -1;
  int32_t dataID = 0;
  int32_t _index = -1;
  std::string description;

  // A grid cell of this entry: its picture once the item has one, its count from the item.
  void SetItemData(const ItemData& entry);
  void SetNull();
  void Clear() override;
  engine::Task setImage(ProdutItemPtr it);

  bool IsNull() const { return sprite && sprite->name == "alpha0" && gridIndex < 0; }
  bool IsFull() const { return repeatable || sum >= maxSum; }
  int32_t DataID() const { return gridIndex < 0 ? -1 : dataID; }
  int32_t FixedGridIndex() const;
  int32_t Index() const { return _index; }

  // A cell made from the template points at its own picture and labels.
  void RemapReferences(const engine::CloneMap& map) override;

  void OnPointerDown(ui::PointerEventData&) override {}
  void OnPointerUp(ui::PointerEventData&) override {}

 protected:
  void Awake() override;
  // A row of a list: the entry, its count and name shown, the picture waited for.
  void showRow(const ItemData& entry, const ProdutItemPtr& it);
  void showCount(int32_t amount);
};

}  // namespace lumivale::InventorySystem
