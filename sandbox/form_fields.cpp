/*
 * Turns form text into a number with std::stoi, whose used count makes "12a" give -1.
 */
#include "form_fields.h"

#include <exception>

namespace lumivale::sandbox {

int32_t FormNumber(const std::string& text) {
  try {
    size_t used = 0;
    const int v = std::stoi(text, &used);
    return used == text.size() ? v : -1;
  } catch (const std::exception&) {
    return -1;
  }
}

}  // namespace lumivale::sandbox
