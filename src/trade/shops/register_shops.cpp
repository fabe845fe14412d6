/*
 * Connects the shops to the rest of the client in one call: the panel templates, the opener
 * components, then the callbacks through which guided tasks, the family prompt and the bag reach
 * them. The callbacks look up the static Instance when they run, so registration needs no opener
 * to exist yet, and a request to open without one does nothing.
 */
#include "trade/shops/register_shops.h"

#include "core/state/base_data_features.h"
#include "engine/component_registry.h"
#include "inventory/bag/bag_slots.h"
#include "scene/menus/room_view.h"
#include "social/family/family_create.h"
#include "trade/mall/buy_inventory_controoler.h"
#include "trade/mall/give_inventory_controller.h"
#include "trade/shops/buy_res_controoler.h"
#include "trade/shops/cloth_shop_manager.h"
#include "trade/shops/shop_openers.h"
#include "trade/vip/upgrate_tips.h"

namespace lumivale {

using namespace InventorySystem;

namespace {

// Opener is deduced from the class that declares the method. For &PropShopOpener::openPanel that
// is the SinglePanelOpener base, whose Instance still holds the derived opener and converts to the
// base pointer for the call.
template <class Opener>
BaseDataFeatures::Opener guideOf(void (Opener::*open)()) {
  return BaseDataFeatures::Opener{[] { return Opener::Instance.get() != nullptr; }, [] { return Opener::isOpen(); },
                                  [open] {
                                    if (Opener* o = Opener::Instance.get()) (o->*open)();
                                  }};
}

}  // namespace

void registerShops() {
  BuyResControoler::Register();
  ProShopItemGrid::Register();
  FurnitureShopItemGrid::Register();
  ClothShopPanelController::Register();
  BuyInventoryControoler::Register();
  GiveInventoryController::Register();
  UpgrateTips::Register();

  RegisterPanelOpener<PropShopOpener>("PropShopOpener", &PropShopOpener::openPanel);
  RegisterPanelOpener<ClothShopOpener>("ClothShopOpener", &ClothShopOpener::openPanel);
  RegisterPanelOpener<UpgradeTipsOpener>("UpgradeTipsOpener", &UpgradeTipsOpener::openPanel);
  // Registered by hand because openShop looks for a UIShowController on the same object and skips
  // hiding the joystick when there is none.
  engine::ComponentRegistry::Register("FurnitureShopOpener", [](engine::GameObject& go, const nlohmann::json&) {
    go.AddComponent<UIShowController>();
    return static_cast<engine::Component*>(go.AddComponent<FurnitureShopOpener>());
  });
  ClothShopManager::RegisterComponent();

  auto& guides = BaseDataFeatures::slots().guides;
  guides[1016] = guideOf(&PropShopOpener::openPanel);
  guides[1003] = guideOf(&ClothShopOpener::openPanel);
  // Uses openShop, not the inherited openPanel, which would leave the joystick showing over the
  // shop.
  guides[1001] = guideOf(&FurnitureShopOpener::openShop);
  // The family prompt's "去购买": the family token is sold here.
  FamilyBuyOrder::openPropShop = [] {
    if (PropShopOpener* opener = PropShopOpener::Instance.get()) opener->openPanel();
  };

  auto& bag = BagSlots::slots();
  bag.vipOfferOpen = [] { return UpgrateTips::Instance.get() != nullptr; };
  bag.openVipOffer = [] {
    if (UpgradeTipsOpener* opener = UpgradeTipsOpener::Instance.get()) opener->openPanel();
  };
}

}  // namespace lumivale
