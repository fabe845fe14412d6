/*
 * Splits the server's comma-joined codes.
 */
#include "games/mahjong/mj_records.h"

#include <algorithm>

namespace lumivale {

std::vector<std::string> splitCodes(const std::string& text) {
  std::vector<std::string> out;
  if (text.empty()) return out;
  size_t at = 0;
  // The <= keeps an empty last piece: "3," gives "3" and "".
  while (at <= text.size()) {
    const size_t comma = std::min(text.find(',', at), text.size());
    out.push_back(text.substr(at, comma - at));
    at = comma + 1;
  }
  return out;
}

}  // namespace lumivale
