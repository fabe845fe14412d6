#pragma once
// The opener of a shop panel or dialog: one static instance in the room, which opens the panel's
// popup through its own popup opener while the panel (its `Instance`) is not open.

#include "core/dialogs/single_instance.h"
#include "engine/component.h"
#include "engine/object.h"
#include "scene/menus/room_view.h"

namespace lumivale {

template <class Self, class Panel>
class SinglePanelOpener : public engine::Behaviour {
 public:
  static inline engine::Ref<Self> Instance;

  static bool isOpen() { return Panel::Instance.get() != nullptr; }
  void openPanel() {
    if (!isOpen()) OpenPanelPopup(gameObject(), Panel::kPanel);
  }

 protected:
  void Awake() override { ClaimSingleInstance(Instance, static_cast<Self*>(this)); }
  void OnDestroy() override {
    if (Instance.get() == static_cast<Self*>(this)) Instance = nullptr;
  }
};

}  // namespace lumivale
