#pragma once
// The mahjong table's controller, on the game panel's root: the seat-to-view map, the user's hand,
// the turn, the open claim, the draw position in the walls and the deal. The server's commands
// reach it through the command handlers, which call the entry points below; it sends only the
// user's own decisions.

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "engine/component.h"
#include "engine/game_object.h"
#include "engine/object.h"
#include "engine/task.h"
#include "games/common/game_data.h"
#include "games/mahjong/mj_game_info.h"
#include "games/mahjong/mj_records.h"
#include "ui/sprite.h"

namespace lumivale {
class ListenCardList;
class MJOverPanel;
class MJContinuteTimer;
class TimerPanel;
class Touzi;
class GameAudio;
namespace ui {
class Text;
class Button;
}  // namespace ui
}  // namespace lumivale

namespace lumivale::MahJong {

class UserNode;
class UserNodeMaJiangInfo;
class ChiPanelManager;
class TileRow;

// Made with its panel, never copied with it.
class MaJiangManager : public engine::Behaviour, public engine::NotCopied {
 public:
  static constexpr const char* kPanel = "Prefabs/MaJiangGamePanel";
  static constexpr const char* kSpriteFolder = "MaJiang/MJCard";
  static constexpr const char* kHandTile = "MaJiang/Mahjong0";
  // The hand tile's raise on a tap, in the hand row's units.
  static constexpr float kRaise = 20;
  // Seconds between deal steps, of the dice, of a turn and of the ready countdown.
  static constexpr double kDealStep = 0.3;
  static constexpr double kDiceSeconds = 3;
  static constexpr float kReadySeconds = 20;

  // The live controller, or nullptr.
  static MaJiangManager* live() { return instance.get(); }
  static inline engine::Ref<MaJiangManager> instance;
  // Held while a discard is sent.
  static inline std::mutex lockObj;

  // Views in order: 0 the user's own seat, 1 the seat after it, 2 across, 3 the seat before.
  std::array<engine::Ref<UserNode>, 4> userNodes;
  std::array<engine::Ref<UserNodeMaJiangInfo>, 4> userNodesMaJiang;
  // seat id -> its view
  std::map<int32_t, engine::Ref<UserNode>> userNodeDic;
  std::unique_ptr<MaJiangGameInfo> gameInfo = std::make_unique<MaJiangGameInfo>();
  std::map<std::string, std::shared_ptr<ui::Sprite>> mjSpriteDic;

  std::vector<int32_t> myCards;
  int32_t lastMoCard = -1;
  int32_t currentOutCardIndex = -1;
  engine::Ref<engine::GameObject> currentObj;
  engine::Ref<engine::GameObject> moMahJong;
  int32_t pgh_seat = 0;
  int32_t pgh_card = 0;
  int32_t gang_card = 0;
  std::vector<TakeItemData> takeItemList;
  int32_t dealer = 0;
  int32_t inWhoGetCard = 0;
  int32_t inWhoGetCardIndex = 1;
  bool canshowCard = false;
  bool isClick = false;

  engine::Ref<ListenCardList> oprPanel;
  engine::Ref<ChiPanelManager> chiPanel;
  engine::Ref<MJOverPanel> overPanel;
  engine::Ref<engine::GameObject> tobeReadyPanel;
  engine::Ref<engine::GameObject> rulePanel;
  engine::Ref<ui::Text> fanText;
  engine::Ref<ui::Button> btnReady_2;
  engine::Ref<engine::GameObject> biaojiPoint;
  engine::Ref<engine::GameObject> newOutPoint;
  engine::Ref<TimerPanel> timerPanel;
  engine::Ref<Touzi> touzi;

