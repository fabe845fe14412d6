/*
 * Asks for confirmation, has the server remove the item and only then updates what the client
 * shows. The openDelete slot finds or creates the single dialog and passes it the item through
 * init; confirm then works on the itemId stored there. A failed request or an error reply leaves
 * the dialog open and the local lists untouched, so the user can try again or cancel.
 */
#include "inventory/items/item_del_setting.h"

#include "core/dialogs/popup.h"
#include "core/dialogs/result_tips.h"
#include "core/dialogs/rich_text.h"
#include "core/dialogs/single_instance.h"
#include "core/state/base_data.h"
#include "core/web/http_helper.h"
#include "engine/debug_log.h"
#include "inventory/items/count_dialog.h"
#include "inventory/bag/item_grid.h"
#include "inventory/items/tool_tip_setting.h"
#include "ui/button.h"
#include "ui/prefabs.h"
#include "ui/rect_transform.h"
#include "ui/widgets.h"

namespace lumivale {

using namespace InventorySystem;

void ItemDelSetting::Awake() { ClaimSingleInstance(Instance, this); }
void ItemDelSetting::OnDestroy() {
  // Only the registered dialog clears the reference, so destroying another one does not unregister
  // it.
  if (Instance.get() == this) Instance = nullptr;
}

void ItemDelSetting::init(int32_t id, const std::string& name) {
  // Calling init on an open dialog points it at the new item, and confirm sends whichever id was
  // set last.
  itemId = id;
  if (ui::Text* t = label_text.get()) t->setText("确定删除\"" + name + "\"吗?");
}

void ItemDelSetting::close() { closeDialog(gameObject()); }

void ItemDelSetting::confirm() {
  Json reply;
  try {
    reply = HttpHelper::GetJsonDataFromResponse(
        HttpHelper::CreatePostHttpResponse("/invoke/shop/sell", {{"Token", BaseData::uuid}, {"item_id", itemId}, {"force", 0}}, 5));
  } catch (const std::exception& e) {
    // A failed request is only logged: no toast appears and nothing is removed locally.
    engine::Debug::LogWarning(std::string("shop/sell: ") + e.what());
    return;
  }
  // Success means that the reply carries no "error" key.
  if (reply.is_object() && reply.contains("error")) {
    const Json& e = reply["error"];
    // A text error is shown as it is, any other JSON value in its dumped form.
    ResultTips::ShowToastUI("删除失败！原因：" + (e.is_string() ? e.get<std::string>() : e.dump()), nullptr, RichText::HexColor::White);
    return;
  }
  ResultTips::ShowToastUI("删除成功!", nullptr, RichText::HexColor::White);
  // The locker slot may hold no function, and the bag below may not exist; each is updated only if
  // present.
  if (auto& locker = ItemUseSlots::slots().removeFromLocker) locker(itemId);
  if (ItemGrid* bag = ItemGrid::Instance.get()) {
    bag->RemoveItem(bag->currentType, itemId);
    bag->Refresh();
  }
  // The item is gone: a second confirm would delete nothing or, worse, another item of that id.
  close();
}

void ItemDelSetting::Register() {
  // Registering again keeps the existing template but sets the slot anew.
  if (!ui::Prefabs::Has(kPanel))
    ui::Prefabs::Register(kPanel, [](engine::GameObject& root) {
      MakeDialogRoot(root, {700, 400});
      auto* dialog = root.AddComponent<ItemDelSetting>();
      dialog->label_text = ui::Widgets::Label(&root, "Text", {}, {600, 80}, {0, 60});
      OnDialogClick(ui::Widgets::MakeButton(&root, "BtnConfirm", "确定", {200, 80}, {-130, -120}), dialog, &ItemDelSetting::confirm);
      // The listener holds a Ref and resolves it at the click, doing nothing if the dialog is
      // gone.
      engine::Ref<ItemDelSetting> ref = dialog;
      ui::Widgets::MakeButton(&root, "BtnClose", "取消", {200, 80}, {130, -120})->onClick.AddListener([ref] {
        if (auto* d = ref.get()) {
          d->cancle();
          d->close();
        }
      });
    });
  ItemUseSlots::slots().openDelete = [](int32_t id, const std::string& name) {
    if (!Instance.get()) {
      engine::GameObject* canvas = engine::GameObject::Find("Canvas");
      ui::Prefabs::Instantiate(kPanel, canvas);
    }
    // Looked up again because a new dialog enters itself in Instance from Awake; without that,
    // init is skipped.
    if (ItemDelSetting* d = Instance.get()) d->init(id, name);
  };
}

}  // namespace lumivale
