#pragma once

#include "platform/byte_reader.h"
#include "platform/result.h"

namespace lumivale::platform {

// DES in CBC mode with PKCS7 padding, the cipher the server uses for room layouts and the encoded
// parts of uploads. Key and IV are 8 bytes each (the settings' ASCII texts). A weak DES key is
// refused, as the original cipher provider refused it.
inline constexpr std::size_t kDesBlockBytes = 8;

// The ciphertext is always the next multiple of 8 above the input length (empty input: 8 bytes).
Result<Bytes> desCbcEncrypt(ByteView plain, ByteView key, ByteView iv);

// Fails on a key or IV of the wrong size, a ciphertext that is empty or not a multiple of 8, or
// padding that is not PKCS7 after deciphering (usually a wrong key).
Result<Bytes> desCbcDecrypt(ByteView cipher, ByteView key, ByteView iv);

}  // namespace lumivale::platform
