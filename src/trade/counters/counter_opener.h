#pragma once
// A counter placed in a room (an object tagged "counterobj"): a tap loads the counter's name,
// owner and goods and opens the owner's panel for its owner, the buyer's panel for anybody else.
// The joystick and the host's room interface are hidden from the tap until the panel closes, and
// come back at once when nothing opens.

#include <cstdint>
#include <string>

#include "engine/component.h"
#include "engine/game_object.h"
#include "engine/object.h"
#include "engine/task.h"

namespace lumivale {

class CounterOpener : public engine::Behaviour {
 public:
  static constexpr const char* kOwnerPanel = "Prefabs/CounterSettingPanel";
  static constexpr const char* kBuyerPanel = "Prefabs/CounterBuyPanel";
  static inline engine::Ref<CounterOpener> Instance;

  engine::Ref<engine::GameObject> target;
  std::string name;
  int32_t owner_id = 0;

  // Opens the counter that `target` is (its record's item id is the counter's id).
  void openModel(engine::GameObject& target);
  // Loads the counter; with `isOpen` the matching panel opens. The goods go into the goods grid
  // that is open.
  engine::Task LoadItems(int32_t counter_id, bool isOpen);

  // The joystick and the host's room interface: hidden (1) while a counter panel is open, shown (0).
  static void showRoomInterface(int32_t mode);

 protected:
  void Awake() override;
  void OnDestroy() override;
};

}  // namespace lumivale
