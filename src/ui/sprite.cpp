/*
 * Builds sprites from textures and limits their borders. The loaders build on one another:
 * LoadFolder calls Packaged, which calls FromTexture, which ends in Create, and each may replace
 * the name set by the one below it.
 */
#include "ui/sprite.h"

#include <algorithm>

#include "engine/resources.h"

namespace lumivale::ui {

std::shared_ptr<Sprite> Sprite::Create(std::shared_ptr<engine::Texture2D> texture, Rect rect, glm::vec2 pivot,
                                       float pixelsPerUnit) {
  auto sprite = std::make_shared<Sprite>();
  // Read before the move below empties the pointer. A null texture is accepted and leaves the name
  // empty.
  if (texture) sprite->name = texture->name();
  sprite->texture_ = std::move(texture);
  sprite->rect_ = rect;
  sprite->pivot_ = pivot;
  // Zero or less becomes 100, so code that divides by this value gets a positive number.
  sprite->pixelsPerUnit_ = pixelsPerUnit > 0 ? pixelsPerUnit : 100.0f;
  return sprite;
}

std::shared_ptr<Sprite> Sprite::FromTexture(std::shared_ptr<engine::Texture2D> texture, float pixelsPerUnit) {
  // The size has to be taken before the texture is moved into Create.
  const Rect whole = texture ? Rect{0, 0, float(texture->width()), float(texture->height())} : Rect{};
  return Create(std::move(texture), whole, {0.5f, 0.5f}, pixelsPerUnit);
}

std::shared_ptr<Sprite> Sprite::Packaged(const std::string& path) {
  auto texture = engine::Resources::LoadTexture(path);
  if (!texture) return nullptr;
  auto sprite = FromTexture(std::move(texture));
  sprite->name = path;
  return sprite;
}

std::map<std::string, std::shared_ptr<Sprite>> Sprite::LoadFolder(const std::string& folder) {
  std::map<std::string, std::shared_ptr<Sprite>> found;
  for (const std::string& name : engine::Resources::NamesIn(folder, {".png", ".jpg"}))
    if (auto sprite = Packaged(folder + "/" + name)) {
      // Packaged has named the sprite by its full path; here it gets the same name as its key.
      sprite->name = name;
      found.emplace(name, std::move(sprite));
    }
  return found;
}

void Sprite::setBorder(glm::vec4 border) {
  border = glm::max(border, glm::vec4(0.0f));
  // Left is limited before right and bottom before top, so the first of each pair wins: in a width
  // of 10, left 8 and right 5 become 8 and 2.
  border.x = std::min(border.x, rect_.width);
  border.z = std::min(border.z, rect_.width - border.x);
  border.y = std::min(border.y, rect_.height);
  border.w = std::min(border.w, rect_.height - border.y);
  border_ = border;
}

}  // namespace lumivale::ui
