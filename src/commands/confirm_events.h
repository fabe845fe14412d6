#pragma once
// What the confirm events call of panels built by later features. Each slot is filled by its
// panel when it registers and does nothing when the panel is not open; an empty slot: nothing.

#include <any>
#include <cstdint>
#include <functional>

namespace lumivale {

struct ConfirmEventSlots {
  using Action = std::function<void(const std::any& parameter)>;
  Action modelDestroyPkg;  // ModelSetting::destroyPkg
  Action toPolough;        // FarmManager::Shovel
  Action buyLand;          // FarmManager::buyLand
  Action moneyTreeGet;     // MoneyTreeGrid::getMoney, run on the service
  Action sendHongbao;      // MarryHongbaoGrid::sendHongbao
  Action quitAnswerGame;   // AnswerGameSetting::quitGame
  Action quitDiceGame;     // DiceGameManager::quitDiceGame
  Action quitDrawGame;     // DrawGuessOpener::confirmQuite
  Action quitMaJGame;      // MahJong::MaJiangManager::leaveGame
  Action quitTugGame;      // TugOfWarGameManager::quitTugOfWarGame
  // The family panel (FamilyManager): whether it is open, and its three requests.
  std::function<bool()> familyOpen;
  std::function<void()> dismissGang;
  std::function<void(int32_t userId)> quitGangHttp;
  std::function<void()> tranferGang;

  static ConfirmEventSlots& slots();
  static void reset() { slots() = ConfirmEventSlots{}; }
};

}  // namespace lumivale
