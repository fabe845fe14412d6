#pragma once

#include <string>
#include <string_view>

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
