#pragma once
// The dice table: a popup seating up to six players for a bluffing dice game. Every player rolls
// hidden dice, the players call in turn a count and a die point, and a player opens the last call
// or challenges it; the server reveals the dice, decides and moves the scores. The client shows the
// seats and the round, offers the moves, sends them and makes a move for a user who lets the time
// run out.
//
// `DiceGameManager` is the popup (static Instance); each seat is a `PlayerItem`; the call panel is
// `CallNumItemGrid` with its cells and the point chooser; a seat's last call is its `CallNum`; the
// result is `OprResultPanel`; `MulOpenSelManager` challenges chosen players.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/bus/message.h"
#include "core/dialogs/single_instance.h"
#include "core/widgets/circle_image.h"
#include "engine/component.h"
#include "engine/game_object.h"
#include "engine/task.h"
#include "games/dice/dice_records.h"
#include "ui/image.h"
#include "ui/sprite.h"
#include "ui/sprite_frame_animation.h"
#include "ui/text.h"
#include "ui/toggle.h"

namespace lumivale {

namespace dice {
// Sends a table command (stamp 0).
void send(const std::string& code, Json body);
}  // namespace dice

// Registers the table's popup template ("Prefabs/DiceGamePanel").
void RegisterDiceTemplates();

class DiceGameOpener : public SingleInstance<DiceGameOpener> {
 public:
  static constexpr const char* kPanel = "Prefabs/DiceGamePanel";
  // The room's bottom buttons (set in the scene; none: nothing).
  engine::Ref<engine::GameObject> bottomBtn;

  // A tap on a table tagged "DiceGameTable": "la" {"seat": desk id + "-0", "pass": ""}, unless a
  // dice table is open.
  void enterGameTable(engine::GameObject& target);
  // Opens the table popup unless it is open.
  void openPanel();
  void hideOprUI();
  void showOprUI();
};

// Six die faces: face n is sprite n - 1.
class DicePanel : public engine::Behaviour {
 public:
  std::vector<engine::Ref<ui::Image>> diceImages;
  std::vector<std::shared_ptr<ui::Sprite>> imgSps;
  // Die k shows face points[k]; dice beyond the points are hidden.
  void setDiceImg(const std::vector<int32_t>& points);
  static std::vector<std::shared_ptr<ui::Sprite>> faces();
};

// A seat's last call: the count followed by "个", the face, and the and-one marker.
class CallNum : public engine::Behaviour {
 public:
  engine::Ref<ui::Text> numText;
  engine::Ref<ui::Image> diceNumImg;
  engine::Ref<engine::GameObject> noonePanel;
  std::vector<std::shared_ptr<ui::Sprite>> diceSprites;
  void setCallNum(int32_t type, int32_t num, int32_t diceNum);
};

// A countdown bar: its fill and whole seconds, stepped every frame; a new start replaces the last.
class CountdownBar {
 public:
  engine::Ref<engine::GameObject> bar;
  engine::Ref<ui::Image> fill;
  engine::Ref<ui::Text> text;
  void start(engine::Behaviour& owner, float seconds);
  void close();
  bool running() const { return running_; }

 private:
  engine::Task run(float seconds, uint64_t generation);
  uint64_t generation_ = 0;
  bool running_ = false;
};

class PlayerItem : public engine::Behaviour {
 public:
  static constexpr float kTurnSeconds = 10;

  engine::Ref<engine::GameObject> nonPlayer;
  engine::Ref<engine::GameObject> playerPanel;
  engine::Ref<CircleImage> userImage;
  engine::Ref<ui::Text> nicknameText;
  engine::Ref<ui::Image> userSex;
  std::shared_ptr<ui::Sprite> boySprite, girlSprite;
  engine::Ref<ui::Text> scoreText;
  engine::Ref<engine::GameObject> alreadyBtn;
  CountdownBar timer;
  engine::Ref<engine::GameObject> rollDicePanel;
  engine::Ref<ui::SpriteFrameAnimation> rollAnimation;
  engine::Ref<engine::GameObject> rollDiceResultPanel;
  engine::Ref<DicePanel> dicePanel;
  engine::Ref<CallNum> callNumPanel;
  DiceGamePlayerData itemData;

  void showItem(const DiceGamePlayerData& record);
  void removeItem();
  void addScore(int32_t delta);
  void roll();
  void otherPlayerRoll();
  // After `seconds` the rolling stops on its resting frame (at once for 0); the dice stay hidden.
  void stopRoll(float seconds);
  void setDiceResult(const std::vector<int32_t>& points);
  void otherShowRollResult(const std::vector<int32_t>& points);
  void startShowTimeBar() { timer.start(*this, kTurnSeconds); }
  void closeTimeBar() { timer.close(); }
  void showCallResult(int32_t type, int32_t count, int32_t point);
  void clearCallResult();
  void showUserInfo();
  void setReady(bool ready);
  bool seated() const;

