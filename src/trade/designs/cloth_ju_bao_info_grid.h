#pragma once
// The detail of one report on a clothing design. For now it keeps what it was opened with;
// the publishing centre brings the rest.

#include <utility>

#include "core/dialogs/item_dialog_grid.h"
#include "trade/designs/cloth_report_data.h"

namespace lumivale {

class ClothJuBaoInfoGrid : public ItemDialogGrid<ClothJuBaoInfoGrid> {
 public:
  ClothReportData reportData{};

  void setItemData(ClothReportData value) { reportData = std::move(value); }
};

}  // namespace lumivale
