#pragma once
// The price dialog that puts a stock item on the counter; the whole stock entry goes on it, and a
// counter holds 30 goods at most.

#include <cstdint>

#include "engine/object.h"
#include "inventory/items/item_data.h"
#include "trade/sale_price.h"

namespace lumivale {

class CounterPriceSetting : public SalePriceDialog {
 public:
  static constexpr const char* kPanel = "Prefabs/CounterPricePanel";
  static constexpr const char* kFull = "柜台已满!";
  static constexpr const char* kRefused = "添加失败,原因：";
  static inline engine::Ref<CounterPriceSetting> Instance;

  int32_t counter_id = 0;

  CounterPriceSetting() : SalePriceDialog("CounterPriceSetting") {}
  void initData(int32_t counter_id, const InventorySystem::ItemData& itemData);
  void btnSave();
  void addItem();

 protected:
  void Awake() override;
  void OnDestroy() override;
};

}  // namespace lumivale
