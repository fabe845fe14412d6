/*
 * Brings two other forms of the question, up to the end of the text and with unsigned sizes, to
 * the one `MatchEmoji` that providers implement.
 */
#include "core/emoji/emoji_provider.h"

#include <climits>

namespace lumivale {

std::optional<ui::LabelSymbol> EmojiProvider::MatchEmoji(const std::optional<std::string_view>& text, int offset) {
  if (!text || text->empty()) return std::nullopt;
  const long length = static_cast<long>(text->size()) - offset;
  return MatchEmoji(*text, offset, length > INT_MAX ? INT_MAX : static_cast<int>(length));
}

std::optional<ui::LabelSymbol> EmojiProvider::MatchSymbol(std::string_view text, size_t offset, size_t length) {
  // Too large an offset cannot match, whereas too large a length is merely cut.
  if (offset > INT_MAX) return std::nullopt;
  return MatchEmoji(text, static_cast<int>(offset), length > INT_MAX ? INT_MAX : static_cast<int>(length));
}

}  // namespace lumivale
