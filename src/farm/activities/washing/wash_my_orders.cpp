/*
 * Lists the player's own washing orders in a scroll view, each row with a running countdown and a
 * reward button. ShowItems empties the list and starts load, which parses the answer into
 * currentList and then creates one row per entry; fillCell hands each row its data by index. Each
 * row counts its time down by itself in Update. Collecting a reward posts the task id and, on
 * success, reloads the whole list through WashMyOrderListGrid::Instance.
 */
#include "farm/activities/washing/wash_my_orders.h"

#include <cmath>

#include "engine/time.h"
#include "farm/activities/activity_parts.h"
#include "ui/prefabs.h"
#include "ui/rect_transform.h"
#include "ui/scroll_rect.h"

namespace lumivale {

// ---- a row ----

void WashMyOrderItem::SetItem(const WashItemData& data) {
  itemData = data;
  if (ui::Text* t = NameText.get()) t->setText(data.user_name);
  if (ui::Text* t = IDText.get()) t->setText(std::to_string(data.user_id));
  if (ui::Text* t = MoneyText.get()) t->setText(data.priceText());
  if (ui::Text* t = StatusText.get()) t->setText(setStatus(data.status));
  if (ui::Text* t = honerText.get()) t->setText(std::to_string(data.point));
  leftScond = static_cast<float>(data.alllefttime);
  // showLeft only ever works out -1 or a number from 0 up, so -2 matches none of them and forces
  // the text to be written, even when the new order has the same second as the old.
  shownSecond_ = -2;
  showLeft();
}

// Besides returning the text it switches the two reward buttons: 1 to 4 show the greyed one, 100
// the one that can be pressed, and 101 and 102 neither, as nothing is left to collect.
std::string WashMyOrderItem::setStatus(int32_t status) {
  const auto show = [](const engine::Ref<engine::GameObject>& b, bool on) {
    if (engine::GameObject* o = b.get()) o->SetActive(on);
  };
  if (status >= 1 && status <= 4) {
    show(btn_getReward_enable, false);
    show(btn_getReward_disable, true);
  } else if (status == 100) {
    show(btn_getReward_enable, true);
    show(btn_getReward_disable, false);
  } else if (status == 101 || status == 102) {
    show(btn_getReward_enable, false);
    show(btn_getReward_disable, false);
  }
  return WashItemData::myOrderStatus(status);
}

void WashMyOrderItem::Update() {
  // The last step may end slightly below zero; showLeft treats that the same as zero.
  if (leftScond > 0) leftScond -= static_cast<float>(engine::Time::deltaTime());
  showLeft();
}

// With 61.8 seconds left the whole second is 61 and the text "01:01". During the last second it is
// 0 and shows "00:00", and once time is up it becomes -1, which lets the text change once more, to
// "0".
void WashMyOrderItem::showLeft() {
  // The text changes once a second; in between a frame costs a comparison.
  const long long second = leftScond > 0 ? static_cast<long long>(leftScond) : -1;
  if (second == shownSecond_) return;
  shownSecond_ = second;
  if (ui::Text* t = leftTimeTxt.get()) t->setText(WashItemData::countdown(leftScond));
}

void WashMyOrderItem::getReward() { StartCoroutine(reward(itemData.task_id)); }

// The reload has to stay the last step: it clears the list, and this row, which runs the
// coroutine, goes with it. An answer that is not ok ends early and leaves the row in place.
engine::Task WashMyOrderItem::reward(int32_t taskId) {
  activity::Reply reply;
  platform::FormFields fields{{"task_id", std::to_string(taskId)}};
  co_await activity::post(*this, "/invoke/task/getReward", std::move(fields), &reply);
  if (!reply.ok()) co_return;
  if (auto it = reply.body.find("content"); it != reply.body.end() && it->is_string()) activity::toast(it->get<std::string>());
  // This row goes with the reload.
  if (WashMyOrderListGrid* list = WashMyOrderListGrid::Instance.get()) list->ShowItems();
}

// ---- the list ----

void WashMyOrderListGrid::Start() {
  setUpScroll();
  ShowItems();
}

// Clears before asking, so no outdated row or reward button can be pressed while the request is
// under way.
void WashMyOrderListGrid::ShowItems() {
  ClearCurrentItem();
  getMyWashOrderItemList();
}

void WashMyOrderListGrid::getMyWashOrderItemList() { StartCoroutine(load()); }

// From the clearing of currentList to the last CreateOneItem there is no co_await, so the answer
// of an overlapping load on the same thread cannot step in and mix its entries with these.
engine::Task WashMyOrderListGrid::load() {
  activity::Reply reply;
  co_await activity::post(*this, "/invoke/task/washtask_myorderlist", {}, &reply);
  if (!reply.ok()) co_return;
  const Json& body = reply.body;
  if (auto it = body.find("repution"); it != body.end() && it->is_number_integer())
    if (ui::Text* t = repution_text.get()) t->setText(std::to_string(it->get<int64_t>()) + "/5");
  if (auto it = body.find("num"); it != body.end() && it->is_number_integer())
    if (ui::Text* t = num_text.get()) t->setText(std::to_string(it->get<int64_t>()));
  // Emptied only once an ok answer is there. Entries that readEntry rejects are left out, so the
  // number of rows can be smaller than the "num" shown.
  currentList.clear();
  if (auto it = body.find("list"); it != body.end() && it->is_array())
    for (const Json& entry : *it)
      if (auto data = WashItemData::readEntry(entry)) currentList.push_back(std::move(*data));
  // Two loads may overlap: the later answer's rows replace the earlier's.
  ClearCurrentItem();
  // The count comes from the parsed entries, so each index passed to CreateOneItem exists in
  // currentList.
  _itemTotalCount = static_cast<int>(currentList.size());
  UpdateContentSize();
  for (int i = 0; i < _itemTotalCount; ++i) CreateOneItem(i);
}

// The index is not checked here: it must be below currentList.size(), which holds as long as
// _itemTotalCount is set together with the list.
void WashMyOrderListGrid::fillCell(engine::GameObject& cell, int index) {
  if (auto* row = cell.GetComponent<WashMyOrderItem>()) row->SetItem(currentList[static_cast<size_t>(index)]);
}

// The row and the panel are registered under separate checks, because the panel refers to the row
// by name and needs it even if the panel itself is already there.
void WashMyOrderListGrid::RegisterPanel() {
  if (!ui::Prefabs::Has(kRow))
    ui::Prefabs::Register(kRow, [](engine::GameObject& root) {
      ui::RectTransform::Of(root).setSizeDelta({900, 100});
      auto* row = root.AddComponent<WashMyOrderItem>();
      row->NameText = activity::Plain(root, "NameText", {150, 60}, {-370, 0}, 26);
      row->IDText = activity::Plain(root, "IDText", {130, 60}, {-230, 0}, 24);
      row->MoneyText = activity::Plain(root, "MoneyText", {160, 60}, {-85, 0}, 24);
      row->StatusText = activity::Plain(root, "StatusText", {110, 60}, {50, 0}, 24);
      row->leftTimeTxt = activity::Plain(root, "leftTimeTxt", {110, 60}, {165, 0}, 24);
      row->honerText = activity::Plain(root, "honerText", {70, 60}, {260, 0}, 24);
      engine::GameObject* on = &activity::PanelButton(root, "btn_getReward_enable", "领取", {375, 0}, row,
                                                      &WashMyOrderItem::getReward, {130, 64})->gameObject();
      // Same size and place as the active button, so swapping the two looks like one button
      // turning grey.
      ui::Button* off = ui::Widgets::MakeButton(&root, "btn_getReward_disable", "领取", {130, 64}, {375, 0});
      off->setInteractable(false);
      row->btn_getReward_enable = on;
      row->btn_getReward_disable = &off->gameObject();
    });
  if (ui::Prefabs::Has(kPanel)) return;
  ui::Prefabs::Register(kPanel, [](engine::GameObject& root) {
    InventorySystem::MakeDialogRoot(root, {1000, 1200});
    auto* grid = root.AddComponent<WashMyOrderListGrid>();
    grid->itemPrefab = kRow;
    // Width and height repeat the row template's size of 900 by 100; change them together, or the
    // rows will no longer fit their slots.
    grid->itemWidth = 900;
    grid->itemHeight = 100;
    grid->itemPadding = 10;
    activity::Title(root, "我的订单", 540);
    activity::Plain(root, "RepLabel", {120, 50}, {-380, 460})->setText("信誉");
    grid->repution_text = activity::Plain(root, "repution_text", {120, 50}, {-270, 460});
    activity::Plain(root, "NumLabel", {160, 50}, {180, 460})->setText("订单数");
    grid->num_text = activity::Plain(root, "num_text", {100, 50}, {300, 460});
    const char* heads[] = {"雇主", "ID", "报酬", "状态", "剩余", "荣誉"};
    // These match the x positions of the texts in the row template, so a column moved there has to
    // be moved here too.
    const float columns[] = {-370, -230, -85, 50, 165, 260};
    for (int c = 0; c < 6; ++c) activity::Plain(root, std::string("Head") + std::to_string(c), {150, 50}, {columns[c], 390}, 24)->setText(heads[c]);
    ui::ScrollRect* scroll = ui::Widgets::MakeScrollView(&root, "Scroll View", {920, 820}, {900, 0}, {0, -50});
    grid->content = &scroll->content->gameObject();
    activity::PanelButton(root, "BtnClose", "关闭", {0, -530}, grid, &WashMyOrderListGrid::close, {220, 80});
  });
}

// Opens nothing while a list is already showing, and passes RegisterPanel along so that the
// template can be registered on first use.
void WashMyOrderGridOpener::openPanel() {
  if (!WashMyOrderListGrid::Instance.get())
    activity::OpenTemplate(gameObject(), WashMyOrderListGrid::kPanel, &WashMyOrderListGrid::RegisterPanel);
}

}  // namespace lumivale
