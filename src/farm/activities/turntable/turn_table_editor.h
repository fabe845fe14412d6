#pragma once
// The turntable's prize editor: the owner names a turntable and fills it with up to twelve prizes
// taken from the own bag. The popup holds the prize grid (twelve cells and the name field) and the
// candidate list (the bag's clothes and props in two tabs); a tap moves an item from one to the
// other, and saving sends the name and the prizes, in cell order, to the server, which keeps them.

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "core/dialogs/single_instance.h"
#include "core/records/produt_item.h"
#include "engine/object.h"
#include "engine/task.h"
#include "inventory/items/item_base.h"
#include "ui/image.h"
#include "ui/input_field.h"
#include "ui/text.h"

namespace lumivale {

namespace InventorySystem {

// One cell, of the prizes (itemNum 0) or of the candidates (itemNum 1).
class turnTableItem : public ItemBase {
 public:
  std::shared_ptr<ui::Sprite> sprite;
  engine::Ref<engine::GameObject> imgItem;
  int32_t itemNum = 0;
  engine::Ref<ui::Image> image;
  engine::Ref<ui::Text> sumText;
  int32_t item_id = 0;
  ProdutItemPtr item;
  int32_t gridIndex = -1;
  int32_t _index = 0;

  using ItemBase::SetItem;
  // Shows the record: its picture once it has loaded, its amount from 2 on.
  void SetItem(ProdutItemPtr record);
  void SetNull();
  void Clear() override;
  bool IsNull() const;
  // The cell's tap: a candidate goes into the prizes, a prize back to the candidates.
  void pressed();

 protected:
  void Awake() override;

 private:
  engine::Task showPicture(ProdutItemPtr record);
  void show(std::shared_ptr<ui::Sprite> picture);
};

// The prize grid, on the editor's root.
class TurnTableItemGrid : public SingleInstance<TurnTableItemGrid> {
 public:
  static constexpr const char* kPanel = "Prefabs/TurnTableSettingPanel";
  static constexpr const char* kNoName = "转盘名称不能为空！";
  static constexpr const char* kSaved = "保存成功!";
  static constexpr const char* kTooManyKept = "转盘中的物品超过12个，请先移出多余的物品！";

  int32_t item_id = 0;
  engine::Ref<ui::InputField> name_text;
  int32_t maxShowSum = 12;
  std::vector<engine::Ref<turnTableItem>> itemList;
  int32_t page = 1;

  void loadItem(int32_t itemId, const std::string& name);
  // The record, or nothing when the grid is full (toasted) or holds its item already.
  ProdutItemPtr AddItem(ProdutItemPtr record);
  // Removes by item id and shows the page again.
  bool RemoveItem(const ProdutItemPtr& record);
  bool RemoveItem(int32_t id);
  // Lowers the prize's amount by `num`, removing it when that is all of it.
  bool RemoveItem(int32_t id, int32_t num);
  void ShowItems(int32_t shownPage);
  void Refresh() { Refresh(1); }
  void Refresh(int32_t shownPage) { ShowItems(shownPage); }
  void ClearPanle();
  void btnSave();
  void editName();
  void close();

  // The prizes in cell order.
  std::vector<ProdutItemPtr> prizes() const;
  // "11,12,13": the prizes' item ids in cell order.
  std::string itemsInfo() const;
  static void RegisterPanel();

 protected:
  void Start() override;

 private:
  // Places in insertion order; a removal leaves its place free for the next addition.
  std::vector<ProdutItemPtr> places_;
  std::vector<size_t> freed_;
  // Prizes the server keeps past the twelve shown: a freed cell takes the next of them, and the
  // turntable is not saved while any is left (the save would drop them).
  std::vector<ProdutItemPtr> hidden_;
  size_t count() const;
  // The place of the item id, or places_.size().
  size_t placeOf(int32_t id) const;
  void refill();
};

// The candidates: the user's clothes (Bag tab) and props (Tool tab) of the prize categories.
class TurnTablePrudItemGrid : public SingleInstance<TurnTablePrudItemGrid> {
 public:
  static constexpr const char* kCategories = "100,101,102,103,104,105,106,107,108,109,110,40401,40204";

  engine::Ref<engine::GameObject> content;
  ItemType currentType = ItemType::Bag;
  int32_t itemPadding = 5, itemWidth = 400, itemHeight = 30, itemShowCount = 9;
  int32_t _itemTotalCount = 0;
  std::vector<ProdutItemPtr> bagItemDataList, toolItemDataList;
  std::vector<ProdutItemPtr> currentList;
  std::vector<engine::Ref<turnTableItem>> bagCells, toolCells;
  std::set<int32_t> categoryDic;

  void LoadItems(int32_t status);
  // The tab switch: the shown tab's cells go, the new tab's are built.
  void ShowItems(int32_t type);
  // Clears the shown tab and sets the new one without building cells.
  void ShowItems(ItemType type);
  void OnValueChanged();
  void CreateOneItem(ItemType type, int32_t i);
  // A prize given back: onto the tab of its category, with a cell when that tab is shown.
  void addItem(ProdutItemPtr record);
  void removeItem(const ProdutItemPtr& record);
  void ClearCurrentItem();
  void showClothes() { ShowItems(static_cast<int32_t>(ItemType::Bag)); }
  void showProps() { ShowItems(static_cast<int32_t>(ItemType::Tool)); }

  std::vector<ProdutItemPtr>& listOf(ItemType type) { return type == ItemType::Tool ? toolItemDataList : bagItemDataList; }
  std::vector<engine::Ref<turnTableItem>>& cellsOf(ItemType type) { return type == ItemType::Tool ? toolCells : bagCells; }

 protected:
  void Awake() override;
  void Start() override;

 private:
  engine::Task askItems(int32_t status);
  void showCandidates(const Json& body);
};

}  // namespace InventorySystem

class TurnTableSettingOperner : public SingleInstance<TurnTableSettingOperner> {
 public:
  // Opens the editor unless it is open, then loads the turntable's prizes into it.
  void open(int32_t itemId, const std::string& name);
};

}  // namespace lumivale
