#pragma once
// What the table games' templates build their popups from: centred labels, plain panels, packaged
// pictures, and buttons wired to a method of a component for as long as it exists.

#include <functional>
#include <string>

#include <glm/glm.hpp>

#include "engine/game_object.h"
#include "ui/button.h"
#include "ui/image.h"
#include "ui/sprite_frame_animation.h"
#include "ui/text.h"
#include "ui/widgets.h"

namespace lumivale::games {

inline ui::Text* label(engine::GameObject* parent, const std::string& name, const std::string& text, glm::vec2 size, glm::vec2 at,
                       int fontSize = 28, ui::Color colour = {1, 1, 1, 1}) {
  ui::Text* t = ui::Widgets::Label(parent, name, text, size, at);
  t->setFontSize(fontSize);
  t->alignment = ui::TextAnchor::MiddleCenter;
  t->setColor(colour);
  return t;
}

// A panel that takes no touch.
inline ui::Image* panel(engine::GameObject* parent, const std::string& name, glm::vec2 size, glm::vec2 at, ui::Color colour) {
  ui::Image* image = ui::Widgets::MakeImage(parent, name, size, at);
  image->setColor(colour);
  image->raycastTarget = false;
  return image;
}

// The packaged picture `path`, taking no touch.
inline ui::Image* picture(engine::GameObject* parent, const std::string& name, glm::vec2 size, glm::vec2 at, const std::string& path) {
  ui::Image* image = ui::Widgets::MakeImage(parent, name, size, at);
  image->raycastTarget = false;
  image->sprite = ui::SpriteFrameAnimation::PackagedSprite(path);
  return image;
}

template <class T>
void onClick(ui::Button* button, T* owner, std::function<void(T&)> action) {
  engine::Ref<T> ref = owner;
  button->onClick.AddListener([ref, action] {
    if (T* o = ref.get()) action(*o);
  });
}

}  // namespace lumivale::games
