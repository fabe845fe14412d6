#pragma once
// What the cells of the farm's item lists share: the name, the packaged picture and the count of
// an entry, and, in the shop and the storehouse, the toggle of the parent's group that marks the
// entry selected in its grid.

#include <cstdint>
#include <memory>
#include <string>

#include "engine/game_object.h"
#include "engine/object.h"
#include "inventory/items/item_base.h"
#include "ui/image.h"
#include "ui/sprite.h"
#include "ui/text.h"

namespace lumivale::InventorySystem {

struct FarmCellLook {
  // Shows the name and the picture "Prop/" + picture; answers the picture (none for a name that
  // is no resource name).
  static std::shared_ptr<ui::Sprite> show(const std::string& name, const std::string& picture,
                                          const engine::Ref<ui::Text>& nameText, const engine::Ref<ui::Image>& image);
  // A count above 0 is shown; otherwise the label stays as the template has it.
  static void showAmount(int32_t amount, const engine::Ref<ui::Text>& numText);
  // The cell's toggle joins the toggle group of its parent, so one cell at a time is marked.
  static void joinParentGroup(engine::GameObject& cell);
};

// A cell of the shop or the storehouse: marking it shows its entry in the grid's details.
template <class Data, class Grid>
class FarmToggleCell : public ItemBase {
 public:
  int32_t sum = 0;
  std::shared_ptr<ui::Sprite> sprite;
  engine::Ref<ui::Text> name_text;
  engine::Ref<ui::Image> fruitImg;
  Data data{};
  int32_t _index = 0;
  engine::Ref<Grid> _scroller;

  void OnStart() override {}
  void select() {
    if (Grid* grid = Grid::Instance.get()) grid->setSelectInfo(data);
  }
};

}  // namespace lumivale::InventorySystem
