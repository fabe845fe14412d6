/*
 * Splits a label's bracketed text into the text to print and a list of coloured text and emoji
 * runs. Setters store their value and call MarkAsChanged, which only drops the cached result; the
 * next printedText or runs parses again through process. Awake and OnDestroy keep a shared list of
 * labels, and static counters record changes for all of them together.
 */
#include "ui/ui_label.h"

#include "engine/game_object.h"
#include "ui/interface_renderer.h"

namespace lumivale::ui {
namespace {

std::weak_ptr<LabelSymbolSource>& defaultProvider() {
  static std::weak_ptr<LabelSymbolSource> provider;
  return provider;
}

std::vector<UILabel*>& registry() {
  static std::vector<UILabel*> labels;
  return labels;
}

}  // namespace

const std::vector<UILabel*>& UILabel::All() { return registry(); }

void UILabel::Awake() {
  InterfaceRenderer::Install();
  registry().push_back(this);
}

// The registry holds bare pointers, so a label must leave it before its memory goes.
void UILabel::OnDestroy() { std::erase(registry(), this); }

void UILabel::SetDefaultEmojiProvider(std::weak_ptr<LabelSymbolSource> provider) {
  defaultProvider() = std::move(provider);
  // Every label that took the default reads with another provider now.
  ++changesEverywhere_;
  ++defaultProviderChanges_;
}

void UILabel::setText(std::string text) {
  if (text == text_) return;
  text_ = std::move(text);
  MarkAsChanged();
}

void UILabel::setColor(Color c) {
  if (c == color_) return;
  color_ = c;
  MarkAsChanged();
}

void UILabel::setSupportEncoding(bool on) {
  supportEncoding_ = on;
  MarkAsChanged();
}

void UILabel::setUseEmojis(bool on) {
  useEmojis_ = on;
  MarkAsChanged();
}

void UILabel::setEmojiProvider(std::shared_ptr<LabelSymbolSource> provider) {
  emojiProvider_ = std::move(provider);
  MarkAsChanged();
}

void UILabel::MarkAsChanged() {
  ++changeCount_;
  ++changesEverywhere_;
  processed_ = false;
  if (engine::Behaviour* watcher = changeWatcher.get()) watcher->WakeLateUpdate();
}

const std::string& UILabel::printedText() const {
  process();
  return printed_;
}

const std::vector<LabelRun>& UILabel::runs() const {
  process();
  return runs_;
}

std::shared_ptr<LabelSymbolSource> UILabel::symbolSource() const {
  if (!useEmojis_) return nullptr;
  return emojiProvider_ ? emojiProvider_ : defaultProvider().lock();
}

// With a provider its answer is final, even when it finds nothing; the plain rule serves only when
// there is none or the default has expired. By that rule "[#998]" at offset 0 closes at 5 and
// names "998".
std::optional<LabelSymbol> UILabel::matchEmoji(std::string_view s, size_t offset) const {
  if (!useEmojis_) return std::nullopt;
  std::shared_ptr<LabelSymbolSource> provider = symbolSource();
  if (provider) return provider->MatchSymbol(s, offset, s.size() - offset);
  if (s.compare(offset, 2, "[#") != 0) return std::nullopt;
  const size_t close = s.find(']', offset + 2);
  if (close == std::string_view::npos || close == offset + 2) return std::nullopt;
  const std::string_view name = s.substr(offset + 2, close - offset - 2);
  // In "[#a[#b]" the first code has no end of its own: it prints as text, and "[#b]" is matched
  // later.
  if (name.find('[') != std::string_view::npos) return std::nullopt;
  return LabelSymbol{std::string(s.substr(offset, close + 1 - offset)), std::string(name)};
}

void UILabel::process() const {
  if (processed_) return;
  processed_ = true;
  printed_.clear();
  runs_.clear();
  const std::string_view s = text_;
  std::vector<Color> colours{color_};
  auto appendText = [&](std::string_view chunk) {
    printed_.append(chunk);
    // Neighbouring chunks of one colour share a run, so a stray bracket does not split the text.
    if (!runs_.empty() && runs_.back().kind == LabelRun::Kind::Text && runs_.back().color == colours.back())
      runs_.back().text.append(chunk);
    else
      runs_.push_back({LabelRun::Kind::Text, std::string(chunk), colours.back(), {}});
  };
  for (size_t pos = 0; pos < s.size();) {
    if (s[pos] == '[' && supportEncoding_) {
      if (s.compare(pos, 3, "[-]") == 0) {
        // The label's own colour stays at the bottom, so surplus "[-]" codes are swallowed
        // harmlessly and back() is valid.
        if (colours.size() > 1) colours.pop_back();
        pos += 3;
        continue;
      }
      // For "[ff0000]" at 0 the closing bracket is at 7, and parsing resumes at 8.
      if (pos + 7 < s.size() && s[pos + 7] == ']') {
        if (auto c = Color::FromHex(s.substr(pos + 1, 6))) {
          colours.push_back(c->WithAlpha(color_.a));
          pos += 8;
          continue;
        }
      }
      auto symbol = matchEmoji(s, pos);
      // A provider's answer must cover the text it claims, or it is no match.
      if (symbol && !symbol->sequence.empty() && s.compare(pos, symbol->sequence.size(), symbol->sequence) == 0) {
        printed_.append(symbol->sequence);
        pos += symbol->sequence.size();
        // Moves the sequence away, so the two uses above must come first.
        runs_.push_back({LabelRun::Kind::Emoji, std::move(symbol->sequence), colours.back(), std::move(symbol->spriteName)});
        continue;
      }
    }
    // Searching from pos + 1 steps over an unmatched '[', so each pass advances.
    const size_t next = s.find('[', pos + 1);
    const size_t end = next == std::string_view::npos ? s.size() : next;
    appendText(s.substr(pos, end - pos));
    pos = end;
  }
}

}  // namespace lumivale::ui
