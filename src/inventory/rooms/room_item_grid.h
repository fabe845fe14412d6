#pragma once
// The furniture picker: one row per piece of the editor's furniture list, in a scroll view. While
// it is open the editor ignores taps on the room's objects.

#include <cstdint>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/component.h"
#include "engine/game_object.h"
#include "engine/object.h"
#include "ui/rect_transform.h"

namespace lumivale::InventorySystem {

class RoomItem;

class RoomItemGrid : public engine::Behaviour {
 public:
  static constexpr const char* kPanel = "Prefabs/RoomItemPanel";
  enum class Direction : int32_t { Horizontal = 0, Vertical = 1 };

  static inline engine::Ref<RoomItemGrid> Instance;

  Direction direction = Direction::Vertical;
  float itemPadding = 5;
  float itemWidth = 400;
  float itemHeight = 30;
  int32_t itemShowCount = 9;
  int32_t _index = -1;
  engine::Ref<ui::RectTransform> content;
  engine::Ref<engine::GameObject> itemTemplate;
  std::vector<engine::Ref<RoomItem>> ItemList;
  int32_t _itemTotalCount = 0;

  // The content's size along the list for `count` rows: count × size + (count − 1) × padding,
  // never below 0.
  static float contentLength(int32_t count, float size, float padding);

  // Rows for every entry that has none yet; `pos` is the scroll position.
  void OnValueChanged(glm::vec2 pos);
  // Takes one piece of entry `id` off the list and lists it again.
  void RemoveItems(int32_t id);
  void close();

  static void RegisterPanels();

 protected:
  void Awake() override;
  void Start() override;
  void OnDestroy() override;

 private:
  // Destroys the rows, recounts the entries and sizes the content.
  void listEntries();
};

}  // namespace lumivale::InventorySystem
