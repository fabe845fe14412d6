/*
 * Ties the bag panel's buttons and labels to the rest of the game. Closing runs in a fixed order:
 * a pending render request goes out, the dressing view is left, the popup closes and the Bottom
 * object is shown again. The money labels copy the signed-in user's amounts in LateUpdate, and a
 * tap that hits neither a cell nor a tooltip hides the registered tooltips through their slots.
 * The capacity dialog starts the purchase on itself and then closes.
 */
#include "inventory/bag/bag_panel_controls.h"

#include "core/dialogs/bottom.h"
#include "core/dialogs/popup.h"
#include "core/dialogs/single_instance.h"
#include "core/host/host_message.h"
#include "core/state/base_data.h"
#include "core/state/user.h"
#include "core/web/http_tool.h"
#include "engine/application.h"
#include "engine/collider.h"
#include "engine/game_object.h"
#include "engine/input.h"
#include "engine/physics.h"
#include "inventory/bag/bag_scene_manager.h"
#include "inventory/bag/bag_slots.h"
#include "inventory/bag/item_grid.h"

namespace lumivale::InventorySystem {

void InventoryBagController::Awake() { ClaimSingleInstance(Instance, this); }
void InventoryBagController::OnDestroy() {
  // A second controller must not clear the slot of the one that holds it, so only the registered
  // object resets Instance.
  if (Instance.get() == this) Instance = nullptr;
}

void InventoryBagController::closePanel() {
  // isAdd is set by updateServer, so however many clothes changes were sent, closing asks for one
  // render, and a close without changes asks for none. It is cleared even when no HttpTool is
  // there.
  if (BagSceneManager::isAdd) {
    if (HttpTool* http = HttpTool::GetInstance())
      http->Post("/invoke/upload/ask_render", {{"Token", BaseData::uuid}, {"direction", "7"}, {"type", "1"}},
                 [](const std::optional<std::string>&) {});
    BagSceneManager::isAdd = false;
  }
  if (BagSceneManager* view = BagSceneManager::Instance.get()) view->outChangeScene();
  if (auto* popup = gameObject().GetComponent<Pavoni::Popup>()) popup->Close();
  else engine::GameObject::Destroy(&gameObject());
  if (Bottom* bottom = Bottom::Instance.get()) bottom->gameObject().SetActive(true);
}

void InventoryBagController::Recharge() {
  if (engine::Application::isAndroid()) HostMessage::toPay();
}

void InventoryBagController::save() {
  if (BagSceneManager* view = BagSceneManager::Instance.get()) view->Save();
}

void InventoryMoney::LateUpdate() {
  if (!User::instance) return;
  if (ui::Text* g = gold_text.get()) g->setText(std::to_string(User::instance->gold));
  if (ui::Text* m = money_text.get()) m->setText(std::to_string(User::instance->money));
}

const std::vector<std::string>& ClickTrigger::TooltipNames() {
  static const std::vector<std::string> names{
      "ToolTipSetting",        "ToolTipSetting2",        "SellToolTipSetting",     "LeftSellToolTipSetting",
      "DressToolTipSetting",   "ModelToolTipSetting",    "ModelToolTipSetting1",   "CounterToolTipSetting",
      "CounterToolTipSetting1", "StorageToolTipSetting", "StorageToolTipSetting1", "PublishClothToolTipSetting"};
  return names;
}

void ClickTrigger::HitByTaps(engine::GameObject& go, const char* tag, glm::vec2 size) {
  go.setTag(tag);
  go.AddComponent<engine::BoxCollider>()->size = {size.x, size.y, 1};
}

void ClickTrigger::Awake() { rayCamera = gameObject().GetComponent<engine::Camera>(); }

void ClickTrigger::Update() {
  if (!engine::Input::GetMouseButtonDown(0)) return;
  engine::Camera* cam = rayCamera.get();
  // Without a camera on this object there is no ray test, so a tap anywhere counts as outside.
  if (cam) {
    engine::RaycastHit hit;
    if (engine::Physics::Raycast(cam->ScreenPointToRay(engine::Input::mousePosition()), hit) && hit.gameObject() &&
        (hit.gameObject()->CompareTag(kCellTag) || hit.gameObject()->CompareTag(kTooltipTag)))
      return;
  }
  auto& panels = BagSlots::slots().tooltips;
  for (const auto& name : TooltipNames()) {
    auto it = panels.find(name);
    if (it == panels.end() || !it->second.hide) continue;
    // A slot without an exists check is hidden directly; one with it is asked first, so hide is
    // not called for a tooltip that is not there.
    if (it->second.exists && !it->second.exists()) continue;
    it->second.hide();
  }
}

void GridOpenTips::Awake() { ClaimSingleInstance(Instance, this); }
void GridOpenTips::OnDestroy() {
  if (Instance.get() == this) Instance = nullptr;
}

void GridOpenTips::setGoldText(const std::string& goldNum) {
  if (ui::Text* t = gold_text.get()) t->setText(goldNum);
}

void GridOpenTips::btn_open() {
  // The purchase runs on this dialog's object; the popup kit keeps a closed popup for its closing
  // delay, which outlasts the task's one-frame wait before the request.
  if (ItemGrid* grid = ItemGrid::Instance.get()) StartCoroutine(grid->extend_cap());
  if (auto* popup = gameObject().GetComponent<Pavoni::Popup>()) popup->Close();
}

}  // namespace lumivale::InventorySystem
