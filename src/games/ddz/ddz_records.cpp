/*
 * Turns the card lists of the table's messages from text into records and back, and converts a
 * table seat into its place as seen from the own seat.
 */
#include "games/ddz/ddz_records.h"

#include <charconv>
#include <stdexcept>

namespace lumivale::ddz {

CardList cardsFromText(const std::string& text) {
  CardList cards;
  if (text.empty()) return cards;
  size_t at = 0;
  while (at <= text.size()) {
    // Without a further comma the element runs to the end of the text, and the next start, size +
    // 1, ends the loop. A trailing comma leaves an empty last element, which throws.
    const size_t comma = std::min(text.find(',', at), text.size());
    const std::string element = text.substr(at, comma - at);
    int32_t code = 0;
    const auto [end, error] = std::from_chars(element.data(), element.data() + element.size(), code);
    if (element.empty() || error != std::errc() || end != element.data() + element.size())
      throw std::invalid_argument("card \"" + element + "\" is no integer");
    cards.push_back(CardDto{code, element});
    at = comma + 1;
  }
  return cards;
}

std::string joinNames(const CardList& cards) {
  std::string text;
  for (const CardDto& card : cards) {
    if (!text.empty()) text += ',';
    text += card.Name;
  }
  return text;
}

// The added 3 lifts a negative remainder: seat 1 seen from seat 3 gives -2 % 3 = -2, then 1, the
// left.
int32_t relativeSeat(int32_t seat, int32_t mine) { return ((seat - mine) % 3 + 3) % 3; }

}  // namespace lumivale::ddz
