#pragma once
// The withdraw dialog of the maker's own announced design; the row leaves the announced list once
// the server agreed.

#include <memory>

#include "core/dialogs/item_dialog_grid.h"
#include "trade/designs/cloth_item_data.h"
#include "ui/text.h"

namespace lumivale {

class ClothRevertGrid : public ItemDialogGrid<ClothRevertGrid> {
 public:
  static constexpr const char* kNoReply = "网络异常，请稍后再试";
  std::shared_ptr<ClothItemData> itemData;
  engine::Ref<ui::Text> lableText;

  void setItemData(std::shared_ptr<ClothItemData> value);
  void confirm();
  // Answers whether the server agreed.
  bool Revert();
  void close();
};

}  // namespace lumivale
