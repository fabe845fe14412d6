// Room layout files are deciphered before they are parsed: any text must decode or fail cleanly.

#include <cstddef>
#include <cstdint>
#include <string>

#include "core/web/des_utils.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace lumivale;
  const std::string input(reinterpret_cast<const char*>(data), size);
  try {
    (void)DESUtils::Decode(input);
  } catch (const DESUtils::Failure&) {
  }
  // The same bytes as ciphertext of their own Base64 text, under a key and vector taken from them.
  if (size >= 16) {
    const std::string key = input.substr(0, 8), iv = input.substr(8, 8);
    try {
      const std::string plain = input.substr(16);
      if (DESUtils::Decode(DESUtils::Encode(plain, key, iv), key, iv).empty() && !plain.empty() &&
          plain.rfind("\xEF\xBB\xBF", 0) != 0 && plain.rfind("\xFF\xFE", 0) != 0 && plain.rfind("\xFE\xFF", 0) != 0 &&
          plain.rfind(std::string("\0\0\xFE\xFF", 4), 0) != 0)
        __builtin_trap();
    } catch (const DESUtils::Failure&) {
      // weak DES keys are refused
    }
  }
  return 0;
}
