/*
 * Lets the user build a dance from a palette of actions, watch it on a preview avatar, and then
 * perform or save it. DiyActionOpener::toDiyScene opens the panel and requests the action list;
 * onList turns the reply into shared records, which the cells draw and add puts into the sequence.
 * The manager owns both lists and their current pages, while the opener owns the avatar, its
 * generator and the preview queue. They find each other through their Instance references, which
 * may be empty. The loadplayer flag gates the making of the avatar: toDiyScene sets it and quit
 * clears it before the avatar is destroyed.
 */
#include "scene/panels/diy_dance.h"

#include "core/dialogs/popup.h"
#include "core/dialogs/popup_opener.h"
#include "core/dialogs/result_tips.h"
#include "core/dialogs/rich_text.h"
#include "core/dialogs/single_instance.h"
#include "core/log/log4u.h"
#include "core/state/base_data.h"
#include "core/state/user.h"
#include "core/web/http_helper.h"
#include "core/web/http_tool.h"
#include "core/widgets/ui_show_controller.h"
#include "engine/animation.h"
#include "engine/collider.h"
#include "engine/nav_mesh_agent.h"
#include "engine/skinned_mesh_renderer.h"
#include "platform/json_body.h"
#include "scene/panels/action_panel_layout.h"
#include "scene/avatars/character_generator.h"
#include "scene/panels/diy_dance_dialogs.h"
#include "scene/menus/interaction_menu.h"
#include "scene/walking/movement_report.h"
#include "scene/menus/room_view.h"
#include "ui/pointer_event_data.h"
#include "ui/prefabs.h"
#include "ui/rect_transform.h"
#include "ui/widgets.h"

