#pragma once
// What the split and produce dialogs share: a count of units typed into a field or stepped with
// plus and minus buttons, and the dialog's popup that closes it.

#include <cstdint>
#include <optional>

#include <glm/glm.hpp>

#include "engine/game_object.h"
#include "engine/object.h"
#include "ui/input_field.h"
#include "ui/widgets.h"

namespace lumivale::InventorySystem {

// The field's text as a whole number; nothing for any other text (or no field).
std::optional<int32_t> fieldCount(const engine::Ref<ui::InputField>& field);
void setFieldCount(const engine::Ref<ui::InputField>& field, int32_t n);
// Closes the dialog's popup (or removes a dialog shown without one).
void closeDialog(engine::GameObject& dialog);

// A dialog root with a shade, the count field at height `y` and its minus and plus buttons, each
// wired to `T`'s onValuaChange (and editNum for a tap on the field), remind and add.
template <class T>
ui::InputField* MakeCountDialog(engine::GameObject& root, T* dialog, glm::vec2 size, float y);

// Wires a button to a handler of the dialog, for as long as the dialog exists.
template <class T>
void OnDialogClick(ui::Button* button, T* dialog, void (T::*handler)()) {
  engine::Ref<T> ref = dialog;
  button->onClick.AddListener([ref, handler] {
    if (T* d = ref.get()) (d->*handler)();
  });
}

void MakeDialogRoot(engine::GameObject& root, glm::vec2 size);

template <class T>
ui::InputField* MakeCountDialog(engine::GameObject& root, T* dialog, glm::vec2 size, float y) {
  MakeDialogRoot(root, size);
  ui::InputField* field = ui::Widgets::MakeInputField(&root, "NumField", {}, {200, 60}, {0, y});
  engine::Ref<T> ref = dialog;
  field->onValueChanged.AddListener([ref](const std::string&) {
    if (T* d = ref.get()) d->onValuaChange();
  });
  // The host's keyboard types the count; a tap on the field asks for it.
  OnDialogClick(field->gameObject().AddComponent<ui::Button>(), dialog, &T::editNum);
  OnDialogClick(ui::Widgets::MakeButton(&root, "BtnAdd", "+", {80, 60}, {160, y}), dialog, &T::add);
  OnDialogClick(ui::Widgets::MakeButton(&root, "BtnRemind", "-", {80, 60}, {-160, y}), dialog, &T::remind);
  return field;
}

}  // namespace lumivale::InventorySystem
