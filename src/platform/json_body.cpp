#include "platform/json_body.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <stdexcept>
#include <vector>

#include <simdjson.h>

namespace lumivale::platform {
namespace {

using Json = nlohmann::ordered_json;
namespace dom = simdjson::dom;

// One parser per thread (the socket is read on the main thread, web replies wherever they end):
// it keeps its buffers between bodies.
dom::parser& threadParser() {
  thread_local dom::parser parser;
  return parser;
}

// The parsed document's tape, read in place.
BodyNode rootOf(const dom::parser& parser) { return {parser.doc.tape.get(), parser.doc.string_buf.get(), 1}; }

// Copies a parsed document into the client's tree. simdjson tells a number written with a point
// or an exponent (a double) from an integer, so every number is judged on how it was written.
class TreeCopy {
 public:
  explicit TreeCopy(bool int32Only) : int32Only_(int32Only) {}

  bool copy(BodyNode from, Json& to, std::size_t depth) {
    switch (from.kind()) {
      case BodyNode::Kind::Object: return copyObject(from, to, depth);
      case BodyNode::Kind::Array: {
        if (depth >= kMaxJsonDepth) return false;
        to = Json::array();
        auto& out = to.get_ref<Json::array_t&>();
        out.reserve(from.size());
        for (auto at = from.first(), end = from.end(); !(at == end); at.nextItem())
          if (!copy(at.node(), out.emplace_back(), depth + 1)) return false;
        return true;
      }
      case BodyNode::Kind::Text: to = from.text(); return true;
      case BodyNode::Kind::Integer: {
        if (from.isUnsigned()) {
          // Only integers above the signed 64-bit range come as unsigned.
          if (int32Only_) return false;
          to = static_cast<Json::number_unsigned_t>(from.unsignedInteger());
          return true;
        }
        const std::int64_t v = from.integer();
        if (int32Only_) {
          if (v < std::numeric_limits<std::int32_t>::min() || v > std::numeric_limits<std::int32_t>::max())
            return false;
          to = static_cast<Json::number_integer_t>(v);
        } else if (v >= 0) {
          // As nlohmann's own reader stores a non-negative integer.
          to = static_cast<Json::number_unsigned_t>(v);
        } else {
          to = static_cast<Json::number_integer_t>(v);
        }
        return true;
      }
      case BodyNode::Kind::Real: to = from.number(); return true;
      case BodyNode::Kind::Bool: to = from.boolean(); return true;
      case BodyNode::Kind::Null: to = nullptr; return true;
    }
    return false;
  }

 private:
  // Members keep their order; a repeated key keeps its first place and takes the last value.
  bool copyObject(BodyNode members, Json& to, std::size_t depth) {
    if (depth >= kMaxJsonDepth) return false;
    to = Json::object();
    auto& out = to.get_ref<Json::object_t&>();
    auto& slots = static_cast<std::vector<Json::object_t::value_type>&>(out);
    slots.reserve(members.size());
    std::uint64_t seen = 0;
    for (auto at = members.first(), end = members.end(); !(at == end); at.nextMember()) {
      const std::string_view key = at.key();
      const std::uint64_t bit = keyBit(key);
      Json* slot = nullptr;
      if (seen & bit) {
        for (auto& existing : slots)
          if (existing.first == key) {
            slot = &existing.second;
            break;
          }
      }
      seen |= bit;
      if (!slot) slot = &slots.emplace_back(std::string(key), Json()).second;
      if (!copy(at.value(), *slot, depth + 1)) return false;
    }
    return true;
  }

