/*
 * Asks the server to split a stack and, on its reply, replaces the bag entry with two: the kept
 * units under the old id and the split-off units under the id the server returned. The field holds
 * the amount to split off, and the buttons and the change handler correct it against maxNum. The
 * amount and the bag tab travel with the request, so typing or changing tabs while it runs does
 * not alter them. initData sets the item and the limit first; a finished split lowers the limit,
 * so the same dialog can go on splitting.
 */
#include "inventory/items/split_inv.h"

#include "core/dialogs/result_tips.h"
#include "core/dialogs/rich_text.h"
#include "core/dialogs/single_instance.h"
#include "core/host/keyboard_router.h"
#include "core/host/lumivale_util.h"
#include "core/state/base_data.h"
#include "core/web/http_tool.h"
#include "inventory/bag/item_grid.h"
#include "inventory/items/count_dialog.h"
#include "inventory/items/tool_tip_setting.h"
#include "ui/button.h"
#include "ui/prefabs.h"
#include "ui/rect_transform.h"
#include "ui/widgets.h"

namespace lumivale {

using namespace InventorySystem;

void SplitInv::Awake() { ClaimSingleInstance(Instance, this); }
void SplitInv::OnDestroy() {
  if (Instance.get() == this) Instance = nullptr;
}

std::optional<int32_t> SplitInv::count() const { return fieldCount(numField); }

void SplitInv::setCount(int32_t n) { setFieldCount(numField, n); }

void SplitInv::initData(int32_t id, int32_t max) {
  itemId = id;
  maxNum = max;
  setCount(1);
}

void SplitInv::add() {
  auto n = count();
  if (!n) return;
  // With maxNum at 10, 8 becomes 9 and 9 stays, since one unit must remain in the old stack.
  setCount(*n < maxNum - 1 ? *n + 1 : maxNum - 1);
}

void SplitInv::remind() {
  // Below two units the range from 1 to maxNum - 1 is empty, so the field is left alone.
  if (maxNum < 2) return;
  auto n = count();
  if (!n) return;
  if (*n <= 0)
    setCount(1);
  else if (*n > maxNum - 1)
    setCount(maxNum - 1);
  else
    setCount(*n - 1);
}

void SplitInv::onValuaChange() {
  ui::InputField* f = numField.get();
  if (!f) return;
  // An emptied field has no count to correct, so it is caught before count() and set to 1.
  if (f->text().empty()) {
    setCount(1);
    return;
  }
  auto n = count();
  if (!n) return;
  // The upper bound is skipped when maxNum is 1, where it would write 0. After splitting 2 into 1
  // and 1, the field therefore keeps its 1, and split answers with the refusal toast.
  if (maxNum > 1 && *n > maxNum - 1)
    setCount(maxNum - 1);
  else if (*n <= 0)
    setCount(1);
}

void SplitInv::close() { closeDialog(gameObject()); }

void SplitInv::editNum() {
  if (LumivaleUtil* util = LumivaleUtil::Instance())
    util->openKeyboard(0, "SplitInv", "numField", "int", numField.get() ? numField->text() : std::string());
}

void SplitInv::split() {
  auto n = count();
  if (maxNum < 2 || !n || *n <= 0) {
    ResultTips::ShowToastUI(kNotSplittable, nullptr, RichText::HexColor::White);
    return;
  }
  const int32_t sent = *n;
  const ItemGrid* bag = ItemGrid::Instance.get();
  // Fixed at the time of the request, because the user may open another tab before the reply
  // arrives.
  const int32_t tab = static_cast<int32_t>(bag ? bag->currentType : ItemType::Bag);
  // The reply can come after the dialog is destroyed; the Ref then gives null and the reply is
  // dropped instead of reaching a dead object.
  engine::Ref<SplitInv> self = this;
  if (HttpTool* http = HttpTool::GetInstance())
    http->Post("/invoke/item/item_split", {{"Token", BaseData::uuid}, {"split_amount", sent}, {"item_id", itemId}},
               [self, sent, tab](const std::optional<std::string>& reply) {
                 if (SplitInv* s = self.get()) s->httpCallBack(reply, sent, tab);
               });
}

void SplitInv::httpCallBack(const std::optional<std::string>& reply, int32_t sent, int32_t tab) {
  auto json = readReply(reply);
  if (!json) return;
  ResultTips::ShowToastUI("拆分成功", nullptr, RichText::HexColor::White);
  auto nid = json->find("item_id");
  if (nid == json->end() || !nid->is_number_integer()) return;
  const int32_t newId = nid->get<int32_t>();
  ItemGrid* bag = ItemGrid::Instance.get();
  if (!bag) return;
  const ItemType type = static_cast<ItemType>(tab);
  ItemMap& items = bag->allItemData[type];
  const ItemData* found = items.get(itemId);
  if (!found || !found->proItem) return;
  // Copied by value, because RemoveItem below takes away the entry that `found` points to.
  const ItemData old = *found;
  // The amount the server split, not what the field shows by now.
  const int32_t kept = maxNum - sent;
  // Each part gets its own record. Both entries are copied from `old` and would otherwise share
  // one, so the second amount would overwrite the first.
  auto keptItem = std::make_shared<ProdutItem>();
  keptItem->cloneObj(*old.proItem);
  keptItem->amount = kept;
  keptItem->item_id = itemId;
  auto offItem = std::make_shared<ProdutItem>();
  offItem->cloneObj(*old.proItem);
  offItem->item_id = newId;
  offItem->amount = sent;
  // The next split counts from what is left: 10 units with 3 sent leave 7, so the field then
  // allows up to 6.
  maxNum = kept;
  // The old entry goes first, since the kept part is added again under the same id.
  bag->RemoveItem(type, itemId);
  ItemData keptEntry = old;
  keptEntry.num = kept;
  keptEntry.repeatable = kept > 1;
  keptEntry.proItem = keptItem;
  bag->AddItem(type, keptEntry);
  ItemData offEntry = old;
  offEntry.id = newId;
  offEntry.num = sent;
  offEntry.repeatable = sent > 1;
  offEntry.proItem = offItem;
  // The tooltip data carries its own id, which has to follow the new entry.
  offEntry.tooltip.id = newId;
  bag->AddItem(type, offEntry);
  bag->Refresh();
  // The field follows the new limit.
  onValuaChange();
}

void SplitInv::Register() {
  KeyboardRouter::Register("SplitInv", "numField", &SplitInv::numField);
  if (!ui::Prefabs::Has(kPanel))
    ui::Prefabs::Register(kPanel, [](engine::GameObject& root) {
      auto* dialog = root.AddComponent<SplitInv>();
      dialog->numField = MakeCountDialog(root, dialog, {700, 400}, 60);
      OnDialogClick(ui::Widgets::MakeButton(&root, "BtnSplit", "拆分", {200, 80}, {-130, -120}), dialog, &SplitInv::split);
      OnDialogClick(ui::Widgets::MakeButton(&root, "BtnClose", "关闭", {200, 80}, {130, -120}), dialog, &SplitInv::close);
    });
  ItemUseSlots::slots().openSplit = [](int32_t id, int32_t num) {
    if (!Instance.get()) ui::Prefabs::Instantiate(kPanel, engine::GameObject::Find("Canvas"));
    // The stack's whole count becomes the limit, so a stack of 5 can give up at most 4 units.
    if (SplitInv* d = Instance.get()) d->initData(id, num);
  };
}

}  // namespace lumivale
