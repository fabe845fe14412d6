/*
 * Registers the dialogs of the clothing designs with ResultTips. Each registration joins a
 * resource name, the builder of the panel and a fill function that hands the opened object to the
 * new dialog. Six of them receive the shared design record and the report view receives a single
 * report.
 */
#include "trade/designs/design_dialogs.h"

#include <memory>

#include "core/dialogs/item_dialog_grid.h"
#include "core/dialogs/result_tips.h"
#include "trade/designs/cloth_baoming_grid.h"
#include "trade/designs/cloth_buy_grid.h"
#include "trade/designs/cloth_item_data.h"
#include "trade/designs/cloth_ju_bao_grid.h"
#include "trade/designs/cloth_ju_bao_info_grid.h"
#include "trade/designs/cloth_ju_bao_list_grid.h"
#include "trade/designs/cloth_report_data.h"
#include "trade/designs/cloth_revert_grid.h"
#include "trade/designs/cloth_vertify_grid.h"
#include "trade/designs/design_panels.h"

namespace lumivale {

namespace {

using Design = std::shared_ptr<ClothItemData>;

// Each dialog of the designs opens once at a time.
template <class Grid, class Opened, class Fill>
void registerOnce(const char* resource, ui::Prefabs::Factory build, Fill fill) {
  // Opened is the type of the object the fill function receives, so the two must agree in each
  // registration below.
  ResultTips::RegisterItemDialog(resource, MakeItemDialog<Grid, Opened>(true, std::move(build), fill));
}

}  // namespace

void RegisterDesignDialogs() {
  const DesignDialogBuilders panels = DesignDialogPanels();
  // The dialog shares the record with the list, which lets it later name the very row to remove.
  registerOnce<ClothVertifyGrid, Design>(ResultTips::kClothVertifyPanel, panels.vertify,
                                         [](ClothVertifyGrid& grid, const Design& d) { grid.setItemData(d); });
  registerOnce<ClothRevertGrid, Design>(ResultTips::kClothRevertPanel, panels.revert,
                                        [](ClothRevertGrid& grid, const Design& d) { grid.setItemData(d); });
  // Enrolment needs only the id, so the dialog keeps no hold on the record; the design must not be
  // null here.
  registerOnce<ClothBaomingGrid, Design>(ResultTips::kClothBaomingPanel, panels.baoming,
                                         [](ClothBaomingGrid& grid, const Design& d) { grid.setItemId(d->id); });
  registerOnce<ClothBuyGrid, Design>(ResultTips::kClothBuyPanel, panels.buy,
                                     [](ClothBuyGrid& grid, const Design& d) { grid.setItemData(d); });
  registerOnce<ClothJuBaoGrid, Design>(ResultTips::kClothJuBaoPanel, panels.jubao,
                                       [](ClothJuBaoGrid& grid, const Design& d) { grid.setItemId(d->id); });
  registerOnce<ClothJuBaoListGrid, Design>(ResultTips::kClothJuBaoListPanel, panels.jubaoList,
                                           [](ClothJuBaoListGrid& grid, const Design& d) { grid.showItem(d->id); });
  // The report comes as a bare pointer that has to be valid only during the fill, since
  // setItemData copies it.
  registerOnce<ClothJuBaoInfoGrid, const ClothReportData*>(
      ResultTips::kClothJuBaoInfoPanel, panels.jubaoInfo,
      [](ClothJuBaoInfoGrid& grid, const ClothReportData* report) { grid.setItemData(*report); });
}

}  // namespace lumivale
