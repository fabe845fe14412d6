#pragma once
// The room's openers of the three system shops, which the host's entry points wait for.

#include "core/dialogs/popup_opener.h"
#include "core/log/log4u.h"
#include "core/widgets/ui_show_controller.h"
#include "trade/shops/cloth_shop_panel_controller.h"
#include "trade/shops/furniture_shop_item_grid.h"
#include "trade/shops/panel_opener.h"
#include "trade/shops/pro_shop_item_grid.h"

namespace lumivale {

class PropShopOpener : public SinglePanelOpener<PropShopOpener, InventorySystem::ProShopItemGrid> {};

// Carries a UIShowController beside it: the shop opens over the room without its joystick.
class FurnitureShopOpener : public SinglePanelOpener<FurnitureShopOpener, InventorySystem::FurnitureShopItemGrid> {
 public:
  // The popup, then the joystick and the host's room interface hidden.
  void openShop() {
    openPanel();
    if (auto* ui = gameObject().GetComponent<UIShowController>()) ui->showMicOrNot(1);
  }
};

class ClothShopOpener : public SinglePanelOpener<ClothShopOpener, ClothShopPanelController> {
 public:
  // Without the dimmed background of other popups: the fitting room shows through the panel.
  void openPanel() {
    if (isOpen()) return;
    auto* popups = gameObject().GetComponent<Pavoni::PopupOpener>();
    if (!popups) popups = gameObject().AddComponent<Pavoni::PopupOpener>();
    popups->popupPrefab = ClothShopPanelController::kPanel;
    if (popups->OpenPopup(false)) Log4U::LogInfo("panel ", ClothShopPanelController::kPanel, " opened");
  }
};

}  // namespace lumivale
