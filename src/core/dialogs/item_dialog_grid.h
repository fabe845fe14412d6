#pragma once
// Base of the grids of the item dialogs that ResultTips opens: the first grid of its kind becomes
// the static `Instance` while it lives, which the openers test so a dialog is not opened twice.

#include "engine/component.h"
#include "engine/object.h"

namespace lumivale {

template <class Grid>
class ItemDialogGrid : public engine::Behaviour {
 public:
  // The open dialog, or none.
  static inline engine::Ref<Grid> Instance;

 protected:
  void Awake() override {
    if (!Instance.get()) Instance = static_cast<Grid*>(this);
  }
};

}  // namespace lumivale
