#pragma once
// Reads the members of a received body the way every command handler does. A received body holds
// 32-bit integers, doubles, text, bools, nulls, objects and arrays (the socket number rules). A read
// that the rules call a failure throws BodyError; the handler's guard turns it into its log line.
//
//   as int   the member must be a 32-bit integer (not 3.0, not "5", not missing)
//   as real  a finite number, or text holding a decimal number ("nan" and "inf" are none); as float
//            also within the float range (1e308 would become infinity)
//   as text  text, or null (read as the empty text)
//   opt...   the member may be absent: the fallback is kept; when present the rule above applies
//
// A failure names the member and the kind expected ("\"sex\" is not a 32-bit integer"); the text
// is built only then, so a good read costs the member's look-up alone.

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "core/bus/message.h"

namespace lumivale {

struct BodyError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// A value the rules read: a received body's value in place, or a value of a tree (web replies,
// bodies built here).
class BodyValue {
 public:
  BodyValue(const Json& value) : json_(&value) {}  // NOLINT: implicit on purpose
  explicit BodyValue(platform::BodyNode node) : node_(node) {}

  bool isObject() const { return json_ ? json_->is_object() : node_.isObject(); }
  bool isArray() const { return json_ ? json_->is_array() : node_.isArray(); }
  bool isNull() const { return json_ ? json_->is_null() : node_.isNull(); }
  // The value as the client's tree.
  Json json() const { return json_ ? *json_ : node_.tree(); }

  const Json* tree() const { return json_; }
  const platform::BodyNode& node() const { return node_; }

 private:
  const Json* json_ = nullptr;
  platform::BodyNode node_;
};

// The items of an array member. One made from a tree iterates as the tree does.
class BodyArray {
 public:
  BodyArray(const Json& list) : json_(&list) {}  // NOLINT: implicit on purpose
  explicit BodyArray(platform::BodyNode node) : node_(node) {}

  class iterator {
   public:
    using value_type = BodyValue;
    using difference_type = std::ptrdiff_t;
    using reference = BodyValue;
    using pointer = void;
    using iterator_category = std::input_iterator_tag;

    iterator() = default;
    explicit iterator(Json::const_iterator at) : tree_(true), json_(at) {}
    explicit iterator(platform::BodyNode::Cursor at) : node_(at) {}
    BodyValue operator*() const { return tree_ ? BodyValue(*json_) : BodyValue(node_.node()); }
    iterator& operator++() {
      if (tree_)
        ++json_;
      else
        node_.nextItem();
      return *this;
    }
    bool operator==(const iterator& other) const { return tree_ ? json_ == other.json_ : node_ == other.node_; }

   private:
    bool tree_ = false;
    Json::const_iterator json_;
    platform::BodyNode::Cursor node_;
  };

  std::size_t size() const { return json_ ? json_->size() : node_.size(); }
  // The item at `index`, which must be below size().
  BodyValue operator[](std::size_t index) const;
  iterator begin() const { return json_ ? iterator(json_->cbegin()) : iterator(node_.first()); }
  iterator end() const { return json_ ? iterator(json_->cend()) : iterator(node_.end()); }
  Json json() const { return json_ ? *json_ : node_.tree(); }

 private:
  const Json* json_ = nullptr;
  platform::BodyNode node_;
};

class BodyReader {
 public:
  // The body must be a JSON object.
  explicit BodyReader(const BodyValue& body);
  // A received message's body, read in place unless only its tree can tell a repeated key's value.
  explicit BodyReader(const Message& message);

  bool has(std::string_view key) const;
  // The member as it came, for values handed on unread ("as received"); missing is a failure.
  Json value(std::string_view key) const;

  int32_t asInt(std::string_view key) const;
  double asReal(std::string_view key) const;
  float asFloat(std::string_view key) const;
  std::string asText(std::string_view key) const;

  int32_t optInt(std::string_view key, int32_t fallback) const;
  double optReal(std::string_view key, double fallback) const;
  float optFloat(std::string_view key, float fallback) const;
  std::string optText(std::string_view key, std::string fallback) const;

  // Nested members must have exactly the kind asked for; an array sent as JSON text is a failure.
  BodyReader object(std::string_view key) const;
  // An object member that may be absent or null (nothing then).
  std::optional<BodyReader> optObject(std::string_view key) const;
  BodyArray array(std::string_view key) const;

  // The same rules for a value that is not a member (an array element); `what` names it in the
  // failure.
  static int32_t toInt(const BodyValue& value, std::string_view what);
  static double toReal(const BodyValue& value, std::string_view what);
  static std::string toText(const BodyValue& value, std::string_view what);

 private:
  // The member, or nothing when it is absent.
  std::optional<BodyValue> find(std::string_view key) const;
  const Json* findTree(std::string_view key) const;
  // A member read by `rule`; a missing one fails, or gives the fallback.
  template <class Rule>
  auto read(std::string_view key, const char* kind, Rule&& rule) const;
  template <class Rule, class Fallback>
  auto readOpt(std::string_view key, Fallback&& fallback, Rule&& rule) const;
  // The member that must be there; a missing one fails naming the kind that was expected.
  BodyValue need(std::string_view key, const char* kind) const;

  const Json* body_ = nullptr;  // a tree's object, or
  platform::BodyNode node_;     // a received object in place
  mutable uint32_t next_ = 0;   // where the next search starts
};

}  // namespace lumivale
