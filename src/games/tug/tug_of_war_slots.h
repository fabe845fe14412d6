#pragma once
// The tug-of-war table as the server's commands reach it: its records and the calls the command
// handlers make on its panels (the controller with its ten seats, the pulling view, the stake
// notice and the stake choice). The tug-of-war table fills the slots when it registers; while a
// slot is empty its command does nothing.

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace lumivale {

// One player at the table; seats 1..10, odd seats blue, even red.
struct TugOfWarGamePlayerData {
  int32_t seat = 0;
  int32_t userid = 0;
  std::string nickname;
  int32_t sex = 0;
  int32_t score = 0;
  int32_t money = 0;
  int32_t start_status = 0;
};

struct TugOfWarScoreItemData {
  int32_t seat_id = 0;
  int32_t user_id = 0;
  std::string user_name;
  int32_t score = 0;
};

struct TugOfWarResultData {
  int32_t blueScore = 0;
  int32_t redScore = 0;
  int32_t win_money = 0;
  int32_t lost_money = 0;
  // user id -> the player's row
  std::map<int32_t, TugOfWarScoreItemData> bluePlayerDatas;
  std::map<int32_t, TugOfWarScoreItemData> redPlayerDatas;
};

struct TugOfWarSlots {
  using Players = std::vector<TugOfWarGamePlayerData>;

  // TugOfWarGameOpener::openPanel: the popup unless open, host room interface 3, bottom bar hidden.
  std::function<void()> openPanel;
  // TugOfWarBaseTip (opened through TugOfWarTipsOpener unless open) + showFan(stake).
  std::function<void(int32_t fan)> showFan;
  // TugOfWarSelectBase, opened through TugOfWarSelectBaseOpener unless open.
  std::function<void()> openSelectBase;
  // The controller (opened unless open) + ShowItems(admin seat, players in the reply's order).
  std::function<void(int32_t adminSeat, const Players& players)> showItems;
  // TugOfWarGameManager::AddItem.
  std::function<void(const TugOfWarGamePlayerData& player)> addItem;
  // TugOfWarGameManager::quitTugOfWarGame: "rf" {}, the panel closed, the bottom bar back.
  std::function<void()> quitTugOfWarGame;
  // TugOfWarGameManager::refreshPlayerItems.
  std::function<void(int32_t adminSeat, const Players& players)> refreshPlayerItems;
  // TugOfWarGameManager::already (action 1 ready, anything else not ready).
  std::function<void(int32_t seat, int32_t userId, int32_t action)> already;
  // Whether the controller is open with the signed-in user in one of its seats.
  std::function<bool()> userSeated;
  // TugOfWarGameManager::gameStart: the pulling view and its countdown.
  std::function<void(int32_t seconds)> gameStart;
  // TugOfWarGameManager::removeItem.
  std::function<void(int32_t seat, int32_t userId, int32_t adminSeat, const std::string& nickname)> removeItem;
  // TugOfWarOprPanel::updateScore.
  std::function<void(int32_t seat, int32_t point, int32_t blueScore, int32_t redScore)> updateScore;
  // TugOfWarGameManager::jiesuan.
  std::function<void(const TugOfWarResultData& result)> jiesuan;
  // The controller (opened unless open) + ShowLookPlayerItems(blue, red, seat -> player).
  std::function<void(int32_t blueScore, int32_t redScore, const std::map<int32_t, TugOfWarGamePlayerData>& players)>
      showLookPlayerItems;

  static TugOfWarSlots& slots();
  static void reset() { slots() = TugOfWarSlots{}; }
};

}  // namespace lumivale
