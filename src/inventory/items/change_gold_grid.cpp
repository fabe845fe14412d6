#include "inventory/items/change_gold_grid.h"

#include "core/dialogs/result_tips.h"
#include "core/dialogs/rich_text.h"
#include "core/host/keyboard_router.h"
#include "core/host/lumivale_util.h"
#include "core/state/base_data.h"
#include "core/web/http_helper.h"
#include "engine/debug_log.h"
#include "engine/game_object.h"
#include "inventory/bag/item_grid.h"
#include "ui/button.h"
#include "ui/image.h"
#include "ui/prefabs.h"
#include "ui/rect_transform.h"
#include "ui/widgets.h"

namespace lumivale {

using namespace InventorySystem;

void ChangeGoldGrid::OnDestroy() {
  if (Instance.get() == this) Instance = nullptr;
}

void ChangeGoldGrid::editBuynum() {
  if (LumivaleUtil* util = LumivaleUtil::Instance())
    util->openKeyboard(0, "ChangeGoldGrid", "useridnum", "int", userid_inputfield.get() ? userid_inputfield->text() : std::string());
}

void ChangeGoldGrid::close() { engine::GameObject::Destroy(&gameObject()); }

void ChangeGoldGrid::btn_confirm(int32_t type) {
  const ui::InputField* field = userid_inputfield.get();
  if (!field || field->text().empty()) {
    ResultTips::ShowToastUI(kEmptyId, nullptr, RichText::HexColor::White);
    return;
  }
  std::optional<Json> reply;
  try {
    reply = HttpHelper::GetResponseString(HttpHelper::CreatePostHttpResponse(
        "/invoke/item/gold_exchange",
        {{"Token", BaseData::uuid}, {"item_id", itemid}, {"web_user_id", field->text()}, {"type", type}}, 5));
  } catch (const std::exception& e) {
    engine::Debug::LogWarning(std::string("gold_exchange: ") + e.what());
    return;
  }
  if (!reply) return;
  // Only a reply that says it succeeded spends the item; anything else is shown and changes nothing.
  auto ok = reply->find("success");
  if (!reply->is_object() || ok == reply->end()) {
    ResultTips::ShowToastUI("兑换失败：" + reply->dump(), nullptr, RichText::HexColor::White);
    return;
  }
  ResultTips::ShowToastUI(ok->is_string() ? ok->get<std::string>() : ok->dump(), nullptr, RichText::HexColor::White);
  if (ItemGrid* bag = ItemGrid::Instance.get()) {
    bag->RemoveItem(bag->currentType, itemid);
    bag->Refresh();
  }
  close();
}

void ChangeGoldGrid::Register() {
  KeyboardRouter::Register("ChangeGoldGrid", "useridnum", &ChangeGoldGrid::userid_inputfield);
  ui::Prefabs::Unregister(ResultTips::kChangeGoldPanel);
  auto build = [](engine::GameObject& root) {
    ui::RectTransform::Of(root).setSizeDelta({800, 600});
    root.AddComponent<ui::Image>();
    auto* grid = root.AddComponent<ChangeGoldGrid>();
    grid->userid_inputfield = ui::Widgets::MakeInputField(&root, "UserId", "用户ID", {400, 60}, {0, 100});
    engine::Ref<ChangeGoldGrid> ref = grid;
    // The host's keyboard types the id; a tap on the field asks for it.
    grid->userid_inputfield->gameObject().AddComponent<ui::Button>()->onClick.AddListener([ref] {
      if (auto* g = ref.get()) g->editBuynum();
    });
    ui::Widgets::MakeButton(&root, "BtnGold", "兑换金币", {200, 80}, {-220, -150})->onClick.AddListener([ref] {
      if (auto* g = ref.get()) g->btn_confirm(1);
    });
    ui::Widgets::MakeButton(&root, "BtnMoney", "兑换铜币", {200, 80}, {0, -150})->onClick.AddListener([ref] {
      if (auto* g = ref.get()) g->btn_confirm(2);
    });
    ui::Widgets::MakeButton(&root, "BtnClose", "关闭", {200, 80}, {220, -150})->onClick.AddListener([ref] {
      if (auto* g = ref.get()) g->close();
    });
  };
  // A new dialog on every call.
  ResultTips::RegisterItemDialog(ResultTips::kChangeGoldPanel,
                                 MakeItemDialog<ChangeGoldGrid, int32_t>(false, std::move(build), [](ChangeGoldGrid& grid, int32_t id) {
                                   grid.setItemId(id);
                                 }));
}

}  // namespace lumivale
