#pragma once

#include <string>
#include <string_view>

#include "platform/byte_reader.h"
#include "platform/result.h"

namespace lumivale::platform {

// Standard Base64 (RFC 4648 alphabet with "+" and "/", "=" padding), as the server writes the
// enciphered parts of uploads and room layouts.
std::string base64Encode(ByteView bytes);

// Strict decoding: blanks, tabs, CR and LF are skipped anywhere (a layout file may end in a line
// break, and the original decoder skipped them too); everything else must be alphabet characters
// in groups of four, "=" only as the last one or two characters, and the padded-away bits zero.
// Any other text fails.
Result<Bytes> base64Decode(std::string_view text);

}  // namespace lumivale::platform
