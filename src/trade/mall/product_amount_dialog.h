#pragma once
// What the purchase and gift dialogs of a mall product share: the product, its unit price and the
// most that may be bought (what is still on sale), the amount field with its minus and plus, and the
// total of the amount.

#include <cstdint>
#include <string>

#include "engine/component.h"
#include "engine/object.h"
#include "ui/input_field.h"
#include "ui/text.h"

namespace lumivale {

class ProductAmountDialog : public engine::Behaviour {
 public:
  int32_t itemid = 0;
  int32_t maxNum = 0;
  int32_t gold = 0;
  int32_t money = 0;

  void reMindNum();
  void addNum();
  void onValuaChange();
  // Asks the host's keyboard for the amount.
  virtual void editAmount() = 0;

 protected:
  // The product first (the amount field's change event reads the bound and the prices), then its
  // name, unit price, amount and total.
  void showProduct(int32_t id, const std::string& name, int32_t unitGold, int32_t unitMoney, int32_t num, int32_t most,
                   const engine::Ref<ui::Text>& nameLabel, const engine::Ref<ui::Text>& priceLabel);
  // The total of `num` units.
  void showTotal(int32_t num);
  virtual const engine::Ref<ui::InputField>& amountField() const = 0;
  virtual const engine::Ref<ui::Text>& totalLabel() const = 0;
  // Whether an emptied amount field counts as 1 against the bound.
  bool emptyCountsAsOne = false;

 private:
  void showFieldTotal();
};

}  // namespace lumivale
