/*
 * Shows the fish collection as a scrolling row of cells, with a large picture and name for the
 * chosen one and a button for the reward. The server's list goes from askInfo into fishDataList,
 * and rebuild turns it into cells; a cell that is switched on passes its data to setImg. Claiming
 * ends by asking for the collection again, so the button follows the server's answer. Cells are
 * replaced at a rebuild, so they are held by Ref and tested before use.
 */
#include "farm/activities/fishing/fish_explore.h"

#include "core/dialogs/rich_text.h"
#include "farm/activities/activity_parts.h"
#include "ui/prefabs.h"
#include "ui/rect_transform.h"
#include "ui/toggle.h"
#include "ui/toggle_group.h"

namespace lumivale {

namespace {
// The step from one cell to the next; the cells are 10 smaller, which leaves a gap between them.
constexpr float kCell = 100;
// A locked fish has a picture of its own, named by the id with "h" added: "12" becomes "12h".
std::string pictureOf(const FishItemData& d) { return FishGameExplore::locked(d) ? d.sp_id + "h" : d.sp_id; }
}  // namespace

void FishExploreItem::SetData(const FishItemData& data) {
  itemData = data;
  if (ui::Image* image = spImg.get()) image->sprite = fishing::propPicture(pictureOf(data));
}

void FishExploreItem::pressed() {
  // Nothing to show until SetData has run.
  if (!itemData) return;
  if (FishGameExplore* book = FishGameExplore::Instance.get()) book->setImg(*itemData);
}

void FishGameExplore::getFishInfo() { StartCoroutine(askInfo()); }

engine::Task FishGameExplore::askInfo() {
  activity::Reply reply;
  co_await activity::post(*this, "/invoke/user/get_fish_info", {}, &reply);
  // A failed or refused request leaves the whole display as it was.
  if (!reply.ok()) co_return;
  fishDataList.clear();
  const Json& body = reply.body;
  // A missing or non-string award_tip clears the line.
  if (ui::Text* t = tipsTxt.get()) t->setText(body.contains("award_tip") && body["award_tip"].is_string() ? body["award_tip"].get<std::string>() : "");
  // Only the integer 1 enables the button; a missing field, true or the text "1" disables it.
  const bool offered = body.contains("fish_award") && body["fish_award"].is_number_integer() && body["fish_award"].get<int>() == 1;
  if (ui::Button* b = receiveBtn.get()) b->setInteractable(offered);
  FishItemList list;
  if (auto it = body.find("list"); it != body.end()) list = fishing::readList(*it);
  // The tip and the button are already updated here; an empty list only skips the rebuilding.
  if (list.empty()) co_return;
  fishDataList = std::move(list);
  rebuild();
}

void FishGameExplore::rebuild() {
  // A cell that is already gone reads as null and is skipped.
  for (auto& cell : fishExploreItemList)
    if (FishExploreItem* c = cell.get()) engine::GameObject::Destroy(&c->gameObject());
  fishExploreItemList.clear();
  engine::GameObject* parent = content.get();
  if (!parent) return;
  auto* group = parent->GetComponent<ui::ToggleGroup>();
  for (size_t i = 0; i < fishDataList.size(); ++i) {
    const FishItemData& d = fishDataList[i];
    // Cell i is centred at 100 * (i + 0.5): x = 50 for the first, 350 for the fourth.
    engine::GameObject* object =
        ui::Widgets::Object(parent, "FishExploreItem", {kCell - 10, kCell - 10}, {kCell * (static_cast<float>(i) + 0.5f), -kCell / 2});
    object->setLayer(parent->layer());
    auto& rect = ui::RectTransform::Of(*object);
    // Both anchors sit at the list's top left corner, so positions count from there, which is why
    // y is negative.
    rect.setAnchors({0, 1}, {0, 1});
    auto* cell = object->AddComponent<FishExploreItem>();
    cell->spImg = object->AddComponent<ui::Image>();
    auto* toggle = object->AddComponent<ui::Toggle>();
    if (group) toggle->setGroup(group);
    engine::Ref<FishExploreItem> ref = cell;
    // Switching to another cell also reports "off" for the old one; only "on" may change the large
    // picture. The Ref covers a cell destroyed before its listener runs.
    toggle->onValueChanged.AddListener([ref](bool on) {
      if (FishExploreItem* c = ref.get(); c && on) c->pressed();
    });
    // Comes after spImg is set, because SetData puts the picture into it.
    cell->SetData(d);
    fishExploreItemList.emplace_back(cell);
  }
  // Eleven cells fill the 1100 the list is built with in RegisterPanel; twelve widen it to 12 *
  // 100 + 100 = 1300.
  if (fishDataList.size() > 11)
    ui::RectTransform::Of(*parent).setSizeDelta({static_cast<float>(fishDataList.size()) * kCell + 100, 430});
}

// The colour is written as tags in the text, so nameTxt has to be a label that reads them, as Rich
// makes it.
void FishGameExplore::setImg(const FishItemData& itemData) {
  if (ui::Image* image = spImg.get()) image->sprite = fishing::propPicture(pictureOf(itemData));
  if (ui::Text* t = nameTxt.get())
    t->setText(locked(itemData) ? RichText::HexColor::GetColorText(itemData.name + "(未开启)", RichText::HexColor::Red)
                                : RichText::HexColor::GetColorText(itemData.name + "(已开启)", RichText::HexColor::Gold));
}

// A plain void method, as PanelButton's handler type requires; the coroutine itself returns a Task
// and could not be wired directly.
void FishGameExplore::beginReceive() { StartCoroutine(claim()); }

engine::Task FishGameExplore::claim() {
  activity::Reply reply;
  co_await activity::post(*this, "/invoke/user/get_fish_award", {}, &reply);
  // The error was toasted by the post; either way the collection is asked again.
  if (reply.ok()) activity::toast(kClaimed);
  getFishInfo();
}

void FishGameExplore::close() { InventorySystem::closeDialog(gameObject()); }

void FishGameExplore::RegisterPanel() {
  if (ui::Prefabs::Has(kPanel)) return;
  ui::Prefabs::Register(kPanel, [](engine::GameObject& root) {
    InventorySystem::MakeDialogRoot(root, {1000, 1100});
    auto* book = root.AddComponent<FishGameExplore>();
    activity::Title(root, "鱼类图鉴", 480);
    book->spImg = activity::Picture(root, "spImg", {300, 300}, {0, 250});
    book->nameTxt = activity::Rich(root, "nameTxt", {600, 60}, {0, 60}, 34);
    ui::ScrollRect* scroll = ui::Widgets::MakeScrollView(&root, "List", {900, 130}, {1100, 430}, {0, -80});
    engine::GameObject* list = &scroll->content->gameObject();
    // The group must sit on the content object, where rebuild looks for it; without it the toggles
    // would not be joined into one choice.
    list->AddComponent<ui::ToggleGroup>();
    book->content = list;
    book->tipsTxt = activity::Plain(root, "tipsTxt", {900, 60}, {0, -230}, 28);
    // Kept in a member because askInfo switches it on or off with each answer.
    book->receiveBtn = activity::PanelButton(root, "receiveBtn", "领取奖励", {-150, -400}, book, &FishGameExplore::beginReceive,
                                             {240, 80});
    activity::PanelButton(root, "BtnClose", "关闭", {150, -400}, book, &FishGameExplore::close, {240, 80});
  });
}

void FishGameExploreOpener::openExplorePanel() {
  // A book that is already open is left as it is, with its chosen fish.
  if (!FishGameExplore::Instance.get())
    activity::OpenTemplate(gameObject(), FishGameExplore::kPanel, &FishGameExplore::RegisterPanel);
}

}  // namespace lumivale
