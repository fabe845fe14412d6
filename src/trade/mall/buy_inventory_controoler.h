#pragma once
// The purchase dialog of a mall product: the items it consists of (each with its tooltip), the
// amount (never more than are still on sale) and the total; confirming buys and shows the mall's
// first page again.

#include <cstdint>
#include <string>
#include <vector>

#include "core/records/produt_item.h"
#include "engine/object.h"
#include "trade/mall/product_amount_dialog.h"
#include "ui/input_field.h"
#include "ui/text.h"

namespace lumivale {

class BuyInventoryControoler : public ProductAmountDialog {
 public:
  static constexpr const char* kPanel = "Prefabs/BuyInventoryPanel";
  static constexpr const char* kNoReply = "网络异常，购买结果未知，请稍后查看背包";
  static inline engine::Ref<BuyInventoryControoler> Instance;

  BuyInventoryControoler() { emptyCountsAsOne = true; }
  std::vector<ProdutItemPtr> proItems;
  engine::Ref<ui::Text> text_name, text_price, text_needPay;
  engine::Ref<ui::InputField> input_buynum;

  void initData(int32_t itemid, const std::string& name, int32_t gold, int32_t money, int32_t num, int32_t maxNum,
                const std::vector<ProdutItemPtr>& items);
  void setNeedPayNum(int32_t num) { showTotal(num); }
  void editBuyNum();
  void editAmount() override { editBuyNum(); }
  void btnOkBuy();
  void close();

  static void Register();

 protected:
  void Awake() override;
  void OnDestroy() override;
  const engine::Ref<ui::InputField>& amountField() const override { return input_buynum; }
  const engine::Ref<ui::Text>& totalLabel() const override { return text_needPay; }
};

}  // namespace lumivale
