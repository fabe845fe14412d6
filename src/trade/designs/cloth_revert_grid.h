#pragma once
// The withdraw dialog of a clothing design. For now it keeps what it was opened with;
// the publishing centre brings the rest.

#include <memory>
#include <utility>

#include "core/dialogs/item_dialog_grid.h"
#include "trade/designs/cloth_item_data.h"

namespace lumivale {

class ClothRevertGrid : public ItemDialogGrid<ClothRevertGrid> {
 public:
  std::shared_ptr<ClothItemData> itemData{};

  void setItemData(std::shared_ptr<ClothItemData> value) { itemData = std::move(value); }
};

}  // namespace lumivale
