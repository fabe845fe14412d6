#include "platform/base64.h"

#include <nettle/base64.h>

#include <array>
#include <cstdint>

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
  // One pass over the text with a table: a room layout is hundreds of kilobytes of it, read while
  // its room loads.
  static const std::array<int8_t, 256> kTable = [] {
    std::array<int8_t, 256> t{};
    for (int c = 0; c < 256; ++c) t[static_cast<size_t>(c)] = static_cast<int8_t>(sextet(static_cast<char>(c)));
    return t;
  }();
  std::size_t chars = 0;
  for (char c : text) chars += !isSkippedBlank(c);
  if (chars % 4 != 0) return Failure{"Base64 length is not a multiple of 4"};
  if (chars == 0) return Bytes{};

  Bytes out;
  out.reserve(chars / 4 * 3);
  uint32_t group = 0;
  int held = 0;        // sextets in `group`
  std::size_t seen = 0;  // alphabet and padding characters read
  std::size_t padding = 0;
  for (char c : text) {
    if (isSkippedBlank(c)) continue;
    ++seen;
    if (c == '=') {
      // Padding only in the last two places of the text.
      if (seen + 2 <= chars) return Failure{"invalid Base64 character"};
      ++padding;
      continue;
    }
    const int v = kTable[static_cast<uint8_t>(c)];
    if (v < 0 || padding > 0) return Failure{"invalid Base64 character"};
    group = (group << 6) | static_cast<uint32_t>(v);
    if (++held == 4) {
      out.push_back(static_cast<uint8_t>(group >> 16));
      out.push_back(static_cast<uint8_t>(group >> 8));
      out.push_back(static_cast<uint8_t>(group));
      group = 0;
      held = 0;
    }
  }
  // Bits that padding throws away must be zero, so that each byte string has one text.
  if (padding == 1) {
    if (held != 3 || (group & 0x03) != 0) return Failure{"non-canonical Base64 padding"};
    out.push_back(static_cast<uint8_t>(group >> 10));
    out.push_back(static_cast<uint8_t>(group >> 2));
  } else if (padding == 2) {
    if (held != 2 || (group & 0x0F) != 0) return Failure{"non-canonical Base64 padding"};
    out.push_back(static_cast<uint8_t>(group >> 4));
  }
  return out;
}

}  // namespace lumivale::platform
