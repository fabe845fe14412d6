/*
 * Connects the scene panels to the code that opens them. It first registers the opener components
 * by name and lets each panel class register its own panels. It then fills function slots in
 * TapOpeners, RidingInviteSlot and BaseDataFeatures, so that callers can open a panel without
 * including its class. The stored functions capture nothing and look up the current Instance on
 * each call.
 */
#include "scene/action_panel_setup.h"

#include "core/state/base_data_features.h"
#include "engine/component_registry.h"
#include "scene/action_panel.h"
#include "scene/clear_person_grid.h"
#include "scene/diy_dance.h"
#include "scene/double_action_panel.h"
#include "scene/down_riding.h"
#include "scene/interaction_menu.h"
#include "scene/interaction_menu_opener.h"
#include "scene/my_menu.h"
#include "scene/tap_openers.h"
#include "scene/receive_invite.h"
#include "scene/riding_invite_slot.h"
#include "scene/try_cloth.h"

namespace lumivale {

void RegisterScenePanels() {
  using engine::ComponentRegistry;
  ComponentRegistry::Register<ActionOpener>("ActionOpener");
  ComponentRegistry::Register<InteractionMenuOpener>("InteractionMenuOpener");
  ComponentRegistry::Register<ClearPersonGridOpener>("ClearPersonGridOpener");
  ComponentRegistry::Register<DoubleActionOpener>("DoubleActionOpener");
  ComponentRegistry::Register<ReceiveOpener>("ReceiveOpener");
  ComponentRegistry::Register<DownRiding>("DownRiding");
  ComponentRegistry::Register<MyMenuOpener>("MyMenuOpener");
  ComponentRegistry::Register<DiyActionOpener>("DiyActionOpener");
  tryCloth::Register();
  InventorySystem::ActionItemGrid::RegisterPanels();
  ClearPersonGrid::RegisterPanels();
  InventorySystem::DoubleActionItemGrid::RegisterPanels();
  ReceiveInvite::RegisterPanels();
  DownRiding::RegisterPanels();
  InteractionMenuCtl::RegisterPanels();
  MyMenuPanal::RegisterPanels();
  DiyActionPanelManager::RegisterPanels();

  auto& taps = TapOpeners::slots();
  // The opener is looked up at the tap, not here: with no live instance the tap does nothing.
  taps.openInteractionMenu = [](engine::GameObject& avatar) {
    if (InteractionMenuOpener* opener = InteractionMenuOpener::Instance.get()) opener->OpenMenu(avatar);
  };
  taps.openMyMenu = [] {
    if (MyMenuOpener* opener = MyMenuOpener::Instance.get()) opener->openMenu();
  };

  RidingInviteSlot::openInvitation() = [](int32_t inviterId) {
    if (ReceiveOpener* opener = ReceiveOpener::Instance.get()) opener->openInvitation(inviterId);
  };

  auto& slots = BaseDataFeatures::slots();
  // The three functions test for the opener, test for the grid, and open the panel. The last uses
  // the opener without a test, so the first must have returned true just before it.
  slots.guides[1017] = BaseDataFeatures::Opener{
      [] { return ActionOpener::Instance.get() != nullptr; },
      [] { return InventorySystem::ActionItemGrid::Instance.get() != nullptr; },
      [] {
        ActionOpener::Instance->openPanel();
        // Looked up only after openPanel has run; without a grid the Riding category is simply not
        // selected.
        if (auto* grid = InventorySystem::ActionItemGrid::Instance.get())
          grid->ShowItems(static_cast<int>(InventorySystem::ActionItemType::Riding));
      }};
  slots.guides[DiyActionOpener::TASK_1019] = BaseDataFeatures::Opener{
      [] { return DiyActionOpener::Instance.get() != nullptr; },
      [] { return DiyActionPanelManager::Instance.get() != nullptr; },
      [] { DiyActionOpener::Instance->toDiyScene(); }};
  // Unlike the guide entries, the opening function tests the instance itself, so it may be called
  // without asking first.
  slots.doubleAction = BaseDataFeatures::DoubleAction{
      [] { return DoubleActionOpener::Instance.get() != nullptr; },
      [](int32_t userId) {
        if (DoubleActionOpener* opener = DoubleActionOpener::Instance.get()) opener->openFor(userId);
      }};
}

}  // namespace lumivale
