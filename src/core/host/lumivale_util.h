#pragma once
// Asks the host for its own keyboard on behalf of a panel's text field. The host answers later
// through the entry point `OnCustomInputAction` with the same panel name and field key, and the
// keyboard router puts the typed text into the field.

#include <cstdint>
#include <string>

#include "engine/component.h"
#include "engine/object.h"

namespace lumivale {

class LumivaleUtil : public engine::Behaviour {
 public:
  static inline engine::Ref<LumivaleUtil> instance;

  // The single instance; the first use creates the object "LumivaleUtil" in the current scene.
  static LumivaleUtil* Instance();

  // `length` the maximum length (0 for most fields), `textName` the panel name, `labelName` the
  // field key, `tye` "int" or "string", `text` the field's current text. Android only.
  void openKeyboard(int32_t length, const std::string& textName, const std::string& labelName, const std::string& tye,
                    const std::string& text);
};

}  // namespace lumivale
