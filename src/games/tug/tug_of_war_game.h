#pragma once
// A tug-of-war table: the room's openers, the table popup with its ten seats in two teams (odd
// seats blue, even red), ready handling, the admin's start, leaving and watching, the stake chooser
// of the first player and the stake notice of the others. The server decides who sits where, who
// is admin, the scores, the winner and the money.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "core/bus/message.h"
#include "core/dialogs/single_instance.h"
#include "core/widgets/circle_image.h"
#include "engine/audio.h"
#include "engine/component.h"
#include "engine/game_object.h"
#include "engine/task.h"
#include "games/tug/tug_of_war_slots.h"
#include "ui/button.h"
#include "ui/text.h"

namespace lumivale {

namespace tug {
// Sends a table command (stamp 0).
void send(const std::string& code, Json body);
int32_t ownUserId();
void setActive(const engine::Ref<engine::GameObject>& object, bool on);
void setText(const engine::Ref<ui::Text>& text, const std::string& value);
// Adds to the number the text shows (no number: from 0).
void addToShown(const engine::Ref<ui::Text>& text, int32_t add);
}  // namespace tug

class TugOfWarPlayerItem : public engine::Behaviour {
 public:
  int32_t seat = 0;  // this item's seat, 1..10
  engine::Ref<engine::GameObject> playerPanel, noplayerPanel, alreadyImg, noreadyImg, adminImg;
  engine::Ref<CircleImage> userImage;
  engine::Ref<ui::Text> nicknameText, scoreText;
  std::optional<TugOfWarGamePlayerData> itemData;

  void showItem(const TugOfWarGamePlayerData& data);
  void removeItem();
  void setPlayerReady(bool isReady);
  void setAdmin(bool isAdmin);
  // The tap on the seat: a free one asks the server for it.
  void changeSeat(int32_t seat_id);
  void showUserInfo();
  void addScore(int32_t add);
  // Whether the seat shows that user now.
  bool shows(int32_t userId) const { return itemData && itemData->userid == userId; }
};

class TugOfWarGameManager : public SingleInstance<TugOfWarGameManager> {
 public:
  static constexpr const char* kPanel = "Prefabs/TugOfWarGamePanel";
  static constexpr const char* kQuitAsk = "游戏已经开始，退出将会被扣分，确定退出游戏吗？";
  static constexpr int maxPlayerCount = 10;
  static constexpr float kReadyTime = 20;

  engine::Ref<engine::GameObject> seat_obj, opr_obj, result_obj;
  engine::Ref<ui::Button> readyButton, cancleReadyButton, startButton, viewBtn;
  std::vector<engine::Ref<TugOfWarPlayerItem>> playerItems;
  int32_t admin_seatid = 0;
  int32_t my_seatid = 0;
  std::map<int32_t, engine::Ref<TugOfWarPlayerItem>> playerDic;  // user id -> seat item
  std::map<int32_t, TugOfWarGamePlayerData> playerDataDic;        // seat -> record
  std::map<int32_t, int32_t> blueReadyPlayer, redReadyPlayer;     // seat -> user id
  engine::Ref<ui::Text> timeText;
  bool isBegin = false;
  bool isReady = false;
  float currTime = 0;
  engine::Ref<engine::AudioSource> audioSource;

  void ShowItems(int32_t adminSeat, const TugOfWarSlots::Players& players);
  void refreshPlayerItems(int32_t adminSeat, const TugOfWarSlots::Players& players);
  void AddItem(const TugOfWarGamePlayerData& player);
  void removeItem(int32_t seat_id, int32_t userid, int32_t admin_seat, const std::string& nickname);
  void already(int32_t seat_id, int32_t userid, int32_t action);
  void prepare(int32_t action);
  void btnStartGame();
  void gameStart(int32_t totalTime);
  void jiesuan(const TugOfWarResultData& resultData);
  void setNoReady();
  void closeResultPanel();
  void ShowLookPlayerItems(int32_t blueScore, int32_t redScore, const std::map<int32_t, TugOfWarGamePlayerData>& players);
  void showViewBtn(bool isShow);
  void quite();
  void quitTugOfWarGame();
  void quitViewGame();
  void intoGame();
  void TimeReadyDown(float totalTime);
  void PlayEffectAudio(const std::string& assetName);
  int32_t getAdmin_SeatID() const { return admin_seatid; }
  int32_t getMy_SeatID() const { return my_seatid; }
  // Whether the start button may show: the admin, more than one player, everybody ready, even teams.
  bool mayStart() const;
  // Whether the signed-in user sits at the table.
  bool userSeated() const;

  static void RegisterPanel();

 protected:
  void Start() override;
  void Update() override;
  void OnDestroy() override;

 private:
  TugOfWarPlayerItem* item(int32_t seat) const;
  void showView(bool seats, bool pulling, bool result);
  // The ready sets from the seated records.
  void rebuildReadySets();
  void leave(const char* code);
  engine::Task readyCountdown(uint32_t generation, float total);
  uint32_t countdowns_ = 0;
};

// What both stake panels do: count 10 s down, then leave the table unless the user went on.
template <class Self>
class TugOfWarStakePanel : public SingleInstance<Self> {
 public:
  engine::Ref<ui::Text> timeText;
  float readytime = 10;

  // On to the table: its ready countdown starts and the panel closes.
  void intoGame();
  // "rf", the panel and the table closed, the room's buttons back.
  void closeGame();

 protected:
  void Update() override;
};

class TugOfWarSelectBase final : public TugOfWarStakePanel<TugOfWarSelectBase> {
 public:
  static constexpr const char* kPanel = "Prefabs/TugOfWarSelectBase";
  static constexpr int32_t kStakes[] = {2000, 5000, 10000};
  int32_t baseNum = 2000;

  void choseBase(int32_t stake);
  // "rD" with the stake, then on to the table.
  void intoGame();
  static void RegisterPanel();
};

class TugOfWarBaseTip final : public TugOfWarStakePanel<TugOfWarBaseTip> {
 public:
  static constexpr const char* kPanel = "Prefabs/TugOfWarBaseTip";
  engine::Ref<ui::Text> fanText;

  void showFan(int32_t stake);
  static void RegisterPanel();
};

class TugOfWarGameOpener : public SingleInstance<TugOfWarGameOpener> {
 public:
  // The room's bottom button bar, hidden while the table is open (set in the scene; none: nothing).
  engine::Ref<engine::GameObject> bottomBtn;

  void enterGameTable(engine::GameObject& target);
  void openPanel();
  void showOprUI();
  void hideOprUI();
};

class TugOfWarSelectBaseOpener : public SingleInstance<TugOfWarSelectBaseOpener> {
 public:
  void open();
};

class TugOfWarTipsOpener : public SingleInstance<TugOfWarTipsOpener> {
 public:
  void open();
};

}  // namespace lumivale
