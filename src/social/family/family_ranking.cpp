/*
 * Fills the ranking panel from one web request. On start the panel posts for the family list,
 * reads the answer into `_itemList`, puts the first family in the header and builds a toggle row
 * for each entry. Switching a row on sends its record back to the panel, which redraws the header
 * and fetches that family's emblem, while the row's button closes the ranking and hands the id to
 * the family panel's opener. Rows and openers reach the panel through its single instance and skip
 * the step when there is none.
 */
#include "social/family/family_ranking.h"

#include "core/dialogs/bottom.h"
#include "inventory/items/count_dialog.h"
#include "scene/menus/room_view.h"
#include "social/family/family_manager.h"
#include "social/family/family_panel_parts.h"
#include "social/family/family_requests.h"
#include "ui/prefabs.h"
#include "ui/rect_transform.h"
#include "ui/scroll_rect.h"

namespace lumivale {

namespace {

void setLabel(const engine::Ref<ui::Text>& label, const std::string& text) {
  if (ui::Text* t = label.get()) t->setText(text);
}

}  // namespace

// The row keeps its own copy of the record, so selecting or viewing it later doesn't depend on
// `_itemList` staying unchanged.
void FamilyInfoItem::SetItem(const FamilyInfo& info) {
  itemData = info;
  setLabel(numText, std::to_string(info.rank));
  setLabel(NameText, info.name);
  setLabel(ManagerNameText, info.godfather_name);
  setLabel(ScoreText, std::to_string(info.point));
  setLabel(LevelText, std::to_string(info.level));
}

void FamilyInfoItem::selectItem() {
  if (FamilyRanking* ranking = FamilyRanking::Instance.get()) ranking->showFamilyInfo(itemData);
}

void FamilyInfoItem::showGangInfo() {
  // The id is copied out first, so nothing below reads this row once its panel has been closed.
  const int32_t id = itemData.id;
  // The family's page takes the ranking's place over the room.
  if (FamilyRanking* ranking = FamilyRanking::Instance.get()) InventorySystem::closeDialog(ranking->gameObject());
  if (FamilyManagerOpener* opener = FamilyManagerOpener::Instance.get()) opener->showGangInfo(id);
}

void FamilyRanking::Start() { StartCoroutine(loadRanking()); }

engine::Task FamilyRanking::loadRanking() {
  // The reply lives in this coroutine's frame, which keeps the pointer given to `post` valid
  // across the wait.
  family::Reply reply;
  engine::Task call = family::post(*this, "/invoke/gang/gangs", {}, &reply);
  co_await call;
  // `post` and `readAnswer` have already dealt with the failure, so the panel just stays without
  // rows.
  if (!reply.ok() || !readList(reply.body)) co_return;
  ShowItemList();
}

bool FamilyRanking::readList(const Json& answer) {
  // Entries gather in a local list that replaces `_itemList` only when all were read: a bad fifth
  // entry also discards the four before it.
  std::vector<FamilyInfo> list;
  const bool read = family::readAnswer("gang/gangs", [&] {
    for (const BodyValue& entry : BodyReader(answer).array("gangs"))
      list.push_back(FamilyInfo::read(BodyReader(entry), static_cast<int32_t>(list.size()) + 1));
  });
  if (read) _itemList = std::move(list);
  return read;
}

void FamilyRanking::ShowItemList() {
  // `front()` below needs at least one entry; with none, the header keeps what it showed.
  if (_itemList.empty()) return;
  showFamilyInfo(_itemList.front());
  // The scroll area grows with the list: 20 families give 96 * 20 = 1920 units. Rows are added and
  // none removed, so this expects an area without rows.
  if (engine::GameObject* area = content.get())
    ui::RectTransform::Of(*area).setSizeDelta({900, kRowHeight * static_cast<float>(_itemList.size())});
  for (size_t i = 0; i < _itemList.size(); ++i) CreateOneItem(_itemList, i);
}

FamilyInfoItem* FamilyRanking::CreateOneItem(const std::vector<FamilyInfo>& list, size_t i) {
  engine::GameObject* area = content.get();
  if (!area) return nullptr;
  // With a row height of 96, row 0 sits at -48 and row 2 at -48 - 192 = -240. Rows are 88 high,
  // which leaves a gap of 8.
  const float y = -kRowHeight / 2 - kRowHeight * static_cast<float>(i);
  ui::Toggle* toggle = ui::Widgets::MakeToggle(area, "FamilyInfoItem" + std::to_string(i), toggleGroup.get(), {900, 88},
                                               {450, y});
  engine::GameObject& row = toggle->gameObject();
  auto* item = row.AddComponent<FamilyInfoItem>();
  item->toggle = toggle;
  item->numText = familyparts::Plain(row, "numText", {80, 40}, {-390, 0}, 26);
  item->NameText = familyparts::Plain(row, "NameText", {220, 40}, {-230, 0}, 26);
  item->ManagerNameText = familyparts::Plain(row, "ManagerNameText", {180, 40}, {-20, 0}, 26);
  item->LevelText = familyparts::Plain(row, "LevelText", {80, 40}, {130, 0}, 26);
  item->ScoreText = familyparts::Plain(row, "ScoreText", {130, 40}, {240, 0}, 26);
  // The listener holds a `Ref`, not the raw pointer, so a call after the row is gone finds null.
  // It ignores switching off, as only the newly chosen row should fill the header.
  engine::Ref<FamilyInfoItem> ref = item;
  toggle->onValueChanged.AddListener([ref](bool on) {
    if (FamilyInfoItem* selected = ref.get(); selected && on) selected->selectItem();
  });
  familyparts::PanelButton(row, "BtnView", "查看", {380, 0}, item, &FamilyInfoItem::showGangInfo, {110, 60});
  // This must follow the label assignments, because `setLabel` silently skips a label that isn't
  // set.
  item->SetItem(list[i]);
  return item;
}

// The texts change at once and the emblem follows when its download ends; until then, or if it
// fails, the previous picture stays.
void FamilyRanking::showFamilyInfo(const FamilyInfo& info) {
  setLabel(myFamilyName_text, info.name);
  setLabel(managerName_text, info.godfather_name);
  setLabel(point_text, std::to_string(info.point));
  setLabel(level_text, std::to_string(info.level));
  setLabel(RankNum_Text, std::to_string(info.rank));
  StartCoroutine(LoadTexturePreview(info.id));
}

engine::Task FamilyRanking::LoadTexturePreview(int32_t gang_id) {
  engine::Task call = family::showPicture(family::emblemUrl(gang_id), engine::Ref<BaseImage>(gangImg.get()), true);
  co_await call;
}

void FamilyRanking::close() {
  InventorySystem::closeDialog(gameObject());
  Bottom::showMicOrNot(0);
}

void FamilyRanking::RegisterPanel() {
  // Registration runs at boot and again from the opener; this check makes the repeat harmless.
  if (ui::Prefabs::Has(kPanel)) return;
  ui::Prefabs::Register(kPanel, [](engine::GameObject& root) {
    InventorySystem::MakeDialogRoot(root, {1000, 1500});
    auto* ranking = root.AddComponent<FamilyRanking>();
    familyparts::Title(root, "家族排行", 700);
    ranking->gangImg = familyparts::Round(root, "gangImg", {160, 160}, {-360, 530});
    // Each entry pairs a caption with the panel field that receives its value label, so one loop
    // builds and wires both. Values sit 160 to the right: the caption at x -160 has its value at x
    // 0.
    const struct {
      const char* caption;
      glm::vec2 at;
      engine::Ref<ui::Text> FamilyRanking::*label;
    } header[] = {{"家族", {-160, 600}, &FamilyRanking::myFamilyName_text}, {"族长", {-160, 540}, &FamilyRanking::managerName_text},
                  {"积分", {-160, 480}, &FamilyRanking::point_text},        {"等级", {200, 480}, &FamilyRanking::level_text},
                  {"排名", {200, 540}, &FamilyRanking::RankNum_Text}};
    for (const auto& h : header) {
      familyparts::Caption(root, std::string(h.caption) + "Caption", h.caption, h.at, {100, 50});
      ranking->*h.label = familyparts::Plain(root, std::string(h.caption) + "Value", {220, 50}, h.at + glm::vec2(160, 0));
    }
    const char* columns[] = {"排名", "家族", "族长", "等级", "积分"};
    // These x positions repeat those of the labels in `CreateOneItem`; change both together or the
    // columns drift from their headings.
    const float columnAt[] = {-390, -230, -20, 130, 240};
    for (int i = 0; i < 5; ++i) familyparts::Caption(root, "Column" + std::to_string(i), columns[i], {columnAt[i], 390}, {110, 40});
    ui::ScrollRect* scroll = ui::Widgets::MakeScrollView(&root, "RankingView", {900, 1000}, {900, 1000}, {0, -140});
    scroll->horizontal = false;
    engine::GameObject* content = &scroll->content->gameObject();
    ranking->content = content;
    ranking->toggleGroup = content->AddComponent<ui::ToggleGroup>();
    familyparts::PanelButton(root, "BtnClose", "关闭", {0, -690}, ranking, &FamilyRanking::close, {220, 80});
  });
}

void FamilyRankingOpener::openPanel() {
  // An open ranking is left as it is, so a second tap doesn't stack another panel.
  if (FamilyRanking::Instance.get()) return;
  FamilyRanking::RegisterPanel();
  OpenPanelPopup(gameObject(), FamilyRanking::kPanel);
}

}  // namespace lumivale
