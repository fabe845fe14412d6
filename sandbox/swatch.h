#pragma once
// A picture for a file the sandbox names but does not ship (an item's icon, a design's texture): a
// small square in a colour of its own for each key, as PNG bytes.

#include <optional>
#include <string>
#include <string_view>

namespace lumivale::sandbox {

std::optional<std::string> SwatchPng(std::string_view key);

}  // namespace lumivale::sandbox
