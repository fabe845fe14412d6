#pragma once
// Opens the room editor's furniture picker (its popup) when no picker is open.

#include "engine/component.h"
#include "engine/object.h"

namespace lumivale::InventorySystem {

class RoomItemOpener : public engine::Behaviour {
 public:
  static inline engine::Ref<RoomItemOpener> Instance;
  void openPanel();

 protected:
  void Awake() override;
  void OnDestroy() override;
};

}  // namespace lumivale::InventorySystem
