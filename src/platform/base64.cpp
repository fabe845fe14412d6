#include "platform/base64.h"

#include <nettle/base64.h>

namespace lumivale::platform {
namespace {

// The value of an alphabet character, or -1.
int sextet(char c) noexcept {
  if (c >= 'A' && c <= 'Z') return c - 'A';
  if (c >= 'a' && c <= 'z') return c - 'a' + 26;
  if (c >= '0' && c <= '9') return c - '0' + 52;
  if (c == '+') return 62;
  if (c == '/') return 63;
  return -1;
}

bool isSkippedBlank(char c) noexcept { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

}  // namespace

std::string base64Encode(ByteView bytes) {
  std::string out(BASE64_ENCODE_RAW_LENGTH(bytes.size()), '\0');
  base64_encode_raw(out.data(), bytes.size(), bytes.data());
  return out;
}

Result<Bytes> base64Decode(std::string_view text) {
  std::string compact;
  compact.reserve(text.size());
  for (char c : text) {
    if (!isSkippedBlank(c)) compact += c;
  }
  if (compact.size() % 4 != 0) return Failure{"Base64 length is not a multiple of 4"};
  if (compact.empty()) return Bytes{};

  std::size_t padding = 0;
  while (padding < 2 && compact[compact.size() - 1 - padding] == '=') ++padding;
  const std::size_t dataChars = compact.size() - padding;
  for (std::size_t i = 0; i < dataChars; ++i) {
    if (sextet(compact[i]) < 0) return Failure{"invalid Base64 character"};
  }
  // Bits that padding throws away must be zero, so that each byte string has one text.
  const int last = sextet(compact[dataChars - 1]);
  if ((padding == 1 && (last & 0x03) != 0) || (padding == 2 && (last & 0x0F) != 0)) {
    return Failure{"non-canonical Base64 padding"};
  }

  Bytes out(BASE64_DECODE_LENGTH(compact.size()));
  base64_decode_ctx ctx;
  base64_decode_init(&ctx);
  std::size_t produced = out.size();
  if (!base64_decode_update(&ctx, &produced, out.data(), compact.size(), compact.data()) ||
      !base64_decode_final(&ctx)) {
    return Failure{"invalid Base64 text"};
  }
  out.resize(produced);
  return out;
}

}  // namespace lumivale::platform
