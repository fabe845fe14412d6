#pragma once

#include <atomic>
#include <cstdint>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/result.h"

namespace lumivale::platform {

// Socket bodies and web replies are JSON objects written by peers we do not control. They are read
// with simdjson into the client's tree (member order kept; a repeated key keeps its first place and
// takes the last value); what is sent is written from the tree. These functions never throw:
// invalid text, invalid UTF-8, too-deep nesting and out-of-range numbers all come back as a Failure.

// Nesting deeper than this is refused when reading and writing: no peer sends it, and the
// recursive destructor and writer of a deeper tree could run out of stack.
inline constexpr std::size_t kMaxJsonDepth = 256;

// Keys are told apart by one of 64 bits first, so that most objects never compare keys: a mix of
// the length and the first two bytes (a missing byte counts as 0).
inline std::uint64_t keyBitOf(std::size_t size, unsigned first, unsigned second) {
  return std::uint64_t{1} << ((static_cast<unsigned>(size) * 7u + first * 3u + second * 5u) & 63u);
}
inline std::uint64_t keyBit(std::string_view key) {
  const unsigned first = key.size() > 0 ? static_cast<unsigned char>(key[0]) : 0;
  const unsigned second = key.size() > 1 ? static_cast<unsigned char>(key[1]) : 0;
  return keyBitOf(key.size(), first, second);
}

// A value of a received body, read in place from the parsed document's tape (simdjson's layout:
// one 64-bit word per value, a type in the top byte; numbers take a second word; strings point
// into a buffer beside the tape as a 32-bit length and the bytes). Valid while its document is.
class BodyNode {
 public:
  enum class Kind : std::uint8_t { Object, Array, Text, Integer, Real, Bool, Null };

  BodyNode() = default;
  BodyNode(const std::uint64_t* tape, const std::uint8_t* strings, std::uint32_t index)
      : tape_(tape), strings_(strings), index_(index) {}

  bool valid() const { return tape_ != nullptr; }
  Kind kind() const {
    switch (tag()) {
      case '{': return Kind::Object;
      case '[': return Kind::Array;
      case '"': return Kind::Text;
      case 'l':
      case 'u': return Kind::Integer;
      case 'd': return Kind::Real;
      case 't':
      case 'f': return Kind::Bool;
      default: return Kind::Null;
    }
  }
  bool isObject() const { return tag() == '{'; }
  bool isArray() const { return tag() == '['; }
  bool isText() const { return tag() == '"'; }
  bool isNull() const { return tag() == 'n'; }
  bool isInteger() const { return tag() == 'l' || tag() == 'u'; }
  bool isNumber() const { return isInteger() || tag() == 'd'; }

  // Integer: a received body holds signed values only (its reader refuses the rest).
  std::int64_t integer() const { return static_cast<std::int64_t>(tape_[index_ + 1]); }
  std::uint64_t unsignedInteger() const { return tape_[index_ + 1]; }
  bool isUnsigned() const { return tag() == 'u'; }
  // Any number as a double.
  double number() const {
    if (tag() == 'd') {
      double d;
      std::memcpy(&d, &tape_[index_ + 1], sizeof d);
      return d;
    }
    return tag() == 'u' ? static_cast<double>(unsignedInteger()) : static_cast<double>(integer());
  }
  bool boolean() const { return tag() == 't'; }
  std::string_view text() const {
    const std::uint8_t* at = strings_ + payload();
    std::uint32_t length;
    std::memcpy(&length, at, sizeof length);
    return {reinterpret_cast<const char*>(at + sizeof length), length};
  }

  // Members of an object (key, value, key, value ...) and items of an array, in order.
  class Cursor {
   public:
    Cursor() = default;
    Cursor(const BodyNode& within, std::uint32_t at) : tape_(within.tape_), strings_(within.strings_), at_(at) {}
    bool operator==(const Cursor& other) const { return at_ == other.at_; }
    BodyNode node() const { return {tape_, strings_, at_}; }
    // A member's key and value; the cursor stands on the key.
    std::string_view key() const { return node().text(); }
    BodyNode value() const { return {tape_, strings_, at_ + 1}; }
    // To the next item of an array, or past a key and its value to the next member.
    void nextItem() { at_ = node().after(); }
    void nextMember() { at_ = value().after(); }
    std::uint32_t at() const { return at_; }

