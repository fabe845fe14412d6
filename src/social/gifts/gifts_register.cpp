/*
 * Connects the gift dialog and avatar effects to the rest of the program through registries and
 * callback slots, so other code can reach them without calling them directly.
 */
#include "social/gifts/gifts_register.h"

#include "commands/command_effects.h"
#include "core/host/keyboard_router.h"
#include "core/state/base_data_features.h"
#include "engine/component_registry.h"
#include "scene/decorations/flower_bar.h"
#include "scene/players/remote_avatar.h"
#include "social/gifts/gift_send_grid.h"

namespace lumivale {

void RegisterGifts() {
  engine::ComponentRegistry::Register<SendGiftOpener>("SendGiftOpener");
  GiftSendGrid::RegisterPanel();
  // Both names must match those that editNum() and editWord() pass to the keyboard.
  KeyboardRouter::Register("GiftSendGrid", "giftnum", &GiftSendGrid::num_input);
  KeyboardRouter::Register("GiftSendGrid", "giftword", &GiftSendGrid::word_input);
  BaseDataFeatures::slots().sendFlower = [](int32_t userId, const std::string& nickname) {
    SendGiftOpener::open(userId, nickname);
  };
  CommandEffects::slots().showFlower = [](engine::GameObject& avatar, const std::string& spId) {
    // An avatar without a flower bar is skipped.
    if (auto* bar = avatar.GetComponent<FlowerBar>()) bar->initFlowerGo(spId);
  };
  AvatarDecorationSlots::slots().showCrown = [](engine::GameObject& avatar) {
    if (auto* bar = avatar.GetComponent<FlowerBar>()) bar->showHuguan();
  };
}

}  // namespace lumivale