 private:
  engine::Task stopRollAfter(float seconds, uint64_t generation);
  engine::Task showDiceAfter(float seconds, std::vector<int32_t> points, uint64_t generation);
  uint64_t rollGeneration_ = 0;
};

class DiceContinuteTimer : public SingleInstance<DiceContinuteTimer> {
 public:
  engine::Ref<ui::Image> timerImg;
  engine::Ref<ui::Text> timeText;
  float totalTime = 0;
  float currTime = 0;
  // Shows the countdown from `seconds`.
  void setTotalTime(float seconds);

 protected:
  void Update() override;
};

class CallNumItem;

// The call panel's counts: six a page, the plain counts and the and-one counts.
class CallNumItemGrid : public SingleInstance<CallNumItemGrid> {
 public:
  static constexpr int maxShowSum = 6;
  std::vector<engine::Ref<CallNumItem>> itemList;
  engine::Ref<ui::Toggle> toggle;
  int32_t currSelectType = 1;
  int32_t callNum = 0;
  int page = 1;
  std::vector<int32_t> allData, andOneallData, currData;

  void addNumData(int32_t n) { allData.push_back(n); }
  void addandOneNumData(int32_t n) { andOneallData.push_back(n); }
  void clearNumData() { allData.clear(); }
  void clearandOneNumData() { andOneallData.clear(); }
  // 1: the plain counts, 2: the and-one counts, anything else: none. Shows page 1.
  void showSingleOrNot(int32_t showNum);
  // The type switch changed: the other list, every point chooser closed.
  void choseShowOrNot();
  void ShowItems(int p);
  void NextPage();
  void PrevPage();
  int GetPageSum() const;
  int CurrntPage() const { return page; }
  void ClearPanle();
  void hideDicePanle();
  int32_t getCallNum() const { return callNum; }
  void setCallNum(int32_t num) { callNum = num; }
};

class CallNumItem : public engine::Behaviour {
 public:
  engine::Ref<engine::GameObject> numItemObj;
  engine::Ref<ui::Text> numText;
  engine::Ref<engine::GameObject> dicePointPanel;
  void setNumItem(int32_t num);
  void setNull();
  // The cell was tapped: its count is chosen and the point chooser opens under it.
  void callNum();
  void hideDicePanel();
};

// The point chooser: the buttons of the points 2, 3, 4, 5, 6 and then 1.
class DicePointSelPanel : public SingleInstance<DicePointSelPanel> {
 public:
  static constexpr int32_t kPoints[6] = {2, 3, 4, 5, 6, 1};
  std::vector<engine::Ref<engine::GameObject>> diceList;
  int32_t clickNum = 1;
  // Offers the points that raise the current call (`currentNum` of `currentDicePoint`, made with
  // `currType`) when `clickPoint` is called with the table's type switch.
  void showDicePoint(int32_t clickPoint, int32_t currType, int32_t currentNum, int32_t currentDicePoint);
  // A point button: the call goes out.
  void sendCallNum(int32_t i);
  // The points offered now, in button order.
  std::vector<int32_t> offered() const;
};

class OprResultPanel : public SingleInstance<OprResultPanel> {
 public:
  engine::Ref<engine::GameObject> winPanel, losePanel;
  engine::Ref<CircleImage> winnerImg, loserImg;
  engine::Ref<ui::Text> winnerNickNameTxt, loserNickNameTxt;
  engine::Ref<ui::Text> countText;
  engine::Ref<ui::Image> diceImg;
  engine::Ref<ui::Text> differText, winnerTxt, winnerScore, loserTxt, loserScore, tipInfoText;
  std::vector<std::shared_ptr<ui::Sprite>> diceSprites;
  void showResult(const DiceOPrResult& result);

