/*
 * Registers the profile controller and popup, and fills the slot that opens a player's profile.
 */
#include "social/profiles/profiles_register.h"

#include "core/state/base_data_features.h"
#include "social/profiles/person_info_controller.h"
#include "social/profiles/profile_info_grid.h"

namespace lumivale {

void RegisterProfiles() {
  PersonInfoController::RegisterComponent();
  InventorySystem::ProfileInfoGrid::RegisterPanel();
  BaseDataFeatures::slots().viewUserInfo = [](int32_t userId) {
    PersonInfoController* controller = PersonInfoController::Instance.get();
    // False tells the caller that no controller exists and nothing was opened.
    if (!controller) return false;
    controller->ViewInfo(userId);
    return true;
  };
}

}  // namespace lumivale
