/*
 * Runs the family production panel and the popup with its results. showInfo loads the user's
 * materials and the production row into two lists; the cells display entries of these lists, and
 * two taps on a cell move its entry to the other list before both rows are redrawn. Producing and
 * extracting post requests whose answers set count, max_count and time, and Update turns these
 * into the visible state each frame. An extract answer with a product list opens the result popup;
 * closing that empties the production row and loads both lists again.
 */
#include "social/family/family_product.h"

#include <algorithm>
#include <cmath>

#include "core/bus/body_reader.h"
#include "inventory/items/count_dialog.h"
#include "scene/menus/room_view.h"
#include "scene/panels/action_panel_layout.h"
#include "social/family/family_panel_parts.h"
#include "social/family/family_requests.h"
#include "ui/prefabs.h"
#include "ui/rect_transform.h"
#include "ui/scroll_rect.h"
#include "engine/time.h"
#include "ui/sprite.h"

namespace lumivale {

namespace {

// An entry of "item_list", "tech_list" or "new_tech_list".
ProdutItemPtr readEntry(const BodyValue& value) {
  const BodyReader e(value);
  auto item = std::make_shared<ProdutItem>();
  item->item_id = e.asInt("id");
  item->sp_id = e.asText("sp_id");
  item->amount = e.asInt("amount");
  item->name = e.asText("name");
  return item;
}

std::vector<ProdutItemPtr> readEntries(const BodyReader& body, const char* key) {
  std::vector<ProdutItemPtr> items;
  for (const BodyValue& value : body.array(key)) items.push_back(readEntry(value));
  return items;
}

void setLabel(const engine::Ref<ui::Text>& label, const std::string& text) {
  if (ui::Text* t = label.get()) t->setText(text);
}

void setInteractable(const engine::Ref<ui::Button>& button, bool on) {
  if (ui::Button* b = button.get()) b->setInteractable(on);
}

void setShown(engine::GameObject* object, bool on) {
  // Update comes through here every frame, so SetActive is called only when the state differs.
  if (object && object->activeSelf() != on) object->SetActive(on);
}

FamilyProductItem* makeCell(engine::GameObject& parent, const std::string& name, glm::vec2 at, int32_t kind) {
  // The whole cell is the button, and kind decides what btnClick does with a tap. The cell starts
  // cleared, waiting for SetItem.
  ui::Button* button = ui::Widgets::MakeButton(&parent, name, {}, {130, 150}, at);
  engine::GameObject& cell = button->gameObject();
  auto* item = cell.AddComponent<FamilyProductItem>();
  item->itemType = kind;
  InventorySystem::OnDialogClick(button, item, &FamilyProductItem::btnClick);
  ui::Image* picture = ui::Widgets::MakeImage(&cell, "imgItem", {96, 96}, {0, 16});
  item->imgItem = picture;
  // The amount sits on the picture, so it hides with it.
  ui::Text* num = ui::Widgets::Label(picture ? &picture->gameObject() : &cell, "num_text", {}, {60, 30}, {28, -34});
  num->setFontSize(22);
  item->num_text = num;
  item->name_text = familyparts::Plain(cell, "name_text", {130, 30}, {0, -56}, 22);
  item->Clear();
  return item;
}

// The run's three numbers of a produce or extract answer.
struct Progress {
  // read fills these by position, so a changed order here would swap the numbers without a compile
  // error.
  int32_t count = 0, max_count = 0, time = 0;
  static Progress read(const BodyReader& body) { return {body.asInt("count"), body.asInt("max_count"), body.asInt("time")}; }
};

}  // namespace

// ---- cells ----

void FamilyProductItem::SetItem(const ProdutItemPtr& item) {
  // A first tap was meant for what the cell showed then.
  if (item != itemData) isclickOne = false;
  itemData = item;
  if (ui::Text* name = name_text.get()) {
    name->setText(item ? item->name : std::string());
    name->gameObject().SetActive(true);
  }
  if (ui::Image* picture = imgItem.get()) picture->gameObject().SetActive(true);
  if (ui::Text* num = num_text.get()) {
    // An amount of 1 or less shows no number. The label is switched both ways because the cell is
    // reused for other entries.
    const bool many = item && item->amount > 1;
    if (many) num->setText(std::to_string(item->amount));
    num->gameObject().SetActive(many);
  }
  // A picture load still running for the former entry has to end here, or its late result would
  // put the wrong picture on the cell.
  StopAllCoroutines();
  if (item) StartCoroutine(setImg(item->sp_id));
}

void FamilyProductItem::Clear() {
  if (itemData) isclickOne = false;
  itemData.reset();
  StopAllCoroutines();
  if (ui::Text* name = name_text.get()) name->gameObject().SetActive(false);
  if (ui::Image* picture = imgItem.get()) picture->gameObject().SetActive(false);
}

// spId is taken by value because the entry it came from may be released while the load waits.
// Without a texture the picture keeps its sprite.
engine::Task FamilyProductItem::setImg(std::string spId) {
  std::shared_ptr<engine::Texture2D> texture;
  engine::Task call = InventorySystem::loadItemKindPicture(spId, &texture);
  co_await call;
  if (!texture) co_return;
  if (ui::Image* picture = imgItem.get()) picture->sprite = ui::Sprite::FromTexture(std::move(texture));
}

void FamilyProductItem::btnClick() {
  if (!itemData || (itemType != kMaterial && itemType != kQueued)) return;
  if (!isclickOne) {
    isclickOne = true;
    return;
  }
  FamilyProduct* panel = FamilyProduct::Instance.get();
  if (!panel) return;
  const ProdutItemPtr item = itemData;
  // The receiving list is asked first because it can refuse. The entry leaves its old list only
  // once it has been accepted, so a refusal loses nothing. Either way the cell needs two new taps
  // afterwards.
  const bool moved = itemType == kMaterial ? panel->AddTechData(item) : panel->AddSourceData(item);
  isclickOne = false;
  if (!moved) return;
  if (itemType == kMaterial)
    panel->removeSourceItemData(item);
  else
    panel->removeTechItemData(item);
  panel->ShowSourceItems();
  panel->ShowTechItems();
}

// ---- the panel ----

bool FamilyProduct::AddTechData(const ProdutItemPtr& item) {
  if (running()) {
    family::toast(kLocked);
    return false;
  }
  // kTechCapacity is also the number of cells buildPanel makes, so an entry let past this limit
  // would have no cell to show in.
  if (static_cast<int>(techProductDataList.size()) >= kTechCapacity) {
    family::toast(kRowFull);
    return false;
  }
  techProductDataList.push_back(item);
  return true;
}

bool FamilyProduct::AddSourceData(const ProdutItemPtr& item) {
  if (running()) {
    family::toast(kLocked);
    return false;
  }
  sourceProductDataList.push_back(item);
  return true;
}

void FamilyProduct::removeSourceItemData(const ProdutItemPtr& item) {
  if (running()) return;
  // Entries are compared by pointer: another entry with the same item id stays, but one listed
  // twice would lose both places.
  std::erase(sourceProductDataList, item);
}

void FamilyProduct::removeTechItemData(const ProdutItemPtr& item) {
  if (running()) return;
  std::erase(techProductDataList, item);
}

void FamilyProduct::showInfo() {
  StartCoroutine(httpGetSourceProductInfo());
  StartCoroutine(httpGetTechProductInfo());
}

engine::Task FamilyProduct::httpGetSourceProductInfo() {
  family::Reply reply;
  engine::Task call = family::post(*this, "/invoke/gang/get_items", {}, &reply);
  co_await call;
  if (!reply.ok()) co_return;
  std::vector<ProdutItemPtr> items;
  if (!family::readAnswer("gang/get_items", [&] { items = readEntries(BodyReader(reply.body), "item_list"); })) co_return;
  sourceProductDataList = std::move(items);
  // A new list starts at page 1, as the page shown before may no longer exist.
  ShowSourceItems(1);
}

engine::Task FamilyProduct::httpGetTechProductInfo() {
  family::Reply reply;
  engine::Task call = family::post(*this, "/invoke/gang/gang_tech", {}, &reply);
  co_await call;
  if (!reply.ok()) co_return;
  std::string name;
  // The values are read into locals and applied after the whole read succeeded, so an answer that
  // fails halfway leaves the panel as it was.
  int32_t c = 0, m = 0, t = 0, next = 0, point = 0, mine = 0, level = 0;
  std::vector<ProdutItemPtr> tech;
  const bool read = family::readAnswer("gang/gang_tech", [&] {
    const BodyReader body(reply.body);
    name = body.asText("name");
    c = body.asInt("count");
    m = body.asInt("max_count");
    t = body.asInt("time");
    next = body.asInt("next_point");
    point = body.asInt("point");
    mine = body.asInt("my_point");
    level = body.asInt("level");
    tech = readEntries(body, "tech_list");
  });
  if (!read) co_return;
  count = c;
  max_count = m;
  time = static_cast<float>(t);
  setLabel(familyName, name);
  setLabel(levelText, std::to_string(level));
  setLabel(pointText, std::to_string(point));
  setLabel(nextPointText, std::to_string(next));
  setLabel(myPointText, std::to_string(mine));
  techProductDataList = std::move(tech);
  ShowTechItems();
}

void FamilyProduct::ClearSourcePanle() {
  for (auto& cell : sourceProductItem)
    if (FamilyProductItem* c = cell.get()) c->Clear();
}

void FamilyProduct::ClearTechPanle() {
  for (auto& cell : techProductItem)
    if (FamilyProductItem* c = cell.get()) c->Clear();
}

void FamilyProduct::ShowSourceItems(int32_t shownPage) {
  page = shownPage;
  ClearSourcePanle();
  // Pages count from 1, the list from 0. With a maxShowSum of 5, page 3 starts at index 10; a page
  // of 0 or less gives the first entries.
  const size_t first = static_cast<size_t>(std::max(page - 1, 0)) * static_cast<size_t>(maxShowSum);
  for (size_t i = 0; i < sourceProductItem.size() && first + i < sourceProductDataList.size(); ++i)
    if (FamilyProductItem* c = sourceProductItem[i].get()) c->SetItem(sourceProductDataList[first + i]);
}

void FamilyProduct::ShowTechItems() {
  ClearTechPanle();
  for (size_t i = 0; i < techProductItem.size() && i < techProductDataList.size(); ++i)
    if (FamilyProductItem* c = techProductItem[i].get()) c->SetItem(techProductDataList[i]);
}

int32_t FamilyProduct::GetPageSum() const {
  const auto n = static_cast<int32_t>(sourceProductDataList.size());
  // Rounds up: with 5 to a page, 11 entries give 2 + 1 = 3 pages. An empty list still counts as
  // one page, which keeps the clamp ranges in NextPage and PrevPage valid.
  const int32_t pages = n / maxShowSum + (n % maxShowSum ? 1 : 0);
  return std::max(pages, 1);
}

void FamilyProduct::NextPage() {
  // On page 3 of 3, 4 is clamped back to 3 and the button is disabled. That happens on the press
  // past the end, not on arrival at the last page. If the list has shrunk, the clamp leads back to
  // its last page: from page 5 with 3 left, it shows page 3.
  const int32_t next = std::clamp(page + 1, 1, GetPageSum());
  if (next == page) return setInteractable(btn_next, false);
  setInteractable(btn_next, true);
  setInteractable(btn_pre, true);
  ShowSourceItems(next);
}

void FamilyProduct::PrevPage() {
  const int32_t prev = std::clamp(page - 1, 1, GetPageSum());
  if (prev == page) return setInteractable(btn_pre, false);
  setInteractable(btn_next, true);
  setInteractable(btn_pre, true);
  ShowSourceItems(prev);
}

void FamilyProduct::swipe(float dx) {
  // Dragging right goes back a page, dragging left goes on, and a move of 50 or less either way is
  // ignored. At either end only the button is disabled.
  if (dx > 50) {
    if (page > 1)
      PrevPage();
    else
      setInteractable(btn_pre, false);
  } else if (dx < -50) {
    if (page < GetPageSum())
      NextPage();
    else
      setInteractable(btn_next, false);
  }
}

void FamilyProduct::productMeth() {
  if (producing_) return;
  std::string items;
  // Ids 7 and 12 give "7,12,", and pop_back below drops the last comma. An id that occurs twice is
  // sent twice.
  for (const auto& item : techProductDataList) items += std::to_string(item->item_id) + ",";
  if (items.empty()) return family::toast(kNoMaterial);
  items.pop_back();
  // Set before the coroutine starts, because the coroutine clears it; set afterwards, it could
  // stay on if the request ended at once.
  producing_ = true;
  StartCoroutine(httpRequestProduct(std::move(items)));
}

engine::Task FamilyProduct::httpRequestProduct(std::string items) {
  family::Reply reply;
  engine::Task call = family::post(*this, "/invoke/gang/gang_produce", {{"items", items}}, &reply);
  co_await call;
  // Cleared before the reply is looked at, so that a failed request can be tried again.
  producing_ = false;
  if (!reply.ok()) co_return;
  Progress p;
  if (!family::readAnswer("gang/gang_produce", [&] { p = Progress::read(BodyReader(reply.body)); })) co_return;
  count = p.count;
  max_count = p.max_count;
  time = static_cast<float>(p.time);
}

void FamilyProduct::refineMeth() {
  if (refining_) return;
  refining_ = true;
  StartCoroutine(httpRequestRefine());
}

engine::Task FamilyProduct::httpRequestRefine() {
  family::Reply reply;
  engine::Task call = family::post(*this, "/invoke/gang/gang_extract", {}, &reply);
  co_await call;
  refining_ = false;
  if (!reply.ok()) co_return;
  Progress p;
  // Optional, to tell a missing list from an empty one: without new_tech_list only the progress
  // changes, while an empty list still opens the popup.
  std::optional<std::vector<ProdutItemPtr>> products;
  const bool read = family::readAnswer("gang/gang_extract", [&] {
    const BodyReader body(reply.body);
    p = Progress::read(body);
    if (body.has("new_tech_list")) products = readEntries(body, "new_tech_list");
  });
  if (!read) co_return;
  count = p.count;
  max_count = p.max_count;
  time = static_cast<float>(p.time);
  if (!products) co_return;
  // Instance is looked up after openPanel, which creates the popup if there is none. A popup still
  // open is kept, and ShowList adds the products behind those it has.
  if (FamilyGetProductOpener* opener = FamilyGetProductOpener::Instance.get()) opener->openPanel();
  if (FamilyGetProduct* popup = FamilyGetProduct::Instance.get()) popup->ShowList(*products);
}

void FamilyProduct::Update() {
  // A negative max_count leaves the widgets as they are, 0 stands for no run, and above 0 a run is
  // shown.
  if (max_count < 0) return;
  ui::Slider* slider = progress.get();
  ui::Text* countdown = timeText.get();
  if (max_count == 0) {
    setShown(slider ? &slider->gameObject() : nullptr, false);
    setShown(countdown ? &countdown->gameObject() : nullptr, false);
    setShown(btn_product.get() ? &btn_product->gameObject() : nullptr, true);
    setInteractable(btn_refine, false);
    return;
  }
  setShown(btn_product.get() ? &btn_product->gameObject() : nullptr, false);
  if (time > 0) {
    time -= static_cast<float>(engine::Time::deltaTime());
    // The cast drops the fraction, so 4.9 shows as 4. A long frame can take time below zero, as in
    // 0.5 - 2.0 = -1.5, which shows as 0. Extraction is unlocked on the next frame.
    const int32_t seconds = std::max(static_cast<int32_t>(time), 0);
    // The label is written when the whole second changes, not every frame.
    if (countdown && seconds != shownSeconds_) countdown->setText(std::to_string(shownSeconds_ = seconds));
    setShown(countdown ? &countdown->gameObject() : nullptr, true);
    setInteractable(btn_refine, false);
  } else {
    setShown(countdown ? &countdown->gameObject() : nullptr, false);
    setInteractable(btn_refine, true);
  }
  if (slider) {
    setShown(&slider->gameObject(), true);
    // max_count is above 0 here, as the other cases have returned. The casts keep the fraction,
    // giving 0.4 for 2 of 5.
    slider->SetValueWithoutNotify(static_cast<float>(count) / static_cast<float>(max_count));
  }
}

void FamilyProduct::close() { InventorySystem::closeDialog(gameObject()); }

// ---- the result popup ----

void FamilyGetProduct::ShowList(const std::vector<ProdutItemPtr>& items) {
  for (const auto& item : items) CreateOneItem(item);
}

void FamilyGetProduct::CreateOneItem(const ProdutItemPtr& item) {
  engine::GameObject* parent = content.get();
  if (!parent) return;
  // Products are of neither row's kind, so that taps on them do nothing.
  const glm::vec2 at{80.0f + 150.0f * static_cast<float>(shown_ % 5), -85.0f - 170.0f * static_cast<float>(shown_ / 5)};
  // The position comes from the number of cells made so far: with shown_ at 7 the cell is in
  // column 2 of row 1, at x 80 + 300 = 380 and y -85 - 170 = -255.
  FamilyProductItem* cell = makeCell(*parent, "ProductItem" + std::to_string(shown_), at, 0);
  ++shown_;
  // The content grows with the rows, so the list scrolls to its last products.
  auto& area = ui::RectTransform::Of(*parent);
  // Adding 4 before dividing rounds the rows up: 8 products give 12 / 5 = 2 rows, or 340 units.
  // The larger of this and the present height is kept, so a few products do not shrink the
  // content.
  area.setSizeDelta({area.sizeDelta().x, std::max(area.sizeDelta().y, 170.0f * static_cast<float>((shown_ + 4) / 5))});
  cell->SetItem(item);
}

void FamilyGetProduct::close() {
  if (FamilyProduct* panel = FamilyProduct::Instance.get()) {
    // The row is emptied at once, before the answers to showInfo arrive; if that request fails, it
    // stays empty.
    panel->techProductDataList.clear();
    panel->ShowTechItems();
    panel->showInfo();
  }
  InventorySystem::closeDialog(gameObject());
}

// ---- the swipe ----

void SourceItemPageView::Start() {
  if (auto* scroll = gameObject().GetComponent<ui::ScrollRect>()) scroll->setHorizontalNormalizedPosition(0);
}

void SourceItemPageView::OnBeginDrag(ui::PointerEventData& e) { startPoint = e.position; }

void SourceItemPageView::OnEndDrag(ui::PointerEventData& e) {
  // A drag from x 300 to 220 gives -80, a swipe to the next page. Vertical movement is not
  // counted.
  if (FamilyProduct* panel = FamilyProduct::Instance.get()) panel->swipe(e.position.x - startPoint.x);
}

// ---- templates and openers ----

namespace {

void buildPanel(engine::GameObject& root) {
  InventorySystem::MakeDialogRoot(root, {1000, 1100});
  auto* panel = root.AddComponent<FamilyProduct>();
  familyparts::Title(root, "家族生产", 500);
  // Each entry pairs a caption with the panel's label member through a pointer to member, so the
  // loop below can both build and assign it.
  const struct {
    const char* caption;
    glm::vec2 at;
    engine::Ref<ui::Text> FamilyProduct::*label;
  } header[] = {{"家族", {-380, 420}, &FamilyProduct::familyName},     {"等级", {60, 420}, &FamilyProduct::levelText},
                {"家族积分", {-380, 360}, &FamilyProduct::pointText},  {"所需积分", {60, 360}, &FamilyProduct::nextPointText},
                {"我的积分", {-380, 300}, &FamilyProduct::myPointText}};
  for (const auto& h : header) {
    familyparts::Caption(root, std::string(h.caption) + "Caption", h.caption, h.at, {140, 50});
    panel->*h.label = familyparts::Plain(root, std::string(h.caption) + "Value", {240, 50}, h.at + glm::vec2(190, 0));
  }

  familyparts::Caption(root, "SourceCaption", "我的材料", {-380, 220}, {200, 50});
  ui::ScrollRect* scroll = ui::Widgets::MakeScrollView(&root, "SourceView", {760, 170}, {760, 170}, {0, 110});
  scroll->vertical = false;
  scroll->gameObject().AddComponent<SourceItemPageView>();
  engine::GameObject* content = &scroll->content->gameObject();
  // These cells show one page, so their number has to agree with maxShowSum: with fewer cells
  // paging would skip entries, with more it would repeat some.
  for (int i = 0; i < 5; ++i)
    panel->sourceProductItem.push_back(
        makeCell(*content, "Source" + std::to_string(i), {80.0f + 150.0f * static_cast<float>(i), -85}, FamilyProductItem::kMaterial));
  panel->btn_pre = familyparts::PanelButton(root, "btn_pre", "<", {-440, 110}, panel, &FamilyProduct::PrevPage, {60, 120});
  panel->btn_next = familyparts::PanelButton(root, "btn_next", ">", {440, 110}, panel, &FamilyProduct::NextPage, {60, 120});

  familyparts::Caption(root, "TechCaption", "生产栏", {-380, -20}, {200, 50});
  // Five to a row: cell 6 is in column 1 of row 1, at x -300 + 150 = -150 and y -130 - 170 = -300.
  for (int i = 0; i < FamilyProduct::kTechCapacity; ++i)
    panel->techProductItem.push_back(makeCell(root, "Tech" + std::to_string(i),
                                              {-300.0f + 150.0f * static_cast<float>(i % 5), -130.0f - 170.0f * static_cast<float>(i / 5)},
                                              FamilyProductItem::kQueued));

  panel->progress = ui::Widgets::MakeSlider(&root, "progress", {700, 30}, {0, -400});
  // Hidden from the start, because Update touches no widget while max_count is negative.
  panel->progress->gameObject().SetActive(false);
  panel->timeText = familyparts::Caption(root, "timeText", "0", {400, -400}, {120, 50});
  panel->timeText->gameObject().SetActive(false);
  panel->btn_product = familyparts::PanelButton(root, "btn_product", "生产", {-240, -480}, panel, &FamilyProduct::productMeth, {200, 80});
  panel->btn_refine = familyparts::PanelButton(root, "btn_refine", "提取", {0, -480}, panel, &FamilyProduct::refineMeth, {200, 80});
  familyparts::PanelButton(root, "BtnClose", "关闭", {240, -480}, panel, &FamilyProduct::close, {200, 80});
}

void buildResult(engine::GameObject& root) {
  InventorySystem::MakeDialogRoot(root, {800, 640});
  auto* popup = root.AddComponent<FamilyGetProduct>();
  familyparts::Title(root, "获得产品", 270);
  ui::ScrollRect* scroll = ui::Widgets::MakeScrollView(&root, "ProductView", {760, 420}, {760, 420}, {0, 10});
  scroll->horizontal = false;
  popup->content = &scroll->content->gameObject();
  familyparts::PanelButton(root, "BtnClose", "确定", {0, -260}, popup, &FamilyGetProduct::close, {220, 80});
}

}  // namespace

void FamilyProduct::RegisterPanel() {
  if (!ui::Prefabs::Has(kPanel)) ui::Prefabs::Register(kPanel, buildPanel);
}

void FamilyGetProduct::RegisterPanel() {
  if (!ui::Prefabs::Has(kPanel)) ui::Prefabs::Register(kPanel, buildResult);
}

void FamilyProductOpener::openPanel() {
  if (FamilyProduct::Instance.get()) return;
  FamilyProduct::RegisterPanel();
  OpenPanelPopup(gameObject(), FamilyProduct::kPanel);
}

void FamilyGetProductOpener::openPanel() {
  if (FamilyGetProduct::Instance.get()) return;
  FamilyGetProduct::RegisterPanel();
  OpenPanelPopup(gameObject(), FamilyGetProduct::kPanel);
}

}  // namespace lumivale
