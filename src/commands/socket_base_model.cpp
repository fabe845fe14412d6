#include "commands/socket_base_model.h"

#include "core/bus/body_reader.h"
#include "core/state/base_data.h"
#include "core/host/host_message.h"
#include "core/log/log4u.h"
#include "core/bus/message_dispatcher.h"
#include "core/bus/message_handler.h"
#include "core/net/network_manager.h"
#include "engine/application.h"
#include "engine/resources.h"

namespace lumivale {

void SocketBaseModel::Init() {
  reRegister();
  users.clear();
  // The packaged templates (pf, dui_fl, cuo_fl) come with the packaged resources; until they exist
  // the fields stay empty, as the features that use them allow.
  rightOrWrongObj.clear();
  DriverDic.clear();
  girl_hip = engine::Resources::LoadTexture(kGirlHip);
  boy_hip = engine::Resources::LoadTexture(kBoyHip);
}

void SocketBaseModel::OnDestroy() { isFinshLogin = false; }

void SocketBaseModel::reRegister() {
  auto* bus = MessageDispatcher::GetInstance();
  if (!bus) return;
#define LUMIVALE_REGISTER_HANDLER(code, method) \
  bus->RegisterMessageHandler(code, LUMIVALE_HANDLER(this, SocketBaseModel, method));
  LUMIVALE_SERVER_COMMANDS(LUMIVALE_REGISTER_HANDLER)
  LUMIVALE_CONFIRM_EVENTS(LUMIVALE_REGISTER_HANDLER)
#undef LUMIVALE_REGISTER_HANDLER
}

std::optional<std::string> SocketBaseModel::errorText(const Message& message) {
  const platform::BodyDocument* doc = message.document();
  if (doc ? !doc->mayHave("error") : !message.body().is_object()) return std::nullopt;
  const BodyReader body(message);
  if (!body.has("error")) return std::nullopt;
  const Json error = body.value("error");
  return error.is_string() ? error.get<std::string>() : error.dump();
}

const Message* SocketBaseModel::dealJson(const std::any& param) const {
  // The received message first: a cast to the type held is one comparison, to another a type
  // name comparison.
  const Message* received = std::any_cast<Message>(&param);
  if (!received) {
    if (!param.has_value()) return nullptr;
    if (const auto* text = std::any_cast<std::string>(&param); text && text->empty()) return nullptr;
    if (const auto* text = std::any_cast<const char*>(&param); text && (!*text || !**text)) return nullptr;
    // Anything else is the caller's fault and fails the handler like any bad body.
    throw std::bad_any_cast();
  }
  const Message& message = *received;
  const platform::BodyDocument* doc = message.document();
  if (doc && !doc->mayHave("error")) return &message;
  if (!doc && !message.body().is_object()) return nullptr;
  const std::optional<std::string> error = errorText(message);
  if (!error) return &message;
  const std::string& text = *error;
  if (engine::Application::isAndroid())
    HostMessage::showError(text);
  else if (!engine::Application::isIPhone())
    Log4U::LogWarning("Error=" + text);
  return nullptr;
}

void SocketBaseModel::logFailure(std::string_view code, std::string_view reason) {
  Log4U::LogError(std::string(code) + ":网络连接超时！");
  if (!reason.empty()) Log4U::LogError(std::string(code) + " body check failed:", reason);
}

}  // namespace lumivale
