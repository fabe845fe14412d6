/*
 * Enciphers and deciphers whole buffers with nettle's DES in CBC mode. Both directions first go
 * through prepare, which checks the key and IV and builds a fresh key schedule and IV copy, so no
 * state passes from one call to the next. Encryption pads before the cipher runs; decryption
 * checks and strips that padding afterwards.
 */
#include "platform/des_cipher.h"

#include <algorithm>
#include <array>

#include <nettle/cbc.h>
#include <nettle/des.h>

namespace lumivale::platform {
namespace {

// nettle's CBC helpers take a generic block function; calling des_encrypt through a cast
// pointer of another type would be undefined, so these adapt the signature.
void encryptBlocks(const void* ctx, size_t length, uint8_t* dst, const uint8_t* src) {
  des_encrypt(static_cast<const des_ctx*>(ctx), length, dst, src);
}
void decryptBlocks(const void* ctx, size_t length, uint8_t* dst, const uint8_t* src) {
  des_decrypt(static_cast<const des_ctx*>(ctx), length, dst, src);
}

struct Keyed {
  des_ctx ctx;
  std::array<std::uint8_t, DES_BLOCK_SIZE> iv;
};

Result<Keyed> prepare(ByteView key, ByteView iv) {
  if (key.size() != DES_KEY_SIZE) return Failure{"DES key must be 8 bytes"};
  if (iv.size() != DES_BLOCK_SIZE) return Failure{"DES IV must be 8 bytes"};
  Keyed k{};
  if (!des_set_key(&k.ctx, key.data())) return Failure{"weak DES key"};
  // A copy is needed because nettle's CBC calls overwrite the IV with the last ciphertext block.
  std::copy(iv.begin(), iv.end(), k.iv.begin());
  return k;
}

}  // namespace

Result<Bytes> desCbcEncrypt(ByteView plain, ByteView key, ByteView iv) {
  auto keyed = prepare(key, iv);
  if (!keyed) return Failure{keyed.error()};
  // Ranges from 1 to 8: 13 bytes get 3 bytes of value 3, while 16 bytes get a whole block of 8s,
  // so there is always padding to remove.
  const std::size_t pad = kDesBlockBytes - plain.size() % kDesBlockBytes;
  Bytes buffer(plain.begin(), plain.end());
  buffer.insert(buffer.end(), pad, static_cast<std::uint8_t>(pad));
  cbc_encrypt(&keyed->ctx, encryptBlocks, DES_BLOCK_SIZE, keyed->iv.data(), buffer.size(),
              buffer.data(), buffer.data());
  return buffer;
}

Result<Bytes> desCbcDecrypt(ByteView cipher, ByteView key, ByteView iv) {
  auto keyed = prepare(key, iv);
  if (!keyed) return Failure{keyed.error()};
  if (cipher.empty() || cipher.size() % kDesBlockBytes != 0) {
    return Failure{"DES ciphertext length is not a positive multiple of 8"};
  }
  Bytes buffer(cipher.size());
  cbc_decrypt(&keyed->ctx, decryptBlocks, DES_BLOCK_SIZE, keyed->iv.data(), cipher.size(),
              buffer.data(), cipher.data());
  const std::uint8_t pad = buffer.back();
  // This range check must precede the loop: the buffer holds at least 8 bytes, so size minus pad
  // cannot wrap.
  if (pad == 0 || pad > kDesBlockBytes) return Failure{"invalid PKCS7 padding"};
  for (std::size_t i = buffer.size() - pad; i < buffer.size(); ++i) {
    if (buffer[i] != pad) return Failure{"invalid PKCS7 padding"};
  }
  buffer.resize(buffer.size() - pad);
  return buffer;
}

}  // namespace lumivale::platform
