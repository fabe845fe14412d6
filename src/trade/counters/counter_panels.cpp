// The owner's panel (stock list at the left, the counter's eight goods at the right, the goods and
// stock tooltips), the buyer's panel (the goods at the left, the selected good's details, amount and
// buy control at the right) and the price dialog.

#include "trade/counters/counter_panels.h"

#include <algorithm>
#include <string>

#include "core/dialogs/popup.h"
#include "core/widgets/text_under_line.h"
#include "inventory/bag/bag_panel_controls.h"
#include "inventory/items/count_dialog.h"
#include "trade/counters/counter_buy_setting.h"
#include "trade/counters/counter_inv_item_grid.h"
#include "trade/counters/counter_opener.h"
#include "trade/counters/counter_price_setting.h"
#include "trade/counters/counter_sell_item.h"
#include "trade/counters/counter_setting.h"
#include "trade/counters/counter_shop_item_grid.h"
#include "trade/counters/counter_tool_tip_setting.h"
#include "trade/sale_price.h"
#include "trade/shops/shop_dialogs.h"
#include "ui/button.h"
#include "ui/content_size_fitter.h"
#include "ui/prefabs.h"
#include "ui/rect_transform.h"
#include "ui/vertical_layout_group.h"
#include "ui/widgets.h"

