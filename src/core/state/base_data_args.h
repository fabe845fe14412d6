#pragma once
// Readers for the texts the host hands to the client's entry points and the texts the client sends
// back. Every reader answers nothing for input it cannot take, so each entry point can drop a bad
// call with one test.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/bus/message.h"

namespace lumivale {

class BaseDataArgs {
 public:
  // A decimal 32-bit integer, optionally signed, blanks around it allowed ("1003", " -100").
  static std::optional<int32_t> parseInt(std::string_view text);
  // A decimal number ("13.97", "-46", "1e3"), blanks around it allowed; finite values only.
  static std::optional<float> parseFloat(std::string_view text);
  // The shortest decimal text that reads back as the same float ("13.97", "10", "-0.5").
  static std::string floatText(float value);

  // A JSON object under the socket number rules, or nothing (the reason goes to `error`).
  static std::optional<Json> parseObject(std::string_view text, std::string& error);
  // Any JSON value under the same rules (a whole number beyond 32 bits makes it unreadable).
  static std::optional<Json> parseValue(std::string_view text, std::string& error);
  // Members read under the socket number rules: an integer member must be a whole JSON number in
  // the 32-bit range; a text member must be a JSON string.
  static std::optional<int32_t> intMember(const Json& object, const char* key);
  static std::optional<std::string> textMember(const Json& object, const char* key);
  // An id or count from the host: a JSON integer or a decimal text, in the 32-bit range either way.
  static std::optional<int32_t> idMember(const Json& object, const char* key);
  // A position member: decimal text or a JSON number, as positions travel both ways.
  static std::optional<float> floatMember(const Json& object, const char* key);

  // For the entry points: the error line of a call that does nothing, and the two argument forms
  // most of them take (a JSON object, an id as decimal text), logging the drop when unreadable.
  static void dropped(std::string_view entry, std::string_view why);
  static std::optional<Json> objectArg(std::string_view entry, const std::string& text);
  static std::optional<int32_t> idArg(std::string_view entry, const std::string& text);
};

}  // namespace lumivale
