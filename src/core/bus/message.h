#pragma once
// One command on the socket or one event on the bus. A sent body is a JSON object the transport
// writes compactly in member order; a received body holds the object's members as read under the
// socket number rules (32-bit integers and doubles only).

#include <any>
#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace lumivale {

using Json = nlohmann::ordered_json;

// Frees a tree children first. nlohmann's own destructor moves every member of a tree through a
// stack of its own before freeing it, which for a large received body costs more than the frees;
// containers emptied first skip that. Past `depth` levels the rest is left to that destructor,
// which needs no stack of calls.
inline void releaseTree(Json& tree, int depth = 256) noexcept {
  if (depth <= 0) return;
  if (tree.is_array()) {
    auto& items = tree.get_ref<Json::array_t&>();
    for (Json& item : items)
      if (item.is_structured()) releaseTree(item, depth - 1);
    items.clear();
  } else if (tree.is_object()) {
    auto& members = static_cast<std::vector<Json::object_t::value_type>&>(tree.get_ref<Json::object_t&>());
    for (auto& member : members)
      if (member.second.is_structured()) releaseTree(member.second, depth - 1);
    members.clear();
  }
}

class Message {
 public:
  Message() : _body(Json::object()) {}
  Message(std::string command, Json body, int32_t stamp = 0)
      : _command(std::move(command)), _body(std::move(body)), _stamp(stamp) {}
  Message(const Message&) = default;
  Message(Message&&) noexcept = default;
  Message& operator=(const Message&) = default;
  Message& operator=(Message&&) noexcept = default;
  ~Message() { releaseTree(_body); }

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