namespace lumivale::InventorySystem {
namespace {

// The panels are tinted so that their white buttons and fields stand out.
constexpr ui::Color kPanelColor{0.82f, 0.86f, 0.94f, 1};

// Builds the cell used for stock rows, the owner's goods and the buyer's goods. The role goes into
// itemNum, which CounterSellItem::OnPointerClick switches on, so a wrong role gives the cell
// another panel's tap action. nameText is not set here; only the stock row adds one.
CounterSellItem* makeCell(engine::GameObject* parent, const std::string& name, glm::vec2 size, glm::vec2 at, int32_t role) {
  engine::GameObject* go = ui::Widgets::Object(parent, name, size, at);
  go->AddComponent<ui::Image>()->setColor(ui::Color{1, 1, 1, 0.15f});
  // A tap on a cell or a tooltip is not a tap outside: the room's tap outside hides the tooltips.
  ClickTrigger::HitByTaps(*go, ClickTrigger::kCellTag, size);
  auto* cell = go->AddComponent<CounterSellItem>();
  cell->itemNum = role;
  // The icon is a square 20 smaller than the shorter side: 180 in a 200 by 200 goods cell, 80 in a
  // 420 by 100 stock row.
  const float side = std::min(size.x, size.y) - 20;
  // A stock row has its icon at the left, leaving room for the name: -210 + 40 + 10 puts the
  // centre at -160, 10 from the edge. Other roles centre it.
  cell->image = ui::Widgets::MakeImage(go, "Icon", {side, side}, {role == CounterSellItem::kStock ? -size.x / 2 + side / 2 + 10 : 0, 0});
  // The icon takes no taps, so they reach the cell beneath it; the number label is treated the
  // same way.
  cell->image->raycastTarget = false;
  cell->imgItem = &ui::RectTransform::Of(cell->image->gameObject());
  // Sits in the lower right corner: (50, -75) in a 200 by 200 cell.
  cell->sumText = ui::Widgets::Label(go, "Num", {}, {80, 40}, {size.x / 2 - 50, -size.y / 2 + 25});
  cell->sumText->raycastTarget = false;
  return cell;
}

// The eight goods cells, two columns of four, at `at`.
CounterShopItemGrid* makeGoods(engine::GameObject& root, glm::vec2 at, int32_t role) {
  // Cells of 200 stand 220 apart, so four rows take 4 * 220 - 20 = 860, the full height. Slot 0
  // lies at (-110, 330), slot 1 beside it at (110, 330) and slot 7 at (110, -330). A larger
  // maxShowSum would run past the bottom.
  engine::GameObject* slots = ui::Widgets::Object(&root, "GoodsGrid", {440, 860}, at);
  auto* grid = slots->AddComponent<CounterShopItemGrid>();
  for (int i = 0; i < grid->maxShowSum; ++i)
    grid->itemList.emplace_back(makeCell(slots, "Slot" + std::to_string(i), {200, 200},
                                         {-110.0f + 220 * static_cast<float>(i % 2), 330.0f - 220 * static_cast<float>(i / 2)},
                                         role));
  return grid;
}

// T is deduced from both the target and the method, so a method of a base class needs the target
// cast to that base, as the tooltips do for Hide and viewInfo.
template <class T>
void onClick(ui::Button* button, T* target, void (T::*action)()) {
  OnDialogClick(button, target, action);
}

// Creates the labels and hands them to the tip, from the title at 210 downwards. Without a level
// the tip's level stays as it was and its line is left blank; the property line does not move up.
void tooltipTexts(SaleToolTip& tip, engine::GameObject* panel, bool withLevel) {
  tip.toolTip = panel;
  tip.title = ui::Widgets::Label(panel, "Title", {}, {400, 40}, {0, 210});
  tip.type = ui::Widgets::Label(panel, "Type", {}, {400, 30}, {0, 165});
  ui::Text* design = ui::Widgets::Label(panel, "Design", {}, {400, 30}, {0, 125});
  // The design line is itself a button that calls viewInfo, so its text has to take taps.
  design->raycastTarget = true;
  ui::Widgets::Label(&design->gameObject(), "UnderLine", {}, {400, 30});
  design->gameObject().AddComponent<TextUnderLine>()->targetText = design;
  onClick(design->gameObject().AddComponent<ui::Button>(), static_cast<ItemTooltipPanel*>(&tip), &ItemTooltipPanel::viewInfo);
  tip.design = design;
  tip.timeout = ui::Widgets::Label(panel, "Timeout", {}, {400, 30}, {0, 85});
  tip.price = ui::Widgets::Label(panel, "Price", {}, {400, 30}, {0, 45});
  if (withLevel) tip.level = ui::Widgets::Label(panel, "Level", {}, {400, 30}, {0, 5});
  tip.property = ui::Widgets::Label(panel, "Property", {}, {400, 30}, {0, -35});
  tip.describe = ui::Widgets::Label(panel, "Describe", {}, {400, 90}, {0, -100});
}

// A tooltip of the owner's panel, hidden until a cell is tapped, with its action and a close control.
template <class Tip>
Tip* makeTooltip(engine::GameObject& root, const char* name, glm::vec2 at, bool withLevel, const char* action,
                 void (Tip::*act)()) {
  // The tip component sits on the holder, which stays active; only the panel inside is switched
  // off. Hiding the tooltip therefore does not deactivate the object that carries its component.
  engine::GameObject* holder = ui::Widgets::Object(&root, name, {440, 560}, at);
  engine::GameObject* panel = ui::Widgets::Object(holder, "Panel", {440, 560});
  panel->AddComponent<ui::Image>();
  ClickTrigger::HitByTaps(*panel, ClickTrigger::kTooltipTag, {440, 560});
  auto* tip = holder->AddComponent<Tip>();
  tooltipTexts(*tip, panel, withLevel);
  tip->canvas = &ui::RectTransform::Of(root);
  onClick(ui::Widgets::MakeButton(panel, "BtnAction", action, {160, 70}, {-100, -220}), tip, act);
  onClick(ui::Widgets::MakeButton(panel, "BtnHide", "关闭", {160, 70}, {100, -220}), static_cast<ItemTooltipPanel*>(tip),
          &ItemTooltipPanel::Hide);
  panel->SetActive(false);
  return tip;
}

// Puts the stock at x -250 and the goods at x 250, each with its own tooltip at the same side. The
// stock rows and goods cells find the CounterSetting and tooltips through their Instance
// references, so nothing links them here.
void buildOwnerPanel(engine::GameObject& root) {
  ui::RectTransform::Of(root).setSizeDelta({1000, 1300});
  root.AddComponent<ui::Image>()->setColor(kPanelColor);
  Pavoni::Popup::MakePopup(root, {0, 0, 0, 0.6f}, 0.25f);
  auto* setting = root.AddComponent<CounterSetting>();
  ui::Widgets::Label(&root, "Title", "我的柜台", {400, 60}, {0, 600});
  // The name is shown only: no request carries it.
  setting->name = ui::Widgets::MakeInputField(&root, "Name", "柜台名称", {400, 60}, {0, 530});
  setting->name->setInteractable(false);
  ui::Widgets::Label(&root, "Tips", "点击背包物品定价上架，点击柜台物品可下架", {900, 40}, {0, 470});

  ui::Widgets::Label(&root, "StockTitle", "背包", {200, 40}, {-250, 420});
  ui::ScrollRect* scroll = ui::Widgets::MakeScrollView(&root, "StockView", {440, 860}, {440, 860}, {-250, -30});
  scroll->horizontal = false;
  engine::GameObject* content = &scroll->content->gameObject();
  content->AddComponent<ui::VerticalLayoutGroup>()->spacing = 5;
  // The content grows with its rows, which lets the view scroll over a stock taller than 860.
  content->AddComponent<ui::ContentSizeFitter>()->verticalFit = ui::ContentSizeFitter::FitMode::PreferredSize;
  auto* stock = scroll->gameObject().AddComponent<CounterInvItemGrid>();
  stock->content = scroll->content;
  // This is the template for the list, not a row of it: it hangs under the root instead of the
  // scroll content and is switched off below.
  CounterSellItem* row = makeCell(&root, "StockRow", {420, 100}, {0, 0}, CounterSellItem::kStock);
  row->nameText = ui::Widgets::Label(&row->gameObject(), "Name", {}, {260, 40}, {40, 0});
  row->nameText->raycastTarget = false;
  row->gameObject().SetActive(false);
  stock->itemTemplate = &row->gameObject();

  ui::Widgets::Label(&root, "GoodsTitle", "柜台", {200, 40}, {250, 420});
  makeGoods(root, {250, -30}, CounterSellItem::kOwnGoods);
  onClick(ui::Widgets::MakeButton(&root, "BtnClose", "关闭", {200, 80}, {0, -600}), setting, &CounterSetting::closeModel);

  makeTooltip<CounterToolTipSetting>(root, "CounterToolTip", {-250, 0}, true, "上架", &CounterToolTipSetting::dress);
  makeTooltip<CounterToolTipSetting1>(root, "CounterToolTip1", {250, 0}, false, "下架", &CounterToolTipSetting1::takeOff);
}

// Mirrors the owner's layout: the goods are at the left and the details at the right. There is no
// tooltip, since a tap on a kBuyerGoods cell calls CounterBuySetting::selectData, which fills the
// labels made here.
void buildBuyerPanel(engine::GameObject& root) {
  ui::RectTransform::Of(root).setSizeDelta({1000, 1300});
  root.AddComponent<ui::Image>()->setColor(kPanelColor);
  Pavoni::Popup::MakePopup(root, {0, 0, 0, 0.6f}, 0.25f);
  auto* buyer = root.AddComponent<CounterBuySetting>();
  ui::Widgets::Label(&root, "Title", "柜台", {400, 60}, {0, 600});
  ui::Widgets::Label(&root, "Tips", "点击柜台物品查看，选择数量后购买", {900, 40}, {0, 530});
  makeGoods(root, {-250, 0}, CounterSellItem::kBuyerGoods);
  engine::GameObject* info = ui::Widgets::Object(&root, "Info", {440, 860}, {250, 0});
  float y = 380;
  // Each call places a label at y and moves y down by 60, so the order of the calls is the order
  // on screen: Name at 380, Type at 320, Sex, the eighth, at -40.
  const auto row = [&](const char* name) {
    ui::Text* t = ui::Widgets::Label(info, name, {}, {420, 40}, {0, y});
    y -= 60;
    return t;
  };
  buyer->nameText = row("Name");
  buyer->typeText = row("Type");
  buyer->designText = row("Design");
  buyer->Text_Date = row("Date");
  buyer->Text_Duration = row("Duration");
  buyer->goldText = row("Gold");
  buyer->moneyText = row("Money");
  buyer->Text_Sex = row("Sex");
  // After eight rows y is -100, so the centre is -130 and the text covers -70 to -190, above the
  // amount row at -280. Another row would push it down by 60.
  buyer->DescriptionText = ui::Widgets::Label(info, "Description", {}, {420, 120}, {0, y - 30});
  buyer->input_num = MakeAmountRow(*info, buyer, -280, &CounterBuySetting::reMindNum, &CounterBuySetting::addNum,
                                   &CounterBuySetting::onValuaChange, &CounterBuySetting::editBuynum);
  buyer->input_num->setText("1");
  onClick(ui::Widgets::MakeButton(info, "BtnBuy", "购买", {200, 80}, {0, -380}), buyer, &CounterBuySetting::btnSave);
  onClick(ui::Widgets::MakeButton(&root, "BtnClose", "关闭", {200, 80}, {0, -600}), buyer, &CounterBuySetting::closeModel);
}

// Only the root and the CounterPriceSetting component are chosen here; MakeSalePriceDialog gets
// both to build the contents.
void buildPriceDialog(engine::GameObject& root) {
  MakeDialogRoot(root, {700, 700});
  Pavoni::Popup::MakePopup(root, {0, 0, 0, 0.4f}, 0.25f);
  MakeSalePriceDialog(root, root.AddComponent<CounterPriceSetting>());
}

}  // namespace

// Stores the builders under the paths the openers use, so it has to run before a counter is
// opened. A path already taken is left alone, which makes a second call harmless.
void RegisterCounterPanels() {
  if (!ui::Prefabs::Has(CounterOpener::kOwnerPanel)) ui::Prefabs::Register(CounterOpener::kOwnerPanel, buildOwnerPanel);
  if (!ui::Prefabs::Has(CounterOpener::kBuyerPanel)) ui::Prefabs::Register(CounterOpener::kBuyerPanel, buildBuyerPanel);
  if (!ui::Prefabs::Has(CounterPriceSetting::kPanel)) ui::Prefabs::Register(CounterPriceSetting::kPanel, buildPriceDialog);
}

}  // namespace lumivale::InventorySystem
