#pragma once
// One command on the socket or one event on the bus. A sent body is a JSON object the transport
// writes compactly in member order; a received body holds the object's members as read under the
// socket number rules (32-bit integers and doubles only), kept as the parsed document: handlers
// read it in place (BodyReader), and the tree is built only for one that asks for `body()`.

#include <any>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/json_body.h"

namespace lumivale {

using Json = nlohmann::ordered_json;

using platform::releaseTree;

// Command codes and event types are a few bytes: compared in line, where the library's compare
// calls out for them.
inline bool sameShortText(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (a[i] != b[i]) return false;
  return true;
}

class Message {
 public:
  Message() : _body(Json::object()) {}
  Message(std::string command, Json body, int32_t stamp = 0)
      : _command(std::move(command)), _stamp(stamp), _body(std::move(body)) {}
  Message(std::string command, platform::BodyDocument body, int32_t stamp = 0)
      : _command(std::move(command)), _stamp(stamp), received_(std::move(body)) {}
  Message(const Message&) = default;
  Message(Message&&) noexcept = default;
  Message& operator=(const Message&) = default;
  Message& operator=(Message&&) noexcept = default;
  ~Message() { releaseTree(_body); }

  // The body as a tree; a received one is built on the first call.
  const Json& body() const { return received_ ? received_.sharedTree() : _body; }
  // The received document, read in place; nullptr for a body built here.
  const platform::BodyDocument* document() const { return received_ ? &received_ : nullptr; }

  std::string _command;
  int32_t _stamp = 0;

 private:
  Json _body;
  platform::BodyDocument received_;  // shared by the message's copies
};

// A queued bus event: its type and the one parameter the poster gave (empty for "sc" and "sd";
// the received `Message` for a server command, whose code is then the type).
struct MessageArgs {
  std::string iMessageType;
  std::any kParam;
  bool typeIsCode = false;
};

}  // namespace lumivale
