#pragma once
// Toasts and the confirm dialog.

#include <string>

#include "engine/component.h"

namespace lumivale {

class ResultTips : public engine::Behaviour {
 public:
  // A toast, shown by the host: on Android the host's showError gets the plain text (the colour tag
  // is not transmitted); on iPhone nothing; on the desktop a warning log line. `trans` and
  // `hexColor` have no effect; callers pass none and RichText::HexColor::White.
  static void ShowToastUI(const std::string& str, engine::Transform* trans, const std::string& hexColor);
};

}  // namespace lumivale
