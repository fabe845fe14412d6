/*
 * Builds the purchase dialog of a mall product and runs it for one product at a time. Register
 * installs the keyboard route and the panel's builder; initData then fills an open dialog, handing
 * the product's items to the BuyItemGrid inside it through that grid's Instance. The amount lives
 * in input_buynum, which the keyboard, the amount row and the base class share. btnOkBuy sends it
 * and, once a reply is accepted, reloads the mall and closes the dialog.
 */
#include "trade/mall/buy_inventory_controoler.h"

#include "core/dialogs/result_tips.h"
#include "core/dialogs/single_instance.h"
#include "core/host/keyboard_router.h"
#include "core/host/lumivale_util.h"
#include "core/state/base_data.h"
#include "inventory/items/count_dialog.h"
#include "inventory/items/dress_item_grid.h"
#include "trade/mall/buy_item_grid.h"
#include "trade/mall/cloth_shop_item_grid.h"
#include "trade/shops/shop_dialogs.h"
#include "ui/canvas.h"
#include "ui/prefabs.h"
#include "ui/widgets.h"

namespace lumivale {

using namespace InventorySystem;

void BuyInventoryControoler::Awake() { ClaimSingleInstance(Instance, this); }

// Instance may already point to a newer dialog, which must not lose it when this one goes.
void BuyInventoryControoler::OnDestroy() {
  if (Instance.get() == this) Instance = nullptr;
}

void BuyInventoryControoler::initData(int32_t id, const std::string& name, int32_t unitGold, int32_t unitMoney,
                                      int32_t num, int32_t most, const std::vector<ProdutItemPtr>& items) {
  proItems = items;
  showProduct(id, name, unitGold, unitMoney, num, most, text_name, text_price);
  // The dialog holds one product: the items of one opened before go.
  if (BuyItemGrid* list = BuyItemGrid::Instance.get()) list->AllItemData().clear();
  for (const auto& item : items) {
    if (!item) continue;
    StartCoroutine(item->loadSprite());
    ItemData entry;
    entry.id = item->item_id;
    entry.num = item->amount;
    entry.sprite = item->sp;
    entry.proItem = item;
    entry.tooltip = BuildTooltipData(*item);
    if (BuyItemGrid* list = BuyItemGrid::Instance.get()) {
      // AddItem only stores the entry, and drops one with an amount of 0 or an id already there;
      // Refresh then draws the whole map again, so the cells follow the items as they are added.
      list->AddItem(entry);
      list->Refresh();
    }
  }
}

// The two names must match those given to KeyboardRouter in Register, since that is how the typed
// text finds its way back to input_buynum.
void BuyInventoryControoler::editBuyNum() {
  if (LumivaleUtil* util = LumivaleUtil::Instance())
    util->openKeyboard(0, "BuyInventoryControoler", "buynum", "int", input_buynum.get() ? input_buynum->text() : std::string());
}

void BuyInventoryControoler::btnOkBuy() {
  const std::string amount = input_buynum.get() ? input_buynum->text() : std::string();
  // Nothing is parsed here: the amount goes out as the text in the field. The mall is reloaded
  // only after a successful reply, so it shows what is left after this purchase.
  auto reply = postAndRead("/invoke/itemshop/clothing_item_buy", {{"Token", BaseData::uuid}, {"amount", amount}, {"id", itemid}},
                           kNoReply);
  if (!reply) return;  // the toast said why; the dialog stays
  if (ClothShopItemGrid* mall = ClothShopItemGrid::Instance.get()) mall->ShowItems();
  close();
}

void BuyInventoryControoler::close() { closeDialog(gameObject()); }

void BuyInventoryControoler::Register() {
  KeyboardRouter::Register("BuyInventoryControoler", "buynum", &BuyInventoryControoler::input_buynum);
  // The keyboard route is set on every call, the builder only while none is registered under
  // kPanel.
  if (ui::Prefabs::Has(kPanel)) return;
  ui::Prefabs::Register(kPanel, [](engine::GameObject& root) {
    MakeDialogRoot(root, {900, 900});
    auto* d = root.AddComponent<BuyInventoryControoler>();
    ui::Widgets::Label(&root, "Title", "购买服装", {300, 50}, {0, 410});
    d->text_name = ui::Widgets::Label(&root, "Name", {}, {700, 50}, {0, 350});
    d->text_price = ui::Widgets::Label(&root, "Price", {}, {400, 50}, {0, 300});
    // The product's items, four to a row, each with the item's tooltip.
    engine::GameObject* items = ui::Widgets::Object(&root, "Items", {840, 300}, {0, 120});
    auto* list = items->AddComponent<BuyItemGrid>();
    // Looked up when a dialog is built, not when the builder is registered; without a canvas the
    // tooltips get null.
    ui::RectTransform* canvas = ui::Canvas::Find() ? &ui::RectTransform::Of(ui::Canvas::Find()->gameObject()) : nullptr;
    for (int i = 0; i < list->maxShowSum; ++i) {
      // Columns are 210 apart and centred: cell 0 is at (-315, 75), cell 3 at (315, 75) and cell 5
      // at (-105, -75). There are just two rows, so a ninth cell would land on cell 4; raising
      // maxShowSum needs another row here.
      const glm::vec2 at{-315.0f + 210.0f * static_cast<float>(i % 4), i < 4 ? 75.0f : -75.0f};
      engine::GameObject& go = *ui::Widgets::Object(items, "Item" + std::to_string(i), {130, 130}, at);
      // The clear image gives the cell an area that can be tapped, while the icon and the count
      // over it let touches through.
      go.AddComponent<ui::Image>()->setColor(ui::Color::Clear());
      go.setTag("ItemPosition");
      auto* cell = go.AddComponent<Item>();
      cell->image = ui::Widgets::MakeImage(&go, "Icon", {120, 120});
      cell->image->raycastTarget = false;
      ui::Text* num = ui::Widgets::Label(&go, "Num", {}, {60, 30}, {40, -45});
      num->raycastTarget = false;
      num->gameObject().SetActive(false);
      cell->sumText = num;
      auto* tip = go.AddComponent<ToolTip>();
      tip->itemNum = 5;
      tip->canvas = canvas;
      cell->tooltip = tip;
      // The order matters: BuyItemGrid fills its cells by their index in this list.
      list->itemList.push_back(cell);
    }
    engine::GameObject* tipPanel = ui::Widgets::Object(&root, "ToolTip", {420, 360}, {0, 0});
    tipPanel->setTag("ToolTip");
    tipPanel->AddComponent<ui::Image>();
    auto* tooltip = tipPanel->AddComponent<DressToolTipSetting>();
    tooltip->toolTip = tipPanel;
    tooltip->title = ui::Widgets::Label(tipPanel, "Title", {}, {400, 40}, {0, 150});
    tooltip->type = ui::Widgets::Label(tipPanel, "Type", {}, {400, 30}, {0, 110});
    tooltip->design = ui::Widgets::Label(tipPanel, "Design", {}, {400, 30}, {0, 80});
    tooltip->timeout = ui::Widgets::Label(tipPanel, "Timeout", {}, {400, 30}, {0, 50});
    tooltip->price = ui::Widgets::Label(tipPanel, "Price", {}, {400, 30}, {0, 20});
    tooltip->level = ui::Widgets::Label(tipPanel, "Level", {}, {400, 30}, {0, -10});
    tooltip->property = ui::Widgets::Label(tipPanel, "Property", {}, {400, 30}, {0, -40});
    tooltip->describe = ui::Widgets::Label(tipPanel, "Describe", {}, {400, 80}, {0, -110});
    // Switched off once its labels are in place, so the dialog opens without an empty tooltip over
    // the items.
    tipPanel->SetActive(false);
    // The handlers are members of the base class, hence the cast. editAmount is virtual and leads
    // back to editBuyNum, and the field returned here is the one amountField gives the base class.
    d->input_buynum = MakeAmountRow(root, static_cast<ProductAmountDialog*>(d), -110, &ProductAmountDialog::reMindNum,
                                    &ProductAmountDialog::addNum, &ProductAmountDialog::onValuaChange, &ProductAmountDialog::editAmount);
    d->text_needPay = ui::Widgets::Label(&root, "NeedPay", {}, {600, 50}, {0, -190});
    OnDialogClick(ui::Widgets::MakeButton(&root, "BtnOk", "确定购买", {220, 80}, {-140, -340}), d, &BuyInventoryControoler::btnOkBuy);
    OnDialogClick(ui::Widgets::MakeButton(&root, "BtnClose", "关闭", {220, 80}, {140, -340}), d, &BuyInventoryControoler::close);
  });
}

}  // namespace lumivale
