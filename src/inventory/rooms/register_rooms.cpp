/*
 * Connects the room features to the rest of the program in one pass at start-up. Factories are
 * stored under component names and read their settings from JSON when a component is asked for,
 * panels are registered by their own classes, and slot tables receive functions through which
 * other modules reach the rooms. Nothing here builds a scene object at once: the factories and
 * slots run later and look up the live singletons then.
 */
#include "inventory/rooms/register_rooms.h"

#include <string>

#include "core/dialogs/popup_opener.h"
#include "core/state/base_data_features.h"
#include "core/widgets/ui_show_controller.h"
#include "engine/component_registry.h"
#include "engine/resources.h"
#include "engine/touch_selection.h"
#include "inventory/bag/bag_slots.h"
#include "inventory/items/item_out_date_opener.h"
#include "inventory/items/tool_tip_setting.h"
#include "inventory/rooms/grid_test.h"
#include "inventory/rooms/gui_script.h"
#include "inventory/rooms/on_mouse_cd.h"
#include "inventory/rooms/resource_manager.h"
#include "inventory/rooms/room_item_data_init.h"
#include "inventory/rooms/room_item_grid.h"
#include "inventory/rooms/room_item_opener.h"
#include "inventory/rooms/room_loading.h"
#include "inventory/rooms/room_repair.h"
#include "inventory/rooms/scale_controller.h"
#include "inventory/rooms/storage_inv_item_grid.h"
#include "inventory/rooms/storage_opener.h"
#include "inventory/rooms/storage_panels.h"
#include "inventory/rooms/storage_tool_tip_setting.h"
#include "scene/walking/room_editor_slots.h"
#include "scene/walking/tap_openers.h"

namespace lumivale {
namespace {

using engine::ComponentRegistry;
using Params = nlohmann::json;
using namespace InventorySystem;

// Parameters that are not an object, a missing name and a value that is not a string all give the
// fallback, so a wrongly typed setting does not throw inside a factory.
std::string text(const Params& p, const char* name, std::string fallback = {}) {
  if (!p.is_object()) return fallback;
  auto it = p.find(name);
  return it != p.end() && it->is_string() ? it->get<std::string>() : fallback;
}

void registerComponents() {
  ComponentRegistry::Register("ResourceManager", [](engine::GameObject& go, const Params& p) -> engine::Component* {
    auto* builder = go.AddComponent<ResourceManager>();
    builder->boy_hip = engine::Resources::LoadTexture(text(p, "boyHip", "Prefabs/bmo_hips"));
    builder->girl_hip = engine::Resources::LoadTexture(text(p, "girlHip", "Prefabs/gmo_hips"));
    return builder;
  });
  ComponentRegistry::Register<GuiScript>("GuiScript");
  ComponentRegistry::Register<ScaleController>("ScaleController");
  ComponentRegistry::Register<engine::TouchSelection>("TouchSelection");
  ComponentRegistry::Register("GridTest", [](engine::GameObject& go, const Params& p) -> engine::Component* {
    auto* grid = go.AddComponent<GridTest>();
    grid->indicatorName = text(p, "indicator");
    grid->groundName = text(p, "ground");
    // The order of the tests matters: operator[] on a const JSON value needs the key to exist, so
    // contains is asked first. Without a number the grid keeps the size it was constructed with.
    if (p.is_object() && p.contains("gridSize") && p["gridSize"].is_number()) grid->_gridSize = p["gridSize"].get<float>();
    return grid;
  });
  ComponentRegistry::Register<OnMouseCD>("OnMouseCD");
  ComponentRegistry::Register<RoomItemDataInit>("RoomItemDataInit");
  ComponentRegistry::Register<RoomItemOpener>("RoomItemOpener");
  ComponentRegistry::Register("StorageOpener", [](engine::GameObject& go, const Params&) -> engine::Component* {
    // Its popup opener opens the locker panel; its switch hides the room's interface meanwhile.
    go.AddComponent<Pavoni::PopupOpener>()->popupPrefab = StorageOpener::kPanel;
    // An object that already has the switch keeps it, so it does not end up with two.
    if (!go.GetComponent<UIShowController>()) go.AddComponent<UIShowController>();
    return go.AddComponent<StorageOpener>();
  });
  ComponentRegistry::Register("ItemOutDateOpener", [](engine::GameObject& go, const Params&) -> engine::Component* {
    go.AddComponent<Pavoni::PopupOpener>()->popupPrefab = ResultOutDateTips::kPanel;
    return go.AddComponent<ItemOutDateOpener>();
  });
}

// The slots that need a live object fetch it anew at each call and answer false, null or nothing
// when there is none. That lets them be filled once, before a room is open, and stay valid when
// the singletons come and go with their scenes.
void fillSlots() {
  BaseDataFeatures::slots().initroom = &RoomLoading::initroom;
  BagSlots::slots().openRepairDialog = [](const std::string& price, int32_t kind, const std::string& house) {
    RoomRepair::openDialog(price, kind, house);
  };
  ItemTooltipPanel::RegisterSlot<StorageToolTipSetting>("StorageToolTipSetting");
  ItemTooltipPanel::RegisterSlot<StorageToolTipSetting1>("StorageToolTipSetting1");
  auto& editor = RoomEditorSlots::slots();
  editor.showsSelectedObject = [] { return GuiScript::Instance.get() && GuiScript::Instance->getShowHPbar(); };
  editor.selectedObject = []() -> engine::GameObject* {
    return GuiScript::Instance.get() ? GuiScript::Instance->getHPTarget() : nullptr;
  };
  editor.scaleControllerExists = [] { return ScaleController::Instance.get() != nullptr; };
  // The flag is static, so this answers even without a controller; scaleControllerExists is the
  // separate question of whether one is there.
  editor.scaleMode = [] { return ScaleController::isScaling; };
  TapOpeners::slots().openStorage = [](engine::GameObject& target) {
    // A tap without an opener in the scene has no effect.
    if (StorageOpener* opener = StorageOpener::Instance.get()) opener->openModel(target);
  };
  ItemUseSlots::slots().removeFromLocker = [](int32_t itemId) {
    if (StorageInvItemGrid* bag = StorageInvItemGrid::Instance.get()) bag->removeItem(itemId);
  };
}

}  // namespace

void registerRooms() {
  registerComponents();
  ResultOutDateTips::RegisterPanels();
  RoomItemGrid::RegisterPanels();
  GuiScript::RegisterPanels();
  RegisterStoragePanels();
  fillSlots();
}

}  // namespace lumivale
