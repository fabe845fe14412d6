/*
 * Lists the system clothes of one sex and category and builds their cells. The tab handlers leave
 * the shown list, change currentSex or currentType, and show again; that order matters because
 * shownKey derives the key from these two fields. listRequest turns the key back into request
 * fields, and fileReply files the parsed records under the same key.
 */
#include "trade/shops/cloth_res_item_grid.h"

#include "core/dialogs/single_instance.h"
#include "core/log/log4u.h"
#include "core/state/base_data.h"
#include "scene/panels/action_cell.h"
#include "scene/panels/action_panel_layout.h"
#include "trade/shops/buy_res_controoler.h"
#include "trade/shops/cloth_res_item.h"
#include "trade/shops/cloth_shop_manager.h"
#include "trade/shops/shop_panel_frame.h"
#include "ui/prefabs.h"
#include "ui/widgets.h"

namespace lumivale::InventorySystem {

namespace {

constexpr glm::vec2 kCellSize{490, 170};

engine::Task clothesPicture(const ClothItemData& r, std::shared_ptr<engine::Texture2D>* out) {
  return loadItemKindPicture(r.itemid, out);
}

void buildCell(engine::GameObject& root) {
  BuildGoodsCellFrame(root, kCellSize);
  auto* cell = root.AddComponent<ClothResItem>();
  cell->toggle = root.FindChild("Toggle")->GetComponent<ui::Toggle>();
  cell->imgItem = ui::Widgets::MakeImage(&root, "Img", {130, 130}, {-170, 0});
  cell->name_text = ui::Widgets::Label(&root, "Name", {}, {300, 40}, {70, 50});
  ui::Widgets::Label(&root, "GoldUnit", "金", {40, 36}, {0, 5});
  cell->gold_text = ui::Widgets::Label(&root, "Gold", {}, {90, 36}, {-60, 5});
  ui::Widgets::Label(&root, "MoneyUnit", "铜", {40, 36}, {150, 5});
  cell->money_text = ui::Widgets::Label(&root, "Money", {}, {90, 36}, {90, 5});
  // The button handlers hold a Ref, so a click that arrives after the cell is gone finds null
  // instead of a dangling pointer.
  engine::Ref<ClothResItem> ref = cell;
  ui::Widgets::MakeButton(&root, "BtnTry", "试穿", {110, 50}, {20, -50})->onClick.AddListener([ref] {
    if (ClothResItem* c = ref.get()) c->tryPro();
  });
  ui::Widgets::MakeButton(&root, "BtnBuy", "购买", {110, 50}, {160, -50})->onClick.AddListener([ref] {
    ClothResItem* c = ref.get();
    if (!c || c->itemid.empty()) return;  // its entry has not come yet
    // Opened before buy, which merely fills an existing dialog.
    if (ClothResItemGrid* grid = c->_scroller.get()) BuyResControoler::open(grid->gameObject());
    c->buy();
  });
}

}  // namespace

// Sex is the tens digit and category the units digit: sex 2 with category 3 gives 23. This stays
// unambiguous while categories are below 10.
std::optional<int> ClothResItemGrid::keyOf(int sex, int category) {
  if ((sex != 1 && sex != 2) || category < 0 || category > 4) return std::nullopt;
  return sex * 10 + category;
}

void ClothResItemGrid::RegisterCell() {
  if (!ui::Prefabs::Has(kCell)) ui::Prefabs::Register(kCell, buildCell);
}

void ClothResItemGrid::Awake() {
  // A grid that is refused as the single instance returns here and gets no cell maker.
  if (!ClaimSingleInstance(Instance, this)) return;
  list.makeCell = [this](int index) { return makeCell(index); };
}

void ClothResItemGrid::Start() {
  wire();
  leaveShown();
  showShown();
}

void ClothResItemGrid::OnDestroy() {
  if (Instance.get() == this) Instance = nullptr;
}

// Undoes keyOf: 23 asks for category 3 (23 % 10) and sex 2 (23 / 10). A change to one needs the
// same change in the other.
std::optional<GoodsGridBase::ListRequest> ClothResItemGrid::listRequest(int key) const {
  return ListRequest{"/invoke/function/get_cloth_item_product",
                     {{"Token", BaseData::uuid}, {"category_id", key % 10}, {"sex", key / 10}}};
}

// A missing or malformed "list" gives nullopt, while an empty array is filed and counts as 0, so
// the two cases stay distinct. Entries that are not objects are skipped: five entries with one
// plain string among them give 4.
std::optional<size_t> ClothResItemGrid::fileReply(int key, const Json& reply) {
  auto entries = reply.find("list");
  if (entries == reply.end() || !entries->is_array()) return std::nullopt;
  Records records;
  for (const Json& e : *entries) {
    if (!e.is_object()) continue;
    auto r = std::make_shared<ClothItemData>();
    r->itemid = replyText(e, "id");
    r->prodName = replyText(e, "name");
    r->money = replyInt(e, "money");
    r->gold = replyInt(e, "gold");
    r->category_id = replyInt(e, "category_id");
    if (e.contains("description")) r->description = replyText(e, "description");
    r->sex = static_cast<SexType>(replyInt(e, "dress_sex"));
    records.push_back(std::move(r));
  }
  file(key, records);
  return records.size();
}

engine::GameObject* ClothResItemGrid::makeCell(int index) {
  ClothResItem* cell = newCell<ClothResItem>(index, kCell, &clothesPicture);
  if (!cell) return nullptr;
  // The buy button reaches the grid through this link to open the dialog over it.
  cell->_scroller = this;
  return &cell->gameObject();
}

void ClothResItemGrid::ShowItems() {
  leaveShown();
  showShown();
}

// Unlike the tab handlers, this shows the list again even when the pair is unchanged.
void ClothResItemGrid::ShowItems(int sexType, int type) {
  leaveShown();
  currentSex = static_cast<SexType>(sexType);
  currentType = static_cast<ClothItemType>(type);
  showShown();
}

void ClothResItemGrid::ShowItems(int typeIndex) {
  if (typeIndex == static_cast<int>(currentType)) return;
  leaveShown();
  currentType = static_cast<ClothItemType>(typeIndex);
  showShown();
}

// The early return also spares the figure a needless rebuild. Without a fitting room the list
// still switches.
void ClothResItemGrid::ShowSexItems(int sexIndex) {
  if (sexIndex == static_cast<int>(currentSex)) return;
  if (ClothShopManager* room = ClothShopManager::Instance.get()) room->ChangeCharacter(characterOfSexTab(sexIndex));
  leaveShown();
  currentSex = static_cast<SexType>(sexIndex);
  showShown();
}

}  // namespace lumivale::InventorySystem
