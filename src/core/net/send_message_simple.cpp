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
  // Read as a tree, not with the rules for received bodies: what the caller wrote goes out as it
  // is, 64-bit integers and doubles included.
  auto parsed = platform::parseJsonTree(body);
  if (!parsed || !parsed->is_object()) throw std::invalid_argument("Invalid JSON string");
  if (auto* transport = NetworkManager::GetInstance())
    transport->SendPacket(cmd, Message(cmd, std::move(*parsed), 0));
}

}  // namespace lumivale
