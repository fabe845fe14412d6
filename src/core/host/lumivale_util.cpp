/*
 * Makes the keyboard helper on first use and passes requests on to the host, without waiting for
 * the typed text.
 */
#include "core/host/lumivale_util.h"

#include "core/host/host_message.h"
#include "engine/application.h"
#include "engine/debug_log.h"
#include "engine/game_object.h"

namespace lumivale {

LumivaleUtil* LumivaleUtil::Instance() {
  if (!instance) instance = engine::GameObject::Create("LumivaleUtil")->AddComponent<LumivaleUtil>();
  return instance.get();
}

void LumivaleUtil::openKeyboard(int32_t length, const std::string& textName, const std::string& labelName,
                                const std::string& tye, const std::string& text) {
  // Off Android nothing is sent or logged, so callers need no platform check of their own.
  if (!engine::Application::isAndroid()) return;
  engine::Debug::Log("开始调用Android键盘");
  HostMessage::openKeyboard(length, textName, labelName, tye, text);
  engine::Debug::Log("editName");
}

}  // namespace lumivale
