#pragma once
// The review dialog of a design waiting for review: pass or reject; the row leaves the review list
// once the server agreed.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "core/dialogs/item_dialog_grid.h"
#include "trade/designs/cloth_item_data.h"
#include "ui/text.h"

namespace lumivale {

class ClothVertifyGrid : public ItemDialogGrid<ClothVertifyGrid> {
 public:
  std::shared_ptr<ClothItemData> itemData;
  engine::Ref<ui::Text> lableText;

  void setItemData(std::shared_ptr<ClothItemData> value);
  void agree();
  void reject();
  void checkOut(int32_t opr);
  // The reply about `design`, which outlives the dialog.
  static void clothCheckCallBack(const std::shared_ptr<ClothItemData>& design, const std::optional<std::string>& text);
  void close();
};

}  // namespace lumivale
