#pragma once
// The gold exchange dialog of the bag. For now it keeps what it was opened with;
// the bag brings the rest.

#include <cstdint>

#include "core/dialogs/item_dialog_grid.h"

namespace lumivale {

class ChangeGoldGrid : public ItemDialogGrid<ChangeGoldGrid> {
 public:
  int32_t itemid{};

  void setItemId(int32_t value) { itemid = value; }
};

}  // namespace lumivale
