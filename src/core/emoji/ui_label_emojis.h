#pragma once
// The emoji additions of a label of the label toolkit, on the label's object. While the label's
// `useEmojis` is on it takes the label's provider (its own, else the shared default) and keeps a
// child "Emoji Texture" that draws with the provider's texture, has the label's pivot and covers
// the label, and on which the picture of every emoji code in the printed text is drawn.

#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/component.h"
#include "engine/object.h"
#include "ui/raw_image.h"
#include "ui/ui_label.h"

namespace lumivale {

class EmojiProvider;

class UILabelEmojis : public engine::Behaviour {
 public:
  // None while the label's emoji are off.
  std::shared_ptr<ui::LabelSymbolSource> emojiProvider() const;
  // The child "Emoji Texture", or none before the first emoji.
  ui::RawImage* emojiTexture() const { return mEmojiTexture.get(); }
  bool hasEmojis() const { return mHasEmojis; }
  // The pictures drawn on the emoji texture, in the order of the text.
  const std::vector<std::string>& drawnEmojis() const { return drawn_; }

  // A copied label's emojis follow the copy's label and draw on the copy's emoji texture.
  void RemapReferences(const engine::CloneMap& map) override;

 protected:
  void LateUpdate() override;

 private:
  struct SleepWatch;
  void look();
  void refresh(ui::UILabel& label);

  bool mHasEmojis = false;
  engine::Ref<ui::RawImage> mEmojiTexture;
  glm::vec2 mEmojiAlignment{0.5f};  // the label's pivot, which the emoji texture takes
  std::vector<std::string> drawn_;
  engine::Ref<ui::UILabel> label_;
  std::shared_ptr<ui::LabelSymbolSource> lastProvider_;
  // The last provider as an emoji provider with a picture of its own; none otherwise.
  EmojiProvider* pictureSource_ = nullptr;
  std::shared_ptr<engine::Texture2D> lastTexture_;
  int seenChange_ = -1;
  bool watched_ = false;  // among the sleepers a change anywhere wakes
};

}  // namespace lumivale
