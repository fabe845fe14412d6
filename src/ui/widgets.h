#pragma once
// Building panels in code: each helper makes one named object under `parent` with the usual
// children of its kind, centred on its parent unless placed otherwise, and answers its widget.
//
//   engine::GameObject& root = ...;                          // a prefab factory's root
//   ui::RectTransform::Of(root).Stretch();
//   ui::Widgets::Label(&root, "Title", "提示");
//   auto* ok = ui::Widgets::MakeButton(&root, "BtnOk", "确定", {200, 80}, {0, -200});
//   ok->onClick.AddListener([] { ... });
//
// The children follow the toolkit's usual names, which tests and lookups rely on: a button's
// label is "Text" (centred, its size 0.4 of the button's height, at least 14); an input field has "Text" and "Placeholder"; a toggle "Checkmark"; a scroll
// view "Viewport" and "Viewport/Content"; a slider "Fill Area/Fill" and "Handle Slide Area/Handle".

#include <string>

#include <glm/glm.hpp>

#include "engine/game_object.h"
#include "ui/button.h"
#include "ui/image.h"
#include "ui/input_field.h"
#include "ui/raw_image.h"
#include "ui/scroll_rect.h"
#include "ui/slider.h"
#include "ui/text.h"
#include "ui/toggle.h"

namespace lumivale::ui {

class ToggleGroup;

class Widgets {
 public:
  // An object with a rectangle.
  static engine::GameObject* Object(engine::GameObject* parent, std::string name, glm::vec2 size = {100, 100},
                                    glm::vec2 anchoredPosition = {0, 0});
  static Text* Label(engine::GameObject* parent, std::string name, std::string text, glm::vec2 size = {160, 30},
                     glm::vec2 anchoredPosition = {0, 0});
  static Image* MakeImage(engine::GameObject* parent, std::string name, glm::vec2 size = {100, 100},
                          glm::vec2 anchoredPosition = {0, 0});
  static RawImage* MakeRawImage(engine::GameObject* parent, std::string name, glm::vec2 size = {100, 100},
                                glm::vec2 anchoredPosition = {0, 0});
  static Button* MakeButton(engine::GameObject* parent, std::string name, std::string label = {},
                            glm::vec2 size = {160, 30}, glm::vec2 anchoredPosition = {0, 0});
  static InputField* MakeInputField(engine::GameObject* parent, std::string name, std::string placeholder = {},
                                    glm::vec2 size = {160, 30}, glm::vec2 anchoredPosition = {0, 0});
  static Toggle* MakeToggle(engine::GameObject* parent, std::string name, ToggleGroup* group = nullptr,
                            glm::vec2 size = {40, 40}, glm::vec2 anchoredPosition = {0, 0});
  static Slider* MakeSlider(engine::GameObject* parent, std::string name, glm::vec2 size = {160, 20},
                            glm::vec2 anchoredPosition = {0, 0});
  // The content is anchored to the viewport's top-left corner and pivoted there, as lists grow
  // downwards and to the right from it.
  static ScrollRect* MakeScrollView(engine::GameObject* parent, std::string name, glm::vec2 size = {400, 300},
                                    glm::vec2 contentSize = {400, 300}, glm::vec2 anchoredPosition = {0, 0});
};

}  // namespace lumivale::ui