 private:
  int32_t shownUser_ = 0;
};

class ListPlayerItem : public engine::Behaviour {
 public:
  engine::Ref<CircleImage> userImg;
  engine::Ref<ui::Text> nicknameTxt;
  engine::Ref<ui::Image> sexImg;
  std::shared_ptr<ui::Sprite> boySprite, girlSprite;
  engine::Ref<ui::Text> numTxt;
  engine::Ref<ui::Image> diceImg;
  std::vector<std::shared_ptr<ui::Sprite>> diceSpriteList;
  engine::Ref<ui::Toggle> selectTog;
  int32_t callNum = 0;
  int32_t dicePoint = 0;
  int32_t userId = 0;
  void setItem(const DiceGamePlayerData& itemData);
};

class MulOpenSelManager : public SingleInstance<MulOpenSelManager> {
 public:
  std::vector<engine::Ref<ListPlayerItem>> listPlayerItems;
  std::vector<DiceGamePlayerData> listData;
  void showPlayers(const std::vector<DiceGamePlayerData>& playerDatas);
  // The ticked players are challenged: "lp" {"k_type": 2, "users": their ids joined by ","}.
  void btn_ok();
  // Challenges these players.
  void open(const std::string& userids);
  void closePanel();
};

class DiceGameManager : public SingleInstance<DiceGameManager> {
 public:
  static constexpr int maxPlayerCount = 6;
  static constexpr float kReadySeconds = 20, kRollSeconds = 10, kCallSeconds = 10, kResultSeconds = 8,
                         kOtherRollSeconds = 3;
  static constexpr const char* kQuitText = "游戏已经开始，退出将会被扣分，确定退出游戏吗？";

  std::vector<engine::Ref<PlayerItem>> playerItems;  // view 0: the local player
  int32_t selfSeatId = 0;
  std::map<int32_t, engine::Ref<PlayerItem>> playerDic;
  std::map<int32_t, DiceGamePlayerData> playerDataDic;
  int32_t callNum = 0, callDiceNum = 0, currType = 1;
  bool isOpr = false, isRoll = false, isReady = false, isBegin = false;
  float currTime = 0;

  engine::Ref<engine::GameObject> readyButton, yBtn, answerPanel, kBtnObj, piBtnObj, mulBtnObj, diceSelPanel;
  engine::Ref<ui::Toggle> toggle;
  CountdownBar callTimer;
  engine::Ref<ui::Text> readyTimeText;
  engine::Ref<engine::GameObject> oprResultPanel, escapePanel, tobeConitunePanel, mulOpenPanel;
  engine::Ref<ui::Text> escNicknameTxt, escScoreTxt;

  // The seat view of a seat: the local player is view 0, the others keep their order.
  int viewOf(int32_t seat) const { return ((seat + maxPlayerCount - selfSeatId) % maxPlayerCount + maxPlayerCount) % maxPlayerCount; }

  void showSelfInfo(const DiceGamePlayerData& record);
  void ShowItems(const std::vector<DiceGamePlayerData>& records);
  void AddItem(const DiceGamePlayerData& record);
  void already(int32_t userId);
  void canRoll();
  void otherPlayerRoll(int32_t userId);
  void showDiceResult(int32_t userId, const std::vector<int32_t>& points);
  void turnToOperate(int32_t userid, int32_t type, const std::vector<int32_t>& nums, const std::vector<int32_t>& andontnumList);
  void receiveOprResult(int32_t userId, int32_t type, int32_t count, int32_t point);
  void showOprResult(const DiceOPrResult& result, int32_t restart);
  void showEscape(const std::string& nickname, int32_t score, int32_t restart);
  void removeItem(int32_t userId);

  // The user's moves.
  void prepare();
  void roll();
  void callDicNum(int32_t diceNum);
  void callDicNum(int32_t num, int32_t diceNum, int32_t type);
  void open();
  void pi();
  // The challenge of chosen players: the panel with the other players.
  void openMulSel();
  void quite();
  void quitDiceGame();

  int getPlayerCount() const { return static_cast<int>(playerDataDic.size()); }
  int32_t getSelectType() const;
  int32_t getCurrType() const { return currType; }
  int32_t getCallNum() const { return callNum; }
  int32_t getCallDiceNum() const { return callDiceNum; }
  void setCallNum(int32_t n) { callNum = n; }
  void setCallDiceNum(int32_t n) { callDiceNum = n; }
  void drivingCloseOprPanel();
  void hideOprResult();

 protected:
  void OnDestroy() override;

 private:
  PlayerItem* seatOf(int32_t userId) const;
  PlayerItem* view(int index) const;
  void showOprPanel(int32_t userid, int32_t type, const std::vector<int32_t>& nums, const std::vector<int32_t>& andontnumList);
  void closePopup();
  engine::Task readyCountdown(uint64_t generation);
  engine::Task rollCountdown(uint64_t generation);
  engine::Task callCountdown(std::vector<int32_t> counts, uint64_t generation);
  engine::Task closeEscPanel(float seconds, int32_t restart, uint64_t generation);
  uint64_t readyGeneration_ = 0, rollGeneration_ = 0, callGeneration_ = 0, closeGeneration_ = 0;
};

}  // namespace lumivale
