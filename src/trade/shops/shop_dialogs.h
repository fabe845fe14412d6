#pragma once
// What the purchase and gift dialogs of the shops and the mall share: prices in gold and copper,
// the amount typed into a field, the reading of a purchase reply, the amount row of a dialog.

#include <cstdint>
#include <optional>
#include <string>

#include <glm/glm.hpp>

#include "core/bus/message.h"
#include "core/web/http_helper.h"
#include "engine/game_object.h"
#include "engine/object.h"
#include "engine/task.h"
#include "inventory/items/count_dialog.h"
#include "ui/input_field.h"
#include "ui/widgets.h"

namespace lumivale {

// gold, "金", copper, "铜"; with `blank` a space after "金" (the screens differ).
std::string priceText(int64_t gold, int64_t money, bool blank = false);

// The field's text as a whole number, a long run of digits held at the 32-bit limit; nothing for
// an empty field or any other text.
std::optional<int32_t> fieldAmount(const engine::Ref<ui::InputField>& field);

// The amount rules of the mall's dialogs, which never go past `maxNum` (what is still on sale):
// minus down to 1, plus up to maxNum, an empty field left alone by both; a typed amount of 0 or
// less becomes 1 and one above maxNum becomes maxNum (with `emptyIsOne` an empty field counts as 1
// for that test).
void AmountDown(const engine::Ref<ui::InputField>& field);
void AmountUp(const engine::Ref<ui::InputField>& field, int32_t maxNum);
void AmountTyped(const engine::Ref<ui::InputField>& field, int32_t maxNum, bool emptyIsOne);

// A reply of the web interface: nothing (with the toast `noReply`) when none came or it is not
// a JSON object; nothing (with a toast of its text) when it holds "error".
std::optional<Json> readShopReply(const std::optional<std::string>& reply, const char* noReply);
// A blocking post of the web interface, read as above.
std::optional<Json> postAndRead(const std::string& path, const WebForm& form, const char* noReply);

// Runs a task on the persistent object of the client state, or on `fallback` without one, so that
// it outlives the dialog that started it.
void StartLongLived(engine::Task task, engine::Behaviour& fallback);

// The amount row of a dialog: the field "NumField" between "BtnRemind" (-) and "BtnAdd" (+), on an
// object "BuyNum" at height `y`; a tap on the field asks for the host's keyboard.
template <class T>
ui::InputField* MakeAmountRow(engine::GameObject& root, T* dialog, float y, void (T::*remind)(), void (T::*add)(),
                              void (T::*changed)(), void (T::*keyboard)(), const char* rowName = "BuyNum") {
  engine::GameObject* row = ui::Widgets::Object(&root, rowName, {440, 60}, {0, y});
  ui::InputField* field = ui::Widgets::MakeInputField(row, "NumField", {}, {200, 60}, {0, 0});
  field->setContentType(ui::InputField::ContentType::IntegerNumber);
  engine::Ref<T> ref = dialog;
  field->onValueChanged.AddListener([ref, changed](const std::string&) {
    if (T* d = ref.get()) (d->*changed)();
  });
  InventorySystem::OnDialogClick(field->gameObject().AddComponent<ui::Button>(), dialog, keyboard);
  InventorySystem::OnDialogClick(ui::Widgets::MakeButton(row, "BtnRemind", "-", {80, 60}, {-160, 0}), dialog, remind);
  InventorySystem::OnDialogClick(ui::Widgets::MakeButton(row, "BtnAdd", "+", {80, 60}, {160, 0}), dialog, add);
  return field;
}

}  // namespace lumivale
