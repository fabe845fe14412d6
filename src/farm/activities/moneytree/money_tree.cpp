/*
 * Pays out copper for online time and the daily reward through two separate routes out of one
 * popup. For online time, goAndGet first fetches the hours and the sum, then opens a confirm
 * dialog that carries kEvent; nothing is collected until that event leads to getMoney. The daily
 * reward skips the dialog: EveryDayGet closes the popup and leaves the request to the opener. Both
 * collecting requests run as coroutines on an object other than the popup, because the popup is
 * closed before they are sent.
 */
#include "farm/activities/moneytree/money_tree.h"

#include <optional>
#include <string>

#include "core/dialogs/result_tips.h"
#include "core/dialogs/tips_opener.h"
#include "core/log/log4u.h"
#include "core/web/http_helper.h"
#include "farm/activities/activity_parts.h"
#include "scene/walking/player_controler.h"
#include "ui/prefabs.h"

namespace lumivale {

namespace {

// Accepts a JSON integer that fits int32_t and gives nullopt for a missing key, a string or a
// fraction. The value is read as 64 bits first, so 3000000000 is rejected rather than wrapped into
// a negative amount.
std::optional<int32_t> number(const Json& reply, const char* key) {
  auto it = reply.find(key);
  if (it == reply.end() || !it->is_number_integer()) return std::nullopt;
  const auto value = it->get<int64_t>();
  if (value < INT32_MIN || value > INT32_MAX) return std::nullopt;
  return static_cast<int32_t>(value);
}

void closeTree() {
  if (MoneyTreeGrid* grid = MoneyTreeGrid::Instance.get()) grid->close();
}

}  // namespace

void MoneyTreeGrid::goAndGet() {
  std::optional<Json> reply;
  try {
    reply = HttpHelper::GetResponseString(
        HttpHelper::CreatePostHttpResponse("/invoke/user/get_online_money", {{"Token", activity::token()}}, 5));
  } catch (const HttpHelper::Failure& failure) {
    Log4U::LogInfo("get_online_money: ", failure.what());
    return;
  }
  // A refusal was toasted; an answer without the three numbers ends here too.
  if (!reply) return;
  const auto hours = number(*reply, "hour_time"), minutes = number(*reply, "min_time"), base = number(*reply, "base_money");
  if (!hours || !minutes || !base) return;
  // With hour_time 0 and min_time 45 the toast names the 45 minutes and no dialog opens.
  if (*hours <= 0)
    return activity::toast("您当前在线时间累积为" + std::to_string(*minutes) + "分钟，还不到1小时，请稍后再来领取");
  if (!TipsOpener::Instance.get()) return;
  if (ResultTips* dialog = TipsOpener::confirmDialog())
    dialog->init("您当前在线时间累积为" + std::to_string(*hours) + "小时" + std::to_string(*minutes) + "分钟，可领取" +
                     std::to_string(*hours) + "小时奖励，共计" + std::to_string(*base) + "铜",
                 kEvent, std::any());
}

engine::Task MoneyTreeGrid::getMoney(engine::Behaviour& owner) {
  closeTree();
  activity::Reply reply;
  platform::FormFields fields{{"get", "1"}};
  co_await activity::post(owner, "/invoke/user/get_online_money", std::move(fields), &reply);
  if (!reply.ok()) co_return;
  const auto hours = number(reply.body, "hour"), money = number(reply.body, "money");
  // An accepted answer without both numbers ends silently, with the popup already closed.
  if (!hours || !money) co_return;
  activity::toast("您一共领取了" + std::to_string(*hours) + "小时，共" + std::to_string(*money) + "铜。请查看资金变化");
}

void MoneyTreeGrid::EveryDayGet() {
  // The opener is fetched before the popup closes, and the coroutine is started on it, so the
  // request does not depend on the closed popup.
  MoneyTreePanelOpener* opener = MoneyTreePanelOpener::Instance.get();
  close();
  if (opener) opener->StartCoroutine(opener->getEveryDayMoney());
}

engine::Task MoneyTreePanelOpener::getEveryDayMoney() {
  activity::Reply reply;
  co_await activity::post(*this, "/invoke/user/get_interval_money", {}, &reply);
  if (!reply.ok()) co_return;
  if (auto it = reply.body.find("message"); it != reply.body.end() && it->is_string()) activity::toast(it->get<std::string>());
}

void MoneyTreeGrid::close() { activity::closeAndWalk(gameObject()); }

void MoneyTreeGrid::RegisterPanel() {
  // Startup registration and openGrid both refer to this function, so a template that is already
  // registered is kept.
  if (ui::Prefabs::Has(kPanel)) return;
  ui::Prefabs::Register(kPanel, [](engine::GameObject& root) {
    InventorySystem::MakeDialogRoot(root, {800, 700});
    auto* grid = root.AddComponent<MoneyTreeGrid>();
    activity::Title(root, "摇钱树", 280);
    activity::Plain(root, "intro", {680, 120}, {0, 150}, 28)->setText("在线满1小时即可领取在线奖励，每天还能领取一次摇钱树的赏钱。");
    activity::PanelButton(root, "goAndGet", "领取在线奖励", {0, 20}, grid, &MoneyTreeGrid::goAndGet, {360, 90});
    activity::PanelButton(root, "EveryDayGet", "领取赏钱", {0, -100}, grid, &MoneyTreeGrid::EveryDayGet, {360, 90});
    activity::PanelButton(root, "AboutMember", "会员特权", {-150, -260}, grid, &MoneyTreeGrid::AboutMember, {240, 80});
    activity::PanelButton(root, "BtnClose", "关闭", {150, -260}, grid, &MoneyTreeGrid::close, {240, 80});
  });
}

void MoneyTreePanelOpener::openGrid() {
  if (!MoneyTreeGrid::Instance.get()) activity::OpenTemplate(gameObject(), MoneyTreeGrid::kPanel, &MoneyTreeGrid::RegisterPanel);
}

}  // namespace lumivale
