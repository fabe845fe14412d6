#pragma once
// Reading the sandbox's form fields.

#include <cstdint>
#include <string>
#include <type_traits>

#include <nlohmann/json.hpp>

namespace lumivale::sandbox {

// A whole decimal number, or -1 for any other text (empty, signs of trouble, trailing characters).
int32_t FormNumber(const std::string& text);

// A member of a received command's body when it has the type asked for (a text or a whole
// number), else the fallback.
template <class T>
T member(const nlohmann::ordered_json& body, const char* key, T fallback) {
  auto it = body.find(key);
  if (it == body.end()) return fallback;
  if constexpr (std::is_same_v<T, std::string>) return it->is_string() ? it->template get<std::string>() : fallback;
  else return it->is_number_integer() ? it->template get<T>() : fallback;
}

}  // namespace lumivale::sandbox
