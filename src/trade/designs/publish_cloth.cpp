/*
 * Drives the publishing centre from picking clothes to sending the request. Two lists feed each
 * other: the form's slots, kept for each sub-tab, and the pick list, so an entry leaves one as it
 * enters the other. A pick cell fills the tooltip, whose upload moves the entry into the form; a
 * double press on a slot moves it back. Publishing joins the current slots' ids with the fields
 * the active sub-tab has checked, posts them, and empties that sub-tab's slots when the reply
 * carries no error. Panels find each other through their Instance references, so lookups are
 * tested for null.
 */
#include "trade/designs/publish_cloth.h"

#include <algorithm>
#include <ctime>

#include "core/dialogs/bottom.h"
#include "core/dialogs/popup.h"
#include "core/dialogs/popup_opener.h"
#include "core/dialogs/result_tips.h"
#include "core/dialogs/rich_text.h"
#include "core/host/host_message.h"
#include "core/lists/date_picker_group.h"
#include "core/log/log4u.h"
#include "core/records/local_time.h"
#include "core/state/base_data.h"
#include "core/web/download_handle.h"
#include "core/web/global_vars.h"
#include "core/web/http_tool.h"
#include "core/web/web_posts.h"
#include "core/widgets/ui_show_controller.h"
#include "engine/application.h"
#include "engine/debug_log.h"
#include "inventory/bag/inventory_manager.h"
#include "inventory/bag/item.h"
#include "platform/json_body.h"
#include "trade/designs/cloth_item_data.h"
#include "trade/designs/release_lists.h"
#include "ui/prefabs.h"

