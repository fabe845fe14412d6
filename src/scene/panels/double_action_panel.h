#pragma once
// The two-person action panel, opened for one target player: the user's two-person mounts (an
// invitation "hi"), turntables ("qx") and props used on the target (the item use post), in two
// tabs. Only the rows in view have cells; cells leaving the view wait in a queue for reuse.

#include <cstdint>
#include <deque>
#include <map>
#include <string>
#include <vector>

#include "core/web/http_helper.h"
#include "engine/component.h"
#include "engine/object.h"
#include "engine/task.h"
#include "scene/panels/action_panel.h"

namespace lumivale::InventorySystem {

class DoubleActionItemGrid;

class DoubleActionItem : public ActionCell {
 public:
  ActionItemData itemData;
  int32_t categoryId = 0;
  engine::Ref<DoubleActionItemGrid> _scroller;

  void SetItem(const ActionItemData& data) override;
  void Clear() override;
  void use();

 protected:
  ActionListLayout panelLayout() const override;
};

class DoubleActionItemGrid : public engine::Behaviour {
 public:
  static constexpr const char* kPanel = "Prefabs/DoubleActionPanel";
  static constexpr const char* kCell = "Prefabs/DoubleActionItem";
  static constexpr const char* kSameSex = "异性才能双人互动哦~";
  static constexpr const char* kTargetRides = "对方已经在坐骑上~";
  static inline engine::Ref<DoubleActionItemGrid> Instance;

  ActionItemType currentType = ActionItemType::Riding;
  ActionListLayout layout;
  engine::Ref<engine::GameObject> content;
  std::string itemPrefab = kCell;
  int _index = -1;
  int _itemTotalCount = 0;
  int32_t to_id = 0;
  std::vector<ActionItemData> ridingItemDataList, changeItemDataList;
  std::vector<engine::Ref<DoubleActionItem>> ridingItemList, changeItemList;
  std::deque<engine::Ref<DoubleActionItem>> ridingItemQueue, changeItemQueue;
  const std::vector<ActionItemData>* currentList = nullptr;

  void ShowItems(int tab);
  void OnValueChanged(glm::vec2 position);
  void close();
  static void RegisterPanels();
  static std::string categoriesOf(ActionItemType tab);

 protected:
  void Awake() override;
  void Start() override;
  void OnDestroy() override;

 private:
  void showTab(ActionItemType tab);
  std::vector<ActionItemData> fetch(ActionItemType tab);
  std::vector<engine::Ref<DoubleActionItem>>& cellsOf(ActionItemType tab);
  std::deque<engine::Ref<DoubleActionItem>>& queueOf(ActionItemType tab);
  std::vector<ActionItemData>& recordsOf(ActionItemType tab);
};

}  // namespace lumivale::InventorySystem

namespace lumivale {

class DoubleActionOpener : public engine::Behaviour {
 public:
  static inline engine::Ref<DoubleActionOpener> Instance;
  // Opens the panel when none is open and aims it at the user.
  void openFor(int32_t userId);

 protected:
  void Awake() override;
};

}  // namespace lumivale
