/*
 * Connects the design publishing panels to registries kept elsewhere: the panels themselves, an
 * opener, a tooltip slot and two callbacks that pass a photo's name to the open form.
 */
#include "trade/designs/register_designs.h"

#include "core/state/base_data_features.h"
#include "inventory/items/item_tooltip_panel.h"
#include "scene/menus/room_view.h"
#include "trade/designs/cloth_ju_bao_grid.h"
#include "trade/designs/design_panels.h"
#include "trade/designs/publish_cloth.h"

namespace lumivale {

void registerDesigns() {
  RegisterDesignPanels();
  RegisterPanelOpener<PublishClothOpener>("PublishClothOpener", &PublishClothOpener::openPanel);
  InventorySystem::ItemTooltipPanel::RegisterSlot<PublishClothToolTipSetting>("PublishClothToolTipSetting");
  auto& features = BaseDataFeatures::slots();
  features.takeClothPhoto = [](const std::string& name) {
    PublishPanelManager* form = PublishPanelManager::Instance.get();
    return form && form->message(name);
  };
  // The answer is true whenever the report dialog exists, whatever it does with the name; the
  // callback above passes on the form's own answer.
  features.takeClothReportPhoto = [](const std::string& name) {
    ClothJuBaoGrid* report = ClothJuBaoGrid::Instance.get();
    if (!report) return false;
    report->message(name);
    return true;
  };
}

}  // namespace lumivale