   private:
    const std::uint64_t* tape_ = nullptr;
    const std::uint8_t* strings_ = nullptr;
    std::uint32_t at_ = 0;
  };
  Cursor first() const { return {*this, index_ + 1}; }
  Cursor end() const { return {*this, after() - 1}; }
  // Members or items; counted by walking when there are more than the tape records.
  std::size_t size() const;

  // An object's member `key`: the value's place on the tape, or 0 when absent. The search starts
  // at the member `from` names (0: the first) and goes round; `from` then names the member after
  // the one found, so that reads in the order of the members each find theirs at the first look.
  std::uint32_t find(std::string_view key, std::uint32_t& from) const {
    const std::uint32_t first = index_ + 1, end = static_cast<std::uint32_t>(tape_[index_]) - 1;
    const std::uint32_t start = from ? from : first;
    bool wrapped = false;
    for (std::uint32_t i = start;;) {
      if (i == end) {
        if (start == first) return 0;
        wrapped = true;
        i = first;
      }
      if (wrapped && i == start) return 0;
      const std::uint8_t* at = strings_ + (tape_[i] & kPayload);
      std::uint32_t length;
      std::memcpy(&length, at, sizeof length);
      const std::uint32_t value = i + 1;
      i = BodyNode(tape_, strings_, value).after();
      if (length == key.size() && sameBytes(at + sizeof length, key.data(), length)) {
        from = i == end ? 0 : i;
        return value;
      }
    }
  }
  BodyNode at(std::uint32_t index) const { return {tape_, strings_, index}; }

  // Where the value after this one starts.
  std::uint32_t after() const {
    switch (tag()) {
      case '{':
      case '[': return static_cast<std::uint32_t>(tape_[index_]);
      case 'l':
      case 'u':
      case 'd': return index_ + 2;
      default: return index_ + 1;
    }
  }

  // The value as the client's tree (see parseBody).
  nlohmann::ordered_json tree() const;

 private:
  static constexpr std::uint64_t kPayload = 0x00FFFFFFFFFFFFFFull;
  // Keys are short: a loop beats a call for them.
  static bool sameBytes(const std::uint8_t* a, const char* b, std::size_t n) {
    if (n > 16) return std::memcmp(a, b, n) == 0;
    for (std::size_t i = 0; i < n; ++i)
      if (a[i] != static_cast<std::uint8_t>(b[i])) return false;
    return true;
  }
  char tag() const { return static_cast<char>(tape_[index_] >> 56); }
  std::uint64_t payload() const { return tape_[index_] & kPayload; }

  const std::uint64_t* tape_ = nullptr;
  const std::uint8_t* strings_ = nullptr;
  std::uint32_t index_ = 0;
};

// Frees a tree children first. nlohmann's own destructor moves every member of a tree through a
// stack of its own before freeing it, which for a large received body costs more than the frees;
// containers emptied first skip that. Past `depth` levels the rest is left to that destructor,
// which needs no stack of calls.
inline void releaseTree(nlohmann::ordered_json& tree, int depth = 256) noexcept {
  if (depth <= 0) return;
  if (tree.is_array()) {
    auto& items = tree.get_ref<nlohmann::ordered_json::array_t&>();
    for (auto& item : items)
      if (item.is_structured()) releaseTree(item, depth - 1);
    items.clear();
  } else if (tree.is_object()) {
    using Member = nlohmann::ordered_json::object_t::value_type;
    auto& members = static_cast<std::vector<Member>&>(tree.get_ref<nlohmann::ordered_json::object_t&>());
    for (auto& member : members)
      if (member.second.is_structured()) releaseTree(member.second, depth - 1);
    members.clear();
  }
}

// A received socket body as parsed: the document's tape and strings, copied out of the reader's
// buffers at their used size into one block that copies of the document share (a copy is a
// count). Read in place through `root()`; `sharedTree()` builds the client's tree once, by
// whichever thread asks first, for every copy.
class BodyDocument {
 public:
  BodyDocument() = default;
  BodyDocument(const BodyDocument& other) noexcept : block_(other.block_) {
    if (block_) block_->refs.fetch_add(1, std::memory_order_relaxed);
  }
  BodyDocument(BodyDocument&& other) noexcept : block_(std::exchange(other.block_, nullptr)) {}
  BodyDocument& operator=(BodyDocument other) noexcept {
    std::swap(block_, other.block_);
    return *this;
  }
  ~BodyDocument() { release(); }

