#pragma once
// Reading the sandbox's form fields.

#include <cstdint>
#include <string>

namespace lumivale::sandbox {

// A whole decimal number, or -1 for any other text (empty, signs of trouble, trailing characters).
int32_t FormNumber(const std::string& text);

}  // namespace lumivale::sandbox
