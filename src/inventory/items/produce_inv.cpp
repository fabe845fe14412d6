/*
 * Orders copies of an item through a web request that it waits for in place, and on success adds
 * an entry for the copies to the bag. The count field holds the amount: the buttons and the
 * keyboard write to it, and its change handler corrects it and redraws the price. The limit and
 * the unit prices arrive through initData, so that call has to come before the buttons. Register
 * prepares the panel and fills the openProduce slot, through which the item's tooltip opens the
 * dialog.
 */
#include "inventory/items/produce_inv.h"

#include "core/dialogs/result_tips.h"
#include "core/dialogs/rich_text.h"
#include "core/dialogs/single_instance.h"
#include "core/host/keyboard_router.h"
#include "core/host/lumivale_util.h"
#include "core/state/base_data.h"
#include "core/web/http_helper.h"
#include "engine/debug_log.h"
#include "inventory/bag/item_grid.h"
#include "inventory/items/count_dialog.h"
#include "inventory/items/tool_tip_setting.h"
#include "ui/button.h"
#include "ui/prefabs.h"
#include "ui/rect_transform.h"
#include "ui/widgets.h"

namespace lumivale {

using namespace InventorySystem;

void ProduceInv::Awake() { ClaimSingleInstance(Instance, this); }
// Cleared only while it still points here, so destroying another copy of the dialog does not lose
// the live one.
void ProduceInv::OnDestroy() {
  if (Instance.get() == this) Instance = nullptr;
}

std::optional<int32_t> ProduceInv::count() const { return fieldCount(numField); }

void ProduceInv::setCount(int32_t n) {
  setFieldCount(numField, n);
  // Called directly so that the price is redrawn even if the text stays the same, as when initData
  // brings new prices while the field already shows 1.
  onValuaChange();
}

std::string ProduceInv::priceText(int32_t g, int32_t m, int32_t n) {
  // The fraction is dropped once, after multiplying by the count: a unit price of 7 for 3 copies
  // gives 25.2 and shows 25, where cutting each copy first would give 24.
  const auto cost = [n](int32_t unit) { return static_cast<int64_t>(unit * 1.2 * n); };
  return std::to_string(cost(g)) + "金 " + std::to_string(cost(m)) + "铜";
}

void ProduceInv::initData(int32_t id, int32_t max, int32_t unitGold, int32_t unitMoney) {
  itemId = id;
  maxNum = max;
  gold = unitGold;
  money = unitMoney;
  setCount(1);
}

void ProduceInv::setMoney(int32_t unitGold, int32_t unitMoney) {
  gold = unitGold;
  money = unitMoney;
  onValuaChange();
}

void ProduceInv::add() {
  if (auto n = count()) setCount(*n < maxNum - 1 ? *n + 1 : maxNum - 1);
}

void ProduceInv::remind() {
  auto n = count();
  if (!n) return;
  // From 1 this writes 0, which onValuaChange, run by setCount, turns back into 1.
  setCount(*n <= 0 ? 1 : *n > maxNum - 1 ? maxNum - 1 : *n - 1);
}

void ProduceInv::onValuaChange() {
  auto n = count();
  if (!n) return;
  int32_t c = *n;
  if (c <= 0) c = 1;
  if (c > maxNum - 1) c = maxNum - 1;
  // With maxNum at 99, a typed 250 is written back as 98.
  if (c != *n) {
    if (ui::InputField* f = numField.get()) f->setText(std::to_string(c));
    return;  // the field's change runs this again
  }
  if (ui::Text* t = moneyText.get()) t->setText(priceText(gold, money, c));
}

void ProduceInv::editNum() {
  // The keyboard's answer comes back to this dialog, not to the split dialog.
  if (LumivaleUtil* util = LumivaleUtil::Instance())
    util->openKeyboard(0, "ProduceInv", "numField", "int", numField.get() ? numField->text() : std::string());
}

void ProduceInv::close() { closeDialog(gameObject()); }

void ProduceInv::produce() {
  auto n = count();
  if (!n) return;
  Json reply;
  try {
    reply = HttpHelper::GetJsonDataFromResponse(HttpHelper::CreatePostHttpResponse(
        "/invoke/upload/produce", {{"Token", BaseData::uuid}, {"amount", numField->text()}, {"item_id", itemId}}, 5));
  } catch (const std::exception& e) {
    engine::Debug::LogWarning(std::string("produce: ") + e.what());
    return;
  }
  if (!reply.is_object() || HttpHelper::ShowReplyError(reply)) return;
  const auto intOf = [&](const char* key) -> std::optional<int32_t> {
    auto it = reply.find(key);
    if (it == reply.end() || !it->is_number_integer()) return std::nullopt;
    return it->get<int32_t>();
  };
  const auto newId = intOf("item_id");
  const auto fm = intOf("fm_id");
  // Without both ids no entry can be built, so the bag stays as it is and the dialog stays open.
  if (!newId || !fm) return;
  ItemGrid* bag = ItemGrid::Instance.get();
  if (!bag) return;
  const ItemData* source = bag->getCurrentItemDatas().get(itemId);
  if (!source || !source->proItem) return;
  // The entry shares its record through a pointer, so the copy needs a record of its own;
  // otherwise the new id and amount would show on the source item too.
  auto copy = std::make_shared<ProdutItem>();
  copy->cloneObj(*source->proItem);
  copy->item_id = *newId;
  copy->amount = *n;
  copy->fm_id = *fm;
  // With bind at 0, the tooltip of the copies shows neither the bound label nor the produce
  // button.
  copy->bind = 0;
  ItemData entry = *source;
  entry.id = *newId;
  entry.repeatable = *n > 1;
  entry.num = *n;
  entry.proItem = copy;
  entry.tooltip.id = *newId;
  bag->AddItem(bag->currentType, entry);
  bag->Refresh();
  ResultTips::ShowToastUI("生产成功!", nullptr, RichText::HexColor::White);
  close();
}

void ProduceInv::Register() {
  // Both names must match the ones editNum hands to the keyboard, or the answer finds no field.
  KeyboardRouter::Register("ProduceInv", "numField", &ProduceInv::numField);
  if (!ui::Prefabs::Has(kPanel))
    ui::Prefabs::Register(kPanel, [](engine::GameObject& root) {
      auto* dialog = root.AddComponent<ProduceInv>();
      dialog->numField = MakeCountDialog(root, dialog, {700, 420}, 100);
      dialog->moneyText = ui::Widgets::Label(&root, "Money", {}, {400, 50}, {0, 20});
      OnDialogClick(ui::Widgets::MakeButton(&root, "BtnProduce", "生产", {200, 80}, {-130, -130}), dialog, &ProduceInv::produce);
      OnDialogClick(ui::Widgets::MakeButton(&root, "BtnClose", "关闭", {200, 80}, {130, -130}), dialog, &ProduceInv::close);
    });
  ItemUseSlots::slots().openProduce = [](int32_t id, int32_t max, int32_t g, int32_t m) {
    // Awake sets Instance while the panel is made, so the lookup below finds it; a dialog already
    // open is reused and starts again at 1.
    if (!Instance.get()) ui::Prefabs::Instantiate(kPanel, engine::GameObject::Find("Canvas"));
    if (ProduceInv* d = Instance.get()) d->initData(id, max, g, m);
  };
}

}  // namespace lumivale
