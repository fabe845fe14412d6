/*
 * Runs the laundry NPC's popup and the paged task board it leads to. The board's paging methods
 * settle on a page and start load, which posts for it and writes the answer into a fixed set of
 * row objects, hiding those left over. A row's accept button posts its task id and then has the
 * board go back to page 1 through WashListGrid::Instance. The page number and page count are plain
 * fields that Update copies into the texts, so the paging code and load need not touch them.
 */
#include "farm/activities/washing/wash_board.h"

#include <algorithm>

#include "core/dialogs/result_tips.h"
#include "core/dialogs/tips_opener.h"
#include "farm/activities/activity_parts.h"
#include "farm/activities/washing/wash_my_orders.h"
#include "farm/activities/washing/wash_work.h"
#include "ui/prefabs.h"

namespace lumivale {

// ---- the NPC ----

void WashNPCGrid::gotoWash() {
  // The popup closes even when there is no opener to show the board.
  if (WashListGridOpener* opener = WashListGridOpener::Instance.get()) opener->openPanel();
  close();
}

void WashNPCGrid::helpInfo() {
  if (ResultTips* tips = TipsOpener::confirmDialog()) tips->init(kHelp, ResultTips::ResultMessageType::Null);
  close();
}

void WashNPCGrid::close() { InventorySystem::closeDialog(gameObject()); }

void WashNPCGrid::RegisterPanel() {
  if (ui::Prefabs::Has(kPanel)) return;
  ui::Prefabs::Register(kPanel, [](engine::GameObject& root) {
    InventorySystem::MakeDialogRoot(root, {720, 560});
    auto* npc = root.AddComponent<WashNPCGrid>();
    activity::Title(root, "洗衣店老板", 210);
    activity::Plain(root, "Intro", {640, 160}, {0, 70}, 28)->setText("帮大家洗衣服可以赚取劳动报酬哦！");
    activity::PanelButton(root, "BtnGoto", "去洗衣", {-150, -90}, npc, &WashNPCGrid::gotoWash, {240, 80});
    activity::PanelButton(root, "BtnHelp", "帮助", {150, -90}, npc, &WashNPCGrid::helpInfo, {240, 80});
    activity::PanelButton(root, "BtnClose", "关闭", {0, -210}, npc, &WashNPCGrid::close, {200, 70});
  });
}

// ---- a board row ----

void WashListItem::SetItem(const WashItemData& data) {
  // Rows start hidden and load hides the unused ones, so filling a row has to switch it on again.
  gameObject().SetActive(true);
  // The copy is kept for acceptOrder, which takes the task id from it.
  itemData = data;
  if (ui::Text* t = NameText.get()) t->setText(data.user_name);
  if (ui::Text* t = IDText.get()) t->setText(std::to_string(data.user_id));
  if (ui::Text* t = StatusText.get()) t->setText(setStatus(data.status));
  if (ui::Text* t = MoneyText.get()) t->setText(data.priceText());
}

// The id is passed by value, so the coroutine stays with the order that was pressed even if a
// reload fills this row with another one meanwhile.
void WashListItem::acceptOrder() { StartCoroutine(accept(itemData.task_id)); }

engine::Task WashListItem::accept(int32_t taskId) {
  activity::Reply reply;
  // The key here is "taskid", without the underscore that the reward request and the entries of
  // the list use.
  platform::FormFields fields{{"taskid", std::to_string(taskId)}};
  co_await activity::post(*this, "/invoke/task/accept_washtask", std::move(fields), &reply);
  // With no answer the board stays as it is. An answer that is not ok shows no toast but still
  // reloads the board, since the order's state may have changed.
  if (!reply.arrived) co_return;
  if (reply.ok())
    if (auto it = reply.body.find("info"); it != reply.body.end() && it->is_string()) activity::toast(it->get<std::string>());
  // Either way the board shows the first page again, and says so.
  if (WashListGrid* board = WashListGrid::Instance.get()) board->ShowItems();
}

// ---- the board ----

void WashListGrid::Start() { getWashItemList(1); }

// shownPage_ and shownCount_ start at -1, a value neither page nor PageCount takes, so the first
// frame writes both texts.
void WashListGrid::Update() {
  // The texts change only with the page or the page count: no new text a frame.
  if (shownPage_ != page) {
    if (ui::Text* t = currentPage.get()) t->setText(std::to_string(page));
    shownPage_ = page;
  }
  if (shownCount_ != PageCount) {
    if (ui::Text* t = pageSum.get()) t->setText(std::to_string(PageCount));
    shownCount_ = PageCount;
  }
}

void WashListGrid::getWashItemList(int32_t wanted) { StartCoroutine(load(wanted)); }

// Does not set page itself; callers do that before they start it. An answer that is not ok returns
// before anything is touched, so the earlier rows and page count stay on screen.
engine::Task WashListGrid::load(int32_t wanted) {
  activity::Reply reply;
  platform::FormFields fields{{"page", std::to_string(wanted)}};
  co_await activity::post(*this, "/invoke/task/washtask_list", std::move(fields), &reply);
  if (!reply.ok()) co_return;
  // A reference into reply, which lives in the coroutine's frame and so lasts until the end of
  // this method.
  const Json& body = reply.body;
  // Read as 64 bits and clamped before narrowing, so -3 becomes 0 and a count too large for 32
  // bits becomes INT32_MAX. Without the key the earlier count stays.
  if (auto it = body.find("total_page"); it != body.end() && it->is_number_integer())
    PageCount = static_cast<int32_t>(std::clamp<int64_t>(it->get<int64_t>(), 0, INT32_MAX));
  if (auto it = body.find("repution"); it != body.end() && it->is_number_integer())
    if (ui::Text* t = repution_text.get()) t->setText(std::to_string(it->get<int64_t>()) + "/5");
  // Counts rows used, not entries read, so a skipped entry leaves no gap: of three entries with a
  // bad second one, the first and third land in rows 0 and 1.
  size_t filled = 0;
  if (auto it = body.find("list"); it != body.end() && it->is_array())
    for (const Json& entry : *it) {
      // Entries beyond the last row are dropped, as the board has no scrolling.
      if (filled >= WashListItemList.size()) break;
      // An entry the server wrote without one of its keys is left out, the others still shown.
      auto data = WashItemData::readEntry(entry);
      if (!data) continue;
      if (WashListItem* row = WashListItemList[filled].get()) row->SetItem(*data);
      ++filled;
    }
  // Rows still holding orders of an earlier page are hidden: four orders on six rows switch off
  // rows 4 and 5. An answer without a "list" array hides them all.
  for (size_t i = filled; i < WashListItemList.size(); ++i)
    if (WashListItem* row = WashListItemList[i].get()) row->gameObject().SetActive(false);
}

// Paging never leaves 1 .. the page count (and never asks for page 0 of an empty board).
void WashListGrid::turnTo(int32_t candidate) {
  // The inner max keeps the upper bound at 1 or more; std::clamp with bounds 1 and 0 would be
  // undefined. On page 3 of 3, NextPage passes 4, gets 3 back and sends no request.
  const int32_t next = std::clamp(candidate, 1, std::max(1, PageCount));
  if (next == page) return;
  // Set before the answer comes, so the page text changes at once and a quick second press counts
  // on from the new page.
  page = next;
  getWashItemList(page);
}

void WashListGrid::NextPage() { turnTo(page + 1); }
void WashListGrid::PrevPage() { turnTo(page - 1); }

// Goes round turnTo on purpose: turnTo sends nothing when the page is unchanged, and a refresh on
// page 1 must still load.
void WashListGrid::ShowItems() {
  page = 1;
  getWashItemList(1);
}

void WashListGrid::MyOrderList() {
  if (WashMyOrderGridOpener* opener = WashMyOrderGridOpener::Instance.get()) opener->openPanel();
  close();
}

void WashListGrid::workinfo() {
  if (WashWorkGridOpener* opener = WashWorkGridOpener::Instance.get()) opener->openPanel();
  close();
}

void WashListGrid::close() { InventorySystem::closeDialog(gameObject()); }

// Builds the board once as a template. The row objects are made here and reused for every page, so
// load never creates or destroys any.
void WashListGrid::RegisterPanel() {
  if (ui::Prefabs::Has(kPanel)) return;
  ui::Prefabs::Register(kPanel, [](engine::GameObject& root) {
    InventorySystem::MakeDialogRoot(root, {1000, 1200});
    auto* board = root.AddComponent<WashListGrid>();
    activity::Title(root, "洗衣任务", 540);
    activity::Plain(root, "RepLabel", {160, 50}, {-360, 460})->setText("信誉");
    board->repution_text = activity::Plain(root, "repution_text", {120, 50}, {-250, 460});
    const float top = 370;
    const char* heads[] = {"雇主", "ID", "状态", "报酬"};
    // Shared by the headings and the row texts below, which keeps each column lined up with its
    // heading.
    const float columns[] = {-360, -160, 20, 200};
    for (int c = 0; c < 4; ++c) activity::Plain(root, std::string("Head") + std::to_string(c), {180, 50}, {columns[c], top}, 26)->setText(heads[c]);
    for (int i = 0; i < kRows; ++i) {
      // Rows are 100 high and 110 apart: row 0 sits at 370 - 100 = 270 and row 5 at 270 - 550 =
      // -280, above the paging buttons at -430.
      engine::GameObject* rowObject = ui::Widgets::Object(&root, "Row" + std::to_string(i), {940, 100}, {0, top - 100 - 110.0f * i});
      auto* row = rowObject->AddComponent<WashListItem>();
      row->NameText = activity::Plain(*rowObject, "NameText", {200, 60}, {columns[0], 0});
      row->IDText = activity::Plain(*rowObject, "IDText", {180, 60}, {columns[1], 0});
      row->StatusText = activity::Plain(*rowObject, "StatusText", {160, 60}, {columns[2], 0});
      row->MoneyText = activity::Plain(*rowObject, "MoneyText", {200, 60}, {columns[3], 0});
      row->leftTimeText = activity::Plain(*rowObject, "leftTimeText", {10, 10}, {0, -40}, 18);
      activity::PanelButton(*rowObject, "BtnAccept", "接单", {380, 0}, row, &WashListItem::acceptOrder, {140, 70});
      // Stays hidden until SetItem fills it, so the board opens without empty rows.
      rowObject->SetActive(false);
      // The list runs from top to bottom, and load relies on that order to fill the board from the
      // top.
      board->WashListItemList.push_back(row);
    }
    const float bottom = -430;
    activity::PanelButton(root, "BtnPrev", "上一页", {-300, bottom}, board, &WashListGrid::PrevPage, {180, 70});
    board->currentPage = activity::Plain(root, "currentPage", {80, 60}, {-120, bottom});
    activity::Plain(root, "Slash", {40, 60}, {-70, bottom})->setText("/");
    board->pageSum = activity::Plain(root, "pageSum", {80, 60}, {-20, bottom});
    activity::PanelButton(root, "BtnNext", "下一页", {160, bottom}, board, &WashListGrid::NextPage, {180, 70});
    activity::PanelButton(root, "BtnRefresh", "刷新", {360, bottom}, board, &WashListGrid::ShowItems, {140, 70});
    activity::PanelButton(root, "BtnMyOrder", "我的订单", {-280, -530}, board, &WashListGrid::MyOrderList, {220, 80});
    activity::PanelButton(root, "BtnWork", "开始洗衣", {0, -530}, board, &WashListGrid::workinfo, {220, 80});
    activity::PanelButton(root, "BtnClose", "关闭", {280, -530}, board, &WashListGrid::close, {220, 80});
  });
}

// A live instance means the popup is already open, so a repeated call does not stack a second one.
void WashNPCGridOpener::openPanel() {
  if (!WashNPCGrid::Instance.get()) activity::OpenTemplate(gameObject(), WashNPCGrid::kPanel, &WashNPCGrid::RegisterPanel);
}

void WashListGridOpener::openPanel() {
  if (!WashListGrid::Instance.get()) activity::OpenTemplate(gameObject(), WashListGrid::kPanel, &WashListGrid::RegisterPanel);
}

}  // namespace lumivale
