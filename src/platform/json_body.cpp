#include "platform/json_body.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

namespace lumivale::platform {
namespace {

using Json = nlohmann::ordered_json;

// Builds the tree from parser events so that every number is judged on its own text before it is
// stored: the DOM parser would already have turned an integer too large for 64 bits into a double.
class TreeBuilder {
 public:
  explicit TreeBuilder(bool int32Only) : int32Only_(int32Only) {}

  bool null() { return put(nullptr); }
  bool boolean(bool v) { return put(v); }
  bool number_integer(Json::number_integer_t v) {
    if (int32Only_ && (v < std::numeric_limits<std::int32_t>::min() ||
                       v > std::numeric_limits<std::int32_t>::max())) {
      return fail("integer out of 32-bit range");
    }
    return put(v);
  }
  bool number_unsigned(Json::number_unsigned_t v) {
    if (int32Only_) {
      if (v > static_cast<Json::number_unsigned_t>(std::numeric_limits<std::int32_t>::max())) {
        return fail("integer out of 32-bit range");
      }
      return put(static_cast<Json::number_integer_t>(v));
    }
    return put(v);
  }
  bool number_float(Json::number_float_t v, const Json::string_t& text) {
    // The parser reports integers beyond 64 bits as floats; their text has no point or exponent.
    if (int32Only_ && text.find_first_of(".eE") == Json::string_t::npos) {
      return fail("integer out of 32-bit range");
    }
    return put(v);
  }
  bool string(Json::string_t& v) { return put(std::move(v)); }
  bool binary(Json::binary_t& v) { return put(Json::binary(std::move(v))); }
  bool start_object(std::size_t) { return open(Json::object()); }
  bool start_array(std::size_t) { return open(Json::array()); }
  bool key(Json::string_t& k) {
    key_ = std::move(k);
    return true;
  }
  bool end_object() { return close(); }
  bool end_array() { return close(); }
  bool parse_error(std::size_t, const std::string&, const Json::exception& e) {
    return fail(e.what());
  }

  Json& root() { return root_; }
  const std::string& error() const { return error_; }

 private:
  template <class V>
  Json* insert(V&& v) {
    if (open_.empty()) {
      root_ = Json(std::forward<V>(v));
      return &root_;
    }
    Json& parent = *open_.back();
    if (parent.is_array()) {
      parent.emplace_back(std::forward<V>(v));
      return &parent.back();
    }
    Json& slot = parent[key_];
    slot = Json(std::forward<V>(v));
    return &slot;
  }
  template <class V>
  bool put(V&& v) {
    insert(std::forward<V>(v));
    return true;
  }
  bool open(Json container) {
    if (open_.size() >= kMaxJsonDepth) return fail("nesting too deep");
    // Only the chain of open containers is pointed at, and nothing is added to a parent while a
    // child is open, so these pointers stay valid.
    open_.push_back(insert(std::move(container)));
    return true;
  }
  bool close() {
    open_.pop_back();
    return true;
  }
  bool fail(std::string why) {
    error_ = std::move(why);
    return false;
  }

  bool int32Only_;
  Json root_;
  std::vector<Json*> open_;
  Json::string_t key_;
  std::string error_;
};

Result<Json> parseWith(std::string_view text, bool int32Only) {
  try {
    TreeBuilder builder(int32Only);
    if (!Json::sax_parse(text, &builder)) {
      return Failure{builder.error().empty() ? "JSON parse failed" : builder.error()};
    }
    return std::move(builder.root());
  } catch (const std::exception& e) {
    return Failure{e.what()};
  }
}

bool writeValue(const Json& v, std::string& out, std::size_t depth) {
  switch (v.type()) {
    case Json::value_t::object: {
      if (depth >= kMaxJsonDepth) return false;
      out += '{';
      bool first = true;
      for (auto it = v.begin(); it != v.end(); ++it) {
        if (!first) out += ',';
        first = false;
        out += Json(it.key()).dump(-1, ' ', false, Json::error_handler_t::strict);
        out += ':';
        if (!writeValue(it.value(), out, depth + 1)) return false;
      }
      out += '}';
      return true;
    }
    case Json::value_t::array: {
      if (depth >= kMaxJsonDepth) return false;
      out += '[';
      bool first = true;
      for (const auto& element : v) {
        if (!first) out += ',';
        first = false;
        if (!writeValue(element, out, depth + 1)) return false;
      }
      out += ']';
      return true;
    }
    case Json::value_t::number_float: {
      // The peers write a whole double as an integer ("1", not nlohmann's "1.0"). Beyond 32 bits
      // that text would be an out-of-range integer that makes the receiver drop the whole body,
      // so there the fraction stays and the value arrives as the double it is.
      const double d = v.get<double>();
      if (std::trunc(d) == d && d >= std::numeric_limits<std::int32_t>::min() &&
          d <= std::numeric_limits<std::int32_t>::max()) {
        out += std::to_string(static_cast<std::int32_t>(d));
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
    if (!writeValue(value, out, 0)) return Failure{"JSON nesting too deep to write"};
    return out;
  } catch (const std::exception& e) {
    return Failure{e.what()};
  }
}

}  // namespace lumivale::platform
