/*
 * Encrypts text with DES-CBC and wraps it in Base64, and reverses both steps. Either direction
 * first settles the key and vector, and failures of the platform calls become Failure exceptions.
 * Decoded bytes finally pass through a byte-order-mark check that converts UTF-16 and UTF-32 to
 * UTF-8.
 */
#include "core/web/des_utils.h"

#include <cstdint>
#include <string_view>

#include "core/services/client_settings.h"
#include "platform/base64.h"
#include "platform/des_cipher.h"
#include "ui/utf8.h"

namespace lumivale {

namespace {

const ClientSettings kDefaults{};

using ui::utf8::Append;

constexpr char32_t kReplacement = 0xFFFD;

// UTF-16 after its mark; an unpaired surrogate or an odd last byte becomes U+FFFD, as the
// platform's own text readers do.
std::string fromUtf16(std::string_view bytes, bool bigEndian) {
  // Reads two bytes, so the caller must make sure that i + 1 is inside the input.
  auto unit = [&](size_t i) -> char16_t {
    auto a = static_cast<uint8_t>(bytes[i]), b = static_cast<uint8_t>(bytes[i + 1]);
    return static_cast<char16_t>(bigEndian ? (a << 8 | b) : (b << 8 | a));
  };
  std::string out;
  size_t i = 0;
  for (; i + 1 < bytes.size(); i += 2) {
    char16_t u = unit(i);
    // A high surrogate needs two more bytes after it; at the end of the input it counts as
    // unpaired.
    if (u >= 0xD800 && u <= 0xDBFF && i + 3 < bytes.size()) {
      char16_t low = unit(i + 2);
      if (low >= 0xDC00 && low <= 0xDFFF) {
        // For example, D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
        Append(out, 0x10000 + ((char32_t{u} - 0xD800) << 10) + (low - 0xDC00));
        // Skips the low surrogate; the loop's own step skips the high one.
        i += 2;
        continue;
      }
    }
    Append(out, (u >= 0xD800 && u <= 0xDFFF) ? kReplacement : char32_t{u});
  }
  if (i < bytes.size()) Append(out, kReplacement);
  return out;
}

std::string fromUtf32(std::string_view bytes, bool bigEndian) {
  std::string out;
  size_t i = 0;
  for (; i + 3 < bytes.size(); i += 4) {
    uint32_t b[4];
    for (int k = 0; k < 4; ++k) b[k] = static_cast<uint8_t>(bytes[i + k]);
    // The bytes are held as uint32_t so that shifting one by 24 bits cannot overflow a signed int.
    char32_t c = bigEndian ? (b[0] << 24 | b[1] << 16 | b[2] << 8 | b[3]) : (b[3] << 24 | b[2] << 16 | b[1] << 8 | b[0]);
    Append(out, (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) ? kReplacement : c);
  }
  // One to three leftover bytes together become a single replacement character.
  if (i < bytes.size()) Append(out, kReplacement);
  return out;
}

std::string readText(std::string_view bytes) {
  // Text shorter than the mark simply does not match. The sv literals keep the zero bytes in the
  // marks, where a plain C string would end early.
  auto starts = [&](std::string_view mark) { return bytes.substr(0, mark.size()) == mark; };
  using namespace std::string_view_literals;
  // The four-byte marks first: the UTF-32 little-endian mark begins like the UTF-16 one.
  if (starts("\xFF\xFE\x00\x00"sv)) return fromUtf32(bytes.substr(4), false);
  if (starts("\x00\x00\xFE\xFF"sv)) return fromUtf32(bytes.substr(4), true);
  if (starts("\xEF\xBB\xBF"sv)) return std::string(bytes.substr(3));
  if (starts("\xFF\xFE"sv)) return fromUtf16(bytes.substr(2), false);
  if (starts("\xFE\xFF"sv)) return fromUtf16(bytes.substr(2), true);
  // Without a mark the bytes are returned unchanged, with no check that they are valid UTF-8.
  return std::string(bytes);
}

struct KeyAndVector {
  std::string key, iv;
};

KeyAndVector keyAndVector(const std::optional<std::string>& key, const std::optional<std::string>& iv) {
  // Only an absent value takes the default; an empty string counts as given and fails the length
  // check.
  KeyAndVector kv{key.value_or(DESUtils::DEFAULT_KEY), iv.value_or(DESUtils::DEFAULT_IV)};
  if (kv.key.size() != platform::kDesBlockBytes) throw DESUtils::Failure("DES key must be 8 bytes long");
  if (kv.iv.size() != platform::kDesBlockBytes) throw DESUtils::Failure("DES vector must be 8 bytes long");
  return kv;
}

}  // namespace

// kDefaults stands earlier in this file, so it is initialised before these copies are made.
std::string DESUtils::DEFAULT_KEY = kDefaults.desKey;
std::string DESUtils::DEFAULT_IV = kDefaults.desIv;

std::string DESUtils::Encode(const std::string& data, const std::optional<std::string>& key,
                             const std::optional<std::string>& iv) {
  const auto kv = keyAndVector(key, iv);
  auto cipher = platform::desCbcEncrypt(platform::asBytes(data), platform::asBytes(kv.key), platform::asBytes(kv.iv));
  if (!cipher) throw Failure(cipher.error());
  return platform::base64Encode(*cipher);
}

std::string DESUtils::Decode(const std::string& data, const std::optional<std::string>& key,
                             const std::optional<std::string>& iv) {
  const auto kv = keyAndVector(key, iv);
  auto cipher = platform::base64Decode(data);
  if (!cipher) throw Failure(cipher.error());
  auto plain = platform::desCbcDecrypt(*cipher, platform::asBytes(kv.key), platform::asBytes(kv.iv));
  if (!plain) throw Failure(plain.error());
  return readText(platform::asText(*plain));
}

}  // namespace lumivale
