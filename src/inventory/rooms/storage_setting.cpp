#include "inventory/rooms/storage_setting.h"

#include "core/dialogs/popup.h"
#include "core/dialogs/single_instance.h"
#include "inventory/rooms/storage_opener.h"
#include "scene/walking/player_controler.h"

namespace lumivale {

void StorageSetting::Awake() { ClaimSingleInstance(Instance, this); }

void StorageSetting::OnDestroy() {
  if (Instance.get() == this) Instance.reset();
}

void StorageSetting::initData(int32_t counterid, const std::string& text) {
  counter_id = counterid;
  if (ui::InputField* field = name.get()) field->setText(text);
}

void StorageSetting::closeModel() {
  if (auto* popup = gameObject().GetComponent<Pavoni::Popup>()) popup->Close();
  else engine::GameObject::Destroy(&gameObject());
  // Opening the locker hid the joystick and the host's room interface; they come back with it.
  StorageOpener::showRoomInterface(0);
  SelfPlayerController::enablePlayer();
}

}  // namespace lumivale
