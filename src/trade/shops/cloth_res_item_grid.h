#pragma once
// The system clothes of the clothes shop, by sex and category: each pair fetched once and kept
// while the panel lives, cells made for the rows in view, two to a row. The sex tab rebuilds the
// fitting room's figure in that sex first.

#include <cstdint>
#include <map>
#include <optional>

#include "engine/game_object.h"
#include "trade/shops/goods_grid.h"
#include "trade/shops/shop_records.h"

namespace lumivale::InventorySystem {

class ClothResItemGrid : public GoodsGrid<ClothItemData> {
 public:
  static constexpr const char* kCell = "Prefabs/ClothResItem";
  static inline engine::Ref<ClothResItemGrid> Instance;

  SexType currentSex = SexType::boy;
  ClothItemType currentType = ClothItemType::Hair;

  // The pair shown, again.
  void ShowItems();
  void ShowItems(int sexType, int type);
  // Category tab: nothing for the category shown.
  void ShowItems(int typeIndex);
  // Sex tab: nothing for the sex shown.
  void ShowSexItems(int sexIndex);
  void setSexType(int sex) { currentSex = static_cast<SexType>(sex); }
  void setCurrentType(int type) { currentType = static_cast<ClothItemType>(type); }
  void setCurrentSex(int sex) { currentSex = static_cast<SexType>(sex); }

  // The cache key of a sex (1 girl, 2 boy) and category (0 to 4); nothing for any other pair.
  static std::optional<int> keyOf(int sex, int category);
  static void RegisterCell();

 protected:
  void Awake() override;
  void Start() override;
  void OnDestroy() override;
  std::optional<int> shownKey() const override {
    return keyOf(static_cast<int>(currentSex), static_cast<int>(currentType));
  }
  std::optional<ListRequest> listRequest(int key) const override;
  std::optional<size_t> fileReply(int key, const Json& reply) override;

 private:
  engine::GameObject* makeCell(int index);
};

}  // namespace lumivale::InventorySystem
