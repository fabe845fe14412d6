#pragma once
// One report on a design: its text and its photos, each shown by the host on a tap.

#include <cstdint>
#include <vector>

#include "core/dialogs/item_dialog_grid.h"
#include "trade/designs/cloth_report_data.h"
#include "ui/button.h"
#include "ui/input_field.h"
#include "ui/text.h"

namespace lumivale {

class ClothJuBaoInfoGrid : public ItemDialogGrid<ClothJuBaoInfoGrid> {
 public:
  engine::Ref<ui::Text> label_title;
  engine::Ref<ui::InputField> contentInput;
  ClothReportData itemData;
  std::vector<engine::Ref<ui::Button>> btnImgArr;
  int32_t currNum = 0;

  void setItemData(const ClothReportData& data);
  void view(int32_t num);
  void close();
};

}  // namespace lumivale
