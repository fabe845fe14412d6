/*
 * Connects the farm to the engine by name: panels, scene components, animators, host entries,
 * keyboard input and confirm dialogs. It mostly stores factories and callbacks that run later,
 * when a scene is built or the user answers, so it has to run before any scene naming these
 * components is loaded.
 */
#include "farm/land/farm_land.h"

#include <any>

#include "commands/confirm_events.h"
#include "core/host/keyboard_router.h"
#include "engine/component_registry.h"
#include "farm/land/farm_manager.h"
#include "farm/land/farm_panels.h"
#include "farm/land/farm_shop_grid.h"
#include "farm/land/harvest_effect.h"
#include "farm/land/land_animations.h"
#include "farm/land/land_item.h"
#include "ui/animator.h"

namespace lumivale {
namespace {

void animatorComponent(const char* name, ui::AnimatorController (*controller)(), bool enabled) {
  // Captures by value, because the factory outlives this call. Each object built gets its own
  // Animator with a freshly requested controller.
  engine::ComponentRegistry::Register(name, [controller, enabled](engine::GameObject& go, const nlohmann::json&) {
    auto* a = go.AddComponent<ui::Animator>();
    a->setController(controller());
    a->setEnabled(enabled);
    return static_cast<engine::Component*>(a);
  });
}

}  // namespace

void registerFarmLand() {
  RegisterFarmPanels();
  engine::ComponentRegistry::Register("FarmManager", &FarmManager::FromScene);
  engine::ComponentRegistry::Register<LandItem>("LandItem");
  engine::ComponentRegistry::Register("HarvestEffect", &HarvestEffect::FromScene);
  animatorComponent("FarmOprAnimator", &LandAnimations::operation, true);
  animatorComponent("FarmPlantAnimator", &LandAnimations::plant, true);
  // The selection plays only while its tile is selected.
  animatorComponent("FarmSelectAnimator", &LandAnimations::selection, false);
  FarmManager::registerHostEntries();
  KeyboardRouter::Register("FarmShopGrid", "buynum", &InventorySystem::FarmShopGrid::input_buynum);
  auto& confirm = ConfirmEventSlots::slots();
  // The farm is looked up when the user confirms, not here; if it has closed meanwhile, the answer
  // does nothing.
  confirm.buyLand = [](const std::any& landId) {
    if (FarmManager* farm = FarmManager::Instance.get()) farm->buyLand(landId);
  };
  confirm.toPolough = [](const std::any& landId) {
    if (FarmManager* farm = FarmManager::Instance.get()) farm->Shovel(landId);
  };
}

}  // namespace lumivale
