#pragma once
// The gift dialog of a mall product: the receiver's user id, the amount (never more than are still
// on sale) and the total; confirming buys the amount for the receiver. Refusals are written into
// the dialog's tip line.

#include <cstdint>
#include <string>

#include "engine/object.h"
#include "trade/mall/product_amount_dialog.h"
#include "ui/input_field.h"
#include "ui/text.h"

namespace lumivale {

class GiveInventoryController : public ProductAmountDialog {
 public:
  static constexpr const char* kPanel = "Prefabs/GiveInventoryPanel";
  static constexpr const char* kNoReply = "网络异常，赠送结果未知，请稍后再试";
  static inline engine::Ref<GiveInventoryController> Instance;

  engine::Ref<ui::Text> give_proName, give_proPrice, give_needPay, label_tip;
  engine::Ref<ui::InputField> give_userid, give_num;

  void initData(int32_t itemid, const std::string& name, int32_t gold, int32_t money, int32_t num, int32_t maxNum);
  void editGiveUserid();
  void editGiveNum();
  void editAmount() override { editGiveNum(); }
  void btnOkSend();
  void close();

  static void Register();

 protected:
  void Awake() override;
  void OnDestroy() override;
  const engine::Ref<ui::InputField>& amountField() const override { return give_num; }
  const engine::Ref<ui::Text>& totalLabel() const override { return give_needPay; }
};

}  // namespace lumivale
