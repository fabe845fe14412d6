#pragma once
// The furniture shop: a popup panel with one tab per furniture type; each tab fetches the official
// designs of its type once (from the flea market's area of the web interface) and keeps them while
// the panel lives; cells are made for the rows in view, three to a row. Opening it hides the
// joystick and the host's room interface; closing it shows them again.

#include <cstdint>
#include <map>
#include <optional>

#include "engine/game_object.h"
#include "trade/shops/goods_grid.h"
#include "trade/shops/shop_records.h"

namespace lumivale::InventorySystem {

class FurnitureShopItemGrid : public GoodsGrid<GoodsItemData> {
 public:
  static constexpr const char* kPanel = "Prefabs/FurnitureShopPanel";
  static constexpr const char* kCell = "Prefabs/FurnitureShopItem";
  static inline engine::Ref<FurnitureShopItemGrid> Instance;

  FurnitureType currentType = FurnitureType::SitType;
  std::map<int, engine::Ref<engine::GameObject>> tabMarks;

  // Tab control: the shown type's cells go and the type is shown, also when it was shown already.
  void ShowItems(int goodType);
  void close();

  static bool isType(int value) { return value >= 200 && value <= 209; }
  static void Register();

 protected:
  void Awake() override;
  void Start() override;
  void OnDestroy() override;
  std::optional<int> shownKey() const override { return static_cast<int>(currentType); }
  std::optional<ListRequest> listRequest(int key) const override;
  std::optional<size_t> fileReply(int key, const Json& reply) override;

 private:
  engine::GameObject* makeCell(int index);
  void markTabs();
};

}  // namespace lumivale::InventorySystem
