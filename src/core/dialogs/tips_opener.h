#pragma once
// The opener of the confirm dialog: its object carries the popup opener whose popup is the dialog
// (ResultTips). Callers open the dialog through it when ResultTips::Instance is missing, then call
// one of the dialog's init operations.

#include "engine/component.h"
#include "engine/object.h"

namespace lumivale {

class ResultTips;

class TipsOpener : public engine::Behaviour {
 public:
  // The first opener; a later copy removes its own component.
  static inline engine::Ref<TipsOpener> Instance;

  // The open dialog, opened first through the opener when none is open; nothing without an
  // opener (a scene without the dialog).
  static ResultTips* confirmDialog();

 protected:
  void Awake() override;
};

}  // namespace lumivale
