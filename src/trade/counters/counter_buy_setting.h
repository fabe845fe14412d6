#pragma once
// A buyer's panel of somebody else's counter: the goods, the selected good's details (the first good
// once the goods are in, or the one tapped), an amount from 1 to 99 and the buy control. After every
// purchase the goods are loaded again and the selection starts afresh, so a good that sold out is
// not bought a second time.

#include <cstdint>

#include "engine/component.h"
#include "engine/object.h"
#include "engine/task.h"
#include "inventory/items/item_data.h"
#include "ui/input_field.h"
#include "ui/text.h"

namespace lumivale {

class CounterBuySetting : public engine::Behaviour {
 public:
  static constexpr const char* kNoSelection = "请选择购买的物品!";
  static constexpr const char* kBought = "购买成功!";
  static constexpr int32_t kMaxAmount = 99;
  static inline engine::Ref<CounterBuySetting> Instance;

  int32_t counter_id = 0;
  InventorySystem::ItemData item_data;
  engine::Ref<ui::Text> nameText, typeText, designText, Text_Date, Text_Duration, goldText, moneyText, Text_Sex,
      DescriptionText;
  engine::Ref<ui::InputField> input_num;

  void initData(int32_t counterId);
  engine::Task initSelectData();
  void selectData(const InventorySystem::ItemData& good);
  void btnSave();
  void reFresh();
  void closeModel();
  void reMindNum();
  void addNum();
  void onValuaChange();
  void editBuynum();

 protected:
  void Awake() override;
  void OnDestroy() override;
};

}  // namespace lumivale
