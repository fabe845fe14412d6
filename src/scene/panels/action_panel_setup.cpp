/*
 * Connects the scene's menus and panels to the code that opens them. It registers openers as named
 * components, has the panels register themselves, then fills the callback slots used by avatar
 * taps, riding, the bag and guided tasks. The callbacks written here as lambdas look up an
 * Instance when they run, so the slots can be filled before a scene holds those objects. Riding
 * callbacks go through DownRiding when one exists and otherwise set the action status on
 * InteractionMenuOpener, which is also where the bag reads it.
 */
#include "scene/panels/action_panel_setup.h"

#include "core/log/log4u.h"
#include "core/state/base_data_features.h"
#include "engine/component_registry.h"
#include "inventory/bag/bag_slots.h"
#include "scene/panels/action_panel.h"
#include "scene/menus/clear_person_grid.h"
#include "scene/panels/diy_dance.h"
#include "scene/panels/double_action_panel.h"
#include "scene/menus/down_riding.h"
#include "scene/menus/interaction_menu.h"
#include "scene/menus/interaction_menu_opener.h"
#include "scene/menus/my_menu.h"
#include "scene/menus/receive_invite.h"
#include "scene/players/remote_avatar.h"
#include "scene/menus/room_view.h"
#include "scene/walking/tap_openers.h"
#include "scene/panels/try_cloth.h"

namespace lumivale {
namespace {

// {"type": "DownRiding", "position": [x, y]}: where the riding buttons stand on the bottom bar.
engine::Component* makeDownRiding(engine::GameObject& go, const nlohmann::json& params) {
  auto* riding = go.AddComponent<DownRiding>();
  // Params that are not an object, or that have no "position", give end() here, so the component
  // keeps its default place and nothing is logged.
  if (auto at = params.is_object() ? params.find("position") : params.end(); at != params.end()) {
    // Exactly two numbers are accepted: [120, -40] sets place to (120, -40), while [120] or ["a",
    // 5] is logged and leaves place as it was.
    if (at->is_array() && at->size() == 2 && (*at)[0].is_number() && (*at)[1].is_number())
      riding->place = {(*at)[0].get<float>(), (*at)[1].get<float>()};
    else
      Log4U::LogError("DownRiding: \"position\" is not [x, y]: ", at->dump());
  }
  return riding;
}

// Whether avatar actions are allowed follows the ride also in a scene without riding buttons.
void ridingSwitch(void (DownRiding::*op)(), bool allowed) {
  // With a live DownRiding only op runs and allowed is ignored; the flag is written directly just
  // when there is no instance to call.
  if (DownRiding* d = DownRiding::Instance.get()) (d->*op)();
  else InteractionMenuOpener::setActionStatus(allowed);
}

}  // namespace

void RegisterScenePanels() {
  using engine::ComponentRegistry;
  RegisterPanelOpener<ActionOpener>("ActionOpener", &ActionOpener::openPanel);
  ComponentRegistry::Register<InteractionMenuOpener>("InteractionMenuOpener");
  RegisterPanelOpener<ClearPersonGridOpener>("ClearPersonGridOpener", &ClearPersonGridOpener::openPanel);
  ComponentRegistry::Register<DoubleActionOpener>("DoubleActionOpener");
  ComponentRegistry::Register<ReceiveOpener>("ReceiveOpener");
  // Registered with a factory function instead of the plain form, because the component takes its
  // place from the scene's params.
  ComponentRegistry::Register("DownRiding", makeDownRiding);
  ComponentRegistry::Register<MyMenuOpener>("MyMenuOpener");
  RegisterPanelOpener<DiyActionOpener>("DiyActionOpener", &DiyActionOpener::toDiyScene);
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
  taps.openInteractionMenu = [](engine::GameObject& avatar) {
    if (InteractionMenuOpener* opener = InteractionMenuOpener::Instance.get()) opener->OpenMenu(avatar);
  };
  taps.openMyMenu = [] {
    if (MyMenuOpener* opener = MyMenuOpener::Instance.get()) opener->openMenu();
  };

  auto& riding = RidingSlots::slots();
  riding.upRiding = [] { ridingSwitch(&DownRiding::upRiding, false); };
  riding.enableUpGo = [] { ridingSwitch(&DownRiding::enableUpGo, true); };
  riding.openInvitation = [] {
    // Answers false when the scene has no opener, so the caller can tell that no invitation came
    // up.
    ReceiveOpener* opener = ReceiveOpener::Instance.get();
    return opener && opener->openDialog();
  };
  riding.setInvitationText = [](const std::string& tips) {
    // The text goes to a dialog that already exists; without one it is dropped, so the invitation
    // has to be opened before its text is set.
    if (ReceiveInvite* dialog = ReceiveInvite::Instance.get()) dialog->init(tips);
  };
  riding.finishTask = &InteractionMenuCtl::finishTask;

  // The bag over the room view: while the own avatar rides, its get-off button goes under the bag
  // and comes back when the bag closes.
  auto& bag = InventorySystem::BagSlots::slots();
  bag.actionsAllowed = &InteractionMenuOpener::getActionStatus;
  bag.showGetOff = [](bool shown) {
    if (DownRiding* d = DownRiding::Instance.get())
      if (engine::GameObject* button = d->downgo.get()) button->SetActive(shown);
  };

  auto& slots = BaseDataFeatures::slots();
  // The three callbacks of a guide are positional: whether its opener exists, whether its panel is
  // already there, and the action that opens it.
  slots.guides[1017] = BaseDataFeatures::Opener{
      [] { return ActionOpener::Instance.get() != nullptr; },
      [] { return InventorySystem::ActionItemGrid::Instance.get() != nullptr; },
      [] { ActionOpener::openTab(InventorySystem::ActionItemType::Riding); }};
  // The last callback uses Instance without a check, so it relies on the first one having answered
  // true.
  slots.guides[DiyActionOpener::TASK_1019] = BaseDataFeatures::Opener{
      [] { return DiyActionOpener::Instance.get() != nullptr; },
      [] { return DiyActionPanelManager::Instance.get() != nullptr; },
      [] { DiyActionOpener::Instance->toDiyScene(); }};
  slots.doubleAction = BaseDataFeatures::DoubleAction{
      [] { return DoubleActionOpener::Instance.get() != nullptr; },
      [](int32_t userId) {
        if (DoubleActionOpener* opener = DoubleActionOpener::Instance.get()) opener->openFor(userId);
      }};
}

}  // namespace lumivale
