/*
 * Turns the members of a JSON object into typed values and throws BodyError for a value that
 * breaks the rules. The as... reads go through need, the opt... reads through find, and both end
 * in intOf, realOf or textOf. These answer the usual case themselves and leave the rest, failures
 * included, to the static toInt, toReal and toText. A reader keeps only a pointer to the body and
 * a search position, so the body must outlive it.
 */
#include "commands/body_reader.h"

#include <charconv>
#include <limits>

namespace lumivale {
namespace {

// The kinds a failure names.
constexpr const char* kInt = "a 32-bit integer";
constexpr const char* kReal = "a decimal number";
constexpr const char* kText = "text";
constexpr const char* kObject = "an object";
constexpr const char* kArray = "an array";

[[noreturn]] void fail(std::string_view what, const char* kind) {
  throw BodyError(std::string(what) + " is not " + kind);
}

[[noreturn]] void failMissing(const std::string& key, const char* kind) {
  throw BodyError("\"" + key + "\" is missing" + (kind ? std::string(" (") + kind + " expected)" : std::string()));
}

std::string quoted(const std::string& key) { return "\"" + key + "\""; }

// A decimal number with a point, as the invariant culture writes it; blanks around it are allowed.
bool parseDecimal(const std::string& text, double& out) {
  size_t begin = text.find_first_not_of(" \t\r\n");
  size_t end = text.find_last_not_of(" \t\r\n");
  if (begin == std::string::npos) return false;
  // from_chars takes no leading plus sign, so it is stepped over here: " +2.5 " is parsed as
  // "2.5". A lone "+" leaves nothing and is refused by the next check.
  if (text[begin] == '+') ++begin;
  const char* first = text.data() + begin;
  const char* last = text.data() + end + 1;
  if (first >= last) return false;
  // from_chars ignores the locale, so the point is the separator on every device. Requiring ptr to
  // reach last refuses text with a tail, such as "2.5kg".
  auto [ptr, ec] = std::from_chars(first, last, out, std::chars_format::general);
  return ec == std::errc() && ptr == last;
}

}  // namespace

BodyReader::BodyReader(const Json& body) : body_(&body) {
  if (!body.is_object()) throw BodyError("the body is not an object");
}

const Json* BodyReader::find(const std::string& key) const {
  // Handlers read the members mostly in the order the server writes them, so the search starts
  // behind the member found last and a read in that order finds its member at the first look.
  const auto& members = body_->get_ref<const Json::object_t&>();
  const auto* slots = members.data();
  const size_t n = members.size();
  // Looks at each member at most once, wrapping at the end: with n = 4 and next_ = 2 the order is
  // 2, 3, 0, 1. An empty object skips the loop.
  for (size_t looked = 0, i = next_ < n ? next_ : 0; looked < n; ++looked, i = i + 1 == n ? 0 : i + 1) {
    if (slots[i].first == key) {
      // Changed even though the method is const, so threads must not share one reader without a
      // lock. A failed search leaves the position as it was.
      next_ = i + 1 == n ? 0 : i + 1;
      return &slots[i].second;
    }
  }
  return nullptr;
}

const Json& BodyReader::need(const std::string& key, const char* kind) const {
  const Json* v = find(key);
  if (!v) failMissing(key, kind);
  return *v;
}

bool BodyReader::has(const std::string& key) const { return find(key) != nullptr; }

const Json& BodyReader::value(const std::string& key) const { return need(key, nullptr); }

int32_t BodyReader::toInt(const Json& v, std::string_view what) {
  // The unsigned test must come first, because is_number_integer is also true for unsigned values.
  // 2147483648 passes this test, fails the range check and drops to the failure below.
  if (v.is_number_unsigned()) {
    const auto n = v.get<uint64_t>();
    if (n <= static_cast<uint64_t>(std::numeric_limits<int32_t>::max())) return static_cast<int32_t>(n);
  } else if (v.is_number_integer()) {
    const auto n = v.get<int64_t>();
    if (n >= std::numeric_limits<int32_t>::min() && n <= std::numeric_limits<int32_t>::max())
      return static_cast<int32_t>(n);
  }
  fail(what, kInt);
}

double BodyReader::toReal(const Json& v, std::string_view what) {
  if (v.is_number()) return v.get<double>();
  double out = 0;
  if (v.is_string() && parseDecimal(v.get_ref<const std::string&>(), out)) return out;
  fail(what, kReal);
}

std::string BodyReader::toText(const Json& v, std::string_view what) {
  if (v.is_string()) return v.get<std::string>();
  if (v.is_null()) return {};
  fail(what, kText);
}

namespace {

// The common kind of each read first; the static rules, with the member's label, for the rest
// (failures included), so that the label is built only off the good path.
int32_t intOf(const Json& v, const std::string& key) {
  // Takes signed storage only; a number stored as unsigned goes on to toInt, which accepts the
  // same range.
  if (v.type() == Json::value_t::number_integer) {
    const auto n = v.get<int64_t>();
    if (n >= std::numeric_limits<int32_t>::min() && n <= std::numeric_limits<int32_t>::max())
      return static_cast<int32_t>(n);
  }
  return BodyReader::toInt(v, quoted(key));
}

double realOf(const Json& v, const std::string& key) {
  if (v.is_number()) return v.get<double>();
  return BodyReader::toReal(v, quoted(key));
}

std::string textOf(const Json& v, const std::string& key) {
  if (v.is_string()) return v.get_ref<const std::string&>();
  return BodyReader::toText(v, quoted(key));
}

}  // namespace

int32_t BodyReader::asInt(const std::string& key) const { return intOf(need(key, kInt), key); }
double BodyReader::asReal(const std::string& key) const { return realOf(need(key, kReal), key); }
std::string BodyReader::asText(const std::string& key) const { return textOf(need(key, kText), key); }

// Only an absent member gives the fallback. One that is present as null still fails here and in
// optReal, while optText reads it as empty text.
int32_t BodyReader::optInt(const std::string& key, int32_t fallback) const {
  const Json* v = find(key);
  return v ? intOf(*v, key) : fallback;
}

double BodyReader::optReal(const std::string& key, double fallback) const {
  const Json* v = find(key);
  return v ? realOf(*v, key) : fallback;
}

std::string BodyReader::optText(const std::string& key, std::string fallback) const {
  const Json* v = find(key);
  return v ? textOf(*v, key) : std::move(fallback);
}

BodyReader BodyReader::object(const std::string& key) const {
  const Json& v = need(key, kObject);
  if (!v.is_object()) fail(quoted(key), kObject);
  // The nested reader points into the same body and starts its own search position.
  return BodyReader(v);
}

const Json& BodyReader::array(const std::string& key) const {
  const Json& v = need(key, kArray);
  if (!v.is_array()) fail(quoted(key), kArray);
  return v;
}

}  // namespace lumivale
