/*
 * Loads a picture atlas from its JSON description and image, and answers sprite and texture
 * questions from the end of the replacement chain. The setters change this atlas's own data and
 * then tell its listeners, so that those who keep derived data can rebuild it. Walking the chain
 * ends only because a replacement that would close a circle is refused.
 */
#include "core/emoji/ui_atlas.h"

#include <filesystem>
#include <fstream>
#include <iterator>

#include <nlohmann/json.hpp>

#include "core/web/download_handle.h"
#include "core/log/log4u.h"
#include "engine/application.h"

namespace lumivale {

UIAtlas::UIAtlas(std::shared_ptr<engine::Texture2D> texture, std::vector<Sprite> sprites)
    : texture_(std::move(texture)), sprites_(std::move(sprites)) {}

std::shared_ptr<UIAtlas> UIAtlas::Load(std::string_view resourceName) {
  namespace fs = std::filesystem;
  const fs::path description = fs::path(engine::Application::dataPath()) / (std::string(resourceName) + ".json");
  std::ifstream in(description);
  if (!in) {
    Log4U::LogError("UIAtlas: no atlas", std::string(resourceName));
    return nullptr;
  }
  try {
    // Malformed JSON, a missing key or a value of the wrong type throws here or below, and the
    // catch turns it into an error line and a null result.
    const auto json = nlohmann::json::parse(in);
    // The picture is looked for beside the description: "Emojis/zemojis" with "zemojis.png" gives
    // "Emojis/zemojis.png".
    const fs::path picturePath = description.parent_path() / json.at("picture").get<std::string>();
    std::ifstream pictureFile(picturePath, std::ios::binary);
    const platform::Bytes bytes((std::istreambuf_iterator<char>(pictureFile)), std::istreambuf_iterator<char>());
    auto texture = DownloadHandle::decodeTexture(bytes);
    if (!texture) {
      Log4U::LogError("UIAtlas: unreadable picture", picturePath.string());
      return nullptr;
    }
    std::vector<Sprite> sprites;
    for (const auto& entry : json.at("sprites"))
      sprites.push_back({entry.at("name").get<std::string>(),
                         ui::Rect{entry.at("x").get<float>(), entry.at("y").get<float>(), entry.at("width").get<float>(),
                                  entry.at("height").get<float>()}});
    return std::make_shared<UIAtlas>(std::move(texture), std::move(sprites));
  } catch (const std::exception& e) {
    Log4U::LogError("UIAtlas: unreadable atlas", std::string(resourceName), e);
    return nullptr;
  }
}

const UIAtlas& UIAtlas::answering() const {
  // If A is replaced by B and B by C, A answers from C.
  const UIAtlas* atlas = this;
  while (const UIAtlas* next = atlas->replacement_.get()) atlas = next;
  return *atlas;
}

const std::vector<UIAtlas::Sprite>& UIAtlas::spriteList() const { return answering().sprites_; }

// The pointer leads into the answering atlas's list, so it must not be kept across a change. The
// first of equal names wins.
const UIAtlas::Sprite* UIAtlas::GetSprite(std::string_view name) const {
  for (const Sprite& s : spriteList())
    if (s.name == name) return &s;
  return nullptr;
}

const std::shared_ptr<engine::Texture2D>& UIAtlas::texture() const { return answering().texture_; }

void UIAtlas::setReplacement(std::shared_ptr<UIAtlas> replacement) {
  // A chain that came back here would never end, and its atlases would hold each other for ever.
  for (const UIAtlas* a = replacement.get(); a; a = a->replacement_.get()) {
    // The walk starts at the replacement itself, so an atlas cannot replace itself either. A null
    // replacement skips the loop and brings back the atlas's own data.
    if (a == this) {
      Log4U::LogError("UIAtlas: a replacement that leads back to the atlas is refused");
      return;
    }
  }
  replacement_ = std::move(replacement);
  MarkAsChanged();
}

void UIAtlas::setSpriteList(std::vector<Sprite> sprites) {
  sprites_ = std::move(sprites);
  MarkAsChanged();
}

void UIAtlas::MarkAsChanged() {
  // A copy: a listener may add or remove listeners.
  const auto listeners = listeners_;
  // A listener added during this round is first called at the next change.
  for (const auto& [id, listener] : listeners) listener();
}

int UIAtlas::AddOnChange(Listener listener) {
  listeners_.emplace_back(nextListener_, std::move(listener));
  // Ids count up from 1, so removing 0 matches nothing.
  return nextListener_++;
}

void UIAtlas::RemoveOnChange(int id) {
  std::erase_if(listeners_, [id](const auto& entry) { return entry.first == id; });
}

}  // namespace lumivale
