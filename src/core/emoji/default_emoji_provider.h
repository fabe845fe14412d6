#pragma once
// The emoji of the packaged atlas "Emojis/zemojis": one code "[#" + picture name + "]" per picture.
// One shared provider serves every label without a provider of its own.

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "core/emoji/emoji_provider.h"
#include "core/emoji/ui_atlas.h"

namespace lumivale {

class DefaultEmojiProvider final : public EmojiProvider {
 public:
  static constexpr const char* kAtlas = "Emojis/zemojis";

  // The shared provider, made on first use from the packaged atlas (with no emoji when the atlas is
  // missing) and handed to the labels as their default.
  static const std::shared_ptr<DefaultEmojiProvider>& Instance();
  // Forgets the shared provider (a fresh run); the next use loads the atlas again.
  static void ResetInstance();

  explicit DefaultEmojiProvider(std::shared_ptr<UIAtlas> atlas);
  ~DefaultEmojiProvider() override;
  DefaultEmojiProvider(const DefaultEmojiProvider&) = delete;
  DefaultEmojiProvider& operator=(const DefaultEmojiProvider&) = delete;

  using EmojiProvider::MatchEmoji;
  bool HasEmojis(std::string_view text) override;
  std::optional<ui::LabelSymbol> MatchEmoji(std::string_view text, int offset, int length) override;
  std::vector<EmojiVO> GetAllEmojis() override { return mEmojis; }
  // The atlas's texture, following its replacement; none without an atlas.
  std::shared_ptr<engine::Texture2D> mainTexture() const override;
  // The atlas picture of that name (following the atlas's replacement); none for an unknown name.
  ui::LabelSymbolPicture SymbolPicture(std::string_view spriteName) const override;
  const std::shared_ptr<UIAtlas>& atlas() const { return mAtlas; }

 private:
  void fillEmojis();
  // Records the emoji codes of the text by their byte position, left to right without overlap; at
  // one position the code first in atlas order wins.
  void examine(std::string_view text);

  std::shared_ptr<UIAtlas> mAtlas;
  int listener_ = 0;
  std::vector<EmojiVO> mEmojis;
  std::unordered_map<std::string, size_t> codeIndex_;  // code -> place in mEmojis
  size_t longestCode_ = 0;
  std::unordered_map<int, EmojiVO> mEmojiMatchCache;
  std::optional<std::string> mLastMatchText;
};

}  // namespace lumivale
