/*
 * Start finds the parts of the drop-down by name, shows the current time and hides the picker.
 * Each press of the button then opens or closes the picker, and closing it copies the picked time
 * into the text. The picked time comes from the static value shared by all picker groups, so no
 * link to a particular group is needed.
 */
#include "core/lists/choice_time.h"

#include "core/lists/date_picker_group.h"
#include "engine/debug_log.h"

namespace lumivale {
namespace {

// A missing object or component is logged and gives null, which the callers check before use.
template <class T>
T* findNamed(const char* name) {
  engine::GameObject* go = engine::GameObject::Find(name);
  T* found = go ? go->GetComponent<T>() : nullptr;
  if (!found) engine::Debug::LogError(std::string("ChoiceTime: no \"") + name + "\" in the scene");
  return found;
}

}  // namespace

void ChoiceTime::Start() {
  // Looked up by name anywhere in the scene, as the layout of the drop-down was made.
  ShowText = findNamed<ui::Text>("Text");
  ArrowsImage = findNamed<ui::Image>("ShowArrows");
  ChoiceTimeObj = engine::GameObject::Find("TimeData");
  if (!ChoiceTimeObj) engine::Debug::LogError("ChoiceTime: no \"TimeData\" in the scene");
  ChoiceBtn = findNamed<ui::Button>("Button");
  if (ui::Button* b = ChoiceBtn.get()) b->onClick.AddListener([this] { StartChoiceTime(); });
  if (ui::Text* t = ShowText.get()) t->setText(DatePickerDate::Now().Format(kFormat));
  if (engine::GameObject* picker = ChoiceTimeObj.get()) picker->SetActive(false);
}

void ChoiceTime::Update() {
  engine::GameObject* picker = ChoiceTimeObj.get();
  // Read from the object each frame, so the flag also follows a picker that was hidden by other
  // code.
  isShowChoiceTime = picker && picker->activeSelf();
}

void ChoiceTime::showArrow(size_t index) {
  if (ui::Image* image = ArrowsImage.get(); image && index < Arrows.size()) image->sprite = Arrows[index];
}

void ChoiceTime::StartChoiceTime() {
  engine::GameObject* picker = ChoiceTimeObj.get();
  if (!picker) return;
  if (!picker->activeSelf()) {
    picker->SetActive(true);
    showArrow(1);
    return;
  }
  picker->SetActive(false);
  showArrow(0);
  // Years are padded to four digits, so the zero date starts with "0001" and is caught by the
  // "000" test.
  std::string shown = DatePickerGroup::_selectTime.Format(kFormat);
  // Nothing picked yet: the zero date would show as year 0001.
  if (shown.rfind("000", 0) == 0) shown = DatePickerDate::Now().Format(kFormat);
  if (ui::Text* t = ShowText.get()) t->setText(shown);
}

}  // namespace lumivale
