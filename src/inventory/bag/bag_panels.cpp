// The packaged panels of the bag (the bag panel with its two grids, the capacity dialog), the scene
// component of the dressing view, the guide of task 1004 into the bag and the confirm events the
// bag's dialogs raise.

#include "commands/command_effects.h"
#include "commands/socket_base_model.h"
#include "core/dialogs/popup.h"
#include "core/dialogs/popup_opener.h"
#include "core/state/base_data_features.h"
#include "core/widgets/text_under_line.h"
#include "engine/component_registry.h"
#include "engine/game_object.h"
#include "inventory/bag/bag_cells.h"
#include "inventory/bag/bag_panel_controls.h"
#include "inventory/bag/bag_scene_manager.h"
#include "inventory/items/change_gold_grid.h"
#include "inventory/items/clear_score_grid.h"
#include "inventory/items/dress_item_grid.h"
#include "inventory/bag/inventory_manager.h"
#include "inventory/bag/item_grid.h"
#include "inventory/items/item_del_setting.h"
#include "inventory/bag/item_grid2.h"
#include "inventory/items/produce_inv.h"
#include "inventory/items/split_inv.h"
#include "inventory/items/tool_tip_setting.h"
#include "inventory/items/tool_tip_setting2.h"
#include "inventory/bag/mouse_drag.h"
#include "ui/button.h"
#include "ui/prefabs.h"
#include "ui/rect_transform.h"
#include "ui/toggle_group.h"
#include "ui/widgets.h"

