// The locker panel: the bag list at the left, the locker's eight slots at the right with their
// page buttons, the name field, the close button, and the two tooltips (hidden until a slot is
// tapped).

#include "inventory/rooms/storage_panels.h"

#include "core/dialogs/popup.h"
#include "core/widgets/text_under_line.h"
#include "inventory/bag/bag_panel_controls.h"
#include "inventory/rooms/storage_bag_item_grid.h"
#include "inventory/rooms/storage_inv_item_grid.h"
#include "inventory/rooms/storage_item.h"
#include "inventory/rooms/storage_opener.h"
#include "inventory/rooms/storage_setting.h"
#include "inventory/rooms/storage_tool_tip_setting.h"
#include "ui/button.h"
#include "ui/content_size_fitter.h"
#include "ui/prefabs.h"
#include "ui/rect_transform.h"
#include "ui/vertical_layout_group.h"
#include "ui/widgets.h"

namespace lumivale::InventorySystem {
namespace {

// Binds a button to an action on a component. The listener keeps an engine reference instead of
// the raw pointer and looks it up at each click, so a click does nothing once that reference comes
// back null.
template <class T, class F>
void onClick(ui::Button* button, T* target, F action) {
  engine::Ref<T> ref = target;
  button->onClick.AddListener([ref, action] {
    if (T* t = ref.get()) action(*t);
  });
}

// Builds a cell for either side of the panel. The kind becomes itemNum, which decides what a tap
// does, and it also places the icon: at the left edge for a bag row (0), in the middle for a
// locker slot (1).
StorageItem* makeCell(engine::GameObject* parent, const std::string& name, glm::vec2 size, glm::vec2 at, int32_t kind,
                      ui::RectTransform* canvas) {
  engine::GameObject* go = ui::Widgets::Object(parent, name, size, at);
  go->AddComponent<ui::Image>()->setColor(ui::Color{1, 1, 1, 0.15f});
  // A tap on a cell or a tooltip is not a tap outside: the room's tap outside hides the tooltips.
  ClickTrigger::HitByTaps(*go, ClickTrigger::kCellTag, size);
  auto* cell = go->AddComponent<StorageItem>();
  cell->itemNum = kind;
  cell->canvas = canvas;
  // The icon is a square 20 smaller than the cell's shorter side: 80 in a 420 by 100 row, 180 in a
  // 200 by 200 slot.
  const float side = std::min(size.x, size.y) - 20;
  // For a 420 wide row x is -210 + 40 + 10 = -160, so the 80 wide icon starts 10 in from the left
  // edge.
  cell->image = ui::Widgets::MakeImage(go, "Icon", {side, side}, {kind == 0 ? -size.x / 2 + side / 2 + 10 : 0, 0});
  // The icon and the labels take no raycasts, so a tap on them counts for the cell beneath.
  cell->image->raycastTarget = false;
  cell->imgItem = &ui::RectTransform::Of(cell->image->gameObject());
  // Bottom right corner: (50, -75) in a 200 by 200 slot, (160, -25) in a 420 by 100 row.
  cell->sumText = ui::Widgets::Label(go, "Num", {}, {80, 40}, {size.x / 2 - 50, -size.y / 2 + 25});
  cell->sumText->raycastTarget = false;
  return cell;
}

// The texts of a locker tooltip; the design is a link to its designer's profile.
void tooltipTexts(ItemTooltipPanel& tip, engine::GameObject* panel) {
  tip.toolTip = panel;
  tip.title = ui::Widgets::Label(panel, "Title", {}, {400, 40}, {0, 200});
  tip.type = ui::Widgets::Label(panel, "Type", {}, {400, 30}, {0, 150});
  ui::Text* design = ui::Widgets::Label(panel, "Design", {}, {400, 30}, {0, 110});
  // The button added below sits on this same label, so the label itself has to receive the tap.
  design->raycastTarget = true;
  ui::Widgets::Label(&design->gameObject(), "UnderLine", {}, {400, 30});
  design->gameObject().AddComponent<TextUnderLine>()->targetText = design;
  onClick(design->gameObject().AddComponent<ui::Button>(), &tip, [](ItemTooltipPanel& t) { t.viewInfo(); });
  tip.design = design;
  tip.price = ui::Widgets::Label(panel, "Price", {}, {400, 30}, {0, 70});
  tip.property = ui::Widgets::Label(panel, "Property", {}, {400, 30}, {0, 30});
  tip.describe = ui::Widgets::Label(panel, "Describe", {}, {400, 100}, {0, -60});
}

// Builds the panel's template. The lists are made before the buttons that are bound to them, and
// the tooltips come last. Offsets count from the centre of the 1000 by 1300 root, so the title at
// y 600 lies 50 below the top edge at 650.
void buildPanel(engine::GameObject& root) {
  ui::RectTransform& rootRect = ui::RectTransform::Of(root);
  rootRect.setSizeDelta({1000, 1300});
  root.AddComponent<ui::Image>();
  Pavoni::Popup::MakePopup(root, {0, 0, 0, 0.6f}, 0.25f);
  auto* setting = root.AddComponent<StorageSetting>();
  ui::Widgets::Label(&root, "Title", "储物柜", {400, 60}, {0, 600});
  setting->name = ui::Widgets::MakeInputField(&root, "Name", "储物柜名称", {400, 60}, {0, 530});
  setting->tips = ui::Widgets::Label(&root, "Tips", "点击背包物品放入储物柜，点击储物柜物品取出", {900, 40}, {0, 470});

  // The bag list: rows stacked by the content's layout.
  ui::Widgets::Label(&root, "BagTitle", "背包", {200, 40}, {-250, 420});
  // Both sides are 440 wide and centred at -250 and 250, so they span -470 to -30 and 30 to 470,
  // with a gap of 60 between them.
  ui::ScrollRect* scroll = ui::Widgets::MakeScrollView(&root, "BagView", {440, 860}, {440, 860}, {-250, -30});
  scroll->horizontal = false;
  engine::GameObject* content = &scroll->content->gameObject();
  auto* stack = content->AddComponent<ui::VerticalLayoutGroup>();
  stack->spacing = 5;
  // Grows the content to the height its rows ask for, which is what gives the scroll view a range
  // to move through.
  content->AddComponent<ui::ContentSizeFitter>()->verticalFit = ui::ContentSizeFitter::FitMode::PreferredSize;
  auto* bag = scroll->gameObject().AddComponent<StorageInvItemGrid>();
  bag->content = scroll->content;
  // Serves as the list's itemTemplate and is switched off below, so it does not appear as a row of
  // its own.
  StorageItem* row = makeCell(&root, "StorageBagRow", {420, 100}, {0, 0}, 0, &rootRect);
  row->nameText = ui::Widgets::Label(&row->gameObject(), "Name", {}, {260, 40}, {40, 0});
  row->nameText->raycastTarget = false;
  row->gameObject().SetActive(false);
  bag->itemTemplate = &row->gameObject();

  // The locker: two columns of four slots, and its pages.
  ui::Widgets::Label(&root, "LockerTitle", "储物柜", {200, 40}, {250, 420});
  engine::GameObject* slots = ui::Widgets::Object(&root, "LockerGrid", {440, 860}, {250, -30});
  auto* locker = slots->AddComponent<StorageBagItemGrid>();
  // i % 2 picks the column and i / 2 the row: slot 0 is at (-110, 330), slot 5 at (110, -110).
  // With eight slots the last row is centred at -330 and ends at -430, the grid's lower edge, so a
  // ninth slot would fall outside.
  for (int i = 0; i < locker->maxShowSum; ++i)
    locker->itemList.emplace_back(makeCell(slots, "Slot" + std::to_string(i), {200, 200},
                                           {-110.0f + 220 * static_cast<float>(i % 2), 330.0f - 220 * static_cast<float>(i / 2)}, 1,
                                           &rootRect));
  // The page range is not checked here; PrevPage and NextPage ignore a step past either end.
  onClick(ui::Widgets::MakeButton(&root, "BtnPrev", "上一页", {160, 70}, {150, -520}), locker,
          [](StorageBagItemGrid& g) { g.PrevPage(); });
  onClick(ui::Widgets::MakeButton(&root, "BtnNext", "下一页", {160, 70}, {350, -520}), locker,
          [](StorageBagItemGrid& g) { g.NextPage(); });
  // Goes through closeModel rather than the popup itself, because that also brings back the room's
  // interface and the avatar's movement.
  onClick(ui::Widgets::MakeButton(&root, "BtnClose", "关闭", {200, 80}, {0, -600}), setting,
          [](StorageSetting& s) { s.closeModel(); });

  // The second tooltip, which nothing fills, and the take-out tooltip in front of it.
  engine::GameObject* other = ui::Widgets::Object(&root, "StorageToolTip", {440, 500}, {250, 0});
  other->AddComponent<ui::Image>();
  ClickTrigger::HitByTaps(*other, ClickTrigger::kTooltipTag, {440, 500});
  tooltipTexts(*other->AddComponent<StorageToolTipSetting>(), other);
  other->SetActive(false);
  engine::GameObject* tipObject = ui::Widgets::Object(&root, "StorageToolTip1", {440, 520}, {250, 0});
  // The component sits on the outer object and toolTip points to this inner panel. Only the panel
  // is switched off at the end, so the component's object stays active while the tooltip is
  // closed.
  engine::GameObject* tipPanel = ui::Widgets::Object(tipObject, "Panel", {440, 520});
  tipPanel->AddComponent<ui::Image>();
  ClickTrigger::HitByTaps(*tipPanel, ClickTrigger::kTooltipTag, {440, 520});
  auto* tip = tipObject->AddComponent<StorageToolTipSetting1>();
  tooltipTexts(*tip, tipPanel);
  tip->makeDate = ui::Widgets::Label(tipPanel, "MakeDate", {}, {400, 30}, {0, -10});
  tip->canvas = &rootRect;
  onClick(ui::Widgets::MakeButton(tipPanel, "BtnTakeOff", "取出", {160, 70}, {-100, -200}), tip,
          [](StorageToolTipSetting1& t) { t.takeOff(); });
  onClick(ui::Widgets::MakeButton(tipPanel, "BtnHide", "关闭", {160, 70}, {100, -200}), tip,
          [](StorageToolTipSetting1& t) { t.Hide(); });
  tipPanel->SetActive(false);
}

}  // namespace

void RegisterStoragePanels() {
  // The check makes repeated calls harmless: a template already registered under this name is
  // kept.
  if (!ui::Prefabs::Has(StorageOpener::kPanel)) ui::Prefabs::Register(StorageOpener::kPanel, buildPanel);
}

}  // namespace lumivale::InventorySystem
