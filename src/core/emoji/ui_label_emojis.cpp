#include "core/emoji/ui_label_emojis.h"

#include <stdexcept>

#include "core/emoji/default_emoji_provider.h"
#include "engine/clone_map.h"
#include "engine/game_object.h"
#include "ui/rect_transform.h"

namespace lumivale {

namespace {

std::shared_ptr<ui::LabelSymbolSource> providerOf(const ui::UILabel* label) {
  if (!label || !label->useEmojis()) return nullptr;
  if (label->emojiProvider()) return label->emojiProvider();
  return DefaultEmojiProvider::Instance();
}

// The same without taking a handle: every plate asks every frame.
const ui::LabelSymbolSource* peekProvider(const ui::UILabel& label) {
  if (!label.useEmojis()) return nullptr;
  if (label.emojiProvider()) return label.emojiProvider().get();
  return DefaultEmojiProvider::Instance().get();
}

// The provider as a source of its own picture; a provider without one is asked once, not each frame.
EmojiProvider* pictureSourceOf(const std::shared_ptr<ui::LabelSymbolSource>& provider) {
  auto* emoji = dynamic_cast<EmojiProvider*>(provider.get());
  if (!emoji) return nullptr;
  try {
    emoji->mainTexture();
    return emoji;
  } catch (const std::logic_error&) {
    return nullptr;
  }
}

}  // namespace

std::shared_ptr<ui::LabelSymbolSource> UILabelEmojis::emojiProvider() const {
  return providerOf(gameObject().GetComponent<ui::UILabel>());
}

void UILabelEmojis::RemapReferences(const engine::CloneMap& map) {
  map.remapInPlace(label_);
  map.remapInPlace(mEmojiTexture);
}

void UILabelEmojis::LateUpdate() {
  // A crowded room has thousands of these: one looks at its label again only when some label, some
  // object's components or its picture changed since its last look.
  const uint64_t labels = ui::UILabel::changesEverywhere();
  const uint64_t parts = engine::GameObject::componentChanges();
  if (labels == seenLabels_ && parts == seenParts_ && (!pictureSource_ || pictureSource_->mainTexture() == lastTexture_))
    return;
  seenLabels_ = labels;
  seenParts_ = parts;
  ui::UILabel* label = gameObject().GetComponent(label_);
  if (!label) return;
  if (peekProvider(*label) != lastProvider_.get()) {
    lastProvider_ = providerOf(label);
    pictureSource_ = pictureSourceOf(lastProvider_);
    // Printed before the provider was known: read the codes again.
    label->MarkAsChanged();
  }
  // The picture follows its atlas's replacement, so it is asked for again each frame.
  std::shared_ptr<engine::Texture2D> texture = pictureSource_ ? pictureSource_->mainTexture() : nullptr;
  if (label->changeCount() == seenChange_ && texture == lastTexture_) return;
  seenChange_ = label->changeCount();
  lastTexture_ = std::move(texture);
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
