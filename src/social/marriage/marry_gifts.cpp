/*
 * Runs the wedding's two shopping panels, gifts from guests and red envelopes from the couple, on
 * one shared scrolling list. The list's Start fetches the kinds, sizes the content, creates the
 * rows in view and selects the first kind; scrolling adds the rows still lacking. A selection is
 * kept in selectitemData, which the price text and the send methods read. The openers hide the
 * room buttons and closing a panel brings them back. RegisterWeddingPanels has to run before the
 * host keyboard or the confirm dialog can reach these panels.
 */
#include "social/marriage/marry_gifts.h"

#include "core/bus/e_model_message.h"
#include "core/dialogs/result_tips.h"
#include "core/dialogs/tips_opener.h"
#include "core/host/keyboard_router.h"
#include "core/host/lumivale_util.h"
#include "core/widgets/ui_show_controller.h"
#include "commands/confirm_events.h"
#include "engine/component_registry.h"
#include "inventory/items/count_dialog.h"
#include "scene/menus/room_view.h"
#include "social/family/family_panel_parts.h"
#include "social/marriage/marry_common.h"
#include "ui/prefabs.h"
#include "ui/scroll_rect.h"
#include "ui/widgets.h"

namespace lumivale {

namespace {

using familyparts::PanelButton;

// A whole number typed, or nothing.
std::optional<int32_t> amountOf(const engine::Ref<ui::InputField>& field) { return InventorySystem::fieldCount(field); }

// Registers a row template once per name; Row must derive from MarryModeItem, whose click handler
// and text fields are wired here. The row itself hangs from its parent's top left corner.
template <class Row>
void registerRow(const char* name) {
  if (ui::Prefabs::Has(name)) return;
  ui::Prefabs::Register(name, [](engine::GameObject& root) {
    auto& rect = ui::RectTransform::Of(root);
    rect.setSizeDelta({245, 265});
    rect.setAnchors({0, 1}, {0, 1});
    rect.setPivot({0, 1});
    auto* row = root.AddComponent<Row>();
    ui::Button* tap = root.AddComponent<ui::Button>();
    ui::Widgets::MakeImage(&root, "Background", {245, 265})->setColor({1, 0.95f, 0.9f, 1});
    row->modeImg = ui::Widgets::MakeImage(&root, "modeImg", {150, 150}, {0, 40});
    row->modeImg->raycastTarget = false;
    row->nameTxt = familyparts::Plain(root, "nameTxt", {230, 40}, {0, -70}, 26);
    row->priceTxt = familyparts::Plain(root, "priceTxt", {230, 40}, {0, -110}, 24);
    // The row's own children are anchored to its centre, so their offsets count from the middle of
    // the 245 by 265 cell.
    for (size_t i = 0; i < root.childCount(); ++i) {
      auto& r = ui::RectTransform::Of(*root.child(i));
      r.setAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
    }
    InventorySystem::OnDialogClick(tap, static_cast<MarryModeItem*>(row), &MarryModeItem::click);
  });
}

// The list's part of a panel: the selected kind's name and price, and the scrolled rows.
template <class Panel>
void listPart(engine::GameObject& root, Panel* panel, glm::vec2 size) {
  // Name and price sit 190 above the panel's lower edge, measured from its centre: a height of 760
  // gives y = -380 + 190 = -190, and 640 gives -130.
  panel->nameTxt = familyparts::Plain(root, "nameTxt", {300, 50}, {-150, -size.y / 2 + 190}, 28);
  panel->priceTxt = familyparts::Plain(root, "priceTxt", {300, 50}, {150, -size.y / 2 + 190}, 28);
  ui::ScrollRect* scroll = ui::Widgets::MakeScrollView(&root, "list", {size.x - 60, 290}, {size.x - 60, 290}, {0, 20});
  panel->content = scroll->content;
}

}  // namespace

// The kind's gold is the price of one piece, and the number of pieces follows from the id. With
// gold 10 and 5 pieces the text is "50金/5个".
std::string MarryHongBaoItem::throwPrice(const MarryModeItemData& kind) {
  const int32_t k = pieces(kind.id);
  return std::to_string(kind.gold * k) + "金/" + std::to_string(k) + "个";
}

// ---- the shared list ----

std::optional<MarryKinds> MarryWeddingList::giftList(int type) {
  // Blocks until the reply is there. A failed request and a reply without a usable list both give
  // nothing, so a caller can't tell them apart.
  auto reply = marry::post("/invoke/function/get_marriage_gift_list", {{"type", type}});
  if (!reply) return std::nullopt;
  return marry::readKinds(*reply);
}

// ShowItems comes first because the rows and the selection below are taken from the list it loads.
void MarryWeddingList::Start() {
  ShowItems();
  // The scroll view is found by climbing from the content over the viewport to its parent; if a
  // step is missing, the list still shows its first rows but doesn't follow scrolling.
  if (engine::GameObject* viewport = content.get() ? content->gameObject().parent() : nullptr)
    if (engine::GameObject* view = viewport->parent())
      if (auto* scroll = view->GetComponent<ui::ScrollRect>()) {
        scroll->horizontal = layout.direction == Direction::Horizontal;
        scroll->vertical = layout.direction == Direction::Vertical;
        // The listener holds a Ref instead of the bare pointer, so a scroll event after the list
        // is destroyed does nothing.
        engine::Ref<MarryWeddingList> self = this;
        scroll->onValueChanged.AddListener([self](glm::vec2 p) {
          if (MarryWeddingList* l = self.get()) l->OnValueChanged(p);
        });
      }
  // No scroll event has come yet, so the first window of rows is created by hand.
  OnValueChanged({});
  if (!currentList.empty()) setSelectItem(currentList.front());
}

void MarryWeddingList::ShowItems() {
  // The old rows must go before the list is replaced: OnValueChanged looks only at row indices and
  // would take a leftover row 0 for the new list's row 0.
  ClearCurrentItem();
  currentList = kinds();
  selectitemData.reset();
  if (!currentList.empty()) selectitemData = currentList.front();
  UpdateContentSize();
}

int MarryWeddingList::GetCurIndex() const { return layout.GetCurIndex(content.get() ? content->anchoredPosition() : glm::vec2(0)); }

void MarryWeddingList::UpdateContentSize() {
  if (ui::RectTransform* c = content.get()) c->setSizeDelta(layout.ContentSize(ItemTotalCount(), c->sizeDelta()));
}

// Ignores the passed position and works out the first index from the content itself, clamped to 0
// for a pull past the start. With 9 rows per window, a first index of 3 and 10 kinds, it checks 3
// to 9. Rows that leave the window are kept until ClearCurrentItem, so scrolling back creates
// nothing twice.
void MarryWeddingList::OnValueChanged(glm::vec2) {
  const int w = std::max(0, GetCurIndex());
  for (int i = w; i < w + layout.itemShowCount && i < ItemTotalCount(); ++i) {
    const bool shown = std::any_of(rows.begin(), rows.end(), [i](const auto& r) { return r.get() && r->Index() == i; });
    if (!shown) CreateOneItem(i);
  }
}

void MarryWeddingList::CreateOneItem(int index) {
  ui::RectTransform* c = content.get();
  if (!c || index < 0 || index >= ItemTotalCount()) return;
  engine::GameObject* go = ui::Prefabs::Instantiate(rowTemplate(), &c->gameObject());
  if (!go) return;
  // The new row takes over the content's layer, so it is drawn by the same camera as the rest of
  // the list.
  go->setLayer(c->gameObject().layer());
  auto* row = go->GetComponent<MarryModeItem>();
  if (!row) return;
  row->SetItem(currentList[static_cast<size_t>(index)]);
  row->owner = this;
  row->setIndex(index);
  rows.push_back(row);
}

void MarryWeddingList::ClearCurrentItem() {
  // A row may already have been destroyed elsewhere, hence the check on each Ref before it is
  // used.
  for (auto& row : rows)
    if (row.get()) engine::GameObject::Destroy(&row->gameObject());
  rows.clear();
}

// ---- the guests' gifts ----

void MarryGiftGrid::Awake() { ClaimSingleInstance(Instance, this); }
void MarryGiftGrid::OnDestroy() {
  // Cleared only when it still points here, so a panel that goes away late doesn't wipe another
  // one's claim.
  if (Instance.get() == this) Instance = nullptr;
}

void MarryGiftGrid::Start() {
  // The count has to be in the field before the base Start selects the first kind, because
  // setSelectItem computes the price from the typed count and skips it when there is none.
  InventorySystem::setFieldCount(num_inputField, 1);
  MarryWeddingList::Start();
}

void MarryGiftGrid::setSelectItem(const MarryModeItemData& kind) {
  selectitemData = kind;
  if (ui::Text* t = nameTxt.get()) t->setText(kind.name);
  if (auto n = amountOf(num_inputField)) setNeedPayNum(*n);
}

// Multiplies in 64 bits, since count and price can pass the 32-bit range together: 2,000,000
// pieces at 2,000 gold make 4,000,000,000.
void MarryGiftGrid::setNeedPayNum(int32_t amount) {
  if (!selectitemData) return;
  if (ui::Text* t = priceTxt.get()) t->setText(std::to_string(int64_t{amount} * selectitemData->gold) + "金 ");
}

// An empty or unreadable field counts as 0, so the first tap gives 1.
void MarryGiftGrid::AddNum() {
  const int32_t n = amountOf(num_inputField).value_or(0) + 1;
  InventorySystem::setFieldCount(num_inputField, n);
  setNeedPayNum(n);
}

// Doesn't step below 1: 3 becomes 2, 1 stays 1, and an empty field is filled with 1.
void MarryGiftGrid::RemindNum() {
  int32_t n = amountOf(num_inputField).value_or(1);
  if (n > 1) --n;
  InventorySystem::setFieldCount(num_inputField, n);
  setNeedPayNum(n);
}

// An empty field is left alone so the user can clear it and type afresh, while a typed 0 or
// negative number is replaced by 1. The field is then read a second time, so the price follows the
// corrected count.
void MarryGiftGrid::onValuaChange() {
  ui::InputField* field = num_inputField.get();
  if (!field) return;
  if (auto n = amountOf(num_inputField); !field->text().empty() && n && *n <= 0) InventorySystem::setFieldCount(num_inputField, 1);
  if (auto n = amountOf(num_inputField)) setNeedPayNum(*n);
}

void MarryGiftGrid::editBuynum() {
  // The pair "MarryGiftGrid" and "buynum" must match the KeyboardRouter registration in
  // RegisterWeddingPanels, which names the field that takes the typed text.
  if (LumivaleUtil* util = LumivaleUtil::Instance())
    util->openKeyboard(0, "MarryGiftGrid", "buynum", "int", num_inputField.get() ? num_inputField->text() : std::string());
}

// Sends nothing without a selected kind or a readable count.
void MarryGiftGrid::send() {
  const auto n = amountOf(num_inputField);
  if (!selectitemData || !n) return;
  marry::send("sh", Json{{"sp_id", selectitemData->id}, {"amount", *n}});
}

// Both downloads run as separate coroutines of this panel, so one picture failing doesn't hold up
// the other.
void MarryGiftGrid::showCoupleImg(int32_t groom, int32_t bride) {
  StartCoroutine(marry::showDownload(marry::avatarUrl(groom), groomImg));
  StartCoroutine(marry::showDownload(marry::avatarUrl(bride), bridemImg));
}

void MarryGiftGrid::close() { marry::close(gameObject()); }

// Undoes what the opener did: besides closing the popup it brings back the room buttons, resets
// the microphone display and lets the own avatar move again.
void MarryGiftGrid::panelClose() {
  marry::close(gameObject());
  ShowRoomViewButtons(true);
  MarrayHongbaoOpener::showMicOrNot(0);
  marry::release();
}

void MarryGiftGrid::RegisterPanel() {
  // The row template has a guard of its own and is registered before the panel's check, as
  // CreateOneItem needs it under the name from rowTemplate.
  registerRow<MarryModeItem>(kRow);
  if (ui::Prefabs::Has(kPanel)) return;
  ui::Prefabs::Register(kPanel, [](engine::GameObject& root) {
    const glm::vec2 size{1000, 760};
    InventorySystem::MakeDialogRoot(root, size);
    auto& rect = ui::RectTransform::Of(root);
    rect.setAnchors({0.5f, 0}, {0.5f, 0});
    rect.setAnchoredPosition({0, 400});
    auto* grid = root.AddComponent<MarryGiftGrid>();
    familyparts::Title(root, "送上祝福", 330);
    grid->groomImg = ui::Widgets::MakeImage(&root, "groomImg", {120, 120}, {-160, 230});
    grid->bridemImg = ui::Widgets::MakeImage(&root, "bridemImg", {120, 120}, {160, 230});
    listPart(root, grid, size);
    ui::InputField* field = ui::Widgets::MakeInputField(&root, "NumField", {}, {200, 60}, {0, -260});
    engine::Ref<MarryGiftGrid> ref = grid;
    // num_inputField is assigned only further down, so a change event fired while the panel is
    // being built finds it empty and onValuaChange returns.
    field->onValueChanged.AddListener([ref](const std::string&) {
      if (MarryGiftGrid* g = ref.get()) g->onValuaChange();
    });
    // The field doubles as a button: a tap on it asks the host for its keyboard.
    InventorySystem::OnDialogClick(familyparts::ButtonOn(field->gameObject()), grid, &MarryGiftGrid::editBuynum);
    PanelButton(root, "BtnAdd", "+", {160, -260}, grid, &MarryGiftGrid::AddNum, {80, 60});
    PanelButton(root, "BtnRemind", "-", {-160, -260}, grid, &MarryGiftGrid::RemindNum, {80, 60});
    grid->num_inputField = field;
    PanelButton(root, "BtnSend", "赠送", {300, -260}, grid, &MarryGiftGrid::send, {200, 80});
    PanelButton(root, "BtnClose", "关闭", {-300, -260}, grid, &MarryGiftGrid::panelClose, {200, 80});
  });
}

// ---- the couple's envelopes ----

void MarryHongbaoGrid::Awake() { ClaimSingleInstance(Instance, this); }
void MarryHongbaoGrid::OnDestroy() {
  if (Instance.get() == this) Instance = nullptr;
}

void MarryHongbaoGrid::setSelectItem(const MarryModeItemData& kind) {
  selectitemData = kind;
  if (ui::Text* t = nameTxt.get()) t->setText(kind.name);
  if (ui::Text* t = priceTxt.get()) t->setText(MarryHongBaoItem::throwPrice(kind));
}

// Only asks the question. The confirmed answer arrives through the sendHongbao slot set in
// RegisterWeddingPanels, which calls sendHongbao on the open panel.
void MarryHongbaoGrid::send() {
  if (!selectitemData) return;
  if (ResultTips* dialog = TipsOpener::confirmDialog()) dialog->init(kQuestion, EModelMessage::MARRY_HONGBAO, std::any());
}

void MarryHongbaoGrid::sendHongbao() {
  // Checked again because the answer comes later than the question, and the selection is read now,
  // not when the dialog opened.
  if (!selectitemData) return;
  marry::send("si", Json{{"sp_id", selectitemData->id}, {"amount", 1}});
}

// During the wedding the panel is only folded away: marryPanel is hidden, hideButton takes its
// place, and the popup with its selection lives on. Otherwise the popup is closed and the room
// buttons return.
void MarryHongbaoGrid::close() {
  if (isInMarry) {
    if (engine::GameObject* p = marryPanel.get()) p->SetActive(false);
    if (engine::GameObject* b = hideButton.get()) b->SetActive(true);
    return;
  }
  marry::close(gameObject());
  ShowRoomViewButtons(true);
  MarrayHongbaoOpener::showMicOrNot(0);
}

void MarryHongbaoGrid::showPanel() {
  if (engine::GameObject* p = marryPanel.get()) p->SetActive(true);
  if (engine::GameObject* b = hideButton.get()) b->SetActive(false);
}

void MarryHongbaoGrid::RegisterPanel() {
  registerRow<MarryHongBaoItem>(kRow);
  if (ui::Prefabs::Has(kPanel)) return;
  ui::Prefabs::Register(kPanel, [](engine::GameObject& root) {
    ui::RectTransform::Of(root).Stretch();
    auto* grid = root.AddComponent<MarryHongbaoGrid>();
    const glm::vec2 size{1000, 640};
    // The visible panel is a child of the stretched root, so close can hide it while the root and
    // hideButton stay active.
    engine::GameObject* panel = ui::Widgets::Object(&root, "marryPanel", size);
    auto& rect = ui::RectTransform::Of(*panel);
    rect.setAnchors({0.5f, 0}, {0.5f, 0});
    rect.setAnchoredPosition({0, 360});
    ui::Widgets::MakeImage(panel, "Background", size)->setColor({1, 1, 1, 0.95f});
    familyparts::Title(*panel, "撒红包", 270);
    listPart(*panel, grid, size);
    grid->marryPanel = panel;
    PanelButton(*panel, "BtnSend", "投放", {200, -250}, grid, &MarryHongbaoGrid::send, {220, 80});
    PanelButton(*panel, "BtnClose", "收起", {-200, -250}, grid, &MarryHongbaoGrid::close, {220, 80});
    ui::Button* show = PanelButton(root, "hideButton", "红包", {0, 0}, grid, &MarryHongbaoGrid::showPanel, {160, 90});
    PlaceOnBottomBar(show->gameObject(), {-440, 200});
    // Starts hidden because the panel starts open; close and showPanel keep just one of the two
    // visible.
    show->gameObject().SetActive(false);
    grid->hideButton = &show->gameObject();
  });
}

// ---- openers ----

void MarrayGiftOpener::openGiftGrid() {
  // An open panel is reused instead of opening a second one.
  if (!MarryGiftGrid::Instance.get()) marry::openPopup(gameObject(), MarryGiftGrid::kPanel, &MarryGiftGrid::RegisterPanel, false, false);
  ShowRoomViewButtons(false);
  // Instance is read again, since it is the new panel's Awake that claims it; if no panel came up,
  // the pictures are skipped.
  if (MarryGiftGrid* grid = MarryGiftGrid::Instance.get()) grid->showCoupleImg(groom, bride);
}

void MarrayHongbaoOpener::open() {
  if (!MarryHongbaoGrid::Instance.get())
    marry::openPopup(gameObject(), MarryHongbaoGrid::kPanel, &MarryHongbaoGrid::RegisterPanel, false, true);
  ShowRoomViewButtons(false);
}

// Static so the panels can call it without knowing the opener. It does nothing when no opener
// exists or its object has no UIShowController.
void MarrayHongbaoOpener::showMicOrNot(int32_t mode) {
  if (MarrayHongbaoOpener* opener = Instance.get())
    if (auto* ui = opener->gameObject().GetComponent<UIShowController>()) ui->showMicOrNot(mode);
}

void RegisterWeddingPanels() {
  engine::ComponentRegistry::Register<MarrayGiftOpener>("MarrayGiftOpener");
  engine::ComponentRegistry::Register<MarrayHongbaoOpener>("MarrayHongbaoOpener");
  MarryGiftGrid::RegisterPanel();
  MarryHongbaoGrid::RegisterPanel();
  KeyboardRouter::Register("MarryGiftGrid", "buynum", &MarryGiftGrid::num_inputField);
  // The panel is looked up when the answer arrives, not captured here, so confirming after it has
  // closed sends nothing.
  ConfirmEventSlots::slots().sendHongbao = [](const std::any&) {
    if (MarryHongbaoGrid* grid = MarryHongbaoGrid::Instance.get()) grid->sendHongbao();
  };
}

}  // namespace lumivale
