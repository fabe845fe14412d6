#pragma once
// A picture atlas of the label toolkit: one texture and the named pictures cut from it. The emoji
// atlas "Emojis/zemojis" is one; its pictures are named by numbers.
//
// A packaged atlas is two files under the packaged resources: "<name>.json",
//   { "picture": "zemojis.png",
//     "sprites": [ { "name": "998", "x": 0, "y": 0, "width": 32, "height": 32 }, ... ] }
// with each rectangle in pixels from the picture's lower-left corner, and the PNG or JPEG picture
// it names, next to it.
//
// An atlas may hand over to a replacement (another set of the same pictures); what it answers then
// comes from the replacement. Whoever keeps data taken from an atlas listens for its changes.

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/texture.h"
#include "ui/rect.h"

namespace lumivale {

class UIAtlas {
 public:
  struct Sprite {
    std::string name;
    ui::Rect rect;  // pixels
  };
  using Listener = std::function<void()>;

  UIAtlas(std::shared_ptr<engine::Texture2D> texture, std::vector<Sprite> sprites);

  // The packaged atlas of that name; nothing, with an error line, when it is missing or unreadable.
  static std::shared_ptr<UIAtlas> Load(std::string_view resourceName);

  // Following the replacement, if there is one.
  const std::vector<Sprite>& spriteList() const;
  const Sprite* GetSprite(std::string_view name) const;
  const std::shared_ptr<engine::Texture2D>& texture() const;

  const std::shared_ptr<UIAtlas>& replacement() const { return replacement_; }
  // Both report a change. A replacement whose chain leads back to this atlas is refused.
  void setReplacement(std::shared_ptr<UIAtlas> replacement);
  void setSpriteList(std::vector<Sprite> sprites);
  void MarkAsChanged();

  // Listeners are told of every change until they are removed.
  int AddOnChange(Listener listener);
  void RemoveOnChange(int id);

 private:
  // The atlas that answers: the end of the replacement chain.
  const UIAtlas& answering() const;

  std::shared_ptr<engine::Texture2D> texture_;
  std::vector<Sprite> sprites_;
  std::shared_ptr<UIAtlas> replacement_;
  std::vector<std::pair<int, Listener>> listeners_;
  int nextListener_ = 1;
};

}  // namespace lumivale
