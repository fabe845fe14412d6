#pragma once
// What the command handlers show on or over avatars, filled by the scene features that draw it
// (bubbles, status bar, finger-guessing hands, gift effects, dice and drones) and by the avatar's
// own record. The handlers find the avatar and validate the body; an empty slot means that
// display is not part of this build and the handler skips it without a word.

#include <cstdint>
#include <functional>
#include <string>

#include <glm/glm.hpp>

#include "engine/game_object.h"

namespace lumivale {

class CommandEffects {
 public:
  // The slots of this run.
  static CommandEffects& slots();
  // Empties every slot (a fresh run).
  static void reset();

  // SayRandomThingsBehaviour::SaySomething: a chat bubble over the avatar in a chat-box colour.
  std::function<void(engine::GameObject& avatar, const std::string& text, int32_t colorType)> saySomething;
  // SayRandomThingsBehaviour::SaySomeFace: the face bubble of a face code.
  std::function<void(engine::GameObject& avatar, int32_t face)> saySomeFace;
  // StatusBar::initUpdateExp and initUpdateLevel, when the avatar has a StatusBar.
  std::function<void(engine::GameObject& avatar, int32_t exp)> updateExp;
  std::function<void(engine::GameObject& avatar)> updateLevel;
  // CaiquanBar::initPointGo: the hand (1 paper, 2 scissors, 3 rock) above the avatar.
  std::function<void(engine::GameObject& avatar, int32_t finger)> showFinger;
  // FlowerBar::initFlowerGo: the effect of a gift code on the avatar.
  std::function<void(engine::GameObject& avatar, const std::string& spId)> showFlower;
  // A copy of the dice template at a point, its animator's "num" set to the points thrown.
  std::function<void(const glm::vec3& at, int32_t point)> throwDice;
  // The parcel drone at a point: pick-up ("Prefabs/wrj_qu") or delivery ("Prefabs/wrj_song").
  std::function<void(const glm::vec3& at, bool delivery)> showDrone;
  // FingerOpener::OpenFinger; answers false when no opener exists (the handler then fails).
  std::function<bool(int32_t challengerId)> openFinger;

  // The avatar's PlayerProperty: its chat-box colour (read and written) and its VIP type.
  std::function<int32_t(engine::GameObject& avatar)> talkBoxColor;
  std::function<void(engine::GameObject& avatar, int32_t colour)> setTalkBoxColor;
  std::function<void(engine::GameObject& avatar, int32_t vipType)> setVipType;
  // InventorySystem::ItemGrid2::Refresh when the worn-clothes grid is open.
  std::function<void()> refreshWornGrid;
};

}  // namespace lumivale
