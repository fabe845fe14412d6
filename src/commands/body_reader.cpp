#include "commands/body_reader.h"

#include <charconv>
#include <limits>

namespace lumivale {
namespace {

[[noreturn]] void fail(const std::string& what, const char* rule) { throw BodyError(what + " " + rule); }

// A decimal number with a point, as the invariant culture writes it; blanks around it are allowed.
bool parseDecimal(const std::string& text, double& out) {
  size_t begin = text.find_first_not_of(" \t\r\n");
  size_t end = text.find_last_not_of(" \t\r\n");
  if (begin == std::string::npos) return false;
  if (text[begin] == '+') ++begin;
  const char* first = text.data() + begin;
  const char* last = text.data() + end + 1;
  if (first >= last) return false;
  auto [ptr, ec] = std::from_chars(first, last, out, std::chars_format::general);
  return ec == std::errc() && ptr == last;
}

}  // namespace

BodyReader::BodyReader(const Json& body) : body_(&body) {
  if (!body.is_object()) throw BodyError("the body is not an object");
}

bool BodyReader::has(const std::string& key) const { return body_->contains(key); }

const Json& BodyReader::value(const std::string& key) const {
  auto it = body_->find(key);
  if (it == body_->end()) fail("\"" + key + "\"", "is missing");
  return *it;
}

int32_t BodyReader::toInt(const Json& v, const std::string& what) {
  if (v.is_number_unsigned()) {
    const auto n = v.get<uint64_t>();
    if (n <= static_cast<uint64_t>(std::numeric_limits<int32_t>::max())) return static_cast<int32_t>(n);
  } else if (v.is_number_integer()) {
    const auto n = v.get<int64_t>();
    if (n >= std::numeric_limits<int32_t>::min() && n <= std::numeric_limits<int32_t>::max())
      return static_cast<int32_t>(n);
  }
  fail(what, "is not a 32-bit integer");
}

double BodyReader::toReal(const Json& v, const std::string& what) {
  if (v.is_number()) return v.get<double>();
  double out = 0;
  if (v.is_string() && parseDecimal(v.get_ref<const std::string&>(), out)) return out;
  fail(what, "is not a decimal number");
}

std::string BodyReader::toText(const Json& v, const std::string& what) {
  if (v.is_string()) return v.get<std::string>();
  if (v.is_null()) return {};
  fail(what, "is not text");
}

int32_t BodyReader::asInt(const std::string& key) const { return toInt(value(key), "\"" + key + "\""); }

double BodyReader::asReal(const std::string& key) const { return toReal(value(key), "\"" + key + "\""); }

std::string BodyReader::asText(const std::string& key) const { return toText(value(key), "\"" + key + "\""); }

int32_t BodyReader::optInt(const std::string& key, int32_t fallback) const {
  return has(key) ? asInt(key) : fallback;
}

double BodyReader::optReal(const std::string& key, double fallback) const {
  return has(key) ? asReal(key) : fallback;
}

std::string BodyReader::optText(const std::string& key, std::string fallback) const {
  return has(key) ? asText(key) : std::move(fallback);
}

BodyReader BodyReader::object(const std::string& key) const {
  const Json& v = value(key);
  if (!v.is_object()) fail("\"" + key + "\"", "is not an object");
  return BodyReader(v);
}

const Json& BodyReader::array(const std::string& key) const {
  const Json& v = value(key);
  if (!v.is_array()) fail("\"" + key + "\"", "is not an array");
  return v;
}

}  // namespace lumivale
