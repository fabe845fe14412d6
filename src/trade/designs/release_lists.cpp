/*
 * Fetches lists of clothing designs and shows each design as a row with item cells, a countdown
 * and buttons that open dialogs. showItem empties the list and posts a request; the reply reaches
 * listCallBack, which turns its elements into shared records, and CreateOneItem makes a row for
 * each and fills it through setItem. List, row and dialogs work on the same record, and a
 * generation number ties a reply to the latest request.
 */
#include "trade/designs/release_lists.h"

#include "core/dialogs/result_tips.h"
#include "core/dialogs/rich_text.h"
#include "core/host/host_message.h"
#include "core/state/base_data.h"
#include "core/state/user.h"
#include "core/web/http_tool.h"
#include "engine/application.h"
#include "inventory/items/item_tooltip_panel.h"
#include "platform/json_body.h"
#include "trade/designs/publish_cloth.h"
#include "ui/canvas.h"
#include "ui/prefabs.h"

namespace lumivale {

using InventorySystem::putText;

namespace {
engine::Transform* interfaceRoot() {
  ui::Canvas* canvas = ui::Canvas::Find();
  return canvas ? &canvas->gameObject().transform() : nullptr;
}
}  // namespace

// Only the two largest units are shown and the rest is cut: 90059 seconds is 1 day and 3659
// seconds, so it reads "1天1小时". Below an hour the seconds are padded to two digits, 65 giving
// "1:05", and anything below zero counts as 0 and gives "0:00".
std::string PublishClothItem::countdownText(double secondsLeft) {
  const int64_t t = secondsLeft > 0 ? static_cast<int64_t>(secondsLeft) : 0;
  if (t >= 86400) return std::to_string(t / 86400) + "天" + std::to_string(t % 86400 / 3600) + "小时";
  if (t >= 3600) return std::to_string(t / 3600) + "小时" + std::to_string(t % 3600 / 60) + "分";
  const int64_t s = t % 60;
  return std::to_string(t / 60) + ":" + (s < 10 ? "0" : "") + std::to_string(s);
}

// Expects a freshly made row, because the item cells are appended to those already there. A null
// record leaves the texts untouched and makes click and viewPic do nothing.
void PublishClothItem::setItem(std::shared_ptr<ClothItemData> data) {
  itemData = std::move(data);
  if (!itemData) return;
  const ClothItemData& d = *itemData;
  putText(nameText, d.name);
  putText(timeText, d.at_time);
  putText(autherText, d.maker_name);
  putText(colorText, d.color);
  putText(limitNumText, std::to_string(d.amount));
  putText(giftText, "");
  if (d.type == 2) putText(typeText, "限时(" + std::to_string(d.limit_time) + "分钟)");
  else if (d.type == 1) putText(typeText, "限量(" + std::to_string(d.amount) + "个)");
  if (d.dress_sex == 2) putText(sexText, "男");
  else if (d.dress_sex == 1) putText(sexText, "女");
  putText(priceText, std::to_string(d.gold) + "金" + std::to_string(d.money) + "铜");
  if (ui::Button* b = signUpBtn.get()) {
    // Any value but 0 and 1 leaves the button as the prefab has it.
    if (d.is_enroll == 1) {
      b->setInteractable(false);
      if (engine::GameObject* label = b->gameObject().FindChild("Text"))
        if (auto* t = label->GetComponent<ui::Text>()) t->setText("已报名");
    } else if (d.is_enroll == 0) {
      b->setInteractable(true);
    }
  }
  // The list sets is_report to -1 on announced releases, so for them status 0 alone decides
  // whether the mark shows.
  if (engine::GameObject* mark = showJuBao.get()) mark->SetActive(d.status == 0 && (d.is_report == -1 || d.is_report == 1));
  for (const auto& entry : d.itemDataList) CreateOneItem(entry);
  GameTime = d.leave_time;
  TimeLeft = GameTime;
  // A row that is still hidden starts no countdown here; TimeLeft is set already, so OnEnable can
  // start it later.
  if (timeLeftTxt.get() && gameObject().activeInHierarchy()) {
    counting_ = true;
    StartCoroutine(TimeCountDown());
  }
}

void PublishClothItem::OnEnable() {
  // Shown again: the countdown goes on from the time left, not from the start.
  if (itemData && timeLeftTxt.get() && !counting_ && TimeLeft > 0) {
    // counting_ admits one loop at a time, as two would both take seconds off the same TimeLeft.
    // It is set before the coroutine starts, so a loop that ends at once can clear it for good.
    counting_ = true;
    StartCoroutine(TimeCountDown());
  }
}

// Shows the time first, then takes a second off and waits: from 2 it shows 0:02, 0:01 and 0:00 and
// ends. A hidden row also ends the loop, with TimeLeft kept for OnEnable.
engine::Task PublishClothItem::TimeCountDown() {
  while (true) {
    if (!gameObject().activeInHierarchy()) break;
    putText(timeLeftTxt, countdownText(TimeLeft));
    if (TimeLeft <= 0) break;
    TimeLeft -= 1;
    co_await engine::seconds(1);
  }
  counting_ = false;
}

void PublishClothItem::CreateOneItem(const InventorySystem::ItemData& entry) {
  engine::GameObject* parent = content.get();
  engine::GameObject* made = parent ? ui::Prefabs::Instantiate(cellPrefab, parent) : nullptr;
  ClothItem* cell = made ? made->GetComponent<ClothItem>() : nullptr;
  if (!cell) return;
  // Cells stand side by side 110 apart, at x 55, 165, 275 and so on. The index is the number of
  // cells made so far, so an entry whose cell could not be made leaves no gap.
  ui::RectTransform::Of(*made).setAnchoredPosition({55.0f + 110.0f * static_cast<float>(cells.size()), 0});
  cell->SetItem(entry);
  cells.push_back(cell);
}

// Only the maker can open the dialog of an announced release, while a row under review opens for
// whoever sees it. Rows on sale do not react to a click on the row itself.
void PublishClothItem::click() {
  if (!itemData) return;
  if (oprType == 2 && User::instance && itemData->maker_id == User::instance->user_id)
    ResultTips::ShowClothRevert(interfaceRoot(), itemData);
  else if (oprType == 3)
    ResultTips::ShowClothVertify(interfaceRoot(), itemData);
}

void PublishClothItem::baoming() { ResultTips::ShowClothBaoMing(interfaceRoot(), itemData); }
void PublishClothItem::buy() { ResultTips::ShowClothBuy(interfaceRoot(), itemData); }
void PublishClothItem::jubao() { ResultTips::ShowClothJuBao(interfaceRoot(), itemData); }
void PublishClothItem::showReport() { ResultTips::ShowClothJuBaoList(interfaceRoot(), itemData); }

void PublishClothItem::viewPic() {
  if (!itemData || !engine::Application::isAndroid()) return;
  if (auto url = DesignPictureUrl("", itemData->pic)) HostMessage::showPicture(*url);
}

// The lists.

WebForm SellingLimitPanelManager::form() const { return {{"Token", BaseData::uuid}, {"type", 1}}; }
// Both on-sale lists ask the same path; type 1 or 2 tells them apart, the same values setItem
// reads as limited quantity and limited time.
WebForm SellingTimeLimitPanelManager::form() const { return {{"Token", BaseData::uuid}, {"type", 2}}; }
WebForm NoticePanelManager::form() const { return {{"Token", BaseData::uuid}}; }
WebForm VerifyPanelManager::form() const { return {{"Token", BaseData::uuid}}; }

void DesignListBase::Start() {
  if (loadsWhenCreated()) showItem();
}

// The old rows go before the request is sent, so a request that fails leaves the list empty.
void DesignListBase::showItem() {
  clearPanel();
  clothDataList.clear();
  queryInfo();
}

void DesignListBase::queryInfo() {
  // Two quick calls send generations 1 and 2; when the reply to 1 arrives, generation_ is already
  // 2 and it is ignored. The Ref lets the callback notice that the list itself has gone meanwhile.
  const int generation = ++generation_;
  engine::Ref<DesignListBase> self = this;
  if (HttpTool* http = HttpTool::GetInstance())
    http->Post(path(), form(), [self, generation](const std::optional<std::string>& text) {
      if (DesignListBase* list = self.get()) list->listCallBack(generation, text);
    });
}

void DesignListBase::listCallBack(int generation, const std::optional<std::string>& text) {
  // A reply to a request made before the last showItem belongs to a list no longer shown.
  if (generation != generation_ || !text) return;
  auto reply = platform::parseJsonTree(*text);
  if (!reply || !reply->is_object()) return;
  if (auto e = reply->find("error"); e != reply->end()) {
    ResultTips::ShowToastUI(e->is_string() ? e->get<std::string>() : e->dump(), nullptr, RichText::HexColor::White);
    return;
  }
  auto list = reply->find("list");
  if (list == reply->end() || !list->is_array()) return;
  for (const Json& element : *list) {
    auto design = ReadClothItemData(element, keys());
    if (oprType() == 2) design->is_report = -1;
    CreateOneItem(design);
    clothDataList.push_back(std::move(design));
  }
}

void DesignListBase::CreateOneItem(const std::shared_ptr<ClothItemData>& data) {
  engine::GameObject* parent = content.get();
  engine::GameObject* made = parent ? ui::Prefabs::Instantiate(rowPrefab, parent) : nullptr;
  PublishClothItem* row = made ? made->GetComponent<PublishClothItem>() : nullptr;
  if (!row) return;
  auto& rect = ui::RectTransform::Of(*made);
  const float h = rect.sizeDelta().y;
  // Rows are stacked downwards with a gap of 10: with a height of 100 they stand at 0, -110 and
  // -220, and the content is 330 high after the third. The row joins clothItemList only at the
  // end, since the list's size is its index here.
  rect.setAnchoredPosition({0, -static_cast<float>(clothItemList.size()) * (h + 10)});
  if (auto* c = parent->GetComponent<ui::RectTransform>())
    c->setSizeDelta({c->sizeDelta().x, static_cast<float>(clothItemList.size() + 1) * (h + 10)});
  row->oprType = oprType();
  row->setItem(data);
  clothItemList.push_back(row);
}

// Removes the rows but keeps clothDataList, from which refresh builds them again without a
// request.
void DesignListBase::clearPanel() {
  for (auto& r : clothItemList)
    if (PublishClothItem* row = r.get()) engine::GameObject::Destroy(&row->gameObject());
  clothItemList.clear();
  if (engine::GameObject* parent = content.get())
    if (auto* c = parent->GetComponent<ui::RectTransform>()) c->setSizeDelta({c->sizeDelta().x, 0});
}

// Compares pointers, not contents, so it needs the very record the row and its dialog hold. The
// row stays visible until refresh is called.
void DesignListBase::RemoveItem(const std::shared_ptr<ClothItemData>& data) {
  std::erase(clothDataList, data);
}

void DesignListBase::refresh() {
  clearPanel();
  for (const auto& d : clothDataList) CreateOneItem(d);
}

void SellingPanelManager::chosie(int32_t i) {
  currType = i;
  // 103 is only remembered: the panels stay as they are and nothing is requested.
  if (i == 103) return;
  const bool timed = i == 102;
  if (engine::GameObject* p = limit_Panel.get()) p->SetActive(!timed);
  if (engine::GameObject* p = timeLimit_Panel.get()) p->SetActive(timed);
  // The panel is switched on before its list is asked to load. If the quantity list's own Start
  // asks as well, generation_ lets only the later reply through.
  if (timed) {
    if (SellingTimeLimitPanelManager* list = SellingTimeLimitPanelManager::Instance.get()) list->showItem();
  } else if (i == 101) {
    if (SellingLimitPanelManager* list = SellingLimitPanelManager::Instance.get()) list->showItem();
  }
}

}  // namespace lumivale
