#include "games/bus/msg_center.h"

#include <string>

#include "core/log/log4u.h"
#include "engine/game_object.h"

namespace lumivale {

void MonoBase::Execute(int, const std::any&) {}

void ManagerBase::Execute(int eventCode, const std::any& message) {
  if (!dict.contains(eventCode)) {
    Log4U::LogWarning("没有注册 ： " + std::to_string(eventCode));
    return;
  }
  // Looked up again for every receiver: one may bind or unbind while it handles the event.
  for (size_t i = 0;; ++i) {
    auto it = dict.find(eventCode);
    if (it == dict.end() || i >= it->second.size()) break;
    engine::Ref<MonoBase> receiver = it->second[i];
    if (MonoBase* r = receiver.get()) r->Execute(eventCode, message);
  }
}

void ManagerBase::Add(int eventCode, MonoBase* mono) { dict[eventCode].emplace_back(mono); }

void ManagerBase::Add(std::span<const int> eventCodes, MonoBase* mono) {
  for (int code : eventCodes) Add(code, mono);
}

void ManagerBase::Remove(int eventCode, MonoBase* mono) {
  auto it = dict.find(eventCode);
  if (it == dict.end()) {
    Log4U::LogWarning("没有这个事件" + std::to_string(eventCode) + "注册");
    return;
  }
  auto& receivers = it->second;
  for (auto r = receivers.begin(); r != receivers.end(); ++r)
    if (r->get() == mono) {
      receivers.erase(r);
      break;
    }
  if (receivers.empty()) dict.erase(it);
}

void ManagerBase::Remove(std::span<const int> eventCodes, MonoBase* mono) {
  for (int code : eventCodes) Remove(code, mono);
}

std::vector<engine::Ref<CardCtrl>>& UIManager::upList() {
  static std::vector<engine::Ref<CardCtrl>> list;
  return list;
}

void MsgCenter::Awake() {
  Instance = this;
  gameObject().AddComponent<AudioManager>();
  gameObject().AddComponent<UIManager>();
  gameObject().AddComponent<CharacterManager>();
  // The popup lives under the scene's canvas, so a scene change ends it with the scene (the table
  // is left then, see the table's opener): it is not kept across scene loads.
}

void MsgCenter::Dispatch(int areaCode, int eventCode, const std::any& message) {
  ManagerBase* manager = nullptr;
  switch (areaCode) {
    case AreaCode::UI: manager = UIManager::Instance.get(); break;
    case AreaCode::CHARACTER: manager = CharacterManager::Instance.get(); break;
    case AreaCode::AUDIO: manager = AudioManager::Instance.get(); break;
    default: return;
  }
  if (manager) manager->Execute(eventCode, message);
}

void MsgCenter::Post(int areaCode, int eventCode, const std::any& message) {
  if (MsgCenter* bus = Instance.get()) bus->Dispatch(areaCode, eventCode, message);
}

void UIBase::setPanelActive(bool active) {
  if (gameObject().activeSelf() != active) gameObject().SetActive(active);
}

}  // namespace lumivale
