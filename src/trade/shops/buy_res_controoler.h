#pragma once
// The purchase dialog of the three system shops: a shop cell fills it with one goods (id, name,
// unit prices, description, whether several may be bought, the props shop's discount); the user
// sets the amount, sees the total and confirms, and the purchase goes to the web interface of the
// shop it came from. A successful purchase completes the shop's guided task a second later.

#include <cstdint>
#include <optional>
#include <string>

#include "core/web/http_helper.h"
#include "engine/component.h"
#include "engine/game_object.h"
#include "engine/object.h"
#include "engine/task.h"
#include "trade/shops/shop_records.h"
#include "ui/input_field.h"
#include "ui/text.h"

namespace lumivale {

class BuyResControoler : public engine::Behaviour {
 public:
  static constexpr const char* kPanel = "Prefabs/BuyResPanel";
  static constexpr const char* kNoGoods = "请选择购买物品!";
  static constexpr const char* kBought = "购买成功!";
  // A purchase that got no reply at all: the user must not take silence for a failed purchase.
  static constexpr const char* kNoReply = "网络异常，购买结果未知，请稍后查看背包";
  static constexpr int32_t kMaxAmount = 99;

  // The shop of each kind: the path posted, the field that names the goods, the guided task.
  struct ShopRow {
    const char* path;
    const char* idField;
    int32_t taskId;
  };
  static std::optional<ShopRow> rowOf(InventorySystem::ResType type);

  static inline engine::Ref<BuyResControoler> Instance;

  std::optional<std::string> itemid;
  int32_t money = 0;
  int32_t gold = 0;
  engine::Ref<ui::Text> text_name, text_needPay, text_description, label_tip;
  engine::Ref<ui::InputField> input_buynum;
  engine::Ref<engine::GameObject> buyNumObj;
  InventorySystem::ResType resType = InventorySystem::ResType::PropRes;
  int32_t batch = 0;
  // The template may leave the discount row out.
  engine::Ref<engine::GameObject> discount_panel;
  engine::Ref<ui::Text> discount_Spd, discount_num;
  int32_t taskId = 0;

  void initData(const std::string& itemid, const std::string& name, int32_t gold, int32_t money, int32_t num,
                InventorySystem::ResType resType, int32_t batch, const std::string& description, float discont);
  void reMindNum();
  void addNum();
  void onValuaChange();
  void setNeedPayNum(int32_t num);
  void editBuynum();
  void btnOkBuy();
  void Recharge();
  void panelClose();
  // Waits a second, then completes the guided task (on an object that outlives the dialog).
  static engine::Task toFinishTask(int32_t taskId);
  static void finishTask(int32_t taskId);
  // `v` rounded to `x` decimal places, exact halves away from zero.
  static double Round(double v, int x);

  bool purchaseRunning() const { return buying_; }

  // Opens the dialog over `holder`'s popups when it is not open; answers the open dialog.
  static BuyResControoler* open(engine::GameObject& holder);
  // The panel and its keyboard row.
  static void Register();

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  void onReply(const std::optional<std::string>& reply);
  std::optional<int32_t> amount() const;

  // One purchase at a time: a confirm while one runs would buy twice.
  bool buying_ = false;
};

}  // namespace lumivale
