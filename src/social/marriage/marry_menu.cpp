/*
 * Drives the marriage popups from the menu through proposing, answering and divorcing. The
 * RegisterPanel functions build the popups in code and bind their buttons, and the openers lend
 * the object a popup opens from. A proposal goes from the form's fields and active toggle to
 * marry::propose, and its kind stays in lastKinds, where the dialog that repeats a proposal picks
 * it up. Received proposals show one at a time from a queue, answered by a button, a timer or the
 * acceptance of another. A menu entry that opens a popup built here leaves marry::release to that
 * popup, which calls it on closing.
 */
#include "social/marriage/marry_menu.h"

#include <algorithm>
#include <cmath>

#include "core/host/host_message.h"
#include "core/host/keyboard_router.h"
#include "core/host/lumivale_util.h"
#include "core/log/log4u.h"
#include "core/state/user.h"
#include "engine/application.h"
#include "engine/component_registry.h"
#include "engine/time.h"
#include "farm/land/farm_manager.h"
#include "inventory/items/count_dialog.h"
#include "scene/players/singleton_common.h"
#include "social/family/family_panel_parts.h"
#include "social/marriage/marry_board.h"
#include "trade/shops/shop_openers.h"
#include "ui/prefabs.h"
#include "ui/rect_transform.h"
#include "ui/widgets.h"