namespace lumivale {
namespace {

constexpr const char* kCell = "Prefabs/DiyActionItem";
constexpr float kSwipe = 50;

void toast(const std::string& text) { ResultTips::ShowToastUI(text, nullptr, RichText::HexColor::White); }

// The child names given here are the ones DiyActionItem::Awake looks up, so renaming one on a
// single side leaves that reference empty. The cell component is added after the children it
// searches for.
void buildCell(engine::GameObject& root) {
  ui::RectTransform::Of(root).setSizeDelta({160, 200});
  ui::Widgets::MakeImage(&root, "NoHaveBg", {160, 200});
  ui::Widgets::MakeImage(&root, "NoHaveSeBg", {150, 190});
  ui::Widgets::MakeImage(&root, "ActionImg", {120, 120}, {0, 20});
  ui::Widgets::Label(&root, "Number", {}, {60, 30}, {-50, 80});
  ui::Widgets::Label(&root, "Name", {}, {160, 30}, {0, -60});
  ui::Widgets::Label(&root, "Gold", {}, {160, 30}, {0, -90});
  ui::Widgets::MakeButton(&root, "Add", "+", {40, 40}, {60, 80})->gameObject().SetActive(false);
  ui::Widgets::MakeImage(&root, "Del", {40, 40}, {60, 80})->gameObject().SetActive(false);
  root.AddComponent<ui::Button>();
  auto* cell = root.AddComponent<DiyActionItem>();
  // The listeners hold a Ref and ask it at each click, so a click that arrives after the cell is
  // gone does nothing.
  engine::Ref<DiyActionItem> ref = cell;
  root.GetComponent<ui::Button>()->onClick.AddListener([ref] {
    if (DiyActionItem* c = ref.get()) c->btnClick();
  });
  root.FindChild("Add")->GetComponent<ui::Button>()->onClick.AddListener([ref] {
    if (DiyActionItem* c = ref.get()) c->btnAdd();
  });
}

// Builds the whole composer: two swipe areas filled with cells, the page labels and a column of
// buttons. The manager is added before the cells because its page sizes set how many are made and
// its lists receive them.
void buildPanel(engine::GameObject& root) {
  ui::RectTransform::Of(root).Stretch();
  Pavoni::Popup::MakePopup(root, {0, 0, 0, 0.6f}, 0.25f);
  engine::GameObject* palette = ui::Widgets::Object(&root, "Palette", {720, 440}, {-150, 300});
  palette->AddComponent<ui::Image>();
  palette->AddComponent<DiyActionPageView>()->vertical = true;
  engine::GameObject* strip = ui::Widgets::Object(&root, "Strip", {1000, 220}, {0, -300});
  strip->AddComponent<ui::Image>();
  strip->AddComponent<DiyActionPageView>()->vertical = false;
  auto* manager = root.AddComponent<DiyActionPanelManager>();
  for (int i = 0; i < manager->maxShowSum; ++i) {
    engine::GameObject* go = ui::Prefabs::Instantiate(kCell, palette);
    go->setName("Cell" + std::to_string(i));
    // Two rows of four: cell 5 has i % 4 = 1 and i >= 4, so it stands at x = -270 + 180 = -90 and
    // y = -110.
    ui::RectTransform::Of(*go).setAnchoredPosition({-270.0f + 180.0f * static_cast<float>(i % 4), i < 4 ? 110.0f : -110.0f});
    auto* cell = go->GetComponent<DiyActionItem>();
    cell->slot = i;
    manager->itemList.push_back(cell);
  }
  for (int i = 0; i < manager->maxSelectShowSum; ++i) {
    engine::GameObject* go = ui::Prefabs::Instantiate(kCell, strip);
    go->setName("Cell" + std::to_string(i));
    // One row centred on the strip: the six cells run from x = -425 to -425 + 170 * 5 = 425.
    ui::RectTransform::Of(*go).setAnchoredPosition({-425.0f + 170.0f * static_cast<float>(i), 0});
    auto* cell = go->GetComponent<DiyActionItem>();
    // This mark is what makes btnClick offer removal; palette cells keep itemType 0 and only
    // preview.
    cell->itemType = DiyActionItem::kStripCell;
    cell->slot = i;
    manager->selectItemList.push_back(cell);
  }
  manager->pageText = ui::Widgets::Label(&root, "PageText", "1/1", {120, 40}, {-150, 40});
  manager->selectPageText = ui::Widgets::Label(&root, "SelectPageText", "1/5", {120, 40}, {0, -440});
  engine::Ref<DiyActionPanelManager> ref = manager;
  using Op = void (DiyActionPanelManager::*)();
  // The order of the table is the order on screen: each entry stands 90 lower than the one before,
  // from y = 400 for NextPage down to 400 - 90 * 7 = -230 for Quit.
  const std::pair<const char*, Op> buttons[] = {
      {"NextPage", &DiyActionPanelManager::NextPage},           {"PrevPage", &DiyActionPanelManager::PrevPage},
      {"NextSelectPage", &DiyActionPanelManager::NextSelectPage}, {"PrevSelectPage", &DiyActionPanelManager::PrevSelectPage},
      {"Preview", &DiyActionPanelManager::preview},             {"Use", &DiyActionPanelManager::use},
      {"Save", &DiyActionPanelManager::save},                   {"Quit", &DiyActionPanelManager::quit}};
  int i = 0;
  for (const auto& [name, op] : buttons) {
    ui::Widgets::MakeButton(&root, name, name, {160, 70}, {400, 400.0f - 90.0f * static_cast<float>(i++)})
        ->onClick.AddListener([ref, op = op] {
          if (DiyActionPanelManager* m = ref.get()) {
            (m->*op)();
            // The operation may have closed the panel, as quit does, so the reference is asked
            // again before the labels are touched.
            if (DiyActionPanelManager* still = ref.get()) still->refreshLabels();
          }
        });
  }
  manager->savepopupPrefab = ActionSaveConfirmGrid::kPanel;
  manager->usepopupPrefab = ActionBuyItemGrid::kPanel;
}

// Rounds up to whole pages, and counts an empty list as one page so that labels read "1/1" and
// page 1 is valid. For d = 8, 16 entries give 23 / 8 = 2 pages and 17 give 24 / 8 = 3.
int ceilDiv(size_t n, int d) { return n == 0 ? 1 : static_cast<int>((n + static_cast<size_t>(d) - 1) / static_cast<size_t>(d)); }

}  // namespace

// ---- cells ----

void DiyActionItem::Awake() {
  // A child that is missing leaves its reference empty instead of failing; the methods below
  // therefore test each reference before using it.
  engine::GameObject& go = gameObject();
  auto text = [&go](const char* n) -> engine::Ref<ui::Text> {
    engine::GameObject* c = go.FindChild(n);
    return c ? c->GetComponent<ui::Text>() : nullptr;
  };
  auto image = [&go](const char* n) -> engine::Ref<ui::Image> {
    engine::GameObject* c = go.FindChild(n);
    return c ? c->GetComponent<ui::Image>() : nullptr;
  };
  actionImg = image("ActionImg");
  noHaveBg = image("NoHaveBg");
  noHaveSeBg = image("NoHaveSeBg");
  numberTxt = text("Number");
  nameTxt = text("Name");
  goldTxt = text("Gold");
  addImg = go.FindChild("Add");
  delImg = go.FindChild("Del");
}

// Fills the cell from a record and forgets a pending removal tap. A null record empties the cell.
// The Add button is not switched on here: ShowItems does that, since strip cells use the same
// method.
void DiyActionItem::SetItem(const DiyAction& data) {
  isclickOne = false;
  itemData = data;
  if (!data) return Clear();
  const ui::Color grey{210.0f / 255, 210.0f / 255, 210.0f / 255, 1};
  for (auto* bg : {noHaveBg.get(), noHaveSeBg.get()}) {
    if (!bg) continue;
    // Grey marks an action with is_have 0 and white one with is_have 1. Any other value leaves the
    // colour as it is, which is white after Clear.
    if (data->is_have == 0) bg->setColor(grey);
    else if (data->is_have == 1) bg->setColor({1, 1, 1, 1});
  }
  // The texts below are set at once; the picture follows when its coroutine has loaded it.
  StartCoroutine(loadPicture(data->id));
  if (ui::Text* t = numberTxt.get()) t->setText(std::to_string(data->number));
  if (ui::Text* t = nameTxt.get()) t->setText(data->name);
  if (ui::Text* t = goldTxt.get()) t->setText(std::to_string(data->gold) + "J");
}

// The id is taken by value because the coroutine outlives the call: a reference could dangle after
// the first suspension, when the record it came from has been replaced.
engine::Task DiyActionItem::loadPicture(std::string id) {
  std::shared_ptr<engine::Texture2D> texture;
  co_await InventorySystem::loadItemKindPicture(id, &texture);
  // A later fill may have replaced the action meanwhile.
  if (!texture || !itemData || itemData->id != id) co_return;
  if (ui::Image* i = actionImg.get()) i->sprite = ui::Sprite::FromTexture(texture);
}

// Returns the cell to its blank state. It also hides Add and Del, so whoever refills the cell has
// to show them again. Dropping itemData makes a picture still being loaded discard its result.
void DiyActionItem::Clear() {
  itemData.reset();
  isclickOne = false;
  if (ui::Text* t = numberTxt.get()) t->setText({});
  if (ui::Text* t = goldTxt.get()) t->setText({});
  if (ui::Text* t = nameTxt.get()) t->setText({});
  if (ui::Image* i = actionImg.get()) {
    auto blank = InventorySystem::packagedTexture("ItemSprites/alpha0");
    i->sprite = blank ? ui::Sprite::FromTexture(blank) : nullptr;
  }
  if (engine::GameObject* a = addImg.get()) a->SetActive(false);
  if (engine::GameObject* d = delImg.get()) d->SetActive(false);
  for (auto* bg : {noHaveBg.get(), noHaveSeBg.get()})
    if (bg) bg->setColor({1, 1, 1, 1});
}

// A palette cell only plays its action on the avatar. A strip cell needs two taps: the first shows
// Del and plays the action, the second removes the entry. Tapping another strip cell in between
// moves the mark there.
void DiyActionItem::btnClick() {
  if (!itemData) return;
  DiyActionPanelManager* m = DiyActionPanelManager::Instance.get();
  DiyActionOpener* opener = DiyActionOpener::Instance.get();
  if (itemType != kStripCell || !m) {
    if (opener) opener->view(itemData->id);
    return;
  }
  if (!isclickOne) {
    // The loop resets this cell along with the others, so its own mark has to be set afterwards.
    for (auto& c : m->selectItemList)
      if (DiyActionItem* cell = c.get()) {
        if (engine::GameObject* d = cell->delImg.get()) d->SetActive(false);
        cell->isclickOne = false;
      }
    if (engine::GameObject* d = delImg.get()) d->SetActive(true);
    isclickOne = true;
    if (opener) opener->view(itemData->id);
    return;
  }
  isclickOne = false;
  // Turns the cell's place on the page into a place in the sequence: slot 3 on page 2 is (2 - 1) *
  // 6 + 3 = 9, the tenth action.
  m->removeAt(static_cast<size_t>((m->selectPage - 1) * m->maxSelectShowSum + slot));
}

// The cell hands over its shared record, not a copy, so the sequence entry and the palette entry
// are the same object.
void DiyActionItem::btnAdd() {
  if (DiyActionPanelManager* m = DiyActionPanelManager::Instance.get(); m && itemData) m->add(itemData);
}

// ---- the composer ----

void DiyActionPanelManager::RegisterPanels() {
  // The Has checks keep a repeated call from registering a prefab twice; both RegisterScenePanels
  // and DiyActionOpener::Awake come through here.
  if (!ui::Prefabs::Has(kCell)) ui::Prefabs::Register(kCell, buildCell);
  if (!ui::Prefabs::Has(kPanel)) ui::Prefabs::Register(kPanel, buildPanel);
  RegisterDiyDanceDialogs();
}

void DiyActionPanelManager::Awake() { ClaimSingleInstance(Instance, this); }

void DiyActionPanelManager::OnDestroy() {
  // Only the manager that holds Instance gives it up, so destroying a second one does not cut off
  // the first.
  if (Instance.get() == this) Instance.reset();
}

// Draws both areas from whatever the lists hold by then; the action list comes with a later reply,
// and onList draws the palette again.
void DiyActionPanelManager::Start() {
  ShowItems(1);
  ShowSelectItems(1);
  refreshLabels();
}

// Counts the pages the loaded actions need, eight to a page.
int DiyActionPanelManager::pageSum() const { return ceilDiv(diyActionItemDataList.size(), maxShowSum); }
// Counts the strip pages in use, unlike GetSelectPageSum, which is fixed at five: with 13 chosen
// actions this gives 3.
int DiyActionPanelManager::GetCurrentSelectPageSum() const { return ceilDiv(selectItemDataList.size(), maxSelectShowSum); }

void DiyActionPanelManager::refreshLabels() {
  if (ui::Text* t = pageText.get()) t->setText(std::to_string(page) + "/" + std::to_string(pageSum()));
  if (ui::Text* t = selectPageText.get()) t->setText(std::to_string(selectPage) + "/" + std::to_string(GetSelectPageSum()));
}

// Shows page p, counted from 1. Callers keep p within 1 and pageSum(); p = 0 would wrap the
// unsigned start index.
void DiyActionPanelManager::ShowItems(int p) {
  if (p == 1)
    if (engine::GameObject* palette = gameObject().FindChild("Palette"))
      if (auto* view = palette->GetComponent<DiyActionPageView>()) view->pageCount = pageSum();
  page = p;
  // Index of the page's first record: page 3 starts at 8 * 2 = 16 and covers 16 to 23.
  size_t at = static_cast<size_t>(maxShowSum) * static_cast<size_t>(p - 1);
  for (auto& c : itemList) {
    DiyActionItem* cell = c.get();
    if (!cell) continue;
    // Clearing first leaves the cells past the end of the list blank on a last page that is not
    // full, with their Add button hidden.
    cell->Clear();
    if (at < diyActionItemDataList.size()) {
      cell->SetItem(diyActionItemDataList[at]);
      if (engine::GameObject* a = cell->addImg.get()) a->SetActive(true);
    }
    ++at;
  }
  refreshLabels();
}

// Works like ShowItems for the strip, but leaves Del hidden after the redraw, so a half-made
// removal does not survive a page change or an edit.
void DiyActionPanelManager::ShowSelectItems(int q) {
  selectPage = q;
  size_t at = static_cast<size_t>(maxSelectShowSum) * static_cast<size_t>(q - 1);
  for (auto& c : selectItemList) {
    DiyActionItem* cell = c.get();
    if (!cell) continue;
    cell->Clear();
    if (at < selectItemDataList.size()) {
      cell->SetItem(selectItemDataList[at]);
      cell->gameObject().SetActive(true);
    }
    ++at;
  }
  refreshLabels();
}

void DiyActionPanelManager::NextPage() {
  if (page < pageSum()) ShowItems(page + 1);
}
void DiyActionPanelManager::PrevPage() {
  if (page > 1) ShowItems(page - 1);
}
void DiyActionPanelManager::NextSelectPage() {
  // The limit is the fixed five pages, not the pages in use, so empty pages of the strip can be
  // turned to as well.
  if (selectPage < GetSelectPageSum()) ShowSelectItems(selectPage + 1);
}
void DiyActionPanelManager::PrevSelectPage() {
  if (selectPage > 1) ShowSelectItems(selectPage - 1);
}

// dy is the end of the drag minus its start. Below -50 goes back a page and above 50 goes on,
// within the existing pages; a drag of exactly 50 turns nothing.
void DiyActionPanelManager::paletteSwipe(float dy) {
  if (dy < -kSwipe && page >= 2) ShowItems(page - 1);
  else if (dy > kSwipe && page < pageSum()) ShowItems(page + 1);
}

// The signs are the reverse of the palette's: a drag of +60 goes back a page and one of -60 goes
// on.
void DiyActionPanelManager::stripSwipe(float dx) {
  if (dx > kSwipe && selectPage >= 2) ShowSelectItems(selectPage - 1);
  else if (dx < -kSwipe && selectPage < GetSelectPageSum()) ShowSelectItems(selectPage + 1);
}

// Appends to the sequence; the same action may be added more than once. At maxSelectNum entries
// nothing is added and a message is shown instead.
void DiyActionPanelManager::add(const DiyAction& action) {
  if (static_cast<int>(selectItemDataList.size()) < maxSelectNum) selectItemDataList.push_back(action);
  else toast("最多只能添加" + std::to_string(maxSelectNum) + "个动作!");
  // Jumps to the last page in use so the new entry is visible: the seventh action makes two pages,
  // and the strip turns to page 2.
  ShowSelectItems(GetCurrentSelectPageSum());
}

void DiyActionPanelManager::removeAt(size_t position) {
  // A position past the end, such as one from a cell that no longer matches the sequence, removes
  // nothing; the strip is redrawn either way.
  if (position < selectItemDataList.size())
    selectItemDataList.erase(selectItemDataList.begin() + static_cast<std::ptrdiff_t>(position));
  ShowSelectItems(GetCurrentSelectPageSum());
}

// Reads the reply to get_diy_action. No reply is ignored, an unreadable one is logged, and an
// "error" is shown to the user; in all three cases the lists stay as they were.
void DiyActionPanelManager::onList(const std::optional<std::string>& reply) {
  if (!reply) return;
  auto body = platform::parseBody(*reply);
  if (!body) {
    Log4U::LogError("get_diy_action: ", body.error());
    return;
  }
  if (body->contains("error")) return toast(InventorySystem::replyText(*body, "error"));
  // The discount is kept on the opener, which is where the save dialog reads it.
  if (body->contains("discount"))
    if (DiyActionOpener* opener = DiyActionOpener::Instance.get())
      opener->discount = InventorySystem::replyInt(*body, "discount");
  auto list = body->find("list");
  if (list != body->end() && list->is_array())
    for (const Json& e : *list) {
      if (!e.is_object()) continue;
      auto d = std::make_shared<DiyActionItemData>();
      d->id = InventorySystem::replyText(e, "id");
      d->is_have = InventorySystem::replyInt(e, "is_have");
      d->name = InventorySystem::replyText(e, "name");
      d->number = InventorySystem::replyInt(e, "number");
      d->gold = InventorySystem::replyInt(e, "gold");
      diyActionItemDataList.push_back(std::move(d));
    }
  // Draws the current page instead of page 1, so a reply that comes late does not change the page
  // the user is on.
  ShowItems(page);
}

// Joins the ids in playing order, keeping repeats: a, b, a becomes "a,b,a".
std::string DiyActionPanelManager::joinedIds() const {
  std::string out;
  for (const auto& a : selectItemDataList) out += (out.empty() ? "" : ",") + a->id;
  return out;
}

void DiyActionPanelManager::preview() {
  if (selectItemDataList.empty()) return toast(kEmpty);
  std::vector<std::string> ids;
  for (const auto& a : selectItemDataList) ids.push_back(a->id);
  if (DiyActionOpener* opener = DiyActionOpener::Instance.get()) opener->previewSequence(ids);
}

// Opens a dialog and hides the preview avatar while it is up. closeDialog in the dialogs' code
// shows the avatar again, so a new way of closing has to do the same.
void DiyActionPanelManager::openDialog(const std::string& prefab) {
  DiyActionOpener* opener = DiyActionOpener::Instance.get();
  if (!opener) return;
  opener->openPopup(prefab);
  opener->setPlayerStatus(false);
}

// Performs the sequence at once when no chosen action has is_have 0. Otherwise the buy dialog gets
// those actions along with the ids of the whole sequence, and its buy button continues in
// reallyUse.
void DiyActionPanelManager::use() {
  if (selectItemDataList.empty()) return toast(kEmpty);
  const std::string ids = joinedIds();
  dnotHaveList.clear();
  for (const auto& a : selectItemDataList)
    if (a->is_have == 0) dnotHaveList.push_back(a);
  if (dnotHaveList.empty()) return reallyUse(ids);
  // A dialog that is already up is reused; only the avatar has to be hidden then.
  if (!ActionBuyItemGrid::Instance.get()) openDialog(usepopupPrefab);
  else if (DiyActionOpener* opener = DiyActionOpener::Instance.get()) opener->setPlayerStatus(false);
  // Instance is asked again because openDialog may just have created the dialog, or may have had
  // no opener to do it with.
  if (ActionBuyItemGrid* dialog = ActionBuyItemGrid::Instance.get()) dialog->ShowItems(dnotHaveList, ids);
}

// Sends the comma-joined ids as an "hy" movement report and closes the composer. Reached from use
// directly or from the buy dialog.
void DiyActionPanelManager::reallyUse(const std::string& actions) {
  Json body = Json::object();
  body["actions"] = actions;
  movement_report::Send("hy", std::move(body));
  quit();
}

void DiyActionPanelManager::save() {
  if (selectItemDataList.empty()) return toast(kEmpty);
  if (!ActionSaveConfirmGrid::Instance.get()) openDialog(savepopupPrefab);
  else if (DiyActionOpener* opener = DiyActionOpener::Instance.get()) opener->setPlayerStatus(false);
  if (ActionSaveConfirmGrid* dialog = ActionSaveConfirmGrid::Instance.get()) dialog->ShowItems(selectItemDataList);
}

// Takes down the avatar and the panel; the opener stays for the next visit.
void DiyActionPanelManager::quit() {
  DiyActionOpener* opener = DiyActionOpener::Instance.get();
  if (opener) {
    // Cleared before destroyCharacter, which asks for a new avatar: with loadplayer still true the
    // next Update would build one with the composer closed.
    opener->loadplayer = false;
    opener->destroyCharacter();
  }
  if (auto* popup = gameObject().GetComponent<Pavoni::Popup>()) popup->Close();
  if (opener) {
    auto* shows = opener->gameObject().GetComponent<UIShowController>();
    if (!shows) shows = opener->gameObject().AddComponent<UIShowController>();
    shows->showMicOrNot(0);
  }
}

void DiyActionPageView::OnBeginDrag(ui::PointerEventData& e) { _startPoint = e.position; }

// Only the distance between start and end counts, so a drag that goes out and comes back turns no
// page.
void DiyActionPageView::OnEndDrag(ui::PointerEventData& e) {
  DiyActionPanelManager* m = DiyActionPanelManager::Instance.get();
  if (!m) return;
  if (vertical) m->paletteSwipe(e.position.y - _startPoint.y);
  else m->stripSwipe(e.position.x - _startPoint.x);
  m->refreshLabels();
}

// ---- the opener and the preview avatar ----

void DiyActionOpener::Awake() {
  // An opener that does not get the claim stops here, and Start makes the same test, so it sets
  // nothing up.
  if (!ClaimSingleInstance(Instance, this)) return;
  DiyActionPanelManager::RegisterPanels();
}

void DiyActionOpener::Start() {
  if (Instance.get() != this) return;
  actionQueue.clear();
}

// Made when the composer is first opened, not when the room is entered: the outfit is a blocking
// request, and most visits never open the composer.
void DiyActionOpener::prepareGenerator() {
  // Cleared before anything can fail, so a failed attempt is not repeated every frame; the
  // generator then stays empty and Update goes no further.
  isFirstLoad = false;
  const std::string character = User::instance->getCharacter();
  const int32_t sex = User::instance->sex;
  try {
    generator = CharacterGenerator::CreateWithCharacterBySex(character);
  } catch (const std::exception& e) {
    Log4U::LogError("DiyActionOpener: no preview avatar for \"", character, "\": ", e.what());
    return;
  }
  try {
    const Json reply = HttpHelper::GetJsonDataFromResponse(
        HttpHelper::CreatePostHttpResponse("/invoke/data/getModelDress", {{"sex", sex}}, 5));
    auto list = reply.is_object() ? reply.find("list") : reply.end();
    if (reply.is_object() && list != reply.end() && list->is_array())
      for (const Json& e : *list) {
        const std::string kind = InventorySystem::replyText(e, "sp_id");
        // Each piece of the outfit has its own try, so one that cannot be added is logged and the
        // rest are still put on.
        try {
          generator->addConfig(character, kind);
        } catch (const std::exception& ex) {
          Log4U::LogWarning("model outfit without \"", kind, "\": ", ex.what());
        }
      }
  } catch (const std::exception& e) {
    Log4U::LogError("getModelDress: ", e.what());
  }
}

// Builds the avatar in steps over several frames: wait for the composer to open, then for the
// generator's data and the user, make the generator once, then wait until its configuration is
// ready. Each unmet condition returns, and the next frame tries again.
void DiyActionOpener::Update() {
  if (!loadplayer) return;
  if (isFirstLoad) {
    if (!CharacterGenerator::ReadyToUse() || !User::instance) return;
    prepareGenerator();
  }
  if (!generator || !newCharacterRequested || !generator->ConfigReady()) return;
  engine::GameObject* avatar = generator->Generate();
  // The request flag is still set at this point, so an avatar that is not there yet is asked for
  // again next frame.
  if (!avatar) return;
  character = avatar;
  if (auto* capsule = avatar->GetComponent<engine::CapsuleCollider>()) capsule->radius = 1.2f;
  if (auto* agent = avatar->GetComponent<engine::NavMeshAgent>()) agent->setEnabled(false);
  avatar->transform().setPosition({2.8f, -1, 10});
  avatar->transform().setLocalScale({2.5f, 2.5f, 2.5f});
  avatar->transform().setEulerAngles({0, 180, 0});
  avatar->setLayer(gameObject().layer());
  usingLatestConfig = true;
  if (auto* anim = avatar->GetComponent<engine::Animation>()) {
    // The idle clip is named after the character, for example "boy_change_idle", which is also the
    // name used when there is no user.
    const std::string idle = (User::instance ? User::instance->getCharacter() : "boy") + "_change_idle";
    if (engine::AnimationState* s = (*anim)[idle]) s->wrapMode = engine::WrapMode::Loop;
    anim->Play(idle);
  }
  // Without this a further avatar would be generated every frame; destroyCharacter sets it again.
  newCharacterRequested = false;
  if (firstCharacter) {
    if (auto* skin = avatar->GetComponentInChildren<engine::SkinnedMeshRenderer>(true)) skin->updateWhenOffscreen = true;
    firstCharacter = false;
  }
}

// Drops the avatar but keeps the generator, so reopening the composer builds a new avatar without
// requesting the outfit again.
void DiyActionOpener::destroyCharacter() {
  if (engine::GameObject* c = character.get()) {
    engine::GameObject::Destroy(c);
    character.reset();
    usingLatestConfig = false;
    newCharacterRequested = true;
  }
}

engine::GameObject* DiyActionOpener::openPopup(const std::string& prefab) {
  return OpenPanelPopup(gameObject(), prefab);
}

// Opens the composer, or keeps the one already open, and requests the action list. Setting
// loadplayer lets Update start on the avatar meanwhile.
void DiyActionOpener::toDiyScene() {
  loadplayer = true;
  if (!DiyActionPanelManager::Instance.get()) openPopup(DiyActionPanelManager::kPanel);
  if (DiyActionPanelManager* m = DiyActionPanelManager::Instance.get()) {
    engine::Ref<DiyActionPanelManager> ref = m;
    if (HttpTool* http = HttpTool::GetInstance())
      http->Post("/invoke/function/get_diy_action", {{"Token", BaseData::uuid}},
                 [ref](const std::optional<std::string>& reply) {
                   // The panel may be closed before the reply comes; the Ref is then empty and the
                   // reply is dropped.
                   if (DiyActionPanelManager* panel = ref.get()) panel->onList(reply);
                 });
  }
  InteractionMenuCtl::finishTask(TASK_1019);
}

void DiyActionOpener::setPlayerStatus(bool shown) {
  // Does nothing while no avatar exists, so a hide that comes before the avatar is made is not
  // remembered.
  if (engine::GameObject* c = character.get()) c->SetActive(shown);
}

// The action id is also the name of its animation clip. Without an avatar or such a clip the call
// has no effect.
void DiyActionOpener::view(const std::string& id) {
  engine::GameObject* c = character.get();
  auto* anim = c ? c->GetComponent<engine::Animation>() : nullptr;
  if (!anim) return;
  engine::AnimationState* s = (*anim)[id];
  if (!s) return;
  // The higher layer lets the action play over the looping idle clip that Update started.
  s->layer = 1;
  s->weight = 1;
  anim->CrossFade(id, 0.4f);
}

// Replaces whatever was queued. Clearing actionStr makes the first action start at once instead of
// waiting for one played earlier.
void DiyActionOpener::previewSequence(const std::vector<std::string>& ids) {
  actionQueue.assign(ids.begin(), ids.end());
  actionStr.clear();
  StartCoroutine(playQueue());
}

engine::Task DiyActionOpener::playQueue() {
  while (!actionQueue.empty()) {
    if (!actionStr.empty()) {
      co_await engine::until([this] {
        engine::GameObject* c = character.get();
        auto* anim = c ? c->GetComponent<engine::Animation>() : nullptr;
        const engine::AnimationState* s = anim ? anim->state(actionStr) : nullptr;
        // Waiting ends when the clip has run through once (normalizedTime 1 or more), has stopped,
        // or when the avatar or clip is missing. An action without a clip is therefore passed over
        // instead of holding up the queue.
        return !(anim && s && anim->IsPlaying(actionStr) && s->normalizedTime() < 1);
      });
    }
    // The queue may have been emptied while this coroutine waited, and front() on an empty deque
    // is undefined.
    if (actionQueue.empty()) co_return;
    actionStr = actionQueue.front();
    actionQueue.pop_front();
    view(actionStr);
  }
}

}  // namespace lumivale
