#include "core/emoji/ui_label_emojis.h"

#include <stdexcept>

#include "core/emoji/default_emoji_provider.h"
#include "engine/game_object.h"
#include "ui/rect_transform.h"

namespace lumivale {

namespace {

std::shared_ptr<engine::Texture2D> textureOf(const std::shared_ptr<ui::LabelSymbolSource>& provider) {
  auto* emoji = dynamic_cast<EmojiProvider*>(provider.get());
  if (!emoji) return nullptr;
  try {
    return emoji->mainTexture();
  } catch (const std::logic_error&) {
    return nullptr;  // a provider without a picture of its own
  }
}

}  // namespace

std::shared_ptr<ui::LabelSymbolSource> UILabelEmojis::emojiProvider() const {
  const ui::UILabel* label = gameObject().GetComponent<ui::UILabel>();
  if (!label || !label->useEmojis()) return nullptr;
  if (label->emojiProvider()) return label->emojiProvider();
  return DefaultEmojiProvider::Instance();
}

void UILabelEmojis::LateUpdate() {
  ui::UILabel* label = gameObject().GetComponent<ui::UILabel>();
  if (!label) return;
  auto provider = emojiProvider();
  auto texture = textureOf(provider);
  if (provider != lastProvider_) {
    lastProvider_ = provider;
    // Printed before the provider was known: read the codes again.
    label->MarkAsChanged();
  }
  if (label->changeCount() == seenChange_ && texture == lastTexture_) return;
  seenChange_ = label->changeCount();
  lastTexture_ = texture;
  refresh(*label);
}

void UILabelEmojis::refresh(ui::UILabel& label) {
  drawn_.clear();
  if (label.useEmojis())
    for (const ui::LabelRun& run : label.runs())
      if (run.kind == ui::LabelRun::Kind::Emoji) drawn_.push_back(run.emoji);
  mHasEmojis = !drawn_.empty();
  label.emojiTexture = lastTexture_;

  ui::RawImage* image = mEmojiTexture.get();
  if (!image && !mHasEmojis) return;
  if (!image) {
    engine::GameObject* child = engine::GameObject::Create("Emoji Texture", &gameObject());
    image = child->AddComponent<ui::RawImage>();
    image->raycastTarget = false;
    mEmojiTexture = image;
  }
  mEmojiAlignment = ui::RectTransform::Of(gameObject()).pivot();
  ui::RectTransform& rt = ui::RectTransform::Of(image->gameObject());
  rt.setPivot(mEmojiAlignment);
  rt.Stretch();
  image->texture = lastTexture_;
  image->gameObject().SetActive(mHasEmojis);
}

}  // namespace lumivale
