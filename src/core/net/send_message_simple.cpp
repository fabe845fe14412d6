#include "core/net/send_message_simple.h"

#include <stdexcept>

#include "core/bus/message.h"
#include "core/net/network_manager.h"
#include "platform/json_body.h"

namespace lumivale {

SendMessageSimple* SendMessageSimple::getInstance() {
  if (!instance) instance.reset(new SendMessageSimple());
  return instance.get();
}

void SendMessageSimple::sendMessage(const std::string& cmd, const std::string& body) {
  auto parsed = platform::parseBody(body);
  if (!parsed) throw std::invalid_argument(parsed.error());
  if (auto* transport = NetworkManager::GetInstance())
    transport->SendPacket(cmd, Message(cmd, std::move(*parsed), 0));
}

}  // namespace lumivale