namespace lumivale {

using namespace InventorySystem;

namespace {

const ui::Color kShade{0, 0, 0, 0.6f};
constexpr const char* kGridOpenTips = "Prefabs/GridOpenTips";

// The listener keeps a Ref, not the raw pointer, because a button can outlive its target: a tap
// after the target is gone finds null and does nothing. The action is copied into the listener, so
// it must not hold references to locals of the builder.
template <class T, class F>
void onClick(ui::Button* button, T* target, F action) {
  engine::Ref<T> ref = target;
  button->onClick.AddListener([ref, action] {
    if (T* t = ref.get()) action(*t);
  });
}

// The design's name, underlined by a text of its own and tapped to see the designer's profile.
ui::Text* designLink(engine::GameObject* parent, ItemTooltipPanel* tip, glm::vec2 at) {
  ui::Text* name = ui::Widgets::Label(parent, "Design", {}, {400, 30}, at);
  name->raycastTarget = true;  // a link: it takes the tap
  ui::Widgets::Label(&name->gameObject(), "UnderLine", {}, {400, 30});
  name->gameObject().AddComponent<TextUnderLine>()->targetText = name;
  onClick(name->gameObject().AddComponent<ui::Button>(), tip, [](ItemTooltipPanel& t) { t.viewInfo(); });
  return name;
}

// Five pictures of a suit's parts.
void partSlots(ItemTooltipPanel& tip) {
  // Centres lie at -160, -80, 0, 80 and 160, so the 70-wide pictures keep 10 apart and the row,
  // from -195 to 195, fits the 400-wide panel. itemImgDic is filled from left to right, and
  // clothset_panel must be set before this runs.
  for (int i = 0; i < 5; ++i) tip.itemImgDic.push_back(ui::Widgets::MakeImage(tip.clothset_panel.get(), "Part", {70, 70}, {-160.0f + 80 * i, 0}));
}

// The bag item's and the worn item's tooltips, hidden until a cell is tapped.
void buildTooltips(engine::GameObject& root, ui::Toggle* clothTab) {
  engine::GameObject* panel = ui::Widgets::Object(&root, "ToolTip", {420, 560}, {0, 0});
  panel->AddComponent<ui::Image>();
  // The box matches the panel's rectangle, so a tap on the tooltip's own buttons meets the tag and
  // ClickTrigger does not hide it. A change of the panel's size has to be made here too.
  ClickTrigger::HitByTaps(*panel, ClickTrigger::kTooltipTag, {420, 560});
  auto* tip = panel->AddComponent<ToolTipSetting>();
  tip->toolTip = panel;
  // The cloth and the other panel share one rectangle, so only one of them can be visible at a
  // time without covering the other.
  tip->cloth_panel = ui::Widgets::Object(panel, "ClothPanel", {420, 360}, {0, 60});
  tip->other_panel = ui::Widgets::Object(panel, "OtherPanel", {420, 360}, {0, 60});
  tip->title = ui::Widgets::Label(panel, "Title", {}, {400, 40}, {0, 250});
  tip->price = ui::Widgets::Label(panel, "Price", {}, {400, 40}, {0, 210});
  engine::GameObject* cloth = tip->cloth_panel.get();
  tip->type = ui::Widgets::Label(cloth, "Type", {}, {400, 30}, {0, 150});
  tip->design = designLink(cloth, tip, {0, 120});
  tip->timeout = ui::Widgets::Label(cloth, "Timeout", {}, {400, 30}, {0, 90});
  tip->makeDate = ui::Widgets::Label(cloth, "MakeDate", {}, {400, 30}, {0, 60});
  tip->property = ui::Widgets::Label(cloth, "Property", {}, {400, 30}, {0, 30});
  tip->decription_panel = ui::Widgets::Object(cloth, "Description", {400, 100}, {0, -40});
  tip->describe = ui::Widgets::Label(tip->decription_panel.get(), "Describe", {}, {400, 100});
  tip->clothset_panel = ui::Widgets::Object(cloth, "ClothSet", {400, 100}, {0, -40});
  partSlots(*tip);
  engine::GameObject* other = tip->other_panel.get();
  tip->other_type = ui::Widgets::Label(other, "Type", {}, {400, 30}, {0, 150});
  tip->other_labeldate = ui::Widgets::Label(other, "LabelDate", "有效期至", {120, 30}, {-140, 120});
  tip->other_date = ui::Widgets::Label(other, "Date", {}, {280, 30}, {60, 120});
  tip->other_labelmakedate = ui::Widgets::Label(other, "LabelMakeDate", "生产日期", {120, 30}, {-140, 90});
  tip->other_makedate = ui::Widgets::Label(other, "MakeDate", {}, {280, 30}, {60, 90});
  tip->other_description = ui::Widgets::Label(other, "Description", {}, {400, 100}, {0, -20});
  tip->text_bind = ui::Widgets::Label(panel, "Bind", "已绑定", {120, 30}, {140, 250});
  // Makes a button that calls one ToolTipSetting method and returns its object, so the tooltip can
  // keep it. The method pointer is captured by value, since the listener runs long after this
  // helper's locals are gone.
  const auto button = [&](const char* name, const char* label, glm::vec2 at, void (ToolTipSetting::*fn)()) {
    ui::Button* b = ui::Widgets::MakeButton(panel, name, label, {120, 60}, at);
    onClick(b, tip, [fn](ToolTipSetting& t) { (t.*fn)(); });
    return &b->gameObject();
  };
  // Use, open and xunbao stand on the same spot at -140, -230, so at most one of the three may be
  // active for an item. The delete button's object is not kept, so the tooltip has no field to
  // switch it by.
  tip->btn_use = button("BtnUse", "使用", {-140, -230}, &ToolTipSetting::dress);
  tip->btn_open = button("BtnOpen", "打开", {-140, -230}, &ToolTipSetting::open);
  tip->btn_xunbao = button("BtnXunbao", "寻宝", {-140, -230}, &ToolTipSetting::xunbao);
  tip->btn_split = button("BtnSplit", "拆分", {0, -230}, &ToolTipSetting::split);
  tip->btn_produce = button("BtnProduce", "生产", {140, -160}, &ToolTipSetting::produce);
  button("BtnDelete", "删除", {140, -230}, &ToolTipSetting::delete_);
  // The vote row lies over BtnProduce: BtnViewVote, at 140 within the row, lands on the same 140,
  // -160, so the two are not to be shown together.
  tip->panel_vote = ui::Widgets::Object(panel, "VotePanel", {400, 60}, {0, -160});
  onClick(ui::Widgets::MakeButton(tip->panel_vote.get(), "BtnVote", "投票", {120, 60}, {-140, 0}), tip, [](ToolTipSetting& t) { t.Vote(); });
  onClick(ui::Widgets::MakeButton(tip->panel_vote.get(), "BtnEditVote", "编辑", {120, 60}, {0, 0}), tip, [](ToolTipSetting& t) { t.EditVote(); });
  onClick(ui::Widgets::MakeButton(tip->panel_vote.get(), "BtnViewVote", "查看", {120, 60}, {140, 0}), tip, [](ToolTipSetting& t) { t.ViewVote(); });
  panel->SetActive(false);

  engine::GameObject* panel2 = ui::Widgets::Object(&root, "ToolTip2", {420, 460}, {0, 0});
  panel2->AddComponent<ui::Image>();
  ClickTrigger::HitByTaps(*panel2, ClickTrigger::kTooltipTag, {420, 460});
  auto* tip2 = panel2->AddComponent<ToolTipSetting2>();
  tip2->toolTip = panel2;
  tip2->title = ui::Widgets::Label(panel2, "Title", {}, {400, 40}, {0, 200});
  tip2->type = ui::Widgets::Label(panel2, "Type", {}, {400, 30}, {0, 160});
  tip2->design = designLink(panel2, tip2, {0, 130});
  tip2->timeout = ui::Widgets::Label(panel2, "Timeout", {}, {400, 30}, {0, 100});
  tip2->price = ui::Widgets::Label(panel2, "Price", {}, {400, 30}, {0, 70});
  tip2->make_date = ui::Widgets::Label(panel2, "MakeDate", {}, {400, 30}, {0, 40});
  tip2->property = ui::Widgets::Label(panel2, "Property", {}, {400, 30}, {0, 10});
  tip2->text_bind = ui::Widgets::Label(panel2, "Bind", "已绑定", {120, 30}, {140, 200});
  tip2->decription_panel = ui::Widgets::Object(panel2, "Description", {400, 100}, {0, -70});
  tip2->describe = ui::Widgets::Label(tip2->decription_panel.get(), "Describe", {}, {400, 100});
  tip2->clothset_panel = ui::Widgets::Object(panel2, "ClothSet", {400, 100}, {0, -70});
  partSlots(*tip2);
  onClick(ui::Widgets::MakeButton(panel2, "BtnTakeOff", "脱下", {120, 60}, {-100, -180}), tip2, [](ToolTipSetting2& t) { t.takeOff(); });
  ui::Button* repair = ui::Widgets::MakeButton(panel2, "BtnClear", "修复", {120, 60}, {100, -180});
  onClick(repair, tip2, [](ToolTipSetting2& t) { t.clear(); });
  tip2->clearBtn = &repair->gameObject();
  tip2->bagToggle = clothTab;
  panel2->SetActive(false);
}

void buildBagPanel(engine::GameObject& root) {
  ui::RectTransform& rootRect = ui::RectTransform::Of(root);
  rootRect.setSizeDelta({1080, 1600});
  root.AddComponent<ui::Image>();
  Pavoni::Popup::MakePopup(root, kShade, 0.25f);
  auto* controller = root.AddComponent<InventoryBagController>();
  root.AddComponent<InventoryManager>();
  auto* view = root.AddComponent<InventoryView>();

  // The bag: five rows of seven cells.
  engine::GameObject* bag = ui::Widgets::Object(&root, "ItemGrid", {760, 560}, {150, -300});
  bag->AddComponent<ui::Image>();
  auto* grid = bag->AddComponent<ItemGrid>();
  bag->AddComponent<Pavoni::PopupOpener>()->popupPrefab = kGridOpenTips;
  // Cells are 108 apart, 8 more than their width, and i runs along the row first: cell 0 is at
  // -324, 216, cell 8 in the second column of the second row at -216, 108, and cell 34 at 324,
  // -216. kMaxShowSum has to stay in step with these five rows; a 36th cell would fall below the
  // 560-high grid.
  for (int i = 0; i < ItemGrid::kMaxShowSum; ++i)
    grid->itemList.push_back(MakeBagCell(bag, MouseDrag::kFirstPanelCell, {-324.0f + 108 * (i % 7), 216.0f - 108 * (i / 7)}, 0, &rootRect));
  onClick(ui::Widgets::MakeButton(&root, "BtnPrev", "上一页", {160, 70}, {-100, -620}), grid, [](ItemGrid& g) { g.PrevPage(); });
  onClick(ui::Widgets::MakeButton(&root, "BtnNext", "下一页", {160, 70}, {400, -620}), grid, [](ItemGrid& g) { g.NextPage(); });
  onClick(ui::Widgets::MakeButton(&root, "BtnTidy", "整理", {160, 70}, {-100, -720}), grid, [](ItemGrid& g) { g.autoRefresh(); });
  onClick(ui::Widgets::MakeButton(&root, "BtnExtend", "扩容", {160, 70}, {400, -720}), grid, [](ItemGrid& g) { g.openExtendTip(); });
  // The tabs: one of them on, the clothes first.
  auto* tabGroup = ui::Widgets::Object(&root, "Tabs", {560, 70}, {80, 20})->AddComponent<ui::ToggleGroup>();
  const std::pair<const char*, ItemType> tabs[] = {{"TabCloth", ItemType::Bag}, {"TabProp", ItemType::Tool}, {"TabFurniture", ItemType::Furniture}};
  float x = -100;
  for (const auto& [tabName, type] : tabs) {
    // A structured binding cannot be captured by a lambda before C++20, so the type is copied to a
    // plain local, which the listener then keeps by value.
    const ItemType t = type;
    ui::Toggle* tab = ui::Widgets::MakeToggle(&root, tabName, tabGroup, {160, 70}, {x, 20});
    ui::Widgets::Label(&tab->gameObject(), "Label", tabName, {160, 70});
    // Set without notifying, so building the panel does not already call ShowItems; the listener
    // is added only after this.
    tab->SetIsOnWithoutNotify(t == ItemType::Bag);
    engine::Ref<ItemGrid> ref = grid;
    tab->onValueChanged.AddListener([ref, t](bool on) {
      // Switching tabs changes two toggles, the one going off and the one coming on; only the one
      // coming on shows its type, so the list is shown once for a switch.
      if (ItemGrid* g = ref.get(); g && on) g->ShowItems(t);
    });
    x += 180;
  }

  // The worn clothes: 24 positions, 8 a page of a sideways scroll view.
  ui::ScrollRect* scroll = ui::Widgets::MakeScrollView(&root, "WornView", {220, 880}, {660, 880}, {-410, -200});
  scroll->vertical = false;
  engine::GameObject* content = &scroll->content->gameObject();
  auto* worn = content->AddComponent<ItemGrid2>();
  worn->scrollView = scroll;
  // Eight cells fill a column before the next page begins: position 0 is at 110, -55, position 9
  // at 330, -165 and position 23 at 550, -825, so the last 110-high step ends at -880, the
  // content's height. Tooltip role 2 and the second panel's name tell these cells from the bag's,
  // which use role 0.
  for (int i = 0; i < ItemGrid2::kPositions; ++i) {
    Item* cell = MakeBagCell(content, MouseDrag::kSecondPanelCell, {110.0f + 220 * (i / 8), -55.0f - 110 * (i % 8)}, 2, &rootRect);
    // Placed from the content's top left corner, a page a column: centred, they would lie over the bag.
    ui::RectTransform::Of(cell->gameObject()).setAnchors({0, 1}, {0, 1});
    worn->itemList.push_back(cell);
  }

  // The tooltips come after the tabs because the worn item's tooltip is given the cloth tab's
  // toggle. FindChild looks for it by the name set in the loop above; renaming it there alone
  // would make this dereference null.
  buildTooltips(root, root.FindChild("TabCloth")->GetComponent<ui::Toggle>());

  // The drag layer is as large as the root, 1080 by 1600, so the floating picture is not tied to
  // one of the two grids.
  MakeDragItem(root, {1080, 1600});

  // Money and page texts.
  auto* money = root.AddComponent<InventoryMoney>();
  money->gold_text = ui::Widgets::Label(&root, "Gold", {}, {200, 40}, {-300, 740});
  money->money_text = ui::Widgets::Label(&root, "Money", {}, {200, 40}, {-80, 740});
  view->goldSum = ui::Widgets::Label(&root, "GoldSum", {}, {120, 40}, {140, 740});
  view->MoneySum = ui::Widgets::Label(&root, "MoneySum", {}, {120, 40}, {260, 740});
  view->currentPage = ui::Widgets::Label(&root, "CurrentPage", {}, {60, 40}, {100, -560});
  view->pageSum = ui::Widgets::Label(&root, "PageSum", {}, {60, 40}, {180, -560});
  view->currentNum = ui::Widgets::Label(&root, "CurrentNum", {}, {60, 40}, {260, -560});
  view->maxNum = ui::Widgets::Label(&root, "MaxNum", {}, {60, 40}, {340, -560});

  onClick(ui::Widgets::MakeButton(&root, "BtnClose", "关闭", {140, 70}, {460, 740}), controller,
          [](InventoryBagController& c) { c.closePanel(); });
  onClick(ui::Widgets::MakeButton(&root, "BtnRecharge", "充值", {140, 70}, {380, 640}), controller,
          [](InventoryBagController& c) { c.Recharge(); });
  onClick(ui::Widgets::MakeButton(&root, "BtnSave", "保存", {140, 70}, {-410, -700}), controller,
          [](InventoryBagController& c) { c.save(); });
}

void buildGridOpenTips(engine::GameObject& root) {
  ui::RectTransform::Of(root).setSizeDelta({700, 400});
  root.AddComponent<ui::Image>();
  Pavoni::Popup::MakePopup(root, kShade, 0.5f);
  auto* tips = root.AddComponent<GridOpenTips>();
  ui::Widgets::Label(&root, "Text", "扩充背包格子需要花费金币:", {560, 60}, {0, 80});
  tips->gold_text = ui::Widgets::Label(&root, "Gold", {}, {200, 60}, {0, 10});
  onClick(ui::Widgets::MakeButton(&root, "BtnOpen", "确定", {200, 80}, {-130, -120}), tips, [](GridOpenTips& t) { t.btn_open(); });
  // The popup is looked up at the tap through a Ref, so a tap after the dialog's removal finds
  // null and does nothing; a dialog without a Popup would stay open.
  engine::Ref<engine::GameObject> self = &root;
  ui::Widgets::MakeButton(&root, "BtnClose", "取消", {200, 80}, {130, -120})->onClick.AddListener([self] {
    if (engine::GameObject* go = self.get())
      if (auto* popup = go->GetComponent<Pavoni::Popup>()) popup->Close();
  });
}

void registerGuide() {
  // Three functions tell the guide of task 1004 how to reach the bag: whether the view is in the
  // scene, whether it is already open, and how to open it. loadplayer serves as the open sign, as
  // toChangeScene sets it and outChangeScene clears it. Writing by key means a second registration
  // replaces the entry instead of adding one.
  BaseDataFeatures::slots().guides[1004] = BaseDataFeatures::Opener{
      [] { return BagSceneManager::Instance.get() != nullptr; },
      [] { return BagSceneManager::Instance.get() && BagSceneManager::Instance->loadplayer; },
      [] {
        if (BagSceneManager* view = BagSceneManager::Instance.get()) view->toChangeScene();
      }};
}

}  // namespace

void BagSceneManager::RegisterComponent() {
  // A VIP change pushed by the server redraws the worn grid while it is open.
  CommandEffects::slots().refreshWornGrid = [] {
    if (ItemGrid2* worn = ItemGrid2::Instance.get()) worn->Refresh();
  };
  RegisterTooltipSlots();
  // A panel already registered under the name is left in place, so the builder here is a fallback
  // and a second call does not replace it.
  if (!ui::Prefabs::Has(kBagPanel)) ui::Prefabs::Register(kBagPanel, buildBagPanel);
  if (!ui::Prefabs::Has(kGridOpenTips)) ui::Prefabs::Register(kGridOpenTips, buildGridOpenTips);
  // On the interface camera: a tap that is neither on a cell nor on a tooltip hides the tooltips.
  engine::ComponentRegistry::Register<ClickTrigger>("ClickTrigger");
  engine::ComponentRegistry::Register("BagSceneManager", [](engine::GameObject& go, const nlohmann::json& p) -> engine::Component* {
    // The panel opener first, so the view finds it when it enters.
    auto* opener = go.AddComponent<Pavoni::PopupOpener>();
    // A missing bagPanel entry gives kBagPanel; an entry of another type than string makes the
    // json library throw. The camera entry is treated more loosely: when it is missing or no
    // string, cameraName keeps its default.
    opener->popupPrefab = p.value("bagPanel", std::string(kBagPanel));
    auto* view = go.AddComponent<BagSceneManager>();
    if (auto c = p.find("camera"); c != p.end() && c->is_string()) view->cameraName = c->get<std::string>();
    return view;
  });
  registerGuide();
  ItemDelSetting::Register();
  SplitInv::Register();
  ProduceInv::Register();
  ChangeGoldGrid::Register();
  ClearScoreGrid::Register();
}

// Confirm events of the bag's dialogs.
void SocketBaseModel::bagDestroyPkg(const std::string&, const std::any& param) {
  // The grid may be gone by the time a dialog is confirmed; the event is then dropped. param is
  // handed on unread, so its type is a matter between the dialog and the grid.
  if (ItemGrid* grid = ItemGrid::Instance.get()) grid->destroyPkg(param);
}

void SocketBaseModel::openGrid(const std::string&, const std::any&) {
  if (ItemGrid2* worn = ItemGrid2::Instance.get()) worn->openGrid();
}

}  // namespace lumivale

