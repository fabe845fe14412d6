#include "platform/json_body.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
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

// Copies simdjson's document into the client's tree. simdjson tells a number written with a point
// or an exponent (a double) from an integer, so every number is judged on how it was written.
class TreeCopy {
 public:
  explicit TreeCopy(bool int32Only) : int32Only_(int32Only) {}

  bool copy(dom::element from, Json& to, std::size_t depth) {
    switch (from.type()) {
      case dom::element_type::OBJECT: return copyObject(dom::object(from), to, depth);
      case dom::element_type::ARRAY: {
        if (depth >= kMaxJsonDepth) return false;
        const dom::array items(from);
        to = Json::array();
        auto& out = to.get_ref<Json::array_t&>();
        out.reserve(items.size());
        for (dom::element item : items)
          if (!copy(item, out.emplace_back(), depth + 1)) return false;
        return true;
      }
      case dom::element_type::STRING: to = std::string_view(from); return true;
      case dom::element_type::INT64: {
        const std::int64_t v = std::int64_t(from);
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
      case dom::element_type::UINT64:
        // Only integers above the signed 64-bit range come as unsigned.
        if (int32Only_) return false;
        to = static_cast<Json::number_unsigned_t>(std::uint64_t(from));
        return true;
      case dom::element_type::DOUBLE: to = double(from); return true;
      case dom::element_type::BOOL: to = bool(from); return true;
      case dom::element_type::NULL_VALUE: to = nullptr; return true;
    }
    return false;
  }

 private:
  // Members keep their order; a repeated key keeps its first place and takes the last value. A
  // small bit set of key digests spares the search for a repeat in all but a few cases.
  bool copyObject(const dom::object& members, Json& to, std::size_t depth) {
    if (depth >= kMaxJsonDepth) return false;
    to = Json::object();
    auto& out = to.get_ref<Json::object_t&>();
    auto& slots = static_cast<std::vector<Json::object_t::value_type>&>(out);
    slots.reserve(members.size());
    std::uint64_t seen = 0;
    for (dom::key_value_pair member : members) {
      const std::string_view key = member.key;
      const std::uint64_t bit = std::uint64_t{1} << digest(key);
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
      if (!copy(member.value, *slot, depth + 1)) return false;
    }
    return true;
  }

  static unsigned digest(std::string_view key) {
    if (key.empty()) return 0;
    const auto first = static_cast<unsigned char>(key.front());
    const auto last = static_cast<unsigned char>(key.back());
    return (static_cast<unsigned>(key.size()) * 7u + first * 3u + last * 5u) & 63u;
  }

  bool int32Only_;
};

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

Result<Json> parseWith(std::string_view text, bool int32Only) {
  text = withoutBom(text);
  // simdjson would copy from a null pointer; an empty body is no document either way.
  if (text.empty()) return Failure{"empty body"};
  try {
    dom::element root;
    if (const auto error = threadParser().parse(text.data(), text.size(), true).get(root); error) {
      if (error == simdjson::NUMBER_ERROR && !int32Only) return parseWideNumbers(text);
      return Failure{simdjson::error_message(error)};
    }
    Json tree;
    if (!TreeCopy(int32Only).copy(root, tree, 0)) return Failure{"number out of range or nesting too deep"};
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

Result<nlohmann::ordered_json> parseBody(std::string_view text) {
  static const std::string kUnreadable = "Invalid JSON string";
  auto parsed = parseWith(text, true);
  if (!parsed || !parsed->is_object()) return Failure{kUnreadable};
  return parsed;
}

Result<nlohmann::ordered_json> parseJsonTree(std::string_view text) { return parseWith(text, false); }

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
