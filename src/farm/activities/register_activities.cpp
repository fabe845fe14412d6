#include "farm/activities/register_activities.h"

#include "core/host/keyboard_router.h"
#include "engine/component_registry.h"
#include "farm/activities/captcha/chest_box_valid.h"
#include "scene/walking/tap_openers.h"

namespace lumivale {

namespace {

void registerCaptcha() {
  engine::ComponentRegistry::Register<ChestBoxValidOpener>("ChestBoxValidOpener");
  ChestBoxValidGrid::RegisterPanel();
  KeyboardRouter::Register("ChestBoxValidGrid", "validCode", &ChestBoxValidGrid::valid_input);
  TapOpeners::slots().openChestBoxValid = [](const std::string& name, int checkType) {
    if (ChestBoxValidOpener* opener = ChestBoxValidOpener::Instance.get()) opener->openValid(name, checkType);
  };
}

}  // namespace

void RegisterActivities() { registerCaptcha(); }

}  // namespace lumivale
