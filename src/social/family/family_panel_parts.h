#pragma once
// The pieces the family panels are built of: titles and captions, labels that show a text as the
// user or the server wrote it (no colour tags read), fields typed through the host's keyboard and
// round emblem pictures that answer a tap.

#include <cstdint>
#include <memory>
#include <string>

#include <glm/glm.hpp>

#include "core/widgets/circle_image.h"
#include "engine/game_object.h"
#include "inventory/items/count_dialog.h"
#include "ui/button.h"
#include "ui/input_field.h"
#include "ui/sprite.h"
#include "ui/text.h"
#include "ui/widgets.h"

namespace lumivale::familyparts {

ui::Text* Title(engine::GameObject& root, const std::string& text, float y);
ui::Text* Caption(engine::GameObject& parent, const std::string& name, const std::string& text, glm::vec2 at,
                  glm::vec2 size = {220, 50});
// A label for names, notices and titles: shown as typed.
ui::Text* Plain(engine::GameObject& parent, const std::string& name, glm::vec2 size, glm::vec2 at, int fontSize = 28);
ui::InputField* Field(engine::GameObject& parent, const std::string& name, const std::string& placeholder, glm::vec2 size,
                      glm::vec2 at, bool digits = false);
CircleImage* Round(engine::GameObject& parent, const std::string& name, glm::vec2 size, glm::vec2 at);
ui::Button* ButtonOn(engine::GameObject& object);
// The small sex icon of player rows and profiles (1 a boy's, anything else a girl's); made once.
std::shared_ptr<ui::Sprite> SexIcon(int32_t sex);

// A field whose tap asks the host's keyboard through `edit`.
template <class T>
ui::InputField* TypedField(engine::GameObject& parent, const std::string& name, const std::string& placeholder,
                           glm::vec2 size, glm::vec2 at, T* panel, void (T::*edit)(), bool digits = false) {
  ui::InputField* field = Field(parent, name, placeholder, size, at, digits);
  InventorySystem::OnDialogClick(ButtonOn(field->gameObject()), panel, edit);
  return field;
}

// A round picture whose tap calls `tap`.
template <class T>
CircleImage* Emblem(engine::GameObject& parent, const std::string& name, glm::vec2 size, glm::vec2 at, T* panel,
                    void (T::*tap)()) {
  CircleImage* image = Round(parent, name, size, at);
  InventorySystem::OnDialogClick(ButtonOn(image->gameObject()), panel, tap);
  return image;
}

template <class T>
ui::Button* PanelButton(engine::GameObject& parent, const std::string& name, const std::string& label, glm::vec2 at,
                        T* panel, void (T::*handler)(), glm::vec2 size = {150, 70}) {
  ui::Button* button = ui::Widgets::MakeButton(&parent, name, label, size, at);
  InventorySystem::OnDialogClick(button, panel, handler);
  return button;
}

}  // namespace lumivale::familyparts