  explicit operator bool() const { return block_ != nullptr; }
  BodyNode root() const { return {block_->words(), strings(), 1}; }
  // A key that appears twice in one object: only the tree tells which value is kept.
  bool repeatsKeys() const { return block_->repeatsKeys; }
  // False when the top object surely lacks the member; true when it may have it.
  bool mayHave(std::string_view key) const { return (block_->rootKeys & keyBit(key)) != 0; }
  // A new tree of the body.
  nlohmann::ordered_json tree() const { return root().tree(); }
  // The tree every copy shares.
  const nlohmann::ordered_json& sharedTree() const {
    std::call_once(block_->once, [this] { block_->tree = tree(); });
    return block_->tree;
  }

 private:
  friend Result<BodyDocument> parseBodyDocument(std::string_view text, bool padded);
  struct Block {
    std::atomic<std::uint32_t> refs{1};
    std::uint32_t tapeWords = 0;
    bool repeatsKeys = false;
    std::uint64_t rootKeys = 0;  // keyBit of every member of the top object
    std::once_flag once;
    nlohmann::ordered_json tree;
    // The tape, then the strings, follow the block.
    std::uint64_t* words() { return reinterpret_cast<std::uint64_t*>(this + 1); }
  };
  static_assert(alignof(Block) >= alignof(std::uint64_t) && sizeof(Block) % alignof(std::uint64_t) == 0);

  static BodyDocument allocate(std::size_t words);
  void release() noexcept;
  const std::uint8_t* strings() const { return reinterpret_cast<const std::uint8_t*>(block_->words() + block_->tapeWords); }

  Block* block_ = nullptr;
};

// Bytes past a text that the reader may read when the caller says they are readable: the text is
// then parsed where it lies instead of being copied first.
inline constexpr std::size_t kReadPadding = 64;

// Reads a received socket body under the rules of parseBody, failing exactly where it fails, into
// a document that is read in place. `padded`: kReadPadding bytes past the text are readable.
Result<BodyDocument> parseBodyDocument(std::string_view text, bool padded = false);

// Reads a received socket body with the protocol's number rules: a number written with "." or
// "e"/"E" is a double; any other number must fit a signed 32-bit integer (it is stored as such),
// else the whole body is unreadable. The top value must be an object. Every failure has the text
// "Invalid JSON string".
Result<nlohmann::ordered_json> parseBody(std::string_view text);

// Reads any JSON value (web replies read as a tree): integers keep their 64-bit value (a
// non-negative one is stored unsigned), larger ones become doubles. A leading byte-order mark is
// skipped. Fails with the parser's message.
Result<nlohmann::ordered_json> parseJsonTree(std::string_view text);

// The compact form every peer expects: no spaces, members in insertion order, non-ASCII text as
// raw UTF-8. A double holding a whole number in the 32-bit range is written without a fraction
// ("1", not "1.0"), as the server's own writer does; larger whole doubles keep theirs, so that
// what is written is always readable by parseBody. Fails on text that is not UTF-8.
Result<std::string> writeCompactJson(const nlohmann::ordered_json& value);

// Appends `text` as a JSON string exactly as writeCompactJson writes one, for a writer that builds
// a body's text directly; false, with nothing appended, when the text is not UTF-8.
bool appendJsonString(std::string& out, std::string_view text);

}  // namespace lumivale::platform
