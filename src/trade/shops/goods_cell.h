#pragma once
// What the cells of the shop lists share: the item-slot members of the bag's cells (grid index,
// data id, count, tap action, the empty look), the goods' picture, the toggle that joins its
// parent's group so that one cell is selected at a time, and the cell's place in its list.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "engine/object.h"
#include "engine/task.h"
#include "engine/texture.h"
#include "inventory/items/item_base.h"
#include "ui/image.h"
#include "ui/sprite.h"
#include "ui/text.h"
#include "ui/toggle.h"

namespace lumivale::InventorySystem {

class GoodsCell : public ItemBase {
 public:
  static constexpr const char* kEmptyLook = "ItemSprites/alpha0";

  std::shared_ptr<ui::Sprite> sprite;
  engine::Ref<ui::Image> imgItem;
  engine::Ref<ui::Text> name_text, money_text, gold_text;
  // The prices as the goods gave them: a purchase never reads them back from the labels.
  int32_t gold = 0;
  int32_t money = 0;
  engine::Ref<ui::Toggle> toggle;
  int32_t sum = 0;
  int32_t dataID = 0;
  std::function<void()> OnClick;

  int32_t GridIndex() const { return gridIndex; }
  void setGridIndex(int32_t index) { gridIndex = index; }
  int32_t DataID() const { return IsNull() ? -1 : dataID; }
  bool IsNull() const;
  bool IsFull() const { return repeatable || sum >= maxSum; }
  int Index() const { return _index; }
  void setIndex(int index) { _index = index; }

  void Clear() override;
  void SetNull();

 protected:
  void showPicture(std::shared_ptr<ui::Sprite> picture);
  // The goods' name and prices, kept and shown (the prices as bare numbers); missing labels are
  // skipped.
  void showGoods(const std::string& goodsName, int32_t goodsGold, int32_t goodsMoney);
  void joinParentGroup();

 private:
  int32_t gridIndex = -1;
  int _index = -1;
};

// Shows a label's text; a template without the label skips it.
void putLabel(const engine::Ref<ui::Text>& label, const std::string& text);

// The picture of a furniture design: the packaged "House/<id>", else
// "item_design_official/0/<id>.htm" from the resource root; `out` stays empty when it fails.
engine::Task loadFurniturePicture(int32_t goodsId, std::shared_ptr<engine::Texture2D>* out);

}  // namespace lumivale::InventorySystem