  bool int32Only_;
};

// What parseBody checks on the tape before any value is read, in one pass along it: numbers inside
// 32 bits, nesting within the limit, whether some object repeats a key; with what the document
// keeps of it.
struct TapeFacts {
  bool repeatsKeys = false;
  std::uint64_t rootKeys = 0;  // keyBit of every member of the top object
  std::size_t stringBytes = 0;
};

// A key's bit from its place in the parser's strings (a 32-bit length, the bytes, a zero), read in
// one load: the parser pads its strings, so the eight bytes are there.
std::uint64_t parsedKeyBit(const std::uint8_t* at) {
  std::uint64_t word;
  std::memcpy(&word, at, sizeof word);
  const auto size = static_cast<std::uint32_t>(word);
  const unsigned first = size > 0 ? static_cast<unsigned>((word >> 32) & 0xFF) : 0;
  const unsigned second = size > 1 ? static_cast<unsigned>((word >> 40) & 0xFF) : 0;
  return keyBitOf(size, first, second);
}

std::optional<TapeFacts> checkTape(const std::uint64_t* tape, const std::uint8_t* strings) {
  constexpr std::uint64_t kPayload = 0x00FFFFFFFFFFFFFFull;
  // The container being read is kept in locals; the ones around it wait on the stack.
  struct Around {
    std::uint32_t at;
    bool object;
    std::uint64_t seen;
  };
  Around around[kMaxJsonDepth];
  std::size_t depth = 0;
  std::uint32_t at = 0;     // where the container being read opens
  bool inObject = false;
  bool keyNext = false;     // in an object, the next string is a key
  std::uint64_t seen = 0;   // keyBit of the object's keys so far
  TapeFacts facts;
  std::uint32_t lastString = 0;
  // The root word holds the tape's length; the last word closes it. Tags are tested most common
  // first: a chain of tests is predicted better than a jump through a table.
  const auto last = static_cast<std::uint32_t>(tape[0] & kPayload) - 1;
  for (std::uint32_t i = 1; i < last;) {
    const std::uint64_t word = tape[i];
    const char tag = static_cast<char>(word >> 56);
    if (tag == '"') {
      lastString = i;
      if (keyNext) {
        const std::uint64_t bit = parsedKeyBit(strings + (word & kPayload));
        if ((seen & bit) && !facts.repeatsKeys) {
          const std::string_view key = BodyNode(tape, strings, i).text();
          const BodyNode object(tape, strings, at);
          for (auto earlier = object.first(); earlier.at() != i; earlier.nextMember())
            if (earlier.key() == key) facts.repeatsKeys = true;
        }
        seen |= bit;
        keyNext = false;
        ++i;
        continue;
      }
      ++i;
    } else if (tag == 'l') {
      // Inside 32 bits: shifted by 2^31, the value is below 2^32.
      if (static_cast<std::uint64_t>(static_cast<std::int64_t>(tape[i + 1]) + 0x80000000ll) > 0xFFFFFFFFull)
        return std::nullopt;
      i += 2;
    } else if (tag == 'd') {
      i += 2;
    } else if (tag == '{' || tag == '[') {
      if (depth >= kMaxJsonDepth) return std::nullopt;
      around[depth++] = {at, inObject, seen};
      at = i;
      inObject = keyNext = tag == '{';
      seen = 0;
      ++i;
      continue;
    } else if (tag == '}' || tag == ']') {
      if (depth == 1) facts.rootKeys = seen;
      const Around& outer = around[--depth];
      at = outer.at;
      inObject = outer.object;
      seen = outer.seen;
      ++i;
    } else if (tag == 'u') {
      return std::nullopt;  // only integers above the signed 64-bit range come as unsigned
    } else {
      ++i;
    }
    // A value ended: in an object, a key comes next.
    keyNext = inObject;
  }
  if (lastString) {
    const std::string_view text = BodyNode(tape, strings, lastString).text();
    // The strings are stored in the order of the tape: the last one ends them.
    facts.stringBytes = static_cast<std::size_t>(reinterpret_cast<const std::uint8_t*>(text.data()) - strings) + text.size() + 1;
  }
  return facts;
}

std::string_view withoutBom(std::string_view text) {
  // nlohmann's reader, which web replies were read with before, skips a leading byte-order mark.
  constexpr std::string_view kBom = "\xEF\xBB\xBF";
  if (text.starts_with(kBom)) text.remove_prefix(kBom.size());
  return text;
}

// An integer beyond 64 bits in a web reply: simdjson refuses it, nlohmann reads it as a double.
// Rare enough that the old reader serves it, with the same nesting limit.
Result<Json> parseWideNumbers(std::string_view text) {
  try {
    Json tree = Json::parse(text, [](int depth, Json::parse_event_t event, Json&) {
      if ((event == Json::parse_event_t::object_start || event == Json::parse_event_t::array_start) &&
          depth >= static_cast<int>(kMaxJsonDepth))
        throw std::length_error("nesting too deep");
      return true;
    });
    return tree;
  } catch (const std::exception& e) {
    return Failure{e.what()};
  }
}

Result<Json> parseAny(std::string_view text) {
  text = withoutBom(text);
  // simdjson would copy from a null pointer; an empty body is no document either way.
  if (text.empty()) return Failure{"empty body"};
  try {
    dom::parser& parser = threadParser();
    if (const auto error = parser.parse(text.data(), text.size(), true).error(); error) {
      if (error == simdjson::NUMBER_ERROR) return parseWideNumbers(text);
      return Failure{simdjson::error_message(error)};
    }
    Json tree;
    if (!TreeCopy(false).copy(rootOf(parser), tree, 0)) return Failure{"number out of range or nesting too deep"};
    return tree;
  } catch (const std::exception& e) {
    return Failure{e.what()};
  }
}

}  // namespace

// nlohmann's compact form of a string (strict UTF-8, no ASCII escaping), written in place.
bool appendJsonString(std::string& out, std::string_view text) {
  if (!simdjson::validate_utf8(text.data(), text.size())) return false;
  out += '"';
  std::size_t from = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c >= 0x20 && c != '"' && c != '\\') continue;
    out.append(text, from, i - from);
    from = i + 1;
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\b': out += "\\b"; break;
      case '\f': out += "\\f"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default: {
        static constexpr char kHex[] = "0123456789abcdef";
        out += "\\u00";
        out += kHex[c >> 4];
        out += kHex[c & 15];
      }
    }
  }
  out.append(text, from, text.size() - from);
  out += '"';
  return true;
}

