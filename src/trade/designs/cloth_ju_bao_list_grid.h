#pragma once
// The list of the reports on a clothing design. For now it keeps what it was opened with;
// the publishing centre brings the rest.

#include <cstdint>

#include "core/dialogs/item_dialog_grid.h"

namespace lumivale {

class ClothJuBaoListGrid : public ItemDialogGrid<ClothJuBaoListGrid> {
 public:
  int32_t id{};

  void showItem(int32_t value) { id = value; }
};

}  // namespace lumivale
