#include "core/emoji/ui_label_emojis.h"

#include <algorithm>
#include <stdexcept>

#include "core/emoji/default_emoji_provider.h"
#include "engine/clone_map.h"
#include "engine/engine.h"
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

// The emoji that sleep, and what wakes them all at once: a component added or taken anywhere (a
// label may have come or gone), a new default provider, or a provider's picture replaced. One hook
// of the engine looks at the start of each frame, however many sleep; a label's own changes wake its
// emoji by themselves.
struct UILabelEmojis::SleepWatch {
  struct Picture {
    std::shared_ptr<ui::LabelSymbolSource> provider;  // keeps the source alive
    EmojiProvider* source;
    std::shared_ptr<engine::Texture2D> texture;
  };
  std::vector<engine::Ref<UILabelEmojis>> sleepers;
  std::vector<Picture> pictures;
  uint64_t parts = 0;
  uint64_t defaults = 0;
  bool stale = false;

  static std::shared_ptr<SleepWatch> current() {
    // The hook belongs to the engine: the watch dies with it, and the next engine makes its own.
    static std::weak_ptr<SleepWatch> watch;
    if (auto w = watch.lock()) return w;
    engine::Engine* engine = engine::Engine::current();
    if (!engine) return nullptr;
    auto w = std::make_shared<SleepWatch>();
    engine->addFrameStartHook([w] { w->check(); });
    watch = w;
    return w;
  }

  // Once a sleeper, it stays one until a change wakes them all; its picture may be another by now.
  void add(UILabelEmojis& emojis) {
    if (!emojis.watched_) {
      if (sleepers.empty()) {
        parts = engine::GameObject::componentChanges();
        defaults = ui::UILabel::defaultProviderChanges();
      }
      sleepers.emplace_back(&emojis);
      emojis.watched_ = true;
    }
    if (EmojiProvider* source = emojis.pictureSource_) {
      auto it = std::find_if(pictures.begin(), pictures.end(), [source](const Picture& p) { return p.source == source; });
      if (it == pictures.end())
        pictures.push_back({emojis.lastProvider_, source, emojis.lastTexture_});
      else if (it->texture != emojis.lastTexture_)
        stale = true;
    }
  }

  void check() {
    if (sleepers.empty()) return;
    bool changed = stale || parts != engine::GameObject::componentChanges() ||
                   defaults != ui::UILabel::defaultProviderChanges();
    for (size_t i = 0; !changed && i < pictures.size(); ++i) changed = pictures[i].source->mainTexture() != pictures[i].texture;
    if (!changed) return;
    std::vector<engine::Ref<UILabelEmojis>> woken;
    woken.swap(sleepers);
    pictures.clear();
    stale = false;
    for (const auto& ref : woken)
      if (UILabelEmojis* emojis = ref.get()) {
        emojis->watched_ = false;
        emojis->WakeLateUpdate();
      }
  }
};

std::shared_ptr<ui::LabelSymbolSource> UILabelEmojis::emojiProvider() const {
  return providerOf(gameObject().GetComponent<ui::UILabel>());
}

void UILabelEmojis::RemapReferences(const engine::CloneMap& map) {
  map.remapInPlace(label_);
  map.remapInPlace(mEmojiTexture);
  watched_ = false;  // the copy is nobody's sleeper yet
}

void UILabelEmojis::LateUpdate() {
  look();
  // Nothing more to do until the label, some object's components or the picture change.
  std::shared_ptr<SleepWatch> watch = SleepWatch::current();
  if (!watch) return;
  watch->add(*this);
  SleepLateUpdate();
}

// Runs only when woken: at its first frame, after its label changed, or after a change anywhere
// that may concern it.
void UILabelEmojis::look() {
  ui::UILabel* label = gameObject().GetComponent(label_);
  if (!label) return;
  if (label->changeWatcher.get() != this) label->changeWatcher = this;
  if (peekProvider(*label) != lastProvider_.get()) {
    lastProvider_ = providerOf(label);
    pictureSource_ = pictureSourceOf(lastProvider_);
    // Printed before the provider was known: read the codes again.
    label->MarkAsChanged();
  }
  // The picture follows its atlas's replacement, so it is asked for again at every look.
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