  // ---- entry points of the server's commands ----
  void showFan(int32_t fan);
  void ShowUserInfo();
  void leaveGame();
  void hideBenReady();
  void addUserInfo(const InventorySystem::GameData& user);
  void setReadyStatus(const InventorySystem::GameData& user);
  void removeUser(const InventorySystem::GameData& user);
  void gameBegin(int32_t dealerSeat, int32_t touzi1, int32_t touzi2);
  void ShowMahJong(const std::vector<std::string>& cards);
  void ShowMoMahJong(int32_t card, int32_t win, int32_t mg, int32_t gangCard);
  void turnToPlayer(int32_t seat_id, int32_t gth);
  void showDaMaJiang(int32_t seat_id, int32_t dacard);
  void nextSeatGetCard(int32_t next_seat, int32_t type);
  void showPengOprPanel(int32_t peng, int32_t gang, int32_t hu, int32_t card, int32_t gangCard, int32_t seat_id,
                        const std::optional<std::vector<TakeItemData>>& takeList);
  void showPengInfo(int32_t seat_id, int32_t be_seat, int32_t kind, int32_t card, int32_t hu, int32_t shang);
  void showEndCards(const std::vector<UserShowCardData>& list);
  void showJiesuanPanel(int32_t kind, const std::optional<std::string>& winner, int32_t loser, int32_t win_type,
                        const std::vector<JiesuanScoreData>& rows);

  // ---- the panel's controls ----
  void readyButton();
  void readyAction(int32_t action);
  void quiteGame();
  void showRuleOrNot(bool show);
  void showTimeReadyOrNot(bool show);
  void next();
  void sendTOGetCard();
  void sendDealCard(int32_t card);
  void sendMsgMf(int32_t kind, int32_t shang);
  void showChiItems();
  void OverTimer();

  // ---- tile mechanics ----
  void CardDesktopShow();
  bool CardDesktopShowOff();
  void SetHitPoint(int32_t touziOne, int32_t touziTwo);
  static std::vector<int32_t> TransCard(const std::vector<std::string>& cards);
  static std::vector<int32_t>& SortCard(std::vector<int32_t>& cards);
  void MyClone(int32_t card);
  void OthersClone();
  void dealMajHong(int32_t card);
  void refreshMyMaHjong();
  void removeMyCard(int32_t card);

  int32_t getCurrentOutCardIndex() const { return currentOutCardIndex; }
  void setCurrentOutCardIndex(int32_t seat) { currentOutCardIndex = seat; }
  void setDealer(int32_t seat) { dealer = seat; }
  void SetBiaojiPoint(engine::GameObject* tile);
  // The sprite of the map, or nullptr.
  std::shared_ptr<ui::Sprite> sprite(const std::string& name) const;
  // The view of a seat, or nullptr when the seat has none.
  UserNode* nodeOf(int32_t seat) const;
  UserNodeMaJiangInfo* panelOf(int32_t seat) const;
  int32_t myPostion() const { return gameInfo->myPostion; }
  // The tile in the drawn-tile holder, or nullptr.
  engine::GameObject* drawnTile() const;

  // What a meld takes: its tiles shown, the tiles leaving the user's hand, and the face-down tiles
  // leaving another seat's hand. `ownTiles`: the seat melds from its own hand.
  struct Meld {
    std::vector<int32_t> tiles, leaving;
    int hidden = 0;
  };
  static Meld meldOf(int32_t kind, int32_t card, int32_t shang, bool ownTiles);

 protected:
  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;

 private:
  engine::Task diceTask(int32_t touzi1, int32_t touzi2);
  engine::Task dealTask();
  void pointTimerAt(int32_t seat);
  void hideClaims();
  void lowerRaised();
  void fillSeat(const InventorySystem::GameData& user);
  void mapSeats();
  TileRow* ownRow() const;
  engine::GameObject* makeHandTile(TileRow& row, int32_t card);
  void bindHandTile(engine::GameObject& tile);
  void setHandTile(engine::GameObject& tile, int32_t card);
  void destroyDrawnTile();

  engine::Ref<engine::GameObject> drawn_;
  bool shown_ = false;
  bool left_ = false;
  uint64_t dealSerial_ = 0;
};

}  // namespace lumivale::MahJong
