#pragma once
// The dialog that orders copies of an own design: a count from 1 to maxNum - 1 and its price at
// 1.2 times the unit price.

#include <cstdint>
#include <optional>
#include <string>

#include "engine/component.h"
#include "engine/object.h"
#include "ui/input_field.h"
#include "ui/text.h"

namespace lumivale {

class ProduceInv : public engine::Behaviour {
 public:
  static constexpr const char* kPanel = "Prefabs/ProducePanel";
  static inline engine::Ref<ProduceInv> Instance;
  int32_t itemId = 0, maxNum = 0, gold = 0, money = 0;
  engine::Ref<ui::InputField> numField;
  engine::Ref<ui::Text> moneyText;

  void initData(int32_t id, int32_t max, int32_t unitGold, int32_t unitMoney);
  void setMoney(int32_t unitGold, int32_t unitMoney);
  void add();
  void remind();
  void onValuaChange();
  void editNum();
  void produce();
  void close();
  static std::string priceText(int32_t gold, int32_t money, int32_t n);
  static void Register();

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  std::optional<int32_t> count() const;
  void setCount(int32_t n);
};

}  // namespace lumivale
