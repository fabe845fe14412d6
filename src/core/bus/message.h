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

// A received body, shared by the copies of its message; the tree is built once, by whichever
// thread asks first.
struct ReceivedBody {
  explicit ReceivedBody(platform::BodyDocument doc) : document(std::move(doc)) {}
  ReceivedBody(const ReceivedBody&) = delete;
  ReceivedBody& operator=(const ReceivedBody&) = delete;
  ~ReceivedBody() { releaseTree(tree); }

  const Json& built() const {
    std::call_once(once, [this] { tree = document.tree(); });
    return tree;
  }

  const platform::BodyDocument document;
  mutable std::once_flag once;
  mutable Json tree;
};

class Message {
 public:
  Message() : _body(Json::object()) {}
  Message(std::string command, Json body, int32_t stamp = 0)
      : _command(std::move(command)), _stamp(stamp), _body(std::move(body)) {}
  Message(std::string command, platform::BodyDocument body, int32_t stamp = 0)
      : _command(std::move(command)), _stamp(stamp), received_(std::make_shared<const ReceivedBody>(std::move(body))) {}
  Message(const Message&) = default;
  Message(Message&&) noexcept = default;
  Message& operator=(const Message&) = default;
  Message& operator=(Message&&) noexcept = default;
  ~Message() { releaseTree(_body); }

  // The body as a tree; a received one is built on the first call.
  const Json& body() const { return received_ ? received_->built() : _body; }
  // The received document, read in place; nullptr for a body built here.
  const platform::BodyDocument* document() const { return received_ ? &received_->document : nullptr; }

  std::string _command;
  int32_t _stamp = 0;

 private:
  Json _body;
  std::shared_ptr<const ReceivedBody> received_;
};

// A queued bus event: its type and the one parameter the poster gave (empty for "sc" and "sd";
// the received `Message` for a server command).
struct MessageArgs {
  std::string iMessageType;
  std::any kParam;
};

}  // namespace lumivale
