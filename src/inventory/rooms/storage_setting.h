#pragma once
// The locker panel's own component: its name field, its tips and the close control.

#include <cstdint>
#include <string>

#include "engine/component.h"
#include "engine/object.h"
#include "ui/input_field.h"
#include "ui/text.h"

namespace lumivale {

class StorageSetting : public engine::Behaviour {
 public:
  static inline engine::Ref<StorageSetting> Instance;

  engine::Ref<ui::InputField> name;
  engine::Ref<ui::Text> tips;
  int32_t counter_id = 0;

  void initData(int32_t counterid, const std::string& name);
  // Closes the locker; the room's interface and the avatar's movement come back with it.
  void closeModel();

 protected:
  void Awake() override;
  void OnDestroy() override;
};

}  // namespace lumivale
