#pragma once
// The reports on a design, one row each: the reporter's nickname and id; a row opens the report.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/dialogs/item_dialog_grid.h"
#include "trade/designs/cloth_report_data.h"
#include "ui/text.h"

namespace lumivale {

class ClothReportItem : public engine::Behaviour {
 public:
  engine::Ref<ui::Text> nameText, IdTxt;
  ClothReportData itemData;

  void setItem(const ClothReportData& data);
  void viewDetail();
};

class ClothJuBaoListGrid : public ItemDialogGrid<ClothJuBaoListGrid> {
 public:
  engine::Ref<engine::GameObject> content;
  std::string rowPrefab;
  std::vector<engine::Ref<ClothReportItem>> reportItemList;
  std::vector<ClothReportData> reportDataList;
  int32_t id = 0;  // the design whose reports are listed

  void showItem(int32_t id);
  void queryInfo(int32_t id);
  void getClothReportCallBack(const std::optional<std::string>& text);
  void CreateOneItem(const ClothReportData& data);
  void clearPanel();
  void close();
};

}  // namespace lumivale
