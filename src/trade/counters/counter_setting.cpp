/*
 * Keeps the single live settings panel of a counter's owner. initData stores the counter's id,
 * which openPriceDialog passes on with the chosen stock entry, and closing takes the price dialog
 * down first, then the panel, then gives the room back.
 */
#include "trade/counters/counter_setting.h"

#include "core/dialogs/popup.h"
#include "core/dialogs/single_instance.h"
#include "scene/menus/room_view.h"
#include "scene/walking/player_controler.h"
#include "trade/counters/counter_opener.h"
#include "trade/counters/counter_price_setting.h"

namespace lumivale {

void CounterSetting::Awake() { ClaimSingleInstance(Instance, this); }

void CounterSetting::OnDestroy() {
  // Only the panel that holds Instance clears it, so destroying a duplicate leaves the live one
  // reachable.
  if (Instance.get() == this) Instance.reset();
}

void CounterSetting::initData(int32_t counterid, const std::string& text) {
  counter_id = counterid;
  if (ui::InputField* field = name.get()) field->setText(text);
}

void CounterSetting::openPriceDialog(const InventorySystem::ItemData& entry) {
  // A dialog already open is reused and filled with the new entry.
  if (!CounterPriceSetting::Instance.get()) OpenPanelPopup(gameObject(), CounterPriceSetting::kPanel);
  if (CounterPriceSetting* dialog = CounterPriceSetting::Instance.get()) dialog->initData(counter_id, entry);
}

void CounterSetting::closeModel() {
  if (CounterPriceSetting* dialog = CounterPriceSetting::Instance.get()) dialog->close();
  if (auto* popup = gameObject().GetComponent<Pavoni::Popup>()) popup->Close();
  else engine::GameObject::Destroy(&gameObject());
  // The tap on the counter hid the joystick and the host's room interface.
  CounterOpener::showRoomInterface(0);
  SelfPlayerController::enablePlayer();
}

}  // namespace lumivale