namespace lumivale::InventorySystem {

// A press hides the picture while the floating one follows the finger; the square stays, so the
// cell still hears the finger lift and the tap is a click.
Item* MakeBagCell(engine::GameObject* parent, const char* name, glm::vec2 at, int32_t tooltipPanel,
                  ui::RectTransform* canvas, int32_t dragType) {
  engine::GameObject& go = *ui::Widgets::Object(parent, name, {100, 100}, at);
  go.AddComponent<ui::Image>()->setColor(ui::Color::Clear());
  // The box has the same 100 by 100 as the square, so a tap on a cell is not taken for a tap
  // outside, which would hide the tooltips.
  ClickTrigger::HitByTaps(go, ClickTrigger::kCellTag, {100, 100});
  ui::Image* image = ui::Widgets::MakeImage(&go, "Icon", {100, 100});
  image->raycastTarget = false;
  auto* cell = go.AddComponent<Item>();
  cell->image = image;
  ui::Text* num = ui::Widgets::Label(&go, "Num", {}, {60, 30}, {30, -35});
  num->raycastTarget = false;
  num->gameObject().SetActive(false);
  cell->sumText = num;
  auto* tip = go.AddComponent<ToolTip>();
  tip->itemNum = tooltipPanel;
  tip->canvas = canvas;
  cell->tooltip = tip;
  auto* drag = go.AddComponent<MouseDrag>();
  drag->dragType = dragType;
  // The drag works on the cell's own picture and count, not on copies, so what it hides on a press
  // is what the cell shows.
  drag->display.itemImage = image;
  drag->display.numText = num;
  return cell;
}

DragItem* MakeDragItem(engine::GameObject& root, glm::vec2 size) {
  engine::GameObject* dragObject = ui::Widgets::Object(&root, "DragItem", size);
  auto* drag = dragObject->AddComponent<DragItem>();
  // The picture and its count repeat the cell's sizes and the count's 30, -35 offset, so the
  // floating picture looks like the cell it was taken from. The count is a child of the picture
  // and moves with it.
  ui::Image* floating = ui::Widgets::MakeImage(dragObject, "Image", {100, 100});
  floating->raycastTarget = false;
  ui::Text* floatingNum = ui::Widgets::Label(&floating->gameObject(), "Num", {}, {60, 30}, {30, -35});
  floatingNum->raycastTarget = false;
  drag->itemImage = floating;
  drag->numberText = floatingNum;
  return drag;
}

}  // namespace lumivale::InventorySystem