namespace {

template <class Int>
void writeInteger(Int value, std::string& out) {
  char digits[24];
  const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
  out.append(digits, end);
}

bool writeValue(const Json& v, std::string& out, std::size_t depth) {
  switch (v.type()) {
    case Json::value_t::object: {
      if (depth >= kMaxJsonDepth) return false;
      out += '{';
      bool first = true;
      for (const auto& [key, member] : v.get_ref<const Json::object_t&>()) {
        if (!first) out += ',';
        first = false;
        if (!appendJsonString(out, key)) return false;
        out += ':';
        if (!writeValue(member, out, depth + 1)) return false;
      }
      out += '}';
      return true;
    }
    case Json::value_t::array: {
      if (depth >= kMaxJsonDepth) return false;
      out += '[';
      bool first = true;
      for (const auto& element : v.get_ref<const Json::array_t&>()) {
        if (!first) out += ',';
        first = false;
        if (!writeValue(element, out, depth + 1)) return false;
      }
      out += ']';
      return true;
    }
    case Json::value_t::string: return appendJsonString(out, v.get_ref<const Json::string_t&>());
    case Json::value_t::number_integer: writeInteger(v.get<Json::number_integer_t>(), out); return true;
    case Json::value_t::number_unsigned: writeInteger(v.get<Json::number_unsigned_t>(), out); return true;
    case Json::value_t::boolean: out += v.get<bool>() ? "true" : "false"; return true;
    case Json::value_t::null: out += "null"; return true;
    case Json::value_t::number_float: {
      // The peers write a whole double as an integer ("1", not nlohmann's "1.0"). Beyond 32 bits
      // that text would be an out-of-range integer that makes the receiver drop the whole body,
      // so there the fraction stays and the value arrives as the double it is.
      const double d = v.get<double>();
      if (std::trunc(d) == d && d >= std::numeric_limits<std::int32_t>::min() &&
          d <= std::numeric_limits<std::int32_t>::max()) {
        writeInteger(static_cast<std::int32_t>(d), out);
        return true;
      }
      break;
    }
    default:
      break;
  }
  out += v.dump(-1, ' ', false, Json::error_handler_t::strict);
  return true;
}

}  // namespace

