/*
 * Connects the mannequins to the program's registries: the scene component, the panels and
 * tooltips, the keyboard fields, the tap and the answer to the suit question. The callbacks for
 * the tap and the question look up the current instance when they run, so registration may come
 * before any opener or editor exists, and they do nothing while there is none.
 */
#include "trade/mannequins/register_mannequins.h"

#include <any>

#include "commands/confirm_events.h"
#include "core/dialogs/popup_opener.h"
#include "core/host/keyboard_router.h"
#include "core/log/log4u.h"
#include "core/widgets/ui_show_controller.h"
#include "engine/component_registry.h"
#include "engine/resources.h"
#include "inventory/items/item_tooltip_panel.h"
#include "scene/walking/tap_openers.h"
#include "trade/mannequins/mannequin_panels.h"
#include "trade/mannequins/model_buy_setting.h"
#include "trade/mannequins/model_opener.h"
#include "trade/mannequins/model_setting.h"
#include "trade/mannequins/model_tool_tip_setting.h"
#include "trade/sale_price.h"

namespace lumivale {

using namespace InventorySystem;

namespace {

std::string text(const nlohmann::json& p, const char* name) {
  // A missing, non-object or non-string value gives an empty name, so a scene may leave out any of
  // the properties.
  if (!p.is_object()) return {};
  auto it = p.find(name);
  return it != p.end() && it->is_string() ? it->get<std::string>() : std::string();
}

}  // namespace

void registerMannequins() {
  engine::ComponentRegistry::Register("ModelOpener", [](engine::GameObject& go, const nlohmann::json& p) -> engine::Component* {
    // The object's own PopupOpener, with its prefab, is kept if it has one; only a newly added one
    // gets the visitor's panel. Both helpers are in place before ModelOpener is added.
    if (!go.GetComponent<Pavoni::PopupOpener>()) go.AddComponent<Pavoni::PopupOpener>()->popupPrefab = ModelOpener::kVisitorPanel;
    if (!go.GetComponent<UIShowController>()) go.AddComponent<UIShowController>();
    auto* opener = go.AddComponent<ModelOpener>();
    opener->cameraName = text(p, "camera");
    opener->modelCameraName = text(p, "modelCamera");
    opener->otherCameraName = text(p, "otherCamera");
    opener->settinCameraName = text(p, "settinModelCamera");
    opener->buyCameraName = text(p, "buyModelCamera");
    opener->bgName = text(p, "bg");
    opener->bottomName = text(p, "bottomObj");
    return opener;
  });
  RegisterMannequinPanels();
  ItemTooltipPanel::RegisterSlot<ModelToolTipSetting>("ModelToolTipSetting");
  ItemTooltipPanel::RegisterSlot<ModelToolTipSetting1>("ModelToolTipSetting1");
  // The panel and field names are the keys under which the keyboard's answer finds its input
  // field, so they must equal the names passed when the keyboard is opened. The visitor's amount
  // goes by "buynum" although the member is input_num.
  KeyboardRouter::Register("ModelSetting", "name", &ModelSetting::name);
  KeyboardRouter::Register("ModelSetting", "money", &ModelSetting::money);
  KeyboardRouter::Register("ModelSetting", "gold", &ModelSetting::gold);
  RegisterPriceKeyboard<ModelPriceSetting>("ModelPriceSetting");
  KeyboardRouter::Register("ModelBuySetting", "buynum", &ModelBuySetting::input_num);
  TapOpeners::slots().openModel = [](engine::GameObject& target) {
    if (ModelOpener* opener = ModelOpener::Instance.get()) opener->openModel(target);
  };
  ConfirmEventSlots::slots().modelDestroyPkg = [](const std::any& param) {
    ModelSetting* editor = ModelSetting::Instance.get();
    if (!editor) return;
    // The pointer form of any_cast gives null for another type instead of throwing, so a wrong
    // parameter ends in a warning. The cast needs the exact type that dress() packs for the
    // question.
    if (const auto* suit = std::any_cast<ItemData>(&param)) editor->destroyPkg(*suit);
    else Log4U::LogWarning("md_destroy_cloth_pkg: the parameter is no item entry");
  };
}

}  // namespace lumivale
