#pragma once
// The farm shop: the whole seed catalogue (seeds, farm tools, fertiliser) as a list of toggles of
// one group; the entry marked shows its details, and buys in a quantity of 1 to 99.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "farm/land/farm_item_cell.h"
#include "farm/land/farm_list_grid.h"
#include "farm/land/farm_seed_type.h"
#include "ui/image.h"
#include "ui/input_field.h"
#include "ui/text.h"

namespace lumivale::InventorySystem {

class FarmShopGrid;

class FarmShopItem : public FarmToggleCell<FarmSeedType, FarmShopGrid> {
 public:
  using ItemBase::SetItem;
  void SetItem(const FarmSeedType& seed);
};

class FarmShopGrid : public FarmListPanel<FarmShopGrid, FarmSeedType> {
 public:
  static constexpr const char* kPanel = "Prefabs/FarmShopPanel";
  static constexpr const char* kCell = "Prefabs/FarmShopItem";
  static constexpr const char* kNoneChosen = "请选择购买物品!";
  static constexpr const char* kBought = "购买成功!";
  static constexpr int32_t kMaxQuantity = 99;

  engine::Ref<engine::GameObject> selectInfo_Panel;
  engine::Ref<ui::Text> name_txt, type_txt, gold_txt, money_txt, level_txt, desc_txt;
  engine::Ref<ui::InputField> input_buynum;
  std::optional<FarmSeedType> selectData;

  FarmShopGrid() { itemPrefab = kCell; }

  void ShowItems();
  void setSelectInfo(const FarmSeedType& data);
  void reMindNum();
  void addNum();
  void editBuynum();
  void buy();
  void onValuaChange();

  // A typed quantity read defensively: a whole number clamped to 1..99; anything else is 1.
  static int32_t readQuantity(const std::string& text);
  // The type label of a farm category; nothing for a category without one.
  static std::optional<std::string> typeLabel(int32_t category_id);

 protected:
  void Start() override;
  void fillCell(engine::GameObject& cell, int index) override;

 private:
  std::string quantityText() const;
  void setQuantity(int32_t n);
};

}  // namespace lumivale::InventorySystem
