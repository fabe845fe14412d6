#pragma once
// Reads the members of a received body the way every command handler does. A received body holds
// 32-bit integers, doubles, text, bools, nulls, objects and arrays (the socket number rules). A read
// that the rules call a failure throws BodyError; the handler's guard turns it into its log line.
//
//   as int   the member must be a 32-bit integer (not 3.0, not "5", not missing)
//   as real  a number, or text holding a decimal number; narrowed to float where a float is stored
//   as text  text, or null (read as the empty text)
//   opt...   the member may be absent: the fallback is kept; when present the rule above applies
//
// A failure names the member and the kind expected ("\"sex\" is not a 32-bit integer"); the text
// is built only then, so a good read costs the member's look-up alone.

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

#include "core/bus/message.h"

namespace lumivale {

struct BodyError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

class BodyReader {
 public:
  // The body must be a JSON object.
  explicit BodyReader(const Json& body);

  bool has(const std::string& key) const;
  // The member as it came, for values handed on unread ("as received"); missing is a failure.
  const Json& value(const std::string& key) const;

  int32_t asInt(const std::string& key) const;
  double asReal(const std::string& key) const;
  float asFloat(const std::string& key) const { return static_cast<float>(asReal(key)); }
  std::string asText(const std::string& key) const;

  int32_t optInt(const std::string& key, int32_t fallback) const;
  double optReal(const std::string& key, double fallback) const;
  std::string optText(const std::string& key, std::string fallback) const;

  // Nested members must have exactly the kind asked for; an array sent as JSON text is a failure.
  BodyReader object(const std::string& key) const;
  const Json& array(const std::string& key) const;

  // The same rules for a value that is not a member (an array element); `what` names it in the
  // failure.
  static int32_t toInt(const Json& value, std::string_view what);
  static double toReal(const Json& value, std::string_view what);
  static std::string toText(const Json& value, std::string_view what);

 private:
  // The member, or nullptr when it is absent.
  const Json* find(const std::string& key) const;
  // The member that must be there; a missing one fails naming the kind that was expected.
  const Json& need(const std::string& key, const char* kind) const;

  const Json* body_;
  mutable size_t next_ = 0;  // where the next search starts
};

}  // namespace lumivale
