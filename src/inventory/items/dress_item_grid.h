/*
 * Declares the cells, the grid and the tooltip panel that together show the outfit. Entries wait
 * in the grid's ItemMap, keyed by item id, and reach the cells through ShowItems, so the map can
 * change without the cells following until it runs again. The grid and the panel each offer a
 * static Instance, a Ref that has to be checked before use.
 */
#pragma once
// Another player's outfit on the profile panel: a read-only grid of item cells, ten a page, whose
// tap shows a tooltip of the item's texts.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/camera.h"
#include "engine/component.h"
#include "engine/task.h"
#include "inventory/items/item_base.h"
#include "inventory/items/item_map.h"
#include "inventory/items/item_tooltip_panel.h"
#include "ui/event_handlers.h"
#include "ui/image.h"
#include "ui/text.h"

namespace lumivale::InventorySystem {

// The tooltip data of an outfit cell: the bag's, and whether the pointer is inside.
class DressToolTip : public ToolTip {
 public:
  void OnPointerEnter(ui::PointerEventData&) { enter = true; }
  void OnPointerExit(ui::PointerEventData&) { enter = false; }
};

class DressItem : public ItemBase,
                  public ui::IDropHandler,
                  public ui::IPointerUpHandler,
                  public ui::IPointerDownHandler,
                  public ui::IPointerClickHandler {
 public:
  int32_t sum = 0;
  std::shared_ptr<ui::Sprite> sprite;
  ProdutItemPtr proItem;
  engine::Ref<ui::Text> sumText;
  engine::Ref<DressToolTip> tooltip;
  engine::Ref<engine::Camera> uiCamera;
  engine::Ref<ui::Image> image;
  int32_t gridIndex = -1;
  int32_t dataID = 0;

  // An empty cell answers -1, whatever dataID still holds.
  int32_t DataID() const { return IsNull() ? -1 : dataID; }
  // Both signs must agree: with the sprite "alpha0" and gridIndex 0 the cell still counts as
  // filled. So does a new cell, whose sprite is not set yet, and its DataID is then 0.
  bool IsNull() const { return sprite && sprite->name == "alpha0" && gridIndex < 0; }
  void SetItem(const ItemData& data) override;
  void Clear() override;
  void SetNull();
  ItemData ToItemData() const override;
  void ChangeSum(int32_t num);
  // A negative num takes off: with sum 3, AddSum(-1) calls ChangeSum(2).
  void AddSum(int32_t num) { ChangeSum(sum + num); }
  void Use();

  void OnDrop(ui::PointerEventData&) override {}
  void OnPointerUp(ui::PointerEventData&) override {}
  void OnPointerDown(ui::PointerEventData&) override {}
  void OnPointerClick(ui::PointerEventData& eventData) override;

 protected:
  void Awake() override;

 private:
  void showSprite(std::shared_ptr<ui::Sprite> s);
  // Takes the record by value, so the task shares ownership of it for as long as it runs.
  engine::Task pictureTask(ProdutItemPtr record);
};

class DressItemGrid : public engine::Behaviour {
 public:
  static inline engine::Ref<DressItemGrid> Instance;
  int32_t maxShowSum = 10;
  std::vector<engine::Ref<DressItem>> itemList;
  int32_t page = 1;
  ItemMap allItemData;

  ItemData AddItem(const ItemData& data);
  // Goes back to the first page; call ShowItems(page) to redraw the current one.
  void Refresh() { ShowItems(1); }
  void ShowItems(int32_t page);
  bool RemoveItem(const ItemData& data);
  // Touches only the map; false means the id was not there.
  bool RemoveItem(int32_t dataId) { return allItemData.remove(dataId); }
  bool RemoveItem(int32_t dataId, int32_t num);
  void ClearPanle();
  int32_t GetPageSum() const;
  void NextPage();
  void PrevPage();
  int32_t CurrntPage() const { return page; }
  ItemMap& AllItemData() { return allItemData; }
  // Counts entries, not pieces: two entries with num 5 and 3 give 2.
  size_t CurrentItemDataSum() const { return allItemData.size(); }

 protected:
  void Awake() override;
  void Start() override { ShowItems(page); }
  void OnDestroy() override;
};

class DressToolTipSetting : public ItemTooltipPanel {
 public:
  static inline engine::Ref<DressToolTipSetting> Instance;
  engine::Ref<ui::Text> level;

  void SetToolTip(const TooltipData& data, const ItemData& entry) override;
  void delete_();
  void split();

 protected:
  void Awake() override;
  void OnDestroy() override;
};

}  // namespace lumivale::InventorySystem
