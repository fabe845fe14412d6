#pragma once
// A storage locker placed in a room (an object tagged "storageobj"): a tap remembers the locker,
// loads its contents and opens the locker panel for its owner; anybody else gets nothing. The
// panel shows the user's bag on one side and the locker on the other; the server keeps the truth
// (an item's status is 2 in the bag, 13 in a locker, with the locker's id).

#include <cstdint>
#include <string>

#include "engine/component.h"
#include "engine/game_object.h"
#include "engine/object.h"
#include "engine/task.h"

namespace lumivale {

class StorageOpener : public engine::Behaviour {
 public:
  static constexpr const char* kPanel = "Prefabs/StoragePanel";
  static inline engine::Ref<StorageOpener> Instance;

  std::string name;
  int32_t owner_id = 0;
  int32_t storage_id = 0;

  // Opens the locker that `target` is (its record's item id is the locker's id).
  void openModel(engine::GameObject& target);
  int32_t getStorageId() const { return storage_id; }
  engine::Task LoadItems(int32_t storage_id, bool isOpen);

  // The joystick and the host's room interface: hidden (1) while the locker is open, shown (0).
  static void showRoomInterface(int32_t mode);

 protected:
  void Awake() override;
  void OnDestroy() override;
};

}  // namespace lumivale