namespace lumivale {

namespace {

using familyparts::PanelButton;

// With no user loaded this is false, so GetMarry then goes on to the proposal form and Breaking
// ends in its toast.
bool married() { return User::instance && User::instance->consort_id > 0; }

// A decimal 32-bit integer, nothing else.
std::optional<int32_t> parseId(const std::string& text) {
  if (text.empty()) return std::nullopt;
  // Digits start after a minus sign; a minus with nothing behind it is no number.
  size_t at = text[0] == '-' ? 1 : 0;
  if (at >= text.size()) return std::nullopt;
  int64_t value = 0;
  for (; at < text.size(); ++at) {
    if (text[at] < '0' || text[at] > '9') return std::nullopt;
    value = value * 10 + (text[at] - '0');
    // Checked after each digit, so value cannot overflow its 64 bits however long the text is.
    // 2147483648 itself passes here because it is valid behind a minus; without one the range
    // check below refuses it.
    if (value > int64_t{2147483648}) return std::nullopt;
  }
  if (text[0] == '-') value = -value;
  if (value > INT32_MAX || value < INT32_MIN) return std::nullopt;
  return static_cast<int32_t>(value);
}

// A field that is gone reads as empty text, which btnOk treats like a missing ID.
std::string fieldText(const engine::Ref<ui::InputField>& field) { return field.get() ? field->text() : std::string(); }

// A question popup's body: its title and text.
void questionBody(engine::GameObject& root, glm::vec2 size, const std::string& title, const std::string& text) {
  InventorySystem::MakeDialogRoot(root, size);
  familyparts::Title(root, title, size.y / 2 - 60);
  ui::Text* label = familyparts::Plain(root, "label_text", {size.x - 100, 120}, {0, 20}, 30);
  label->setText(text);
}

// A kind row: picture, name and price, with a toggle over it when `toggles` is given.
template <class Row>
Row* makeKindRow(engine::GameObject& parent, const std::string& name, glm::vec2 size, glm::vec2 at, ui::ToggleGroup* toggles) {
  engine::GameObject* go = ui::Widgets::Object(&parent, name, size, at);
  auto* row = go->AddComponent<Row>();
  if (toggles) {
    ui::Toggle* toggle = ui::Widgets::MakeToggle(go, "toggle", nullptr, size);
    row->marryModeItem = toggle;
  }
  // For a {700, 130} row the picture is 110 square with its centre at x = -350 + 65 = -285, and
  // the two labels, each 350 wide, sit at x = 65.
  row->modeImg = ui::Widgets::MakeImage(go, "modeImg", {size.y - 20, size.y - 20}, {-size.x / 2 + size.y / 2, 0});
  // The picture takes no raycasts, so a tap on it is left to the toggle, which has the row's full
  // size.
  row->modeImg->raycastTarget = false;
  row->nameTxt = familyparts::Plain(*go, "nameTxt", {size.x / 2, 40}, {size.y / 2, 15}, 26);
  row->priceTxt = familyparts::Plain(*go, "priceTxt", {size.x / 2, 40}, {size.y / 2, -25}, 24);
  return row;
}

}  // namespace

// ---- kind rows ----

std::string MarryModeItem::priceText(const MarryModeItemData& data) const { return std::to_string(data.gold) + "金"; }

// Leaves the toggle's on state alone; ShowItems runs Clear on the rows first, which switches it
// off.
void MarryModeItem::SetItem(const MarryModeItemData& data) {
  itemData = data;
  id = data.id;
  if (ui::Text* t = nameTxt.get()) t->setText(data.name);
  if (ui::Text* t = priceTxt.get()) t->setText(priceText(data));
  loadSprite(id);
  // The group is looked up on the row's parent, so the row must already have its parent when it is
  // filled. Without a group there the toggle stays as it was.
  if (ui::Toggle* toggle = marryModeItem.get())
    if (engine::GameObject* parent = gameObject().parent())
      if (auto* group = parent->GetComponent<ui::ToggleGroup>()) toggle->setGroup(group);
}

// Switches the toggle off as well as emptying the texts; otherwise a choice made on one page would
// carry over to the kind that the same row shows on the next.
void MarryModeItem::Clear() {
  if (ui::Text* t = nameTxt.get()) t->setText({});
  if (ui::Text* t = priceTxt.get()) t->setText({});
  marry::showAlpha(modeImg);
  id.clear();
  itemData = {};
  if (ui::Toggle* toggle = marryModeItem.get()) toggle->setIsOn(false);
}

void MarryModeItem::loadSprite(const std::string& kind) { StartCoroutine(marry::showDownload(marry::kindPictureUrl(kind), modeImg)); }

// Hands the row's whole data to the list that owns it. Rows of the proposal form get no owner, and
// there the toggle marks the choice instead.
void MarryModeItem::click() {
  if (MarryKindList* list = owner.get()) list->setSelectItem(itemData);
}

// The index is kept even without an owner, but the row moves only with one, since the layout
// belongs to the list.
void MarryModeItem::setIndex(int i) {
  index_ = i;
  if (MarryKindList* list = owner.get()) ui::RectTransform::Of(gameObject()).setAnchoredPosition(list->GetPositionByIndex(i));
}

// ---- menu ----

void MarriageGrid::GetMarry() {
  // The form opens from the opener's object rather than the menu's, as the menu closes at the end
  // of both branches. The toast branch calls release itself because no popup follows that would do
  // it.
  if (!married()) {
    if (MarryPanelOpener* opener = MarryPanelOpener::Instance.get())
      marry::openPopup(opener->gameObject(), ToMarryTips::kPanel, &ToMarryTips::RegisterPanel);
  } else {
    marry::toast("咋地了，还想找小三啊？");
    marry::release();
  }
  marry::close(gameObject());
}

// The reverse of GetMarry: being unmarried ends in the toast. MarryBreakingTips::breaking does not
// look for a spouse itself, so this test is what keeps the question from an unmarried user.
void MarriageGrid::Breaking() {
  if (!married()) {
    marry::toast("你一个单身狗还要闹哪样？");
    marry::release();
  } else if (MarryPanelOpener* opener = MarryPanelOpener::Instance.get()) {
    marry::openPopup(opener->gameObject(), MarryBreakingTips::kPanel, &MarryBreakingTips::RegisterPanel);
  }
  marry::close(gameObject());
}

void MarriageGrid::HowMarry() {
  if (HowMarrayOpener* opener = HowMarrayOpener::Instance.get())
    marry::openPopup(opener->gameObject(), HowMarryGrid::kPanel, &HowMarryGrid::RegisterPanel);
  marry::close(gameObject());
}

void MarriageGrid::board() {
  if (MarryListOpener* opener = MarryListOpener::Instance.get()) opener->openBoard();
  marry::close(gameObject());
}

void MarriageGrid::close() {
  marry::close(gameObject());
  marry::release();
}

void MarriageGrid::RegisterPanel() {
  // openPopup is handed this function along with the panel's name, and RegisterMarriageMenu calls
  // it too; a repeated call ends here and keeps the first builder.
  if (ui::Prefabs::Has(kPanel)) return;
  ui::Prefabs::Register(kPanel, [](engine::GameObject& root) {
    InventorySystem::MakeDialogRoot(root, {640, 860});
    auto* menu = root.AddComponent<MarriageGrid>();
    familyparts::Title(root, "月老", 370);
    PanelButton(root, "BtnMarry", "求婚", {0, 120}, menu, &MarriageGrid::GetMarry, {360, 90});
    PanelButton(root, "BtnBreaking", "离婚", {0, 0}, menu, &MarriageGrid::Breaking, {360, 90});
    PanelButton(root, "BtnHowMarry", "如何结婚", {0, -120}, menu, &MarriageGrid::HowMarry, {360, 90});
    PanelButton(root, "BtnBoard", "征婚榜", {0, -240}, menu, &MarriageGrid::board, {360, 90});
    PanelButton(root, "BtnClose", "关闭", {0, -360}, menu, &MarriageGrid::close, {220, 70});
  });
}

void MarryPanelOpener::openGrid() {
  // An open menu is left as it is, so calling this twice does not stack two of them.
  if (!MarriageGrid::Instance.get()) marry::openPopup(gameObject(), MarriageGrid::kPanel, &MarriageGrid::RegisterPanel);
}

// ---- how to marry ----

void HowMarryGrid::BuyRing() {
  if (PropShopOpener* shop = PropShopOpener::Instance.get()) shop->openPanel();
  close();
}

void HowMarryGrid::findMatch() {
  marry::toast("媒婆现在还没上班呢！");
  close();
}

void HowMarryGrid::close() {
  marry::release();
  marry::close(gameObject());
}

void HowMarryGrid::RegisterPanel() {
  if (ui::Prefabs::Has(kPanel)) return;
  ui::Prefabs::Register(kPanel, [](engine::GameObject& root) {
    questionBody(root, {760, 620}, "如何结婚",
                 "1. 购买一枚戒指\n2. 在征婚榜上找到心仪的TA，或输入TA的ID求婚\n3. TA同意后，在场景中举行婚礼");
    auto* panel = root.AddComponent<HowMarryGrid>();
    PanelButton(root, "BtnBuyRing", "购买戒指", {-200, -200}, panel, &HowMarryGrid::BuyRing, {200, 80});
    PanelButton(root, "BtnFindMatch", "找媒婆", {0, -200}, panel, &HowMarryGrid::findMatch, {200, 80});
    PanelButton(root, "BtnClose", "关闭", {200, -200}, panel, &HowMarryGrid::close, {200, 80});
  });
}

// ---- the proposal form ----

std::map<int32_t, std::string>& ToMarryTips::lastKinds() {
  // Static, so the map outlives the form: MarryNoProceGrid::go_on reads it after the form has
  // closed. RegisterMarriageMenu empties it.
  static std::map<int32_t, std::string> kinds;
  return kinds;
}

void ToMarryTips::Start() {
  // A failed request leaves the list empty. The form then shows cleared rows, counts one page, and
  // a proposal made from it carries an empty kind.
  if (auto kinds = getCurrentModeList()) marryModeDataList = std::move(*kinds);
  ShowItems(page);
  // The page view counts the pages once the kinds are in.
  if (ToMarryPageView* view = ToMarryPageView::Instance.get()) view->Init();
}

std::optional<MarryKinds> ToMarryTips::getCurrentModeList() {
  auto reply = marry::post("/invoke/function/get_marriage_types", {});
  if (!reply) return std::nullopt;
  return marry::readKinds(*reply);
}

int ToMarryTips::GetPageSum() const {
  const int n = static_cast<int>(marryModeDataList.size());
  if (n == 0) return 1;
  // Rounds up: 7 kinds at 3 a page give 7 / 3 = 2, plus 1 for the remainder, so 3 pages. With the
  // case above, the result is at least 1.
  return n / maxShowSum + (n % maxShowSum ? 1 : 0);
}

void ToMarryTips::ClearPanle() {
  for (auto& row : modeList)
    if (MarryModeItem* r = row.get()) r->Clear();
}

void ToMarryTips::ShowItems(int p) {
  page = p;
  ClearPanle();
  // Pages count from 1, so page 2 starts at index (2 - 1) * 3 = 3. The max keeps a page of 0 or
  // less from wrapping into a huge size_t.
  const size_t first = static_cast<size_t>(std::max(0, (p - 1) * maxShowSum));
  // Stops at the end of the data, and the rows left over stay cleared: with 7 kinds, page 3 fills
  // the first row only.
  for (size_t i = 0; i < modeList.size() && first + i < marryModeDataList.size() && i < maxShowSum; ++i)
    if (MarryModeItem* r = modeList[i].get()) r->SetItem(marryModeDataList[first + i]);
}

void ToMarryTips::btnOk() {
  const std::string idText = fieldText(id_input);
  if (idText.empty()) return marry::toast("求婚对象ID不能为空!");
  const auto id = parseId(idText);
  if (!id) return;
  std::string kind;
  // The toggle is a child of its row's object, so the row is found one step up. If several toggles
  // were active the last would win; with none on, kind stays empty and is sent that way.
  if (ui::ToggleGroup* group = tgg.get())
    for (ui::Toggle* toggle : group->ActiveToggles())
      if (engine::GameObject* rowObject = toggle->gameObject().parent())
        if (auto* row = rowObject->GetComponent<MarryModeItem>()) kind = row->getId();
  Json body = Json::object();
  body["user_id"] = *id;
  body["message"] = fieldText(word_input);
  body["marriage_type"] = kind;
  marry::propose("se", std::move(body));
  // Kept per user, so that a later "sr" dialog for the same ID can repeat the kind. Another
  // proposal to that user overwrites it.
  lastKinds()[*id] = kind;
  marry::release();
  marry::close(gameObject());
}

void ToMarryTips::btnClose() {
  marry::release();
  marry::close(gameObject());
}

void ToMarryTips::editUserId() {
  // "ToMarryTips" and "id" are the pair under which RegisterMarriageMenu ties id_input to the
  // KeyboardRouter, so they must change together. The same holds for "words" below.
  if (LumivaleUtil* util = LumivaleUtil::Instance()) util->openKeyboard(30, "ToMarryTips", "id", "int", fieldText(id_input));
}

void ToMarryTips::editSayWord() {
  if (LumivaleUtil* util = LumivaleUtil::Instance())
    util->openKeyboard(0, "ToMarryTips", "words", "string", fieldText(word_input));
}

void ToMarryTips::RegisterPanel() {
  if (ui::Prefabs::Has(kPanel)) return;
  ui::Prefabs::Register(kPanel, [](engine::GameObject& root) {
    InventorySystem::MakeDialogRoot(root, {860, 900});
    auto* form = root.AddComponent<ToMarryTips>();
    familyparts::Title(root, "求婚", 390);
    familyparts::Caption(root, "IdCaption", "对方ID", {-300, 300}, {160, 50});
    form->id_input = familyparts::TypedField(root, "id_input", "请输入求婚对象的ID", {520, 70}, {70, 300}, form,
                                             &ToMarryTips::editUserId, true);
    familyparts::Caption(root, "WordCaption", "求婚宣言", {-300, 200}, {160, 50});
    form->word_input = familyparts::TypedField(root, "word_input", "说点什么吧", {520, 70}, {70, 200}, form,
                                               &ToMarryTips::editSayWord);
    familyparts::Caption(root, "KindCaption", "婚礼类型", {-300, 110}, {160, 50});
    // Room to drag in: a drag turns the page, the rows stay where they are.
    ui::ScrollRect* scroll = ui::Widgets::MakeScrollView(&root, "modeScroll", {720, 420}, {720, 840}, {0, -130});
    scroll->horizontal = false;
    engine::GameObject& content = scroll->content->gameObject();
    // Sits on the content object because that is the rows' parent, where SetItem looks for the
    // group. Switching off is allowed so that Clear can leave no toggle on.
    form->tgg = content.AddComponent<ui::ToggleGroup>();
    form->tgg->allowSwitchOff = true;
    for (int i = 0; i < maxShowSum; ++i) {
      // Rows 130 high at a pitch of 140 land at y = -70, -210 and -350, so three of them fill the
      // 420 high view.
      auto* row = makeKindRow<MarryModeItem>(content, "mode" + std::to_string(i), {700, 130}, {0, -70.0f - 140.0f * i},
                                             form->tgg.get());
      // The order here is the order on screen, top row first, and ShowItems fills the rows in it.
      form->modeList.push_back(row);
    }
    // Must share the object of the scroll rect, since Init looks for the ScrollRect on the view's
    // own object.
    auto* view = scroll->gameObject().AddComponent<ToMarryPageView>();
    view->sensitivity = 1;
    PanelButton(root, "BtnOk", "求婚", {-160, -390}, form, &ToMarryTips::btnOk, {240, 80});
    PanelButton(root, "BtnClose", "取消", {160, -390}, form, &ToMarryTips::btnClose, {240, 80});
  });
}

// ---- page views ----

void MarryPageView::Init() {
  smooting = 4;
  rect = gameObject().GetComponent<ui::ScrollRect>();
  // Init can run again through setUpdateInfo; without this the old anchors would stay in front of
  // the new ones.
  posList.clear();
  if (ui::ScrollRect* r = rect.get()) r->setVerticalNormalizedPosition(0);
  pageCount = std::max(1, countPages());
  // Spreads the anchors evenly from 0 to 1: 3 pages give 0, 0.5 and 1. A single page divides by 1
  // instead of 0 and gets the one anchor 0.
  for (int i = 0; i < pageCount; ++i) posList.push_back(static_cast<float>(i) / static_cast<float>(pageCount == 1 ? 1 : pageCount - 1));
}

void MarryPageView::OnBeginDrag(ui::PointerEventData&) {
  // Holds Update back while the drag lasts, so an ease still under way does not pull against it.
  // The position stored next is what OnEndDrag measures the drag from.
  isDrag = true;
  if (ui::ScrollRect* r = rect.get()) startDragVertical = r->verticalNormalizedPosition();
}

void MarryPageView::OnEndDrag(ui::PointerEventData&) {
  ui::ScrollRect* r = rect.get();
  const float current = r ? r->verticalNormalizedPosition() : 0;
  // Extends the drag by its own length times sensitivity: from 0.5 to 0.6 at sensitivity 1 gives
  // 0.7. The lower cap applies only where limitBelow() is true, which ToMarryPageView turns off.
  float p = std::min(1.0f, current + (current - startDragVertical) * sensitivity);
  if (limitBelow()) p = std::max(0.0f, p);
  // The anchor search needs a value within the anchors' range, so it uses p cut at 0 while
  // turnPage gets p itself. Among 0, 0.5 and 1, a value of 0.7 picks 0.5; on a tie the lower index
  // stays.
  const float from = std::max(p, 0.0f);
  if (!posList.empty()) {
    size_t nearest = 0;
    for (size_t i = 1; i < posList.size(); ++i)
      if (std::fabs(posList[i] - from) < std::fabs(posList[nearest] - from)) nearest = i;
    targetVertical = posList[nearest];
  }
  turnPage(p);
  isDrag = false;
  // Restarts the easing clock. Update moves the view only while isDrag and stopMove are both
  // false.
  startTime = 0;
  stopMove = false;
}

void MarryPageView::Update() {
  ui::ScrollRect* r = rect.get();
  if (isDrag || stopMove || !r) return;
  startTime += static_cast<float>(engine::Time::deltaTime());
  // At smooting 4, t reaches 1 after 0.25 s. Each frame steps from the present position, not from
  // where the drag ended, and the step at t = 1 lands on the target.
  const float t = std::min(1.0f, startTime * smooting);
  const float now = r->verticalNormalizedPosition();
  r->setVerticalNormalizedPosition(now + (targetVertical - now) * t);
  if (t >= 1) stopMove = true;
}

void MarryPageView::pageTo(int page) {
  // Pages count from 1. posList is empty until Init has run, so an earlier call is ignored.
  if (page < 1 || page > static_cast<int>(posList.size())) return;
  if (ui::ScrollRect* r = rect.get()) r->setVerticalNormalizedPosition(posList[static_cast<size_t>(page - 1)]);
}

void ToMarryPageView::Awake() { ClaimSingleInstance(Instance, this); }
void ToMarryPageView::OnDestroy() {
  // Another view may hold Instance by now; clearing it only when it is this one leaves that view
  // reachable.
  if (Instance.get() == this) Instance = nullptr;
}

int ToMarryPageView::countPages() const {
  ToMarryTips* form = ToMarryTips::Instance.get();
  return form ? form->GetPageSum() : 1;
}

void ToMarryPageView::turnPage(float p) {
  ToMarryTips* form = ToMarryTips::Instance.get();
  if (!form) return;
  // The sign of p picks the direction: above 0 goes one page back, 0 or less one page on. Page 1
  // and pageCount are the stops, so Init must have counted the pages after the kinds came in.
  if (p > 0 && form->CurrntPage() > 1) form->ShowItems(form->CurrntPage() - 1);
  else if (p <= 0 && form->CurrntPage() < pageCount) form->ShowItems(form->CurrntPage() + 1);
}

// ---- a proposal received ----

void BeMarryTips::init(int32_t userId, const std::string& nickname, const std::string& message, const std::string& marriageType) {
  Proposal p{userId, nickname, message, marriageType};
  // Showing it at once would overwrite the ID and kind that the answer to the present proposal
  // needs.
  if (showing_) {
    queue_.push_back(std::move(p));
    return;
  }
  show(p);
}

void BeMarryTips::show(const Proposal& p) {
  showing_ = true;
  user_id = p.userId;
  marriage_type = p.kind;
  if (ui::Text* t = label_title.get()) t->setText(p.nickname);
  // The fallback sentence has its own field because the label's text is replaced at each showing.
  if (ui::Text* t = label_word.get()) t->setText(p.message.empty() ? templateWord_ : p.message);
  if (!p.kind.empty()) StartCoroutine(marry::showDownload(marry::kindPictureUrl(p.kind), typeImg));
  else marry::showAlpha(typeImg);
  StartCoroutine(TimerDestroy(++shown_, destroryTime));
}

engine::Task BeMarryTips::TimerDestroy(uint64_t shown, int seconds) {
  co_await engine::seconds(seconds);
  // An early answer does not cancel the timer. If the first proposal is answered after 5 s and a
  // second shows, the first timer still wakes at 20 s, but with shown = 1 against shown_ = 2, and
  // so does not refuse the second.
  if (shown == shown_ && showing_) btnClose();
}

void BeMarryTips::sendAnswer(int32_t answer) {
  // Reads the fields of the proposal on show, so it has to run before next(), which may replace
  // them.
  marry::send("sc", Json{{"user_id", user_id}, {"answer", answer}, {"marriage_type", marriage_type}});
}

void BeMarryTips::next() {
  showing_ = false;
  if (queue_.empty()) {
    marry::release();
    marry::close(gameObject());
    return;
  }
  // Moved out before the pop, because show takes a reference and the queue's own element is gone
  // after pop_front.
  Proposal p = std::move(queue_.front());
  queue_.pop_front();
  show(p);
}

void BeMarryTips::btnAgreed() {
  sendAnswer(1);
  // The user marries this one: those waiting are refused.
  while (!queue_.empty()) {
    // Built from the queue's front, since sendAnswer would name the proposal just accepted.
    marry::send("sc", Json{{"user_id", queue_.front().userId}, {"answer", 0}, {"marriage_type", queue_.front().kind}});
    queue_.pop_front();
  }
  // Lets the timer still pending pass by; otherwise it could send a refusal after the acceptance.
  showing_ = false;
  if (SingletonCommon* registry = SingletonCommon::GetInstance()) registry->closeAllPopup();
  if (FarmManager* farm = FarmManager::Instance.get()) farm->quiteFarmScence();
  marry::release();
  marry::close(gameObject());
}

void BeMarryTips::btnReject() {
  sendAnswer(0);
  next();
}

// Also what the timer calls, so closing the popup and letting the time run out both count as a
// refusal.
void BeMarryTips::btnClose() {
  sendAnswer(0);
  next();
}

void BeMarryTips::viewUserInfo() {
  if (engine::Application::isAndroid()) HostMessage::showOtherInfo(user_id);
}

void BeMarryTips::RegisterPanel() {
  if (ui::Prefabs::Has(kPanel)) return;
  ui::Prefabs::Register(kPanel, [](engine::GameObject& root) {
    InventorySystem::MakeDialogRoot(root, {760, 640});
    auto* tips = root.AddComponent<BeMarryTips>();
    familyparts::Title(root, "有人向你求婚", 260);
    tips->label_title = familyparts::Plain(root, "label_title", {600, 50}, {60, 170}, 32);
    tips->templateWord_ = "我愿意一生一世陪伴你，嫁给我吧！";
    tips->label_word = familyparts::Plain(root, "label_word", {600, 120}, {60, 70}, 28);
    tips->label_word->setText(tips->templateWord_);
    tips->typeImg = ui::Widgets::MakeImage(&root, "typeImg", {120, 120}, {-280, 110});
    PanelButton(root, "BtnView", "查看资料", {0, -60}, tips, &BeMarryTips::viewUserInfo, {220, 70});
    PanelButton(root, "BtnAgree", "同意", {-200, -220}, tips, &BeMarryTips::btnAgreed, {200, 80});
    PanelButton(root, "BtnReject", "拒绝", {0, -220}, tips, &BeMarryTips::btnReject, {200, 80});
    PanelButton(root, "BtnClose", "关闭", {200, -220}, tips, &BeMarryTips::btnClose, {200, 80});
  });
}

void BeMarrayTipOpener::receive(int32_t userId, const std::string& nickname, const std::string& message, const std::string& kind) {
  BeMarrayTipOpener* opener = Instance.get();
  // An open popup is used again, so that init can queue the proposal behind the one on show. The
  // instance is read afresh on the next line to reach a popup that was only just opened.
  if (!BeMarryTips::Instance.get() && opener) marry::openPopup(opener->gameObject(), BeMarryTips::kPanel, &BeMarryTips::RegisterPanel);
  if (BeMarryTips* tips = BeMarryTips::Instance.get()) tips->init(userId, nickname, message, kind);
}

// ---- "sr" ----

void MarryNoProceGrid::init(int32_t userId, const std::string& message) {
  // Holds one proposal and no queue: another "sr" while the dialog is open replaces the first.
  userid = userId;
  msg = message;
}

void MarryNoProceGrid::go_on() {
  Json body = Json::object();
  body["user_id"] = userid;
  body["message"] = msg;
  auto& kinds = ToMarryTips::lastKinds();
  // Using find instead of [] keeps an unknown user from gaining an empty entry. Without an entry,
  // marriage_type is left out of the body altogether.
  if (auto it = kinds.find(userid); it != kinds.end()) body["marriage_type"] = it->second;
  marry::propose("se", std::move(body));
  marry::release();
  marry::close(gameObject());
}

void MarryNoProceGrid::waitformoment() { close(); }

void MarryNoProceGrid::close() {
  marry::close(gameObject());
  marry::release();
}

void MarryNoProceGrid::RegisterPanel() {
  if (ui::Prefabs::Has(kPanel)) return;
  ui::Prefabs::Register(kPanel, [](engine::GameObject& root) {
    questionBody(root, {760, 460}, "提示", "对方现在不方便回应你的求婚，要继续求婚吗？");
    auto* grid = root.AddComponent<MarryNoProceGrid>();
    PanelButton(root, "BtnGoOn", "继续求婚", {-200, -140}, grid, &MarryNoProceGrid::go_on, {200, 80});
    PanelButton(root, "BtnWait", "等一会", {0, -140}, grid, &MarryNoProceGrid::waitformoment, {200, 80});
    PanelButton(root, "BtnClose", "关闭", {200, -140}, grid, &MarryNoProceGrid::close, {200, 80});
  });
}

void MarrayIsWeddingOpener::receive(int32_t userId, const std::string& message) {
  MarrayIsWeddingOpener* opener = Instance.get();
  if (!MarryNoProceGrid::Instance.get() && opener)
    marry::openPopup(opener->gameObject(), MarryNoProceGrid::kPanel, &MarryNoProceGrid::RegisterPanel);
  if (MarryNoProceGrid* grid = MarryNoProceGrid::Instance.get()) grid->init(userId, message);
}

// ---- divorce ----

void MarryBreakingTips::breaking() {
  marry::send("sl", Json::object());
  marry::release();
  marry::close(gameObject());
}

void MarryBreakingTips::close() {
  marry::release();
  marry::close(gameObject());
}

void MarryBreakingTips::RegisterPanel() {
  if (ui::Prefabs::Has(kPanel)) return;
  ui::Prefabs::Register(kPanel, [](engine::GameObject& root) {
    questionBody(root, {760, 420}, "离婚", "确定要与你的另一半离婚吗？");
    auto* tips = root.AddComponent<MarryBreakingTips>();
    PanelButton(root, "BtnOk", "确定", {-140, -130}, tips, &MarryBreakingTips::breaking, {220, 80});
    PanelButton(root, "BtnCancel", "取消", {140, -130}, tips, &MarryBreakingTips::close, {220, 80});
  });
}

void RegisterMarriageMenu() {
  // Drops kinds remembered from before this registration, so go_on cannot repeat one of them.
  ToMarryTips::lastKinds().clear();
  engine::ComponentRegistry::Register<MarryPanelOpener>("MarryPanelOpener");
  engine::ComponentRegistry::Register<HowMarrayOpener>("HowMarrayOpener");
  engine::ComponentRegistry::Register<BeMarrayTipOpener>("BeMarrayTipOpener");
  engine::ComponentRegistry::Register<MarrayIsWeddingOpener>("MarrayIsWeddingOpener");
  MarriageGrid::RegisterPanel();
  HowMarryGrid::RegisterPanel();
  ToMarryTips::RegisterPanel();
  BeMarryTips::RegisterPanel();
  MarryNoProceGrid::RegisterPanel();
  MarryBreakingTips::RegisterPanel();
  // Bound through member pointers, not a form instance, so this can be set up before a form is
  // open.
  KeyboardRouter::Register("ToMarryTips", "id", &ToMarryTips::id_input);
  KeyboardRouter::Register("ToMarryTips", "words", &ToMarryTips::word_input);
}

}  // namespace lumivale
