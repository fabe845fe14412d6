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
#include "ui/image.h"
#include "ui/rect_transform.h"

namespace lumivale {

namespace {

using Design = std::shared_ptr<ClothItemData>;

// Until the publishing centre lays them out, the dialogs are a plain panel that carries the grid.
template <class Grid>
void placeholderPanel(engine::GameObject& root) {
  ui::RectTransform::Of(root).setSizeDelta({800, 600});
  root.AddComponent<ui::Image>();
  root.AddComponent<Grid>();
}

// Each dialog of the clothing market opens once at a time.
template <class Grid, class Opened, class Fill>
void registerOnce(const char* resource, Fill fill) {
  ResultTips::RegisterItemDialog(resource, MakeItemDialog<Grid, Opened>(true, &placeholderPanel<Grid>, fill));
}

}  // namespace

void RegisterDesignDialogs() {
  registerOnce<ClothVertifyGrid, Design>(ResultTips::kClothVertifyPanel,
                                         [](ClothVertifyGrid& grid, const Design& d) { grid.setItemData(d); });
  registerOnce<ClothRevertGrid, Design>(ResultTips::kClothRevertPanel,
                                        [](ClothRevertGrid& grid, const Design& d) { grid.setItemData(d); });
  registerOnce<ClothBaomingGrid, Design>(ResultTips::kClothBaomingPanel,
                                         [](ClothBaomingGrid& grid, const Design& d) { grid.setItemId(d->id); });
  registerOnce<ClothBuyGrid, Design>(ResultTips::kClothBuyPanel,
                                     [](ClothBuyGrid& grid, const Design& d) { grid.setItemData(d); });
  registerOnce<ClothJuBaoGrid, Design>(ResultTips::kClothJuBaoPanel,
                                       [](ClothJuBaoGrid& grid, const Design& d) { grid.setItemId(d->id); });
  registerOnce<ClothJuBaoListGrid, Design>(ResultTips::kClothJuBaoListPanel,
                                           [](ClothJuBaoListGrid& grid, const Design& d) { grid.showItem(d->id); });
  registerOnce<ClothJuBaoInfoGrid, const ClothReportData*>(
      ResultTips::kClothJuBaoInfoPanel,
      [](ClothJuBaoInfoGrid& grid, const ClothReportData* report) { grid.setItemData(*report); });
}

}  // namespace lumivale