namespace {

const std::string kUnreadable = "Invalid JSON string";

// Parses a received body into the thread's parser and checks it under the socket rules; the
// document stays in the parser until its next use.
std::optional<TapeFacts> readReceived(std::string_view text, dom::parser*& parser, bool padded = false) {
  static_assert(kReadPadding >= simdjson::SIMDJSON_PADDING);
  text = withoutBom(text);
  if (text.empty()) return std::nullopt;
  parser = &threadParser();
  if (parser->parse(text.data(), text.size(), !padded).error() || !rootOf(*parser).isObject()) return std::nullopt;
  return checkTape(parser->doc.tape.get(), parser->doc.string_buf.get());
}

}  // namespace

Result<nlohmann::ordered_json> parseBody(std::string_view text) {
  try {
    dom::parser* parser = nullptr;
    if (!readReceived(text, parser)) return Failure{kUnreadable};
    Json tree;
    TreeCopy(true).copy(rootOf(*parser), tree, 0);
    return tree;
  } catch (const std::exception&) {
    return Failure{kUnreadable};
  }
}

Result<nlohmann::ordered_json> parseJsonTree(std::string_view text) { return parseAny(text); }

std::size_t BodyNode::size() const {
  const auto recorded = static_cast<std::size_t>((tape_[index_] >> 32) & 0xFFFFFF);
  if (recorded < 0xFFFFFF) return recorded;
  std::size_t n = 0;
  for (auto at = first(), stop = end(); !(at == stop); isObject() ? at.nextMember() : at.nextItem()) ++n;
  return n;
}

nlohmann::ordered_json BodyNode::tree() const {
  Json out;
  // A received document was checked when it was read: the copy cannot fail.
  TreeCopy(true).copy(*this, out, 0);
  return out;
}


BodyDocument BodyDocument::allocate(std::size_t words) {
  BodyDocument doc;
  void* memory = ::operator new(sizeof(Block) + words * sizeof(std::uint64_t));
  doc.block_ = new (memory) Block;
  return doc;
}

void BodyDocument::release() noexcept {
  if (!block_ || block_->refs.fetch_sub(1, std::memory_order_acq_rel) != 1) return;
  releaseTree(block_->tree);
  block_->~Block();
  ::operator delete(block_);
  block_ = nullptr;
}

Result<BodyDocument> parseBodyDocument(std::string_view text, bool padded) {
  try {
    dom::parser* parser = nullptr;
    const auto facts = readReceived(text, parser, padded);
    if (!facts) return Failure{kUnreadable};
    const std::uint64_t* tape = parser->doc.tape.get();
    const auto tapeWords = static_cast<std::uint32_t>(tape[0] & 0x00FFFFFFFFFFFFFFull);
    const std::size_t stringWords = (facts->stringBytes + 7) / 8;
    BodyDocument doc = BodyDocument::allocate(tapeWords + stringWords);
    std::uint64_t* words = doc.block_->words();
    std::memcpy(words, tape, tapeWords * sizeof(std::uint64_t));
    if (facts->stringBytes) std::memcpy(words + tapeWords, parser->doc.string_buf.get(), facts->stringBytes);
    doc.block_->tapeWords = tapeWords;
    doc.block_->repeatsKeys = facts->repeatsKeys;
    doc.block_->rootKeys = facts->rootKeys;
    return doc;
  } catch (const std::exception&) {
    return Failure{kUnreadable};
  }
}

Result<std::string> writeCompactJson(const nlohmann::ordered_json& value) {
  try {
    std::string out;
    if (!writeValue(value, out, 0)) return Failure{"JSON text is not UTF-8 or nests too deep to write"};
    return out;
  } catch (const std::exception& e) {
    return Failure{e.what()};
  }
}

}  // namespace lumivale::platform
