/*
 * Keeps one product's prices, limit and amount field in step with the total on display. After each
 * minus, plus or typed change the field is adjusted first and then read back, so the total follows
 * the corrected amount.
 */
#include "trade/mall/product_amount_dialog.h"

#include "inventory/items/count_dialog.h"
#include "trade/shops/goods_cell.h"
#include "trade/shops/shop_dialogs.h"

namespace lumivale {

using namespace InventorySystem;

void ProductAmountDialog::showProduct(int32_t id, const std::string& name, int32_t unitGold, int32_t unitMoney, int32_t num,
                                      int32_t most, const engine::Ref<ui::Text>& nameLabel, const engine::Ref<ui::Text>& priceLabel) {
  itemid = id;
  maxNum = most;
  gold = unitGold;
  money = unitMoney;
  putLabel(nameLabel, name);
  putLabel(priceLabel, priceText(unitGold, unitMoney));
  setFieldCount(amountField(), num);
  showTotal(num);
}

// Widened to 64 bits before multiplying: 2,000,000 times 2,000 is 4,000,000,000, which an int32_t
// cannot hold.
void ProductAmountDialog::showTotal(int32_t num) { putLabel(totalLabel(), priceText(int64_t{gold} * num, int64_t{money} * num)); }

// When the field yields no amount, the last total stays.
void ProductAmountDialog::showFieldTotal() {
  if (auto n = fieldAmount(amountField())) showTotal(*n);
}

void ProductAmountDialog::reMindNum() {
  AmountDown(amountField());
  showFieldTotal();
}

void ProductAmountDialog::addNum() {
  AmountUp(amountField(), maxNum);
  showFieldTotal();
}

void ProductAmountDialog::onValuaChange() {
  AmountTyped(amountField(), maxNum, emptyCountsAsOne);
  showFieldTotal();
}

}  // namespace lumivale
