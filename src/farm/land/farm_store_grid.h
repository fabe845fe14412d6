#pragma once
// The storehouse: the user's stored fruit as a list of toggles of one group; the stack marked
// shows its details and sells, and all of it sells after a confirmation (FarmSellAllGrid).

#include <cstdint>
#include <string>
#include <vector>

#include "core/records/produt_item.h"
#include "farm/land/farm_item_cell.h"
#include "farm/land/farm_list_grid.h"
#include "ui/image.h"
#include "ui/input_field.h"
#include "ui/text.h"

namespace lumivale::InventorySystem {

class FarmStoreGrid;

class FarmStoreItem : public FarmToggleCell<ProdutItemPtr, FarmStoreGrid> {
 public:
  engine::Ref<ui::Text> num_text;
  using ItemBase::SetItem;
  void SetItem(const ProdutItemPtr& item);
};

class FarmStoreGrid : public FarmListPanel<FarmStoreGrid, ProdutItemPtr> {
 public:
  static constexpr const char* kPanel = "Prefabs/FarmStorePanel";
  static constexpr const char* kCell = "Prefabs/FarmStoreItem";
  static constexpr const char* kSellAllPanel = "Prefabs/FarmSellAllPanel";
  static constexpr const char* kNoneChosen = "请选择出售的物品!";
  static constexpr const char* kNothingToSell = "没有可以出售的果实!";

  engine::Ref<engine::GameObject> selectInfo_Panel;
  engine::Ref<ui::Text> name_txt, type_txt, money_txt;
  engine::Ref<ui::InputField> input_buynum;  // not read by the storehouse
  ProdutItemPtr selectData;

  FarmStoreGrid() { itemPrefab = kCell; }

  // Reloads the list; the selection goes with the list it was made in.
  void ShowItems();
  void setSelectInfo(const ProdutItemPtr& data);
  void ClearSelection();
  void sell();
  void sellAll();
  // Whether the last load got a list (an "error" reply or a failed request did not).
  bool listLoaded() const { return listLoaded_; }

  // "/invoke/farm/farm_sell_fruit" of the ids joined by ","; true when the server sold them (the
  // proceeds toasted; a reply without them shows them as 0).
  static bool sellFruit(const std::string& itemIds);

 protected:
  void Start() override;
  void fillCell(engine::GameObject& cell, int index) override;

 private:
  bool listLoaded_ = false;
};

// The confirmation of selling all the storehouse's fruit.
class FarmSellAllGrid : public engine::Behaviour {
 public:
  static constexpr const char* kQuestion = "确定出售仓库里所有的果实吗?";
  static inline engine::Ref<FarmSellAllGrid> Instance;

  void agree();
  void reject();

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  void close();
};

}  // namespace lumivale::InventorySystem
