#pragma once
// Text to Base64 of its DES-CBC/PKCS7 ciphertext and back, shared with the server for the room
// layout files and the encoded parts of uploads. Both sides must use the same key and vector, so
// they are settings (applied by GlobalVars::apply).

#include <optional>
#include <stdexcept>
#include <string>

namespace lumivale {

class DESUtils {
 public:
  struct Failure : std::runtime_error {
    using std::runtime_error::runtime_error;
  };

  static std::string DEFAULT_KEY;
  static std::string DEFAULT_IV;

  // An absent key or vector takes the default. Throws Failure on a key or vector that is not 8
  // bytes long.
  static std::string Encode(const std::string& data, const std::optional<std::string>& key = std::nullopt,
                            const std::optional<std::string>& iv = std::nullopt);
  // Throws Failure on text that is not Base64, a ciphertext that is not whole blocks, wrong padding
  // or a bad key or vector. The plain text is read as UTF-8 unless a byte-order mark names
  // another encoding; it comes back as UTF-8 without the mark.
  static std::string Decode(const std::string& data, const std::optional<std::string>& key = std::nullopt,
                            const std::optional<std::string>& iv = std::nullopt);
};

}  // namespace lumivale
