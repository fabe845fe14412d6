#pragma once
// core/emoji: the emoji atlas and the labels that show its faces. It may include core/log,
// core/web, ui and engine.
//
// Emoji for the labels of the label toolkit: a provider knows the emoji codes ("[#998]") of an
// atlas and answers which one starts at a place of a text. Offsets and lengths are in bytes of the
// UTF-8 text, as the labels count them.

#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "engine/texture.h"
#include "ui/ui_label.h"

namespace lumivale {

// One emoji: its code in the text and the name of its picture.
struct EmojiVO {
  ui::LabelSymbol symbol;
};

class EmojiProvider : public ui::LabelSymbolSource {
 public:
  std::string emojiFilter;

  virtual bool HasEmojis(std::string_view text) = 0;
  // The emoji whose code starts at `offset` and fits in `length` bytes, or nothing.
  virtual std::optional<ui::LabelSymbol> MatchEmoji(std::string_view text, int offset, int length) = 0;
  // Nothing for a missing or empty text; otherwise up to the end of the text.
  std::optional<ui::LabelSymbol> MatchEmoji(const std::optional<std::string_view>& text, int offset);
  virtual std::vector<EmojiVO> GetAllEmojis() = 0;
  // The picture the emoji are drawn from; a provider without one does not implement it.
  virtual std::shared_ptr<engine::Texture2D> mainTexture() const {
    throw std::logic_error("EmojiProvider::mainTexture is not implemented");
  }

  // How the labels ask.
  std::optional<ui::LabelSymbol> MatchSymbol(std::string_view text, size_t offset, size_t length) override;
};

}  // namespace lumivale
