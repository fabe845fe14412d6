#pragma once
// The buy dialog of a clothing release. For now it keeps what it was opened with;
// the publishing centre brings the rest.

#include <memory>
#include <utility>

#include "core/dialogs/item_dialog_grid.h"
#include "trade/designs/cloth_item_data.h"

namespace lumivale {

class ClothBuyGrid : public ItemDialogGrid<ClothBuyGrid> {
 public:
  std::shared_ptr<ClothItemData> itemData{};

  void setItemData(std::shared_ptr<ClothItemData> value) { itemData = std::move(value); }
};

}  // namespace lumivale
