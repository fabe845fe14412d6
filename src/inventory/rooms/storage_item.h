#pragma once
// A cell of the locker panel: a row of the bag list (itemNum 0), whose tap puts the item into the
// locker, or a slot of the locker grid (itemNum 1), whose tap opens the take-out tooltip. An empty
// slot (the transparent picture, no grid position) takes no tap.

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

class StorageInvItemGrid;

class StorageItem : public ItemBase,
                    public ui::IPointerClickHandler,
                    public ui::IPointerDownHandler,
                    public ui::IPointerUpHandler {
 public:
  static constexpr const char* kFull = "储物柜已满!";
  static constexpr const char* kPutInFailed = "上架失败,原因：";
  static constexpr size_t kCapacity = 50;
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
  // The item's name, on the bag list's rows.
  engine::Ref<ui::Text> nameText;
  engine::Ref<engine::Camera> uiCamera;
  int32_t gridIndex = -1;
  int32_t dataID = 0;
  int32_t _index = -1;
  engine::Ref<StorageInvItemGrid> _scroller;
  std::string description;

  // A bag row of this record.
  void SetItem(const ProdutItemPtr& it);
  // A locker slot of this entry.
  void SetItemData(const ItemData& entry);
  void SetNull();
  void Clear() override;
  engine::Task setImage(ProdutItemPtr it);

  bool IsNull() const { return sprite && sprite->name == "alpha0" && gridIndex < 0; }
  bool IsFull() const { return repeatable || sum >= maxSum; }
  int32_t DataID() const { return gridIndex < 0 ? -1 : dataID; }
  int32_t FixedGridIndex() const;

  // A row made from the template points at its own picture and labels.
  void RemapReferences(const engine::CloneMap& map) override;

  void OnPointerClick(ui::PointerEventData& eventData) override;
  void OnPointerDown(ui::PointerEventData&) override {}
  void OnPointerUp(ui::PointerEventData&) override {}

 protected:
  void Awake() override;

 private:
  void putIn();
  void showTakeOut();
  void showCount(int32_t amount);
};

}  // namespace lumivale::InventorySystem
