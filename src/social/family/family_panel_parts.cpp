/*
 * Builds the labels, fields, round pictures and sex icons that family panels place under a parent
 * object. The widget helpers leave creation to ui::Widgets, then set what differs, such as font
 * size or rich text, and return a raw pointer to the component. Tap handlers are not attached
 * here: the header's templates do that by calling Field or Round and then ButtonOn.
 */
#include "social/family/family_panel_parts.h"

#include <vector>

#include "engine/texture.h"
#include "ui/rect_transform.h"

namespace lumivale::familyparts {

std::shared_ptr<ui::Sprite> SexIcon(int32_t sex) {
  const auto make = [](engine::Color32 c, const char* name) {
    // The pixel vector has to match the texture size: 8 by 8 is 64 entries, all of one colour.
    auto texture = engine::Texture2D::Create(8, 8, std::vector<engine::Color32>(64, c));
    texture->setName(name);
    return ui::Sprite::FromTexture(std::move(texture));
  };
  // Callers share these two sprite objects, so a change made to one shows wherever it is used.
  static const auto girl = make({240, 110, 170, 255}, "girl"), boy = make({70, 120, 230, 255}, "boy");
  return sex == 1 ? boy : girl;
}

ui::Text* Title(engine::GameObject& root, const std::string& text, float y) {
  ui::Text* title = ui::Widgets::Label(&root, "Title", text, {400, 60}, {0, y});
  title->setFontSize(40);
  title->alignment = ui::TextAnchor::MiddleCenter;
  return title;
}

ui::Text* Caption(engine::GameObject& parent, const std::string& name, const std::string& text, glm::vec2 at,
                  glm::vec2 size) {
  ui::Text* caption = ui::Widgets::Label(&parent, name, text, size, at);
  caption->setFontSize(28);
  return caption;
}

ui::Text* Plain(engine::GameObject& parent, const std::string& name, glm::vec2 size, glm::vec2 at, int fontSize) {
  ui::Text* label = ui::Widgets::Label(&parent, name, {}, size, at);
  label->setSupportRichText(false);
  label->setFontSize(fontSize);
  return label;
}

ui::InputField* Field(engine::GameObject& parent, const std::string& name, const std::string& placeholder, glm::vec2 size,
                      glm::vec2 at, bool digits) {
  ui::InputField* field = ui::Widgets::MakeInputField(&parent, name, placeholder, size, at);
  if (digits) field->setContentType(ui::InputField::ContentType::IntegerNumber);
  if (ui::Text* shown = field->textComponent.get()) {
    shown->setSupportRichText(false);
    shown->setFontSize(28);
  }
  return field;
}

CircleImage* Round(engine::GameObject& parent, const std::string& name, glm::vec2 size, glm::vec2 at) {
  engine::GameObject* object = ui::Widgets::Object(&parent, name, size, at);
  return object->AddComponent<CircleImage>();
}

ui::Button* ButtonOn(engine::GameObject& object) {
  // Reuses a button the object already has, so a second call does not add another one.
  if (auto* button = object.GetComponent<ui::Button>()) return button;
  return object.AddComponent<ui::Button>();
}

}  // namespace lumivale::familyparts
