#pragma once
// The label of the label-and-atlas toolkit (name plates, game panels). Its text takes
//   "[rrggbb]"  start a colour (six hex digits), "[-]" end the latest one;
//   "[#name]"   an inline emoji picture, when `useEmojis` is set.
// Anything else between brackets prints as it stands. Emoji codes are matched by the label's
// provider, else by the shared default provider, else by the plain rule (any name without
// brackets). Offsets and lengths given to providers are in bytes of the UTF-8 text.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/component.h"
#include "engine/texture.h"
#include "ui/color.h"
#include "ui/rect.h"

namespace lumivale::ui {

struct LabelSymbol {
  std::string sequence;    // the code in the text, "[#998]"
  std::string spriteName;  // the atlas picture, "998"
};

// Where a symbol's picture is: the texture and the rectangle of it, in pixels from its lower-left.
struct LabelSymbolPicture {
  std::shared_ptr<engine::Texture2D> texture;
  Rect rect;
};

// Whoever knows the emoji atlas answers which code starts at an offset, and where its picture is.
class LabelSymbolSource {
 public:
  virtual ~LabelSymbolSource() = default;
  virtual std::optional<LabelSymbol> MatchSymbol(std::string_view text, size_t offset, size_t length) = 0;
  // No picture by default: the symbol's place stays empty.
  virtual LabelSymbolPicture SymbolPicture(std::string_view /*spriteName*/) const { return {}; }
};

struct LabelRun {
  enum class Kind { Text, Emoji };
  Kind kind = Kind::Text;
  std::string text;   // printed text, or the emoji's code
  Color color;
  std::string emoji;  // picture name of an emoji run
  bool operator==(const LabelRun&) const = default;
};

class UILabel final : public engine::Behaviour {
 public:
  const std::string& text() const { return text_; }
  void setText(std::string text);
  Color color() const { return color_; }
  void setColor(Color c);
  int fontSize = 20;
  // Whether bracket codes are read at all.
  bool supportEncoding() const { return supportEncoding_; }
  void setSupportEncoding(bool on);
  bool useEmojis() const { return useEmojis_; }
  void setUseEmojis(bool on);
  const std::shared_ptr<LabelSymbolSource>& emojiProvider() const { return emojiProvider_; }
  void setEmojiProvider(std::shared_ptr<LabelSymbolSource> provider);
  // The provider used by labels without their own; held weakly, it lives with its owner.
  static void SetDefaultEmojiProvider(std::weak_ptr<LabelSymbolSource> provider);
  // The provider the emoji codes are read with: the label's own, else the default; none while
  // emoji are off.
  std::shared_ptr<LabelSymbolSource> symbolSource() const;
  // The picture the emoji are drawn from.
  std::shared_ptr<engine::Texture2D> emojiTexture;

  // The text without colour codes (emoji codes stay: their pictures are drawn in their place).
  const std::string& printedText() const;
  const std::vector<LabelRun>& runs() const;
  // Asks for the label to be processed and drawn again; counts the requests.
  void MarkAsChanged();
  int changeCount() const { return changeCount_; }
  // The requests of every label together: one look tells whether any label changed at all.
  static uint64_t changesEverywhere() { return changesEverywhere_; }
  // How many times the default provider was set.
  static uint64_t defaultProviderChanges() { return defaultProviderChanges_; }
  // Woken (see Behaviour::WakeLateUpdate) on every change of the label: what draws beside the
  // label may sleep until then.
  engine::Ref<engine::Behaviour> changeWatcher;

  // Every label awake, in creation order (what draws labels outside canvases finds them here).
  static const std::vector<UILabel*>& All();

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  void process() const;
  std::optional<LabelSymbol> matchEmoji(std::string_view text, size_t offset) const;

  std::string text_;
  Color color_ = Color::White();
  bool supportEncoding_ = true;
  bool useEmojis_ = false;
  std::shared_ptr<LabelSymbolSource> emojiProvider_;
  int changeCount_ = 0;
  inline static uint64_t changesEverywhere_ = 0;
  inline static uint64_t defaultProviderChanges_ = 0;
  mutable bool processed_ = false;
  mutable std::string printed_;
  mutable std::vector<LabelRun> runs_;
};

}  // namespace lumivale::ui
