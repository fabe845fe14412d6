#pragma once
// The gift dialog of a mall product: the receiver's user id, the amount (never more than are still
// on sale) and the total; confirming buys the amount for the receiver. Refusals are written into
// the dialog's tip line.

#include <cstdint>
#include <string>

#include "engine/component.h"
#include "engine/object.h"
#include "ui/input_field.h"
#include "ui/text.h"

namespace lumivale {

class GiveInventoryController : public engine::Behaviour {
 public:
  static constexpr const char* kPanel = "Prefabs/GiveInventoryPanel";
  static constexpr const char* kNoReply = "网络异常，赠送结果未知，请稍后再试";
  static inline engine::Ref<GiveInventoryController> Instance;

  int32_t itemid = 0;
  int32_t maxNum = 0;
  int32_t gold = 0;
  int32_t money = 0;
  engine::Ref<ui::Text> give_proName, give_proPrice, give_needPay, label_tip;
  engine::Ref<ui::InputField> give_userid, give_num;

  void initData(int32_t itemid, const std::string& name, int32_t gold, int32_t money, int32_t num, int32_t maxNum);
  void reMindNum();
  void addNum();
  void onValuaChange();
  void editGiveUserid();
  void editGiveNum();
  void btnOkSend();
  void close();

  static void Register();

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  void showTotal();
};

}  // namespace lumivale
