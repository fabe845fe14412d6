#pragma once
// The enrol dialog of a limited clothing release. For now it keeps what it was opened with;
// the publishing centre brings the rest.

#include <cstdint>

#include "core/dialogs/item_dialog_grid.h"

namespace lumivale {

class ClothBaomingGrid : public ItemDialogGrid<ClothBaomingGrid> {
 public:
  int32_t id{};

  void setItemId(int32_t value) { id = value; }
};

}  // namespace lumivale
