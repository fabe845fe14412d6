// The mannequin panels leave the middle of the screen open: the figure stands there, drawn by the
// panel's preview camera. The editor has the name and prices at the top, the pose and mode at the
// left, the items on the mannequin at the right and the own clothes along the bottom; the visitor's
// view has the names at the top, the items at the right and the amount and totals at the bottom.

#include "trade/mannequins/mannequin_panels.h"

#include <algorithm>
#include <string>

#include "core/dialogs/popup.h"
#include "core/widgets/text_under_line.h"
#include "inventory/bag/bag_panel_controls.h"
#include "inventory/items/count_dialog.h"
#include "trade/mannequins/model_buy_setting.h"
#include "trade/mannequins/model_item_lists.h"
#include "trade/mannequins/model_opener.h"
#include "trade/mannequins/model_setting.h"
#include "trade/mannequins/model_tool_tip_setting.h"
#include "trade/sale_price.h"
#include "trade/shops/shop_dialogs.h"
#include "ui/button.h"
#include "ui/content_size_fitter.h"
#include "ui/horizontal_layout_group.h"
#include "ui/prefabs.h"
#include "ui/rect_transform.h"
#include "ui/toggle_group.h"
#include "ui/widgets.h"

namespace lumivale::InventorySystem {
namespace {

// The grid below steps by 164, which leaves 14 between neighbouring cells.
constexpr glm::vec2 kCell{150, 150};

// Builds one cell for either list; role is stored in itemNum and is kOnModel for the mannequin's
// items or kOwnItem for the owner's clothes. The icon is a square 16 smaller than the shorter
// side, so a 150 by 150 cell gets one of 134, and the count sits near the lower right corner at
// (41, -53).
ModelSellItem* makeCell(engine::GameObject* parent, const std::string& name, glm::vec2 size, glm::vec2 at, int32_t role) {
  engine::GameObject* go = ui::Widgets::Object(parent, name, size, at);
  go->AddComponent<ui::Image>()->setColor(ui::Color{1, 1, 1, 0.2f});
  // A tap on a cell or a tooltip is not a tap outside: the room's tap outside hides the tooltips.
  ClickTrigger::HitByTaps(*go, ClickTrigger::kCellTag, size);
  auto* cell = go->AddComponent<ModelSellItem>();
  cell->itemNum = role;
  const float side = std::min(size.x, size.y) - 16;
  cell->image = ui::Widgets::MakeImage(go, "Icon", {side, side});
  // The icon and the count let taps through, so that they land on the cell behind them.
  cell->image->raycastTarget = false;
  cell->imgItem = &ui::RectTransform::Of(cell->image->gameObject());
  cell->sumText = ui::Widgets::Label(go, "Num", {}, {60, 36}, {size.x / 2 - 34, -size.y / 2 + 22});
  cell->sumText->raycastTarget = false;
  return cell;
}

// The eight cells of the items on the mannequin: a column of four pairs, their tooltips opening
// towards the middle of the screen.
void makeModelGrid(engine::GameObject& root, glm::vec2 at) {
  // Cell i goes to column i % 2 and row i / 2: cell 0 lies at (-82, 246), cell 1 at (82, 246) and
  // cell 7 at (82, -246). With cells of 150 the block measures 314 by 642 and fits the 330 by 660
  // holder. A change of kCell needs new steps here.
  engine::GameObject* slots = ui::Widgets::Object(&root, "OnModelGrid", {330, 660}, at);
  auto* grid = slots->AddComponent<OnModelItemGrid>();
  for (size_t i = 0; i < OnModelItemGrid::kCells; ++i)
    grid->itemList.emplace_back(makeCell(slots, "Slot" + std::to_string(i), kCell,
                                         {-82.0f + 164 * static_cast<float>(i % 2), 246.0f - 164 * static_cast<float>(i / 2)},
                                         ModelSellItem::kOnModel));
  // The sign of at.x tells on which side of the screen the grid stands. The editor passes 370 and
  // gets LeftBottom, the visitor's view passes -370 and gets RightBottom.
  for (auto& cell : grid->itemList) cell->showPosition = at.x > 0 ? RoughEdge::LeftBottom : RoughEdge::RightBottom;
}

// Creates the text lines that both kinds of tooltip share, spaced 40 apart from 230 down to -50.
// The description and the buttons are placed below them by makeTooltip.
void tooltipTexts(SaleToolTip& tip, engine::GameObject* panel) {
  tip.toolTip = panel;
  tip.title = ui::Widgets::Label(panel, "Title", {}, {400, 40}, {0, 230});
  tip.type = ui::Widgets::Label(panel, "Type", {}, {400, 30}, {0, 190});
  ui::Text* design = ui::Widgets::Label(panel, "Design", {}, {400, 30}, {0, 150});
  // The design line is clickable, unlike a plain label: it must receive raycasts for the button
  // added to it below.
  design->raycastTarget = true;
  ui::Widgets::Label(&design->gameObject(), "UnderLine", {}, {400, 30});
  design->gameObject().AddComponent<TextUnderLine>()->targetText = design;
  // The cast gives the object the same class as the member pointer, since viewInfo belongs to the
  // base panel.
  OnDialogClick(design->gameObject().AddComponent<ui::Button>(), static_cast<ItemTooltipPanel*>(&tip), &ItemTooltipPanel::viewInfo);
  tip.design = design;
  tip.timeout = ui::Widgets::Label(panel, "Timeout", {}, {400, 30}, {0, 110});
  tip.price = ui::Widgets::Label(panel, "Price", {}, {400, 30}, {0, 70});
  tip.level = ui::Widgets::Label(panel, "Level", {}, {400, 30}, {0, 30});
  tip.property = ui::Widgets::Label(panel, "Property", {}, {400, 30}, {0, -10});
  tip.txtDate = ui::Widgets::Label(panel, "Date", {}, {400, 30}, {0, -50});
}

// A tooltip panel (hidden until a cell is tapped) with its action and a close control.
template <class Tip>
Tip* makeTooltip(engine::GameObject& root, const char* name, const char* action, void (Tip::*act)()) {
  // The component sits on the holder and only the inner panel is switched on and off, so the
  // tooltip object itself stays active while nothing is shown.
  engine::GameObject* holder = ui::Widgets::Object(&root, name, {440, 600});
  engine::GameObject* panel = ui::Widgets::Object(holder, "Panel", {440, 600});
  panel->AddComponent<ui::Image>();
  ClickTrigger::HitByTaps(*panel, ClickTrigger::kTooltipTag, {440, 600});
  auto* tip = holder->AddComponent<Tip>();
  tooltipTexts(*tip, panel);
  // The tooltip gets the whole panel's rectangle as its canvas, not its own holder.
  tip->canvas = &ui::RectTransform::Of(root);
  engine::GameObject* describe = ui::Widgets::Object(panel, "Description", {400, 120}, {0, -140});
  tip->decription_panel = describe;
  tip->describe = ui::Widgets::Label(describe, "Text", {}, {400, 120});
  // The name BtnAction is relied on by buildVisitorView, which looks the button up by it.
  ui::Button* button = ui::Widgets::MakeButton(panel, "BtnAction", action, {160, 70}, {-100, -250});
  OnDialogClick(button, tip, act);
  OnDialogClick(ui::Widgets::MakeButton(panel, "BtnHide", "关闭", {160, 70}, {100, -250}), static_cast<ItemTooltipPanel*>(tip),
                &ItemTooltipPanel::Hide);
  // Switched off last, once the panel is complete.
  panel->SetActive(false);
  return tip;
}

// Makes a labelled input field whose tap calls the panel's edit method. The label is centred 190
// to the left of the field, so a field at x = -180 has its label at -370. With number set the
// field takes integers only.
template <class T>
ui::InputField* field(engine::GameObject& root, const char* name, const char* label, glm::vec2 at, T* panel,
                      void (T::*edit)(), bool number) {
  ui::Widgets::Label(&root, std::string(name) + "Label", label, {120, 60}, {at.x - 190, at.y});
  ui::InputField* f = ui::Widgets::MakeInputField(&root, name, {}, {240, 60}, at);
  if (number) f->setContentType(ui::InputField::ContentType::IntegerNumber);
  OnDialogClick(f->gameObject().AddComponent<ui::Button>(), panel, edit);
  return f;
}

// Makes one choice of a group, bound to a setter of the editor and to the value it stands for.
ui::Toggle* toggle(engine::GameObject& root, const char* name, const char* label, ui::ToggleGroup* group, glm::vec2 at,
                   ModelSetting* editor, void (ModelSetting::*set)(int32_t), int32_t value) {
  ui::Toggle* t = ui::Widgets::MakeToggle(&root, name, group, {50, 50}, at);
  ui::Widgets::Label(&t->gameObject(), "Label", label, {140, 50}, {100, 0});
  // The listener holds a Ref instead of the bare pointer and checks it at each change, so it does
  // nothing when the editor is no longer there.
  engine::Ref<ModelSetting> ref = editor;
  t->onValueChanged.AddListener([ref, set, value](bool on) {
    // Only switching on counts. When the choice moves from pose 1 to pose 2, the off event of the
    // first is ignored and setPoseType(2) is called once.
    if (ModelSetting* e = ref.get(); e && on) (e->*set)(value);
  });
  return t;
}

void buildEditor(engine::GameObject& root) {
  ui::RectTransform::Of(root).Stretch();
  Pavoni::Popup::MakePopup(root, {0, 0, 0, 0}, 0.25f);
  // The editor component is added before the controls, because fields, toggles and buttons are
  // bound to it while they are made.
  auto* editor = root.AddComponent<ModelSetting>();
  ui::Widgets::Label(&root, "Title", "模特设置", {400, 60}, {0, 880})->setFontSize(44);
  editor->name = field(root, "Name", "名字", {-180, 800}, editor, &ModelSetting::editName, false);
  editor->gold = field(root, "Gold", "金", {-180, 730}, editor, &ModelSetting::editGold, true);
  editor->money = field(root, "Money", "铜", {260, 730}, editor, &ModelSetting::editMoney, true);
  editor->tips = ui::Widgets::Label(&root, "Tips", "点击我的服装给模特穿上，设置价格后保存", {900, 40}, {0, 670});

  engine::GameObject* poses = ui::Widgets::Object(&root, "Poses", {220, 260}, {-420, 200});
  auto* poseGroup = poses->AddComponent<ui::ToggleGroup>();
  // The values 1 to 3 are the pose numbers for which MannequinView::poseSuffix has an answer; a
  // further pose needs both places changed.
  editor->posetg1 = toggle(*poses, "Pose1", "姿势一", poseGroup, {-60, 90}, editor, &ModelSetting::setPoseType, 1);
  editor->posetg2 = toggle(*poses, "Pose2", "姿势二", poseGroup, {-60, 0}, editor, &ModelSetting::setPoseType, 2);
  editor->posetg3 = toggle(*poses, "Pose3", "姿势三", poseGroup, {-60, -90}, editor, &ModelSetting::setPoseType, 3);
  engine::GameObject* modes = ui::Widgets::Object(&root, "Modes", {220, 180}, {-420, -70});
  // The modes have a group of their own, so that choosing one leaves the pose alone.
  auto* modeGroup = modes->AddComponent<ui::ToggleGroup>();
  editor->modetg1 = toggle(*modes, "Sale", "出售", modeGroup, {-60, 45}, editor, &ModelSetting::setMode, 1);
  editor->modetg2 = toggle(*modes, "Display", "展示", modeGroup, {-60, -45}, editor, &ModelSetting::setMode, 2);

  ui::Widgets::Label(&root, "OnModelTitle", "模特身上", {300, 40}, {370, 380});
  makeModelGrid(root, {370, 20});

  // The own clothes above the figure: their tooltips open downwards.
  ui::Widgets::Label(&root, "OwnTitle", "我的服装", {300, 40}, {-330, 620});
  ui::ScrollRect* scroll = ui::Widgets::MakeScrollView(&root, "OwnView", {1040, 180}, {1040, 180}, {0, 500});
  // The row scrolls sideways only. The layout group lines the cells up and the size fitter widens
  // the content to hold them, which gives the scroll view its range.
  scroll->vertical = false;
  engine::GameObject* content = &scroll->content->gameObject();
  content->AddComponent<ui::HorizontalLayoutGroup>()->spacing = 10;
  content->AddComponent<ui::ContentSizeFitter>()->horizontalFit = ui::ContentSizeFitter::FitMode::PreferredSize;
  auto* own = scroll->gameObject().AddComponent<CanSellItemGrid>();
  own->content = scroll->content;
  // This cell is only the pattern for the grid's items: it is made complete, switched off so that
  // it does not show itself, and handed over as itemTemplate.
  ModelSellItem* row = makeCell(&root, "OwnRow", kCell, {0, 0}, ModelSellItem::kOwnItem);
  row->gameObject().SetActive(false);
  own->itemTemplate = &row->gameObject();

  OnDialogClick(ui::Widgets::MakeButton(&root, "BtnSave", "保存", {220, 90}, {-300, -740}), editor, &ModelSetting::btnSave);
  OnDialogClick(ui::Widgets::MakeButton(&root, "BtnExport", "导出套装", {220, 90}, {0, -740}), editor, &ModelSetting::btnExport);
  OnDialogClick(ui::Widgets::MakeButton(&root, "BtnClose", "关闭", {220, 90}, {300, -740}), editor, &ModelSetting::closeModel);

  auto* ownTip = makeTooltip<ModelToolTipSetting>(root, "ModelToolTip", "穿上", &ModelToolTipSetting::dress);
  // A suit shows its parts' pictures where the others show their description.
  engine::GameObject* parts = ui::Widgets::Object(ownTip->toolTip.get(), "ClothSet", {400, 120}, {0, -140});
  ownTip->clothset_panel = parts;
  // Six pictures of 60 at steps of 66, from x = -165 to x = 165. Their outer edges lie at -195 and
  // 195, just inside the 400 wide holder.
  for (int i = 0; i < 6; ++i)
    ownTip->itemImgDic.emplace_back(ui::Widgets::MakeImage(parts, "Part" + std::to_string(i), {60, 60}, {-165.0f + 66 * static_cast<float>(i), 0}));
  // Hidden at first because it covers exactly the place of the description: both are 400 by 120 at
  // (0, -140).
  parts->SetActive(false);
  makeTooltip<ModelToolTipSetting1>(root, "ModelToolTip1", "脱下", &ModelToolTipSetting1::takeOff);
}

void buildVisitorView(engine::GameObject& root) {
  ui::RectTransform::Of(root).Stretch();
  Pavoni::Popup::MakePopup(root, {0, 0, 0, 0}, 0.25f);
  auto* view = root.AddComponent<ModelBuySetting>();
  view->name = ui::Widgets::Label(&root, "Name", {}, {600, 60}, {0, 860});
  view->name->setFontSize(44);
  view->seller = ui::Widgets::Label(&root, "Seller", {}, {600, 40}, {0, 790});
  view->seller->setFontSize(32);
  view->tips = ui::Widgets::Label(&root, "Tips", "点击模特身上的物品可单独购买", {900, 40}, {0, 730});
  ui::Widgets::Label(&root, "OnModelTitle", "模特身上", {300, 40}, {-370, 620});
  // The items stand on the left here, the opposite side to the editor, so their tooltips get the
  // other corner.
  makeModelGrid(root, {-370, 260});

  // The amount row, the totals and the purchase button share this parent, which the view keeps in
  // btnGameObj. The close button hangs on the root, so switching the group off would leave it in
  // reach.
  engine::GameObject* buyAll = ui::Widgets::Object(&root, "BuyAll", {1000, 320}, {0, -540});
  view->btnGameObj = buyAll;
  ui::Widgets::Label(buyAll, "AmountLabel", "购买套数", {200, 60}, {-360, 110});
  view->input_num = MakeAmountRow(*buyAll, view, 110, &ModelBuySetting::reMindNum, &ModelBuySetting::addNum,
                                  &ModelBuySetting::onValuaChange, &ModelBuySetting::editBuynum);
  ui::Widgets::Label(buyAll, "GoldLabel", "金", {80, 60}, {-300, 20});
  view->gold = ui::Widgets::MakeInputField(buyAll, "Gold", {}, {220, 60}, {-150, 20});
  // The two totals use input fields for display only; the visitor cannot type into them.
  view->gold->setInteractable(false);
  ui::Widgets::Label(buyAll, "MoneyLabel", "铜", {80, 60}, {60, 20});
  view->money = ui::Widgets::MakeInputField(buyAll, "Money", {}, {220, 60}, {210, 20});
  view->money->setInteractable(false);
  OnDialogClick(ui::Widgets::MakeButton(buyAll, "BtnBuyAll", "购买整套", {260, 90}, {0, -90}), view, &ModelBuySetting::btnSave);
  OnDialogClick(ui::Widgets::MakeButton(&root, "BtnClose", "关闭", {220, 90}, {0, -760}), view, &ModelBuySetting::closeModel);

  // The same tooltip class serves the editor and the visitor: there its action button is bound to
  // takeOff, here to buy.
  auto* tip = makeTooltip<ModelToolTipSetting1>(root, "ModelToolTip1", "购买", &ModelToolTipSetting1::buy);
  // Found by the name given in makeTooltip; renaming the button there would break this lookup.
  tip->btnBuy = tip->toolTip.get()->FindChild("BtnAction");
}

// Adds only the dialog frame, the popup and the component; the price controls come from
// MakeSalePriceDialog, which is given the component to bind them to.
void buildPriceDialog(engine::GameObject& root) {
  MakeDialogRoot(root, {700, 700});
  Pavoni::Popup::MakePopup(root, {0, 0, 0, 0.4f}, 0.25f);
  MakeSalePriceDialog(root, root.AddComponent<ModelPriceSetting>());
}

}  // namespace

// Each panel is checked by name first, so a repeated call registers nothing twice and a prefab
// already present under that name is kept.
void RegisterMannequinPanels() {
  if (!ui::Prefabs::Has(ModelOpener::kOwnerPanel)) ui::Prefabs::Register(ModelOpener::kOwnerPanel, buildEditor);
  if (!ui::Prefabs::Has(ModelOpener::kVisitorPanel)) ui::Prefabs::Register(ModelOpener::kVisitorPanel, buildVisitorView);
  if (!ui::Prefabs::Has(ModelPriceSetting::kPanel)) ui::Prefabs::Register(ModelPriceSetting::kPanel, buildPriceDialog);
}

}  // namespace lumivale::InventorySystem
