/*
 * Lets a turntable's owner move items between a prize grid and a list of bag candidates, then
 * saves the result. TurnTableSettingOperner opens the popup and has the grid load the stored
 * prizes, while the candidate list requests its own items when it starts. A tap reaches
 * turnTableItem::pressed, which uses itemNum to tell the side and changes both lists through their
 * live instances. The data is kept in places_ and hidden_ for prizes and in one list per tab for
 * candidates; cells are views rebuilt or refilled from these. btnSave sends the prizes in cell
 * order.
 */
#include "farm/activities/turntable/turn_table_editor.h"

#include <algorithm>

#include "core/dialogs/bottom.h"
#include "core/host/lumivale_util.h"
#include "core/log/log4u.h"
#include "core/records/item_entry_reader.h"
#include "core/web/http_helper.h"
#include "farm/activities/activity_parts.h"
#include "inventory/bag/item.h"
#include "ui/content_size_fitter.h"
#include "ui/grid_layout_group.h"
#include "ui/prefabs.h"
#include "ui/rect_transform.h"

namespace lumivale {

namespace InventorySystem {

namespace {

std::string limitToast(int32_t limit) { return "转盘最多只能设置" + std::to_string(limit) + "个物品！"; }

// One cell made under `parent`: its picture holder, picture and amount.
turnTableItem* MakeCell(engine::GameObject& parent, const std::string& name, glm::vec2 at, int32_t itemNum) {
  engine::GameObject* object = ui::Widgets::Object(&parent, name, {120, 120}, at);
  object->setLayer(parent.layer());
  object->AddComponent<ui::Image>()->setColor(ui::Color{0.93f, 0.9f, 0.82f, 1});
  engine::GameObject* holder = ui::Widgets::Object(object, "imgItem", {100, 100}, {0, 4});
  holder->setLayer(parent.layer());
  auto* picture = holder->AddComponent<ui::Image>();
  auto* cell = object->AddComponent<turnTableItem>();
  cell->imgItem = holder;
  cell->image = picture;
  cell->itemNum = itemNum;
  cell->sumText = activity::Plain(*object, "sumText", {110, 30}, {20, -42}, 24);
  // The listener holds a Ref and checks it on each tap, so a tap that arrives after the cell was
  // destroyed does nothing.
  engine::Ref<turnTableItem> ref = cell;
  activity::ButtonOn(*object)->onClick.AddListener([ref] {
    if (turnTableItem* c = ref.get()) c->pressed();
  });
  return cell;
}

}  // namespace

// ---- one cell ----

void turnTableItem::Awake() {
  // An image assigned beforehand is kept; the holder is searched when there is none.
  if (!image.get())
    if (engine::GameObject* holder = imgItem.get()) image = holder->GetComponent<ui::Image>();
}

void turnTableItem::show(std::shared_ptr<ui::Sprite> picture) {
  sprite = std::move(picture);
  if (ui::Image* i = image.get()) {
    i->sprite = sprite;
    // An Image without a sprite would be drawn as a plain rectangle, so it is made fully
    // transparent until a picture is set.
    i->SetAlpha(sprite ? 1.0f : 0.0f);
  }
}

void turnTableItem::SetItem(ProdutItemPtr record) {
  // A wait for the previous record's picture must end here, before the cell takes the new record.
  StopAllCoroutines();
  item = std::move(record);
  item_id = item ? item->item_id : 0;
  id = item_id;
  name = item ? item->name : std::string();
  // An amount of 1 leaves the label blank, while 2 shows "2".
  if (ui::Text* t = sumText.get()) t->setText(item && item->amount >= 2 ? std::to_string(item->amount) : std::string());
  // The cell stands without a picture until the record's own load has brought it.
  show(nullptr);
  if (item) StartCoroutine(showPicture(item));
}

// The by-value parameter keeps the record alive in the coroutine's frame while the raw pointer is
// being polled. After the wait the cell may hold another record, so the picture is shown just when
// the record is still the same one.
engine::Task turnTableItem::showPicture(ProdutItemPtr record) {
  // The lambda holds no owner: a temporary of a suspension is not to own anything.
  const ProdutItem* waited = record.get();
  co_await engine::until([waited] { return waited->sp != nullptr; });
  if (item == record) show(record->sp);
}

// Empties the cell but leaves gridIndex as it was. The sprite becomes null, so IsNull, which looks
// for the sprite name "alpha0", is false afterwards; SetNull is what marks a cell as an empty
// place.
void turnTableItem::Clear() {
  ItemBase::Clear();
  StopAllCoroutines();
  item.reset();
  item_id = 0;
  show(nullptr);
  if (ui::Text* t = sumText.get()) t->setText("");
}

void turnTableItem::SetNull() {
  Clear();
  gridIndex = -1;
  show(Item::LookSprite(Item::kEmptyLook));
}

bool turnTableItem::IsNull() const { return sprite && sprite->name == "alpha0" && gridIndex < 0; }

void turnTableItem::pressed() {
  // The second test is needed because a cell that was merely cleared has no record and yet does
  // not count as null.
  if (IsNull() || !item) return;
  TurnTableItemGrid* grid = TurnTableItemGrid::Instance.get();
  TurnTablePrudItemGrid* candidates = TurnTablePrudItemGrid::Instance.get();
  if (!grid || !candidates) return;
  // The cell may go with what follows: the record is held here.
  ProdutItemPtr record = item;
  if (itemNum == 1) {
    // The grid may refuse the record, being full or holding the same item id. The candidate is
    // taken off its list after a successful add, so a refusal loses nothing.
    if (!grid->AddItem(record)) return;
    grid->ShowItems(1);
    candidates->removeItem(record);
  } else if (itemNum == 0) {
    candidates->addItem(record);
    // Removal also redraws the grid, which can put another prize into this very cell; the local
    // copy of the record stays valid through that.
    grid->RemoveItem(record);
  }
}

// ---- the prize grid ----

void TurnTableItemGrid::Start() { ShowItems(1); }

// Counts filled places, since places_ keeps a null where a prize was removed. Twelve places with
// one freed give 11, and AddItem has room again.
size_t TurnTableItemGrid::count() const {
  return static_cast<size_t>(std::count_if(places_.begin(), places_.end(), [](const ProdutItemPtr& p) { return p != nullptr; }));
}

size_t TurnTableItemGrid::placeOf(int32_t id) const {
  for (size_t i = 0; i < places_.size(); ++i)
    if (places_[i] && places_[i]->item_id == id) return i;
  return places_.size();
}

std::vector<ProdutItemPtr> TurnTableItemGrid::prizes() const {
  std::vector<ProdutItemPtr> out;
  for (const ProdutItemPtr& p : places_)
    if (p) out.push_back(p);
  return out;
}

std::string TurnTableItemGrid::itemsInfo() const {
  std::string out;
  for (const ProdutItemPtr& p : prizes()) out += (out.empty() ? "" : ",") + std::to_string(p->item_id);
  return out;
}

void TurnTableItemGrid::loadItem(int32_t itemId, const std::string& name) {
  item_id = itemId;
  if (ui::InputField* field = name_text.get()) field->setText(name);
  Json reply;
  try {
    reply = HttpHelper::GetJsonDataFromResponse(HttpHelper::CreatePostHttpResponse(
        "/invoke/item/find_items", {{"Token", activity::token()}, {"status", 22}, {"position", itemId}}, 5));
  } catch (const HttpHelper::Failure& failure) {
    Log4U::LogInfo("turntable prizes: ", failure.what());
    return;
  }
  // The lookup is made on an object alone; any other kind of reply leaves the prizes as they are,
  // with the name already put into the field.
  auto list = reply.is_object() ? reply.find("item_list") : reply.end();
  if (!reply.is_object() || list == reply.end() || !list->is_array()) return;
  ItemEntryReader::forEachEntry(*list, "find_items", [this](const BodyValue& entry) {
    ProdutItemPtr record = ItemEntryReader::readSuitPart(entry);
    StartCoroutine(record->loadSprite());
    // An entry refused for lack of room is kept aside, but one refused as a duplicate is dropped.
    // With 14 distinct entries and maxShowSum 12, the first 12 get places and the last 2 go to
    // hidden_.
    if (!AddItem(record) && count() >= static_cast<size_t>(maxShowSum) && placeOf(record->item_id) == places_.size())
      hidden_.push_back(record);
  });
}

ProdutItemPtr TurnTableItemGrid::AddItem(ProdutItemPtr record) {
  if (!record) return nullptr;
  // The limit is tested before the duplicate check, so a full grid toasts even for an item it
  // already holds.
  if (count() >= static_cast<size_t>(maxShowSum)) {
    activity::toast(limitToast(maxShowSum));
    return nullptr;
  }
  if (placeOf(record->item_id) != places_.size()) return nullptr;
  if (!freed_.empty()) {
    // The place freed last is filled first: after removing places 2 and then 5, the next record
    // goes to 5 and the one after it to 2.
    places_[freed_.back()] = record;
    freed_.pop_back();
  } else {
    places_.push_back(record);
  }
  return record;
}

// Changes the data alone. Hidden prizes do not move up and the cells are not redrawn; the overload
// that takes a record does both.
bool TurnTableItemGrid::RemoveItem(int32_t id) {
  const size_t at = placeOf(id);
  if (at == places_.size()) return false;
  places_[at] = nullptr;
  freed_.push_back(at);
  return true;
}

bool TurnTableItemGrid::RemoveItem(const ProdutItemPtr& record) {
  const bool removed = record && RemoveItem(record->item_id);
  // The refill comes before the redraw so that a prize moved up from hidden_ appears at once.
  if (removed) refill();
  ShowItems(page);
  return removed;
}

bool TurnTableItemGrid::RemoveItem(int32_t id, int32_t num) {
  const size_t at = placeOf(id);
  if (at == places_.size()) return false;
  // With an amount of 5, taking 3 leaves 2, and taking 5 or more removes the prize.
  if (num >= places_[at]->amount) return RemoveItem(id);
  places_[at]->amount -= num;
  return true;
}

void TurnTableItemGrid::refill() {
  // Testing the room first keeps AddItem from toasting the limit. With 12 shown and 2 hidden,
  // removing one prize moves the first hidden one up and leaves 1.
  while (!hidden_.empty() && count() < static_cast<size_t>(maxShowSum)) {
    ProdutItemPtr next = hidden_.front();
    hidden_.erase(hidden_.begin());
    AddItem(next);
  }
}

// Cells close the gaps that places_ keeps: places A, null, C fill cells 0 and 1. The remaining
// cells become null cells with gridIndex -1. prizes() skips nulls in the same way, which keeps the
// saved order equal to the order on screen.
void TurnTableItemGrid::ShowItems(int32_t shownPage) {
  page = shownPage;
  for (auto& cell : itemList)
    if (turnTableItem* c = cell.get()) c->Clear();
  size_t k = 0;
  for (const ProdutItemPtr& p : places_) {
    if (!p || k >= itemList.size()) continue;
    if (turnTableItem* c = itemList[k].get()) {
      c->SetItem(p);
      c->gridIndex = static_cast<int32_t>(k);
    }
    ++k;
  }
  for (; k < itemList.size(); ++k)
    if (turnTableItem* c = itemList[k].get()) c->SetNull();
}

void TurnTableItemGrid::ClearPanle() {
  for (auto& cell : itemList)
    if (turnTableItem* c = cell.get()) c->Clear();
}

void TurnTableItemGrid::btnSave() {
  const std::string name = name_text.get() ? name_text->text() : std::string();
  // Both local checks come before the request, so an unnamed turntable or one with hidden prizes
  // is never sent.
  if (name.empty()) return activity::toast(kNoName);
  if (!hidden_.empty()) return activity::toast(kTooManyKept);
  std::optional<Json> result;
  try {
    result = HttpHelper::GetResponseString(HttpHelper::CreatePostHttpResponse(
        "/invoke/item/wheel_commission",
        {{"Token", activity::token()}, {"item_id", item_id}, {"name", name}, {"items_info", itemsInfo()}}, 5));
  } catch (const HttpHelper::Failure& failure) {
    Log4U::LogInfo("wheel_commission: ", failure.what());
    return;
  }
  // A refusal was toasted; the editor stays for another try.
  if (!result) return;
  activity::toast(kSaved);
  close();
}

void TurnTableItemGrid::editName() {
  if (LumivaleUtil* util = LumivaleUtil::Instance())
    util->openKeyboard(0, "TurnTableItemGrid", "name_text", "string", name_text.get() ? name_text->text() : std::string());
}

void TurnTableItemGrid::close() {
  closeDialog(gameObject());
  Bottom::showMicOrNot(0);
}

// ---- the candidates ----

void TurnTablePrudItemGrid::Awake() {
  SingleInstance::Awake();
  // These are the same ids as in kCategories. addItem uses the set to choose a tab for a returned
  // prize: category 105 goes to Bag, and an id outside the set goes to Tool.
  for (int32_t c : {100, 101, 102, 103, 104, 105, 106, 107, 108, 109, 110, 40401, 40204}) categoryDic.insert(c);
}

void TurnTablePrudItemGrid::Start() {
  LoadItems(2);
  ClearCurrentItem();
}

void TurnTablePrudItemGrid::LoadItems(int32_t status) { StartCoroutine(askItems(status)); }

engine::Task TurnTablePrudItemGrid::askItems(int32_t status) {
  // The request writes through a raw pointer while this coroutine is suspended, so the frame's
  // shared pointer has to keep the reply alive.
  auto reply = std::make_shared<activity::Reply>();
  platform::FormFields fields{{"category_ids", kCategories}, {"status", std::to_string(status)}, {"otherid", "0"}, {"bind", "0"}};
  co_await activity::post(*this, "/invoke/item/find_items", std::move(fields), reply.get());
  if (reply->ok()) showCandidates(reply->body);
}

void TurnTablePrudItemGrid::showCandidates(const Json& body) {
  bagItemDataList.clear();
  toolItemDataList.clear();
  // The first pass reads item_list into the Bag tab, the second prop_item_list into the Tool tab,
  // each with its own reader. A missing or malformed list is skipped without stopping the other.
  for (const bool props : {false, true}) {
    auto list = body.find(props ? "prop_item_list" : "item_list");
    if (list == body.end() || !list->is_array()) continue;
    ItemEntryReader::forEachEntry(*list, "find_items", [&](const BodyValue& entry) {
      ProdutItemPtr record = props ? ItemEntryReader::readBagItem(entry, false) : ItemEntryReader::readSuitPart(entry);
      StartCoroutine(record->loadSprite());
      (props ? toolItemDataList : bagItemDataList).push_back(std::move(record));
    });
  }
  currentList = listOf(currentType);
  _itemTotalCount = static_cast<int32_t>(currentList.size());
  OnValueChanged();
}

void TurnTablePrudItemGrid::OnValueChanged() {
  // Every entry of the shown tab gets its cell, however many the tab had when the list came.
  const auto& cells = cellsOf(currentType);
  const int32_t n = static_cast<int32_t>(listOf(currentType).size());
  // Makes cells just for indices that have none: with 8 entries and cells 0 to 5, it adds 6 and 7.
  // Existing cells are not refreshed.
  for (int32_t i = 0; i < n; ++i) {
    const bool made = std::any_of(cells.begin(), cells.end(), [i](const engine::Ref<turnTableItem>& c) {
      return c.get() && c->_index == i;
    });
    if (!made) CreateOneItem(currentType, i);
  }
}

void TurnTablePrudItemGrid::CreateOneItem(ItemType type, int32_t i) {
  auto& list = listOf(type == ItemType::Tool ? ItemType::Tool : ItemType::Bag);
  engine::GameObject* parent = content.get();
  if (i < 0 || static_cast<size_t>(i) >= list.size() || !parent) return;
  // The position is left at zero because the grid layout on the content object arranges its
  // children. The final 1 marks the cell as a candidate for pressed().
  turnTableItem* cell = MakeCell(*parent, "turnTableItem", {0, 0}, 1);
  cell->_index = i;
  cell->SetItem(list[static_cast<size_t>(i)]);
  cellsOf(type).emplace_back(cell);
}

void TurnTablePrudItemGrid::addItem(ProdutItemPtr record) {
  if (!record) return;
  const ItemType tab = categoryDic.contains(record->category_id) ? ItemType::Bag : ItemType::Tool;
  auto& list = listOf(tab);
  list.push_back(std::move(record));
  // A record for the tab that is not shown goes into its list alone; its cell is made when that
  // tab is switched to.
  if (currentType == tab) CreateOneItem(tab, static_cast<int32_t>(list.size()) - 1);
}

void TurnTablePrudItemGrid::removeItem(const ProdutItemPtr& record) {
  if (!record) return;
  // Works on the shown tab, where the tapped candidate is. The cell is found by item id, the list
  // entry by the record pointer itself.
  auto& cells = cellsOf(currentType);
  for (size_t i = cells.size(); i-- > 0;) {
    turnTableItem* c = cells[i].get();
    if (c && c->item_id == record->item_id) {
      engine::GameObject::Destroy(&c->gameObject());
      cells.erase(cells.begin() + static_cast<std::ptrdiff_t>(i));
      break;
    }
  }
  auto& list = listOf(currentType);
  if (auto it = std::find(list.begin(), list.end(), record); it != list.end()) list.erase(it);
}

// Removes the cells and leaves the record lists alone, so a tab can be rebuilt from its list
// later.
void TurnTablePrudItemGrid::ClearCurrentItem() {
  auto& cells = cellsOf(currentType);
  for (size_t i = cells.size(); i-- > 0;)
    if (turnTableItem* c = cells[i].get()) engine::GameObject::Destroy(&c->gameObject());
  cells.clear();
}

void TurnTablePrudItemGrid::ShowItems(ItemType type) {
  // The clearing has to come before currentType changes, because ClearCurrentItem picks its cells
  // by currentType; the other way round, the old tab's cells would stay on screen.
  ClearCurrentItem();
  currentType = type;
}

void TurnTablePrudItemGrid::ShowItems(int32_t type) {
  // A value other than Tool's falls back to the Bag tab.
  ShowItems(type == static_cast<int32_t>(ItemType::Tool) ? ItemType::Tool : ItemType::Bag);
  OnValueChanged();
}

// ---- the popup ----

void TurnTableItemGrid::RegisterPanel() {
  if (ui::Prefabs::Has(kPanel)) return;
  ui::Prefabs::Register(kPanel, [](engine::GameObject& root) {
    MakeDialogRoot(root, {1000, 1500});
    auto* grid = root.AddComponent<TurnTableItemGrid>();
    activity::Title(root, "设置转盘", 690);
    ui::InputField* field = ui::Widgets::MakeInputField(&root, "name_text", "点击输入转盘名称", {600, 80}, {0, 590});
    if (ui::Text* shown = field->textComponent.get()) {
      shown->setSupportRichText(false);
      shown->setFontSize(32);
    }
    grid->name_text = field;
    OnDialogClick(activity::ButtonOn(field->gameObject()), grid, &TurnTableItemGrid::editName);
    // The prizes: three rows of four.
    engine::GameObject* prizes = ui::Widgets::Object(&root, "ItemGrid", {600, 420}, {0, 330});
    for (int32_t i = 0; i < 12; ++i) {
      // The column is i % 4 and the row i / 4, counted from the top left. Cell 5 is column 1, row
      // 1, at (-75, 0); cell 11 is at (225, -140).
      const glm::vec2 at{-225.0f + 150.0f * static_cast<float>(i % 4), 140.0f - 140.0f * static_cast<float>(i / 4)};
      grid->itemList.emplace_back(MakeCell(*prizes, "Item" + std::to_string(i), at, 0));
    }
    // The candidates, a tab at a time.
    engine::GameObject* side = ui::Widgets::Object(&root, "Candidates", {900, 760}, {0, -250});
    activity::PanelButton(*side, "BtnClothes", "服装", {-120, 330}, side->AddComponent<TurnTablePrudItemGrid>(),
                          &TurnTablePrudItemGrid::showClothes, {200, 70});
    // The component was added while building the clothes button above; it is looked up here, since
    // adding it again would create a second candidate list.
    auto* candidates = side->GetComponent<TurnTablePrudItemGrid>();
    activity::PanelButton(*side, "BtnProps", "道具", {120, 330}, candidates, &TurnTablePrudItemGrid::showProps, {200, 70});
    ui::ScrollRect* scroll = ui::Widgets::MakeScrollView(side, "List", {860, 560}, {860, 560}, {0, 0});
    scroll->horizontal = false;
    engine::GameObject* list = &scroll->content->gameObject();
    auto* layout = list->AddComponent<ui::GridLayoutGroup>();
    layout->cellSize = {120, 120};
    layout->spacing = {20, 20};
    layout->constraint = ui::GridLayoutGroup::Constraint::FixedColumnCount;
    // Six cells of 120 with five gaps of 20 take 820 of the 860 width, so no horizontal scrolling
    // is needed. The fitter below lets the content grow by rows: 30 candidates make 5 rows, 680
    // high, and scroll within 560.
    layout->constraintCount = 6;
    list->AddComponent<ui::ContentSizeFitter>()->verticalFit = ui::ContentSizeFitter::FitMode::PreferredSize;
    candidates->content = list;
    activity::PanelButton(root, "BtnSave", "保存", {-150, -680}, grid, &TurnTableItemGrid::btnSave, {240, 90});
    activity::PanelButton(root, "BtnClose", "关闭", {150, -680}, grid, &TurnTableItemGrid::close, {240, 90});
  });
}

}  // namespace InventorySystem

void TurnTableSettingOperner::open(int32_t itemId, const std::string& name) {
  using InventorySystem::TurnTableItemGrid;
  if (!TurnTableItemGrid::Instance.get())
    activity::OpenTemplate(gameObject(), TurnTableItemGrid::kPanel, &TurnTableItemGrid::RegisterPanel);
  // The instance is looked up again after opening, so a popup that did not come up is skipped. An
  // editor that was already open is loaded too.
  if (TurnTableItemGrid* grid = TurnTableItemGrid::Instance.get()) grid->loadItem(itemId, name);
}

}  // namespace lumivale
