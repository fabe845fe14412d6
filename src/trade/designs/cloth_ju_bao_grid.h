#pragma once
// The report dialog of a clothing design. For now it keeps what it was opened with;
// the publishing centre brings the rest.

#include <cstdint>

#include "core/dialogs/item_dialog_grid.h"

namespace lumivale {

class ClothJuBaoGrid : public ItemDialogGrid<ClothJuBaoGrid> {
 public:
  int32_t id{};

  void setItemId(int32_t value) { id = value; }
};

}  // namespace lumivale
