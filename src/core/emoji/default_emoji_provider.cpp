/*
 * Turns the sprite names of an atlas into emoji codes and answers which code starts at a given
 * byte of a text. The emoji list, the code index and the longest length are rebuilt together when
 * the atlas reports a change. The first question about a text scans it whole; later ones about the
 * same text look up the offset in the recorded matches.
 */
#include "core/emoji/default_emoji_provider.h"

#include <algorithm>

namespace lumivale {

namespace {

std::shared_ptr<DefaultEmojiProvider>& shared() {
  static std::shared_ptr<DefaultEmojiProvider> provider;
  return provider;
}

}  // namespace

const std::shared_ptr<DefaultEmojiProvider>& DefaultEmojiProvider::Instance() {
  auto& provider = shared();
  if (!provider) {
    // A failed load still gives a provider, only without emoji, so a missing atlas is not loaded
    // again on each call.
    provider = std::make_shared<DefaultEmojiProvider>(UIAtlas::Load(kAtlas));
    ui::UILabel::SetDefaultEmojiProvider(provider);
  }
  return provider;
}

void DefaultEmojiProvider::ResetInstance() {
  shared().reset();
  ui::UILabel::SetDefaultEmojiProvider({});
}

DefaultEmojiProvider::DefaultEmojiProvider(std::shared_ptr<UIAtlas> atlas) : mAtlas(std::move(atlas)) {
  if (!mAtlas) return;
  fillEmojis();
  // The provider outlives no atlas it listens to: it holds the atlas and removes itself when done.
  listener_ = mAtlas->AddOnChange([this] { fillEmojis(); });
}

DefaultEmojiProvider::~DefaultEmojiProvider() {
  // The listener captures `this`, and others may keep the atlas alive after the provider is gone.
  if (mAtlas) mAtlas->RemoveOnChange(listener_);
}

void DefaultEmojiProvider::fillEmojis() {
  mEmojis.clear();
  codeIndex_.clear();
  longestCode_ = 0;
  // The codes changed: what was found in the last text may be gone.
  mEmojiMatchCache.clear();
  mLastMatchText.reset();
  for (const UIAtlas::Sprite& sprite : mAtlas->spriteList()) {
    std::string code = "[#" + sprite.name + "]";
    longestCode_ = std::max(longestCode_, code.size());
    // For a repeated name the index keeps the first place, though the list gets both entries.
    codeIndex_.emplace(code, mEmojis.size());
    mEmojis.push_back(EmojiVO{ui::LabelSymbol{std::move(code), sprite.name}});
  }
}

void DefaultEmojiProvider::examine(std::string_view text) {
  mEmojiMatchCache.clear();
  mLastMatchText = std::string(text);
  if (mEmojis.empty()) return;
  for (size_t pos = text.find("[#"); pos != std::string_view::npos; pos = text.find("[#", pos)) {
    // Every code ends at a "]" no further than the longest code reaches.
    const EmojiVO* best = nullptr;
    size_t bestIndex = mEmojis.size();
    const size_t reach = std::min(text.size(), pos + longestCode_);
    // A name may itself hold a "]": with sprites "a" and "a]b", the text "[#a]b]" matches at both
    // brackets, and the sprite listed first wins.
    for (size_t close = text.find(']', pos + 2); close != std::string_view::npos && close < reach;
         close = text.find(']', close + 1)) {
      auto it = codeIndex_.find(std::string(text.substr(pos, close + 1 - pos)));
      if (it != codeIndex_.end() && it->second < bestIndex) {
        bestIndex = it->second;
        best = &mEmojis[it->second];
      }
    }
    if (!best) {
      // Moves a single byte on, so that in "[#[#1]" the code at byte 2 is still found.
      ++pos;
      continue;
    }
    mEmojiMatchCache.emplace(static_cast<int>(pos), *best);
    // Skips the whole code, which keeps matches from overlapping.
    pos += best->symbol.sequence.size();
  }
}

bool DefaultEmojiProvider::HasEmojis(std::string_view) { return !mEmojis.empty(); }

std::optional<ui::LabelSymbol> DefaultEmojiProvider::MatchEmoji(std::string_view text, int offset, int length) {
  if (length < 1 || text.empty()) return std::nullopt;
  // Compared by content, since a view at the same address may show different text.
  if (!mLastMatchText || *mLastMatchText != text) examine(text);
  auto it = mEmojiMatchCache.find(offset);
  if (it == mEmojiMatchCache.end()) return std::nullopt;
  const ui::LabelSymbol& symbol = it->second.symbol;
  // "[#998]" needs 6 bytes, so a length of 5 gives nothing even though the code was recorded.
  if (static_cast<int>(symbol.sequence.size()) > length) return std::nullopt;
  if (!mAtlas || !mAtlas->GetSprite(symbol.spriteName)) return std::nullopt;
  return symbol;
}

std::shared_ptr<engine::Texture2D> DefaultEmojiProvider::mainTexture() const {
  return mAtlas ? mAtlas->texture() : nullptr;
}

ui::LabelSymbolPicture DefaultEmojiProvider::SymbolPicture(std::string_view spriteName) const {
  if (!mAtlas) return {};
  const UIAtlas::Sprite* sprite = mAtlas->GetSprite(spriteName);
  if (!sprite) return {};
  return {mAtlas->texture(), sprite->rect};
}

}  // namespace lumivale