namespace lumivale {

using InventorySystem::ItemData;
using InventorySystem::putText;

namespace {

void toast(const std::string& text) { ResultTips::ShowToastUI(text, nullptr, RichText::HexColor::White); }
// A missing field reads as an empty string, so the forms treat an unset reference just like a
// field left blank.
std::string textOf(const engine::Ref<ui::InputField>& f) { return f.get() ? f->text() : std::string(); }

// Entries compare as values, the product record by identity.
bool sameEntry(const ItemData& a, const ItemData& b) {
  return a.id == b.id && a.num == b.num && a.maxSum == b.maxSum && a.repeatable == b.repeatable && a.proItem == b.proItem &&
         a.tooltip.name == b.tooltip.name;
}

// Removes one match at most: of two equal entries the second stays, and an entry that is not in
// the list changes nothing.
void eraseFirst(std::vector<ItemData>& list, const ItemData& entry) {
  auto it = std::find_if(list.begin(), list.end(), [&](const ItemData& e) { return sameEntry(e, entry); });
  if (it != list.end()) list.erase(it);
}

}  // namespace

// The centre.

void PublishClothOpener::openPanel() {
  // A centre that is already open is left as it is, so repeated presses do not stack panels.
  if (PublishClothManager::Instance.get()) return;
  auto* popups = gameObject().GetComponent<Pavoni::PopupOpener>();
  if (!popups) {
    popups = gameObject().AddComponent<Pavoni::PopupOpener>();
    popups->popupPrefab = PublishClothManager::kPanel;
  }
  if (!popups->OpenPopup()) return;
  Log4U::LogInfo("panel ", PublishClothManager::kPanel, " opened");
  Bottom::showMicOrNot(1);
}

// Runs on tab changes and on closing. Either sub-tab may be absent, and closeWheel ignores a wheel
// that is already shut, so calling this at any moment is harmless to the time labels.
void PublishClothManager::hideDateTime() {
  if (PublishLimitlManager* f = PublishLimitlManager::Instance.get()) f->closeWheel();
  if (PublishTimeLimitlManager* f = PublishTimeLimitlManager::Instance.get()) f->closeWheel();
}

void PublishClothManager::chosie(int32_t i) {
  hideDateTime();
  // An index outside 1..5 falls back to the first panel: 0 and 6 both show Selling_Panel. The loop
  // then activates exactly the panel whose position plus one equals the tab.
  const int32_t tab = i >= 1 && i <= 5 ? i : 1;
  engine::Ref<engine::GameObject>* panels[] = {&Selling_Panel, &Notice_Panel, &Publish_Panel, &Attestation_Panel, &Verify_Panel};
  for (int k = 0; k < 5; ++k)
    if (engine::GameObject* p = panels[k]->get()) p->SetActive(k + 1 == tab);
  if (i == 1)
    if (SellingPanelManager* selling = SellingPanelManager::Instance.get()) selling->showInfo();
}

void PublishClothManager::close() {
  hideDateTime();
  if (auto* popup = gameObject().GetComponent<Pavoni::Popup>()) popup->Close();
  else engine::GameObject::Destroy(&gameObject());
  if (auto* ui = gameObject().GetComponent<UIShowController>()) ui->showMicOrNot(0);
}

// Item cells.

bool ClothItem::IsNull() const { return InventorySystem::Item::PictureName(sprite) == "alpha0" && gridIndex < 0; }

void ClothItem::show(const std::shared_ptr<ui::Sprite>& s) {
  sprite = s;
  if (ui::Image* img = clothImg.get()) {
    img->sprite = s;
    // Without a sprite the image turns fully transparent rather than keeping the earlier picture
    // on view.
    img->SetAlpha(s ? 1.0f : 0.0f);
  }
}

// Shows the texts at once and leaves the picture to a coroutine. The product's own name wins over
// the tooltip's, and a count appears only from two upwards: 3 gives "3", 1 gives an empty text.
void ClothItem::SetItem(const ItemData& data) {
  ItemBase::SetItem(data);
  itemData = data;
  putText(nameText, data.proItem ? data.proItem->name : data.tooltip.name);
  putText(sumText, data.num > 1 ? std::to_string(data.num) : std::string());
  // Ends a picture load begun for the previous entry before another one starts on this cell.
  StopAllCoroutines();
  if (gameObject().activeInHierarchy() && data.proItem) StartCoroutine(setImage(data.proItem));
}

// The shared pointer is taken by value, so the product record outlives the wait. The sprite stays
// on that record, and later cells showing the same product skip the load.
engine::Task ClothItem::setImage(ProdutItemPtr item) {
  if (!item->sp) co_await item->loadSprite();
  // A cell given another entry meanwhile keeps that one's picture; a failed download leaves it.
  if (item->sp && itemData.proItem == item) show(item->sp);
}

// Turns the cell into an empty slot. The empty look and the index -1 belong together, because
// IsNull asks for both; setting only one would leave a slot that does not count as empty.
void ClothItem::SetNull() {
  ItemBase::Clear();
  StopAllCoroutines();
  gridIndex = -1;
  itemData = ItemData{};
  show(InventorySystem::Item::LookSprite(InventorySystem::Item::kEmptyLook));
  putText(nameText, "");
  putText(sumText, "");
}

// Wipes the entry and picture but leaves gridIndex alone, so this is not yet an empty slot.
// ShowItems follows it with either SetItem and a new index, or SetNull.
void ClothItem::Clear() {
  ItemBase::Clear();
  StopAllCoroutines();
  itemData = ItemData{};
  show(nullptr);
  if (ui::Text* t = sumText.get()) t->setEnabled(false);
}

// Serves the form's slots only. A press on an empty slot opens the pick list; the second press of
// a double press sends the entry back there.
void ClothItem::OnPointerDown(ui::PointerEventData& eventData) {
  if (dataType != 1) return;
  PublishPanelManager* form = PublishPanelManager::Instance.get();
  if (!form) return;
  if (IsNull() || !itemData.proItem) return form->showUploadPanelOrNot(true);
  if (eventData.clickCount >= 2) {
    // A copy is needed: ShowItems clears this very cell and resets itemData before addUploadItem
    // gets to use the entry.
    const ItemData entry = itemData;
    form->removeItemData(entry);
    form->ShowItems(1);
    form->addUploadItem(entry);
  }
}

void ClothItem::OnPointerClick(ui::PointerEventData& eventData) {
  if (dataType == 1 && (IsNull() || !itemData.proItem)) {
    if (PublishPanelManager* form = PublishPanelManager::Instance.get()) form->showUploadPanelOrNot(true);
    return;
  }
  // From here on only filled cells of the pick list matter; a click on one opens the tooltip
  // beside the pointer.
  if (dataType != 2 || !itemData.proItem) return;
  PublishClothToolTipSetting* tip = PublishClothToolTipSetting::Instance.get();
  PulishUploadlManager* list = PulishUploadlManager::Instance.get();
  if (!tip || !list) return;
  // The camera is looked up by name on the first click and kept in the cell, so later clicks skip
  // the search.
  if (!uiCamera.get())
    if (engine::GameObject* cam = engine::GameObject::Find(InventorySystem::Item::kUiCameraObject)) uiCamera = cam->GetComponent<engine::Camera>();
  glm::vec2 local{0, 0};
  if (ui::RectTransform* canvas = list->canvas.get()) canvas->ScreenPointToLocalPoint(eventData.position, uiCamera.get(), local);
  const glm::vec2 at = InventorySystem::InventoryManager::GetPositionByRoughEdge(local, tip->size(), InventorySystem::RoughEdge::RightTop);
  // The tooltip must hold this entry before it is shown, since its upload acts on the entry stored
  // here.
  tip->SetToolTip(itemData.tooltip, itemData);
  tip->Show(at);
}

// The pick list's tooltip.

void PublishClothToolTipSetting::Awake() { ClaimSingleInstance(Instance, this); }
void PublishClothToolTipSetting::OnDestroy() {
  // Only the registered instance clears the reference; destroying a duplicate must not unregister
  // the live tooltip.
  if (Instance.get() == this) Instance = nullptr;
}

void PublishClothToolTipSetting::SetToolTip(const InventorySystem::TooltipData& data, const ItemData& entry) {
  putText(title, data.name);
  putText(type, data.type);
  putText(design, data.design);
  putText(timeout, data.timeout);
  putText(price, data.price);
  putText(property, data.property);
  putText(describe, data.introduction);
  itemData = entry;
}

// Moves the remembered entry from the pick list to the form. Adding comes first because it can be
// refused; removing first would lose the entry from both lists when the form is full.
void PublishClothToolTipSetting::upload() {
  PublishPanelManager* form = PublishPanelManager::Instance.get();
  if (!form || !itemData.proItem) return;
  if (!form->addItemData(itemData)) return;  // full: nothing, the tooltip stays
  const ItemData added = itemData;
  form->removeUploadItem(added);
  form->ShowItems(1);
  // With the entry reset, proItem is null and another press stops at the check above, so the same
  // cloth is not added twice.
  itemData = ItemData{};
  Hide();
}

// The pick list.

void PulishUploadlManager::showItem() {
  PublishPanelManager* form = PublishPanelManager::Instance.get();
  if (!form || form->dataList.empty()) getSellClothItems("/invoke/item/find_sale_cloth_items", 2);
  else initItem();
}

void PulishUploadlManager::getSellClothItems(const std::string& url, int32_t status) {
  // The reply may arrive after the list is gone, so the callback goes through the reference and
  // drops the answer when it no longer resolves.
  engine::Ref<PulishUploadlManager> self = this;
  if (HttpTool* http = HttpTool::GetInstance())
    http->Post(url, {{"Token", BaseData::uuid}, {"status", status}}, [self](const std::optional<std::string>& text) {
      if (PulishUploadlManager* list = self.get()) list->getClothSellCallBack(text);
    });
}

// Adds the received records to the form's dataList and redraws. Records that give no entry are
// skipped, and an "error" key ends the work with a toast: a string is shown as it is, any other
// value as JSON text.
void PulishUploadlManager::getClothSellCallBack(const std::optional<std::string>& text) {
  if (!text) return;
  auto reply = platform::parseJsonTree(*text);
  if (!reply || !reply->is_object()) return;
  if (auto e = reply->find("error"); e != reply->end()) return toast(e->is_string() ? e->get<std::string>() : e->dump());
  PublishPanelManager* form = PublishPanelManager::Instance.get();
  auto list = reply->find("item_list");
  if (!form || list == reply->end() || !list->is_array()) return;
  for (const Json& record : *list)
    if (auto entry = DesignItemEntry(record)) form->dataList.push_back(std::move(*entry));
  refresh();
}

// Appends one cell per entry. Positions continue from _itemList.size(), so the old cells have to
// be cleared first, as refresh does; a cell that could not be made leaves no gap in the row.
void PulishUploadlManager::initItem() {
  PublishPanelManager* form = PublishPanelManager::Instance.get();
  ui::RectTransform* c = content.get();
  if (!form || !c) return;
  for (const ItemData& entry : form->dataList) {
    engine::GameObject* made = ui::Prefabs::Instantiate(cellPrefab, &c->gameObject());
    ClothItem* cell = made ? made->GetComponent<ClothItem>() : nullptr;
    if (!cell) continue;
    const float i = static_cast<float>(_itemList.size());
    // Cells are 225 wide with a gap of 8, placed by their centres: the first sits at x 120.5, the
    // second at 353.5.
    ui::RectTransform::Of(*made).setAnchoredPosition({8 + 112.5f + i * 233, -112.5f});
    cell->SetItem(entry);
    _itemList.push_back(cell);
  }
  const float n = static_cast<float>(form->dataList.size());
  if (form->dataList.size() > 7) {
    // Eight entries give 8 * 225 + 8 * 8 + 8 = 1872, and the content's x becomes 1872 / 2 - 225 =
    // 711.
    const float width = n * 225 + n * 8 + 8;
    c->setSizeDelta({width, 225});
    c->transform().setLocalPosition({width / 2 - 225, 6, 0});
  }
}

void PulishUploadlManager::clearPanel() {
  for (auto& cell : _itemList)
    if (ClothItem* c = cell.get()) engine::GameObject::Destroy(&c->gameObject());
  _itemList.clear();
}

void PulishUploadlManager::refresh() {
  clearPanel();
  initItem();
}

void PulishUploadlManager::close() { gameObject().SetActive(false); }

// The sub-tab forms.

std::optional<int64_t> PublishFormBase::number(const engine::Ref<ui::InputField>& field) {
  const std::string t = textOf(field);
  if (t.empty()) return std::nullopt;
  try {
    size_t used = 0;
    const long long v = std::stoll(t, &used);
    if (used != t.size()) return std::nullopt;
    return v;
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

// Corrects a field while it is being edited. With lo 1, hi 99 and above 98, "0" becomes 1 and
// "150" becomes 99, while "99" passes the upper threshold but is left untouched because it already
// equals hi.
void PublishFormBase::clampField(const engine::Ref<ui::InputField>& field, int lo, int hi, bool emptyIsLo, int above) {
  ui::InputField* f = field.get();
  if (!f) return;
  if (f->text().empty()) {
    if (emptyIsLo) f->setText(std::to_string(lo));
    return;
  }
  const auto n = number(field);
  if (!n) return;  // said at publication
  if (*n <= 0) f->setText(std::to_string(lo));
  else if (*n > above && *n != hi) f->setText(std::to_string(hi));
}

// Looks the wheel's parts up by name under this form. A missing child is logged and its reference
// stays unset, which the methods using it allow for.
void PublishFormBase::findWheel(const char* label, const char* arrows, const char* wheel, const char* button) {
  const auto find = [this](const char* name) -> engine::GameObject* {
    engine::GameObject* go = gameObject().FindChild(name);
    if (!go) engine::Debug::LogError(std::string("publish form: no \"") + name + "\"");
    return go;
  };
  if (engine::GameObject* go = find(label)) showTime = go->GetComponent<ui::Text>();
  if (engine::GameObject* go = find(arrows)) arrowImage = go->GetComponent<ui::Image>();
  choiceTimeObj = find(wheel);
  if (engine::GameObject* go = find(button)) choiceBtn = go->GetComponent<ui::Button>();
}

void PublishFormBase::Start() {
  // The names come from the subclass, which lets both sub-tabs share this set-up with differently
  // named children.
  findWheel(wheelNames(0), wheelNames(1), wheelNames(2), wheelNames(3));
  engine::Ref<PublishFormBase> self = this;
  if (ui::Button* b = choiceBtn.get())
    b->onClick.AddListener([self] {
      if (PublishFormBase* f = self.get()) f->toggleWheel();
    });
  putText(showTime, DatePickerDate::Now().Format("HH:mm"));
  if (engine::GameObject* w = choiceTimeObj.get()) w->SetActive(false);
}

void PublishFormBase::Update() {
  engine::GameObject* w = choiceTimeObj.get();
  // Mirrors the wheel's real state each frame; the subclasses run this first and then copy the
  // result into their own flag.
  wheelShown = w && w->activeSelf();
}

void PublishFormBase::toggleWheel() {
  engine::GameObject* w = choiceTimeObj.get();
  if (!w) return;
  if (w->activeSelf()) return closeWheel();
  w->SetActive(true);
  if (ui::Image* a = arrowImage.get(); a && Arrows.size() > 1) a->sprite = Arrows[1];
}

// Hides the wheel and copies the picked time into the label. It returns early when the wheel is
// already hidden, otherwise hideDateTime would overwrite the label of a sub-tab whose wheel was
// not in use.
void PublishFormBase::closeWheel() {
  engine::GameObject* w = choiceTimeObj.get();
  if (!w || !w->activeSelf()) return;
  w->SetActive(false);
  if (ui::Image* a = arrowImage.get(); a && !Arrows.empty()) a->sprite = Arrows[0];
  // The picked time is static and shared by all pickers; a year of 1 or less means nothing has
  // been picked, and the current time stands in.
  DatePickerDate picked = DatePickerGroup::_selectTime;
  if (picked.year <= 1) picked = DatePickerDate::Now();  // nothing picked yet
  putText(showTime, picked.Format("HH:mm"));
}

// Opens the calendar, or closes it and writes the day into the field. If nothing was picked, the
// typed date stays.
void PublishFormBase::toggleDateWheel() {
  engine::GameObject* w = dateWheel.get();
  if (!w) return;
  if (!w->activeSelf()) {
    w->SetActive(true);
    return;
  }
  w->SetActive(false);
  if (DatePickerGroup::_selectTime.year > 1)
    if (ui::InputField* f = dateInput.get()) f->setText(DatePickerGroup::_selectTime.Format("yyyy-MM-dd"));
}

// Joins date and time into a text such as "2030-05-01 14:30" and checks it in local time. The text
// itself is returned for the request; the parsed value serves only the check.
std::optional<std::string> PublishFormBase::releaseTime() {
  const std::string at = textOf(dateInput) + " " + (timeTxt.get() ? timeTxt->text() : std::string());
  const auto t = ReadLocalMinute(at);
  if (!t) {
    toast(kNoTime);  // said, rather than ending without a word
    return std::nullopt;
  }
  // Exactly 24 hours passes, one second less does not. As the text has no seconds, choosing 14:30
  // tomorrow at 14:30:20 leaves 86380 seconds and is refused, while 14:31 leaves 86440 and passes.
  if (std::difftime(*t, std::time(nullptr)) < 86400) {
    toast(kTooSoon);
    return std::nullopt;
  }
  return at;
}

// Returns gold as a number and copper as the typed text. Copper needs at least 100 whatever the
// gold is: 99 or an empty field gives the too-low toast, "abc" the not-a-number one.
std::optional<std::pair<int64_t, std::string>> PublishFormBase::price() {
  const std::string copper = textOf(moneyInput);
  const auto m = number(moneyInput);
  if (copper.empty() || (m && *m < 100)) {
    toast(kMoneyTooLow);
    return std::nullopt;
  }
  if (!m) {
    toast(kNotANumber);
    return std::nullopt;
  }
  int64_t gold = 0;
  if (!textOf(goldInput).empty()) {
    const auto g = number(goldInput);
    if (!g) {
      toast(kNotANumber);
      return std::nullopt;
    }
    gold = *g;
  }
  return std::pair<int64_t, std::string>{gold, copper};
}

void PublishLimitlManager::Awake() { ClaimSingleInstance(Instance, this); }
void PublishLimitlManager::OnDestroy() {
  if (Instance.get() == this) Instance = nullptr;
}
void PublishLimitlManager::Update() {
  PublishFormBase::Update();
  isShowChoiceTime = wheelShown;
}
const char* PublishLimitlManager::wheelNames(int i) const {
  static const char* names[] = {"ShowTimeText", "ShowArrows", "TimeData", "SelectTimeButton"};
  return names[i];
}

// Checks run in order and the first failure ends with its own toast, so the user sees one message
// at a time. Type 1 marks this request and carries the amount.
std::optional<WebForm> PublishLimitlManager::getForm() {
  auto at = releaseTime();
  if (!at) return std::nullopt;
  if (textOf(nameInput).empty()) {
    toast("名字不能为空！");
    return std::nullopt;
  }
  if (textOf(numInput).empty()) {
    toast("限量输入不能为空！");
    return std::nullopt;
  }
  const auto amount = number(numInput);
  if (!amount) {
    toast(kNotANumber);
    return std::nullopt;
  }
  auto p = price();
  if (!p) return std::nullopt;
  return WebForm{{"Token", BaseData::uuid}, {"name", textOf(nameInput)}, {"gold", std::to_string(p->first)},
                 {"money", p->second},      {"type", 1},                 {"category_id", textOf(typeInput)},
                 {"color", textOf(colorInput)}, {"at_time", *at},      {"amount", std::to_string(*amount)}};
}

void PublishTimeLimitlManager::Awake() { ClaimSingleInstance(Instance, this); }
void PublishTimeLimitlManager::OnDestroy() {
  if (Instance.get() == this) Instance = nullptr;
}
void PublishTimeLimitlManager::Update() {
  PublishFormBase::Update();
  isShowtimeChoiceTime = wheelShown;
}
const char* PublishTimeLimitlManager::wheelNames(int i) const {
  static const char* names[] = {"TimeShowTimeText", "TimeShowArrows", "TimeTimeData", "TimeSelectTimeButton"};
  return names[i];
}

// Type 2 carries limit_time in place of an amount, plus up to four optional amount and scale
// pairs.
std::optional<WebForm> PublishTimeLimitlManager::getForm() {
  auto at = releaseTime();
  if (!at) return std::nullopt;
  if (textOf(miniInputField).empty()) {
    toast("限时输入不能为空！");
    return std::nullopt;
  }
  const auto minutes = number(miniInputField);
  if (!minutes) {
    toast(kNotANumber);
    return std::nullopt;
  }
  auto p = price();
  if (!p) return std::nullopt;
  WebForm form{{"Token", BaseData::uuid}, {"name", textOf(nameInput)}, {"gold", std::to_string(p->first)},
               {"money", p->second},      {"type", 2},                 {"category_id", textOf(typeInput)},
               {"color", textOf(colorInput)}, {"at_time", *at},      {"limit_time", std::to_string(*minutes)}};
  Json tiers = Json::array();
  const std::pair<const engine::Ref<ui::InputField>*, const engine::Ref<ui::InputField>*> rows[] = {
      {&num1, &scale1}, {&num2, &scale2}, {&num3, &scale3}, {&num4, &scale4}};
  for (const auto& [num, scale] : rows) {
    // A pair with either half empty is left out; a pair with both halves filled but not whole
    // numbers stops the whole publication.
    if (textOf(*num).empty() || textOf(*scale).empty()) continue;
    const auto n = number(*num), s = number(*scale);
    if (!n || !s) {
      toast(kNotANumber);
      return std::nullopt;
    }
    tiers.push_back(Json{{"amount", *n}, {"scale", *s}});
  }
  // The pairs travel as JSON text in one field, for example [{"amount":3,"scale":90}]; with no
  // complete pair the field is not sent.
  if (!tiers.empty()) form.push_back({"scale", tiers.dump()});
  return form;
}

// The form.

std::vector<ItemData>* PublishPanelManager::current() {
  auto it = itemTypeDataList.find(currType);
  return it == itemTypeDataList.end() ? nullptr : &it->second;
}

// currType has to change before ShowItems, which reads the list through it. 103 hides both field
// panels; numbers beyond these three leave the panels as they are.
void PublishPanelManager::chosie(int32_t i) {
  currType = i;
  PublishClothManager::hideDateTime();
  if (i == 101 || i == 102 || i == 103) {
    if (engine::GameObject* p = limit_Panel.get()) p->SetActive(i == 101);
    if (engine::GameObject* p = timeLimit_Panel.get()) p->SetActive(i == 102);
  }
  ShowItems(1);
}

void PublishPanelManager::ShowItems(int32_t p) {
  page = p;
  ClearPanle();
  const std::vector<ItemData>* list = current();
  // Page 1 starts at entry 0 and page 2 at entry 18; a page of 0 or less counts as the first.
  const size_t first = static_cast<size_t>(std::max(p - 1, 0)) * maxShowSum;
  size_t slot = 0;
  if (list)
    for (size_t i = first; i < list->size() && slot < itemList.size() && slot < static_cast<size_t>(maxShowSum); ++i, ++slot)
      if (ClothItem* c = itemList[slot].get()) {
        c->SetItem((*list)[i]);
        // Holds the position in the whole list, not the slot, and marks the cell as filled for
        // IsNull.
        c->gridIndex = static_cast<int32_t>(i);
      }
  // Continues from the slot where the entries ran out, so the remaining slots become empty ones
  // that open the pick list.
  for (; slot < itemList.size() && slot < static_cast<size_t>(maxShowSum); ++slot)
    if (ClothItem* c = itemList[slot].get()) c->SetNull();
}

// Answers false when the current list already holds 18 entries or does not exist; the caller must
// then leave the entry in the pick list.
bool PublishPanelManager::addItemData(const ItemData& data) {
  std::vector<ItemData>* list = current();
  if (!list || list->size() >= static_cast<size_t>(maxShowSum)) return false;
  list->push_back(data);
  return true;
}

void PublishPanelManager::removeItemData(const ItemData& data) {
  if (std::vector<ItemData>* list = current()) eraseFirst(*list, data);
}

void PublishPanelManager::addUploadItem(const ItemData& data) {
  dataList.push_back(data);
  // Redraws the pick list only while it is active. The redraw destroys its cells and builds new
  // ones, so cell pointers must not be kept across this call.
  if (PulishUploadlManager* list = PulishUploadlManager::Instance.get(); list && list->gameObject().activeInHierarchy()) list->refresh();
}

void PublishPanelManager::removeUploadItem(const ItemData& data) {
  eraseFirst(dataList, data);
  if (PulishUploadlManager* list = PulishUploadlManager::Instance.get(); list && list->gameObject().activeInHierarchy()) list->refresh();
}

void PublishPanelManager::ClearPanle() {
  for (auto& c : itemList)
    if (ClothItem* cell = c.get()) cell->Clear();
}

void PublishPanelManager::showUploadPanelOrNot(bool shown) {
  if (engine::GameObject* p = upload_panel.get()) p->SetActive(shown);
}

void PublishPanelManager::uploadPic() {
  if (engine::Application::isAndroid()) HostMessage::startPhotoForCloth();
}

bool PublishPanelManager::message(const std::string& str) {
  auto url = DesignPictureUrl("cloth/", str);
  if (!url) return false;  // a name that would leave the pictures' folder or change the request
  // The name is kept before the preview loads, so a publication can send it even if the preview
  // fails. A refused name leaves the earlier picture in place.
  path = str;
  StartCoroutine(loadImg(*url, ++pictureGeneration_));
  return true;
}

// The address is taken by value because message returns while the download is still running. The
// generation tells late results apart: if picture 2 is chosen while 1 loads, 1 no longer equals
// the counter and is dropped.
engine::Task PublishPanelManager::loadImg(std::string urlPath, int generation) {
  auto download = DownloadHandle::Start(urlPath);
  co_await download->wait();
  Log4U::LogInfo("图片地址:", path);
  if (download->hasError()) {
    Log4U::LogWarning("错误", download->error());
    co_return;
  }
  auto texture = download->texture();
  // A later picture, or a publication since, owns the previews.
  if (!texture || generation != pictureGeneration_) co_return;
  auto sprite = ui::Sprite::FromTexture(texture);
  // Chosen after the download, so the preview appears on the sub-tab that is current by then.
  ui::Image* preview = currType == 101 ? uploadImg1.get() : currType == 102 ? uploadImg2.get() : nullptr;
  if (!preview) co_return;
  preview->sprite = sprite;
  preview->gameObject().SetActive(true);
}

void PublishPanelManager::viewImg() {
  if (!engine::Application::isAndroid()) return;
  if (auto url = DesignPictureUrl("cloth/", path)) HostMessage::showPicture(*url);
}

void PublishPanelManager::publishCloth() {
  // Ignores further presses while a request is under way, which would otherwise publish the same
  // entries again.
  if (publishing_) return;
  StartCoroutine(publish());
}

engine::Task PublishPanelManager::publish() {
  std::vector<ItemData>* list = current();
  if (!list || list->empty()) {
    toast(kEmptyList);
    co_return;
  }
  std::string ids;
  // Builds a comma-separated text: ids 12, 40 and 7 give "12,40,7".
  for (const ItemData& e : *list) ids += (ids.empty() ? "" : ",") + std::to_string(e.id);
  std::optional<WebForm> form;
  if (currType == 102) {
    if (PublishTimeLimitlManager* f = PublishTimeLimitlManager::Instance.get()) form = f->getForm();
  } else if (PublishLimitlManager* f = PublishLimitlManager::Instance.get()) {
    form = f->getForm();
  }
  // The form has already told the user what is wrong. Nothing has been marked as publishing yet,
  // so these early exits need no reset.
  if (!form) co_return;
  form->push_back({"itemIds", ids});
  if (!path.empty()) form->push_back({"filepath", path});
  publishing_ = true;
  // The user can switch sub-tabs during the wait, so the type is remembered to empty the list that
  // was actually sent.
  const int32_t type = currType;
  auto request = WebPosts::Of(gameObject()).Post(GlobalVars::webRoot + "/invoke/upload/publish_cloth", HttpHelper::toFields(*form));
  co_await request->wait();
  publishing_ = false;
  if (request->failed()) {
    Log4U::LogWarning(request->failure());
    // A failed request, like an error reply, leaves the slots and the picture untouched, so the
    // user can try again.
    co_return;
  }
  auto reply = platform::parseJsonTree(request->text);
  if (reply && reply->is_object())
    if (auto e = reply->find("error"); e != reply->end()) {
      toast(e->is_string() ? e->get<std::string>() : e->dump());
      co_return;
    }
  itemTypeDataList[type].clear();
  // The next publication takes a picture of its own.
  path.clear();
  // A preview still downloading now belongs to an older generation and cannot reappear after the
  // previews are hidden.
  ++pictureGeneration_;
  for (ui::Image* preview : {uploadImg1.get(), uploadImg2.get()})
    if (preview) preview->gameObject().SetActive(false);
  ShowItems(1);
  toast(kPublished);
}

}  // namespace lumivale
