// Arbitrary text through the layout decoder's steps: strict Base64, then DES-CBC with PKCS7.
// Whatever decodes must encode back to the input.

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/base64.h"
#include "platform/des_cipher.h"

using namespace lumivale::platform;

namespace {

void check(bool condition) {
  if (!condition) __builtin_trap();
}

void roundTripCipher(ByteView cipher, ByteView key, ByteView iv) {
  auto plain = desCbcDecrypt(cipher, key, iv);
  if (!plain) return;
  auto again = desCbcEncrypt(*plain, key, iv);
  check(again.ok() && Bytes(cipher.begin(), cipher.end()) == *again);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const ByteView key = asBytes("12345678");
  const ByteView iv = asBytes("abcd1234");

  if (auto bytes = base64Decode(text)) {
    std::string compact;
    for (char c : text) {
      if (c != ' ' && c != '\t' && c != '\r' && c != '\n') compact += c;
    }
    check(base64Encode(*bytes) == compact);
    roundTripCipher(*bytes, key, iv);
  }

  // Raw ciphertext under a key and IV taken from the input itself (weak keys included).
  if (size >= 16) roundTripCipher(ByteView(data + 16, size - 16), ByteView(data, 8), ByteView(data + 8, 8));
  roundTripCipher(ByteView(data, size), key, iv);
  return 0;
}
