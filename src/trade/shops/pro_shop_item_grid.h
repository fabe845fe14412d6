#pragma once
// The props shop: a popup panel with tabs (new goods, dress-up with five sub-tabs, goodie bags,
// treasures). Each tab fetches its goods once and keeps them while the panel lives; cells are made
// for the rows in view, two to a row. The last discount the server reported goes with every
// purchase.

#include <cstdint>
#include <map>
#include <optional>

#include "engine/game_object.h"
#include "trade/shops/goods_grid.h"
#include "trade/shops/shop_records.h"

namespace lumivale::InventorySystem {

class ProShopItemGrid : public GoodsGrid<GoodsItemData> {
 public:
  static constexpr const char* kPanel = "Prefabs/PropShopPanel";
  static constexpr const char* kCell = "Prefabs/ProShopItem";
  static inline engine::Ref<ProShopItemGrid> Instance;

  ProItemType currentType = ProItemType::Groom;
  DressUpType currentDUType = DressUpType::Action;
  float discount = -1;
  // The tab buttons' highlights, by main tab and by sub-tab; the sub-tab row shows for DressUp.
  std::map<int, engine::Ref<engine::GameObject>> tabMarks, subTabMarks;
  engine::Ref<engine::GameObject> subTabs;

  // Main-tab control: nothing for the tab shown.
  void ShowItems(int typeIndex);
  // Sub-tab control: nothing for the sub-tab shown.
  void ShowDressUpItems(int duType);
  void ShowItems(ProItemType type, DressUpType dressType);
  void setCurrentType(ProItemType proType) { currentType = proType; }
  float GetDiscount() const { return discount; }
  void close();

  // The request of a tab: path, "sort_id" and "kind_id" (none for new goods); nothing outside the table.
  struct TabRow {
    const char* path;
    int32_t sortId;
    std::optional<int32_t> kindId;
  };
  static std::optional<TabRow> rowOf(ProItemType type, DressUpType dressType);

  static void Register();

 protected:
  void Awake() override;
  void Start() override;
  void OnDestroy() override;
  std::optional<int> shownKey() const override;
  std::optional<ListRequest> listRequest(int key) const override;
  std::optional<size_t> fileReply(int key, const Json& reply) override;

 private:
  engine::GameObject* makeCell(int index);
  void markTabs();
};

}  // namespace lumivale::InventorySystem
