#include "core/bus/body_reader.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace lumivale {
namespace {

using platform::BodyNode;

// The kinds a failure names.
constexpr const char* kInt = "a 32-bit integer";
constexpr const char* kReal = "a decimal number";
constexpr const char* kText = "text";
constexpr const char* kObject = "an object";
constexpr const char* kArray = "an array";

[[noreturn]] void fail(std::string_view what, const char* kind) {
  throw BodyError(std::string(what) + " is not " + kind);
}

[[noreturn]] void failMissing(std::string_view key, const char* kind) {
  throw BodyError("\"" + std::string(key) + "\" is missing" +
                  (kind ? std::string(" (") + kind + " expected)" : std::string()));
}

std::string quoted(std::string_view key) { return "\"" + std::string(key) + "\""; }

bool blank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// Up to 15 digits with an optional point: the value is the digits over a power of ten, both exact
// doubles, so the one division rounds exactly as a full parse would.
bool parseShortDecimal(const char* first, const char* last, double& out) {
  static constexpr double kPowers[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
  const bool negative = *first == '-';
  if (negative) ++first;
  uint64_t digits = 0;
  int count = 0, fraction = 0;
  bool point = false;
  for (const char* p = first; p < last; ++p) {
    if (*p >= '0' && *p <= '9') {
      if (++count > 15) return false;
      digits = digits * 10 + static_cast<uint64_t>(*p - '0');
      fraction += point;
    } else if (*p == '.' && !point) {
      point = true;
    } else {
      return false;
    }
  }
  if (count == 0) return false;
  const double value = static_cast<double>(digits) / kPowers[fraction];
  out = negative ? -value : value;
  return true;
}

// The form the server writes, [-]digits[.digits] with at most 15 digits and nothing around it,
// in one pass: the value is the digits over a power of ten, both exact doubles, so the one
// division rounds exactly as a full parse would. Anything else is left to the full parse.
bool parsePlainDecimal(const char* p, const char* last, double& out) {
  static constexpr double kPowers[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
  const bool negative = p < last && *p == '-';
  p += negative;
  const char* const first = p;
  uint64_t digits = 0;
  for (; p < last && static_cast<unsigned>(*p - '0') < 10; ++p) digits = digits * 10 + static_cast<uint64_t>(*p - '0');
  const auto whole = p - first;
  long fraction = 0;
  if (p < last && *p == '.') {
    const char* const point = ++p;
    for (; p < last && static_cast<unsigned>(*p - '0') < 10; ++p) digits = digits * 10 + static_cast<uint64_t>(*p - '0');
    fraction = p - point;
  }
  // More than 15 digits may have wrapped: the count is checked before the value is used.
  if (p != last || whole + fraction == 0 || whole + fraction > 15) return false;
  const double value = static_cast<double>(digits) / kPowers[fraction];
  out = negative ? -value : value;
  return true;
}

// A decimal number with a point, as the invariant culture writes it; blanks around it are allowed.
bool parseDecimal(std::string_view text, double& out) {
  const char* first = text.data();
  const char* last = first + text.size();
  if (parsePlainDecimal(first, last, out)) return true;
  while (first < last && blank(*first)) ++first;
  while (last > first && blank(last[-1])) --last;
  if (first < last && *first == '+') ++first;
  if (first >= last) return false;
  if (parseShortDecimal(first, last, out)) return true;
  // The full parse also takes "nan" and "inf", which are no decimal numbers: a position of either
  // would walk an avatar to nowhere.
  auto [ptr, ec] = std::from_chars(first, last, out, std::chars_format::general);
  return ec == std::errc() && ptr == last && std::isfinite(out);
}

bool fitsInt(int64_t n) { return n >= std::numeric_limits<int32_t>::min() && n <= std::numeric_limits<int32_t>::max(); }

}  // namespace

BodyValue BodyArray::operator[](std::size_t index) const {
  if (json_) return BodyValue((*json_)[index]);
  auto at = node_.first();
  for (; index > 0; --index) at.nextItem();
  return BodyValue(at.node());
}

BodyReader::BodyReader(const BodyValue& body) : body_(body.tree()), node_(body.node()) {
  if (!body.isObject()) throw BodyError("the body is not an object");
}

BodyReader::BodyReader(const Message& message) {
  const platform::BodyDocument* doc = message.document();
  if (doc && !doc->repeatsKeys()) {
    node_ = doc->root();
    return;
  }
  body_ = &message.body();
  if (!body_->is_object()) throw BodyError("the body is not an object");
}

const Json* BodyReader::findTree(std::string_view key) const {
  // Handlers read the members mostly in the order the server writes them, so the search starts
  // behind the member found last and a read in that order finds its member at the first look.
  const auto& members = body_->get_ref<const Json::object_t&>();
  const auto* slots = members.data();
  const size_t n = members.size();
  for (size_t looked = 0, i = next_ < n ? next_ : 0; looked < n; ++looked, i = i + 1 == n ? 0 : i + 1) {
    if (slots[i].first == key) {
      next_ = static_cast<uint32_t>(i + 1 == n ? 0 : i + 1);
      return &slots[i].second;
    }
  }
  return nullptr;
}

std::optional<BodyValue> BodyReader::find(std::string_view key) const {
  if (body_) {
    if (const Json* v = findTree(key)) return BodyValue(*v);
  } else if (const uint32_t at = node_.find(key, next_)) {
    return BodyValue(node_.at(at));
  }
  return std::nullopt;
}

BodyValue BodyReader::need(std::string_view key, const char* kind) const {
  if (auto v = find(key)) return *v;
  failMissing(key, kind);
}

bool BodyReader::has(std::string_view key) const { return body_ ? findTree(key) != nullptr : node_.find(key, next_) != 0; }

Json BodyReader::value(std::string_view key) const { return need(key, nullptr).json(); }

int32_t BodyReader::toInt(const BodyValue& value, std::string_view what) {
  if (const Json* v = value.tree()) {
    if (v->is_number_unsigned()) {
      const auto n = v->get<uint64_t>();
      if (n <= static_cast<uint64_t>(std::numeric_limits<int32_t>::max())) return static_cast<int32_t>(n);
    } else if (v->is_number_integer()) {
      if (const auto n = v->get<int64_t>(); fitsInt(n)) return static_cast<int32_t>(n);
    }
  } else if (const BodyNode& n = value.node(); n.isInteger() && !n.isUnsigned() && fitsInt(n.integer())) {
    return static_cast<int32_t>(n.integer());
  }
  fail(what, kInt);
}

double BodyReader::toReal(const BodyValue& value, std::string_view what) {
  double out = 0;
  if (const Json* v = value.tree()) {
    if (v->is_number() && std::isfinite(v->get<double>())) return v->get<double>();
    if (v->is_string() && parseDecimal(v->get_ref<const std::string&>(), out)) return out;
  } else {
    const BodyNode& n = value.node();
    if (n.isNumber() && std::isfinite(n.number())) return n.number();
    if (n.isText() && parseDecimal(n.text(), out)) return out;
  }
  fail(what, kReal);
}

std::string BodyReader::toText(const BodyValue& value, std::string_view what) {
  if (const Json* v = value.tree()) {
    if (v->is_string()) return v->get<std::string>();
    if (v->is_null()) return {};
  } else {
    const BodyNode& n = value.node();
    if (n.isText()) return std::string(n.text());
    if (n.isNull()) return {};
  }
  fail(what, kText);
}

namespace {

// The common kind of each read first; the static rules, with the member's label, for the rest
// (failures included), so that the label is built only off the good path.
int32_t intOf(const Json& v, std::string_view key) {
  if (v.type() == Json::value_t::number_integer)
    if (const auto n = v.get<int64_t>(); fitsInt(n)) return static_cast<int32_t>(n);
  return BodyReader::toInt(v, quoted(key));
}

int32_t intOf(const BodyNode& v, std::string_view key) {
  if (v.isInteger() && !v.isUnsigned() && fitsInt(v.integer())) return static_cast<int32_t>(v.integer());
  return BodyReader::toInt(BodyValue(v), quoted(key));
}

double realOf(const Json& v, std::string_view key) {
  double out = 0;
  if (v.is_number())
    if (const double d = v.get<double>(); std::isfinite(d)) return d;
  if (v.is_string() && parseDecimal(v.get_ref<const std::string&>(), out)) return out;
  return BodyReader::toReal(v, quoted(key));
}

double realOf(const BodyNode& v, std::string_view key) {
  double out = 0;
  if (v.isNumber())
    if (const double d = v.number(); std::isfinite(d)) return d;
  if (v.isText() && parseDecimal(v.text(), out)) return out;
  return BodyReader::toReal(BodyValue(v), quoted(key));
}

std::string textOf(const Json& v, std::string_view key) {
  if (v.is_string()) return v.get_ref<const std::string&>();
  return BodyReader::toText(v, quoted(key));
}

std::string textOf(const BodyNode& v, std::string_view key) {
  if (v.isText()) return std::string(v.text());
  return BodyReader::toText(BodyValue(v), quoted(key));
}

}  // namespace

// Each read finds its member in place or in the tree and applies the rule of its kind.
template <class Rule>
auto BodyReader::read(std::string_view key, const char* kind, Rule&& rule) const {
  if (!body_) {
    if (const uint32_t at = node_.find(key, next_)) return rule(node_.at(at), key);
  } else if (const Json* v = findTree(key)) {
    return rule(*v, key);
  }
  failMissing(key, kind);
}

template <class Rule, class Fallback>
auto BodyReader::readOpt(std::string_view key, Fallback&& fallback, Rule&& rule) const {
  if (!body_) {
    if (const uint32_t at = node_.find(key, next_)) return rule(node_.at(at), key);
  } else if (const Json* v = findTree(key)) {
    return rule(*v, key);
  }
  return decltype(rule(*body_, key))(std::forward<Fallback>(fallback));
}

namespace {
constexpr auto kIntRule = [](const auto& v, std::string_view key) { return intOf(v, key); };
constexpr auto kRealRule = [](const auto& v, std::string_view key) { return realOf(v, key); };
constexpr auto kTextRule = [](const auto& v, std::string_view key) { return textOf(v, key); };
}  // namespace

int32_t BodyReader::asInt(std::string_view key) const { return read(key, kInt, kIntRule); }
double BodyReader::asReal(std::string_view key) const { return read(key, kReal, kRealRule); }
std::string BodyReader::asText(std::string_view key) const { return read(key, kText, kTextRule); }

int32_t BodyReader::optInt(std::string_view key, int32_t fallback) const { return readOpt(key, fallback, kIntRule); }
double BodyReader::optReal(std::string_view key, double fallback) const { return readOpt(key, fallback, kRealRule); }

namespace {
// A float stored from a real: one too large for a float would be infinity.
float narrowed(double value, std::string_view key) {
  const auto f = static_cast<float>(value);
  if (!std::isfinite(f)) fail(quoted(key), kReal);
  return f;
}
}  // namespace

float BodyReader::asFloat(std::string_view key) const { return narrowed(asReal(key), key); }
float BodyReader::optFloat(std::string_view key, float fallback) const {
  return narrowed(optReal(key, static_cast<double>(fallback)), key);
}
std::string BodyReader::optText(std::string_view key, std::string fallback) const {
  return readOpt(key, std::move(fallback), kTextRule);
}

BodyReader BodyReader::object(std::string_view key) const {
  const BodyValue v = need(key, kObject);
  if (!v.isObject()) fail(quoted(key), kObject);
  return BodyReader(v);
}

std::optional<BodyReader> BodyReader::optObject(std::string_view key) const {
  const std::optional<BodyValue> v = find(key);
  if (!v || v->isNull()) return std::nullopt;
  if (!v->isObject()) fail(quoted(key), kObject);
  return BodyReader(*v);
}

BodyArray BodyReader::array(std::string_view key) const {
  const BodyValue v = need(key, kArray);
  if (!v.isArray()) fail(quoted(key), kArray);
  return v.tree() ? BodyArray(*v.tree()) : BodyArray(v.node());
}

}  // namespace lumivale
