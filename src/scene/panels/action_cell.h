#pragma once
// The cell of the action panels' lists, shared by the action panel and the two-person panel: the
// item record it shows, its picture, name, bound and count labels (children of the packaged cell,
// found by name when it wakes), its place in rows of five and the picture load of its item kind.

#include <cstdint>
#include <memory>
#include <string>

#include "core/bus/message.h"
#include "engine/component.h"
#include "engine/game_object.h"
#include "engine/object.h"
#include "engine/task.h"
#include "scene/panels/action_panel_layout.h"
#include "ui/button.h"
#include "ui/image.h"
#include "ui/scroll_rect.h"
#include "ui/sprite.h"
#include "ui/text.h"

namespace lumivale::InventorySystem {

enum class ActionItemType { Action = 0, Riding = 1, Dance = 2, Change = 3 };

struct ActionItemData {
  int32_t id = 0;
  std::string name;
  int32_t category_id = 0;
  std::string use_until;
  std::string sp_id;
  std::string description;
  std::shared_ptr<ui::Sprite> sprite;
  int32_t designer_id = 0;
  std::string designer_name;
  int32_t is_diy = 0;
  int32_t bind = 0;
  int32_t amount = 0;

  // The members every list reply gives: "id", "name", "sp_id", "description", "category_id",
  // "bind" and "amount" (0 when missing).
  static ActionItemData FromReply(const Json& entry);
};

class ActionCell : public engine::Behaviour {
 public:
  int32_t itemid = 0;
  int32_t sum = 0, gold = 0, money = 0;
  std::string sp_id;
  std::string description;
  std::shared_ptr<ui::Sprite> sprite;
  engine::Ref<ui::Text> name_text, text_bind, text_num;
  engine::Ref<ui::Image> image;

  int Index() const { return _index; }
  // Whether the cell shows an item: one whose picture never came was never filled, and its tap
  // must not use an item it does not hold.
  bool holdsItem() const { return itemid != 0; }
  // Moves the cell to the place of `index` in its panel's layout.
  void setIndex(int index);
  // The record's id, picture, kind, description and name; the bound label for a bound item and
  // the count from two on.
  virtual void SetItem(const ActionItemData& data);
  virtual void Clear();
  // The picture of the record's kind, then the cell filled with it; a kind without a picture
  // leaves the cell as the template shows it.
  engine::Task loadPicture(ActionItemData record);

 protected:
  void Awake() override;
  virtual ActionListLayout panelLayout() const = 0;

 private:
  int _index = -1;
};

// The widgets of a cell of `size` on `root`: picture "Img" and "Name" along its top, "Bind" and
// "Num" (both hidden) at its right.
void BuildActionCellWidgets(engine::GameObject& root, glm::vec2 size);
// Cells five to a row across the list of an action panel.
constexpr float kActionCellWidth = 160;

// The frame of an action panel on `root` (tagged "ActionPanel", a popup): the row of tab buttons
// "Tabs", the list "Scroll View" and the close button "BtnClose".
struct ActionPanelFrame {
  engine::GameObject* tabs = nullptr;
  ui::ScrollRect* scroll = nullptr;
  ui::Button* close = nullptr;
  static ActionPanelFrame Build(engine::GameObject& root);
};

}  // namespace lumivale::InventorySystem
