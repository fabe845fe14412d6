/*
 * Connects the counters to the rest of the client at boot. Scene data can then create an opener,
 * the bag's tooltip panel gains the two owner tooltips, host keyboard input reaches the price and
 * quantity fields, and a tap on a counter reaches the opener.
 */
#include "trade/counters/register_counters.h"

#include "core/dialogs/popup_opener.h"
#include "core/host/keyboard_router.h"
#include "core/widgets/ui_show_controller.h"
#include "engine/component_registry.h"
#include "inventory/items/item_tooltip_panel.h"
#include "scene/walking/tap_openers.h"
#include "trade/counters/counter_buy_setting.h"
#include "trade/counters/counter_opener.h"
#include "trade/counters/counter_panels.h"
#include "trade/counters/counter_price_setting.h"
#include "trade/counters/counter_tool_tip_setting.h"
#include "trade/sale_price.h"

namespace lumivale {

using namespace InventorySystem;

void registerCounters() {
  engine::ComponentRegistry::Register("CounterOpener", [](engine::GameObject& go, const nlohmann::json&) -> engine::Component* {
    // Its popup opener opens the counter's panels; its switch hides the room's interface meanwhile.
    if (!go.GetComponent<Pavoni::PopupOpener>()) go.AddComponent<Pavoni::PopupOpener>()->popupPrefab = CounterOpener::kBuyerPanel;
    // Added only when missing, like the popup opener above, so components the object already has
    // keep their settings.
    if (!go.GetComponent<UIShowController>()) go.AddComponent<UIShowController>();
    return go.AddComponent<CounterOpener>();
  });
  RegisterCounterPanels();
  ItemTooltipPanel::RegisterSlot<CounterToolTipSetting>("CounterToolTipSetting");
  ItemTooltipPanel::RegisterSlot<CounterToolTipSetting1>("CounterToolTipSetting1");
  RegisterPriceKeyboard<CounterPriceSetting>("CounterPriceSetting");
  KeyboardRouter::Register("CounterBuySetting", "buynum", &CounterBuySetting::input_num);
  // The opener is looked up at each tap and not captured here, so a tap while none exists does
  // nothing.
  TapOpeners::slots().openCounter = [](engine::GameObject& target) {
    if (CounterOpener* opener = CounterOpener::Instance.get()) opener->openModel(target);
  };
}

}  // namespace lumivale
