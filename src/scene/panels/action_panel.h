#pragma once
// The action panel: the user's own items in four tabs (actions, riding, dances, changes), each
// fetched from the web interface the first time its tab is shown in one opening; a tap on an item
// sends its command ("hm" and "bf", "hn", "hz"), closes the panel and gives the movement back.

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/bus/message.h"
#include "engine/component.h"
#include "engine/game_object.h"
#include "engine/object.h"
#include "engine/task.h"
#include "core/web/http_helper.h"
#include "scene/panels/action_cell.h"
#include "scene/panels/action_panel_layout.h"
#include "ui/image.h"
#include "ui/sprite.h"
#include "ui/text.h"

namespace lumivale::InventorySystem {

class ActionItemGrid;

// One cell, with the maker of a user-made item beside its name.
class ActionItem : public ActionCell {
 public:
  static constexpr const char* kBlankPicture = "ItemSprites/alpha0";

  engine::Ref<ui::Text> designerName;
  engine::Ref<ui::Image> designerImg;
  engine::Ref<ActionItemGrid> _scroller;
  ActionItemData actionItemData;

  void SetItem(const ActionItemData& data) override;
  void use();
  void viewDesignerInfo();
  static void updateActionToServer(glm::vec3 pos, glm::vec3 euler, const std::string& action);

 protected:
  void Awake() override;
  ActionListLayout panelLayout() const override;
};

class ActionItemGrid : public engine::Behaviour {
 public:
  static constexpr const char* kPanel = "Prefabs/ActionPanel";
  static constexpr const char* kCell = "Prefabs/ActionItem";
  static constexpr const char* kRidingToast = "您在坐骑上不能做此操作！";
  static inline engine::Ref<ActionItemGrid> Instance;

  ActionItemType currentType = ActionItemType::Dance;
  ActionListLayout layout;
  engine::Ref<engine::GameObject> content;
  std::string itemPrefab = kCell;
  // Tab -> its highlight.
  std::map<ActionItemType, engine::Ref<engine::GameObject>> _toggleDict;

  std::map<ActionItemType, std::optional<std::vector<ActionItemData>>> lists;
  std::map<ActionItemType, std::vector<engine::Ref<ActionItem>>> cells;
  const std::vector<ActionItemData>* currentList = nullptr;
  int _itemTotalCount = 0;

  void ShowItems(int tab);
  static void close();
  // Registers the panel and cell prefabs (once).
  static void RegisterPanels();

  void setItemTotalCount(int n);
  // The category fields of a tab's request.
  static WebForm findItemsForm(ActionItemType tab);

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  void clearTab(ActionItemType tab);
  void showList(ActionItemType tab);
  void buildCells();
  void onItems(ActionItemType tab, const std::optional<std::string>& reply);
};

}  // namespace lumivale::InventorySystem

namespace lumivale {

// The scene's opener of the action panel.
class ActionOpener : public engine::Behaviour {
 public:
  static inline engine::Ref<ActionOpener> Instance;
  // Opens the panel when none is open.
  void openPanel();
  // The scene's opener opens the panel, which then shows the tab (the own menu, the get-on button
  // and the riding guide).
  static void openTab(InventorySystem::ActionItemType tab);

 protected:
  void Awake() override;
};

// Closes the popup of the object tagged `tag`, when there is one.
void closePopupTagged(const char* tag);

}  // namespace lumivale
