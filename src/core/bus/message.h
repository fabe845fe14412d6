#pragma once
// One command on the socket or one event on the bus. A sent body is a JSON object the transport
// writes compactly in member order; a received body holds the object's members as read under the
// socket number rules (32-bit integers and doubles only).

#include <any>
#include <cstdint>
#include <string>

#include <nlohmann/json.hpp>

namespace lumivale {

using Json = nlohmann::ordered_json;

class Message {
 public:
  Message() : _body(Json::object()) {}
  Message(std::string command, Json body, int32_t stamp = 0)
      : _command(std::move(command)), _body(std::move(body)), _stamp(stamp) {}

  std::string _command;
  Json _body;
  int32_t _stamp = 0;
};

// A queued bus event: its type and the one parameter the poster gave (empty for "sc" and "sd";
// the received `Message` for a server command).
struct MessageArgs {
  std::string iMessageType;
  std::any kParam;
};

}  // namespace lumivale
