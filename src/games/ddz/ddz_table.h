#pragma once
// The Dou Di Zhu table popup's components: the three seat panels, the card views (own hand, the
// other two hands, the desk), the upper panel with the bottom cards, the button bar, the result
// panel, and the stay that leaves the table when the popup goes without a quit (a scene change).
// All of them are receivers of the card-table bus (games/bus/msg_center.h).

#include <any>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/task.h"
#include "games/bus/msg_center.h"
#include "games/ddz/ddz_records.h"
#include "ui/button.h"
#include "ui/event_handlers.h"
#include "ui/image.h"
#include "ui/rect_transform.h"
#include "ui/text.h"

namespace lumivale {

class CircleImage;

// Registers the table's templates: the table popup, the base-choice popup, "DDZ/MyCard" and
// "DDZ/OtherCard".
void RegisterDDZTemplates();

// On the table popup's root: when the popup goes without the quit sequence (its scene is left),
// the table is left too ("kp"), so that no seat stays taken and later taps on tables work.
class DDZTableStay : public engine::Behaviour {
 public:
  bool left = false;

 protected:
  void OnDestroy() override;
};

// ---- seat panels ----

class StatePanel : public UIBase {
 public:
  static constexpr int ChatShowTime = 3;

  engine::Ref<ui::Image> imgIdentity;
  engine::Ref<ui::Text> txtReady;
  engine::Ref<ui::Image> imgChat;
  engine::Ref<ui::Text> txtChat;
  engine::Ref<ui::Button> buttonTime;
  engine::Ref<ui::Text> txtTime;
  engine::Ref<ui::Text> txtName;
  engine::Ref<ui::Button> headerImg;
  engine::Ref<CircleImage> headerCircleImg;
  engine::Ref<ui::Text> levelText, scoreText, moneyText;

  std::optional<UserDto> userDto;
  std::optional<TimeDto> timeDto;
  float timer1 = 0;
  bool isChatShow = false;
  bool isTimerShow = false;
  float TimerShowTime = 0;
  int32_t txtTimer = -1;

  void Execute(int eventCode, const std::any& message) override;

  // 0 farmer, 1 landlord, 2 hidden; other values change nothing.
  void setIdentity(int32_t identity);
  void showChat(const std::string& text);
  void setHeaderImg(int32_t userId);
  void SetName(const std::string& name);
  void setLevel(const std::string& level);
  void setScore(const std::string& score);
  void setMoney(const std::string& money);
  void setTimerActive(bool active);
  void updateLevel(int32_t delta);
  void updateScore(int32_t delta);
  void updateMoney(int32_t delta);
  static std::string getLevel(int32_t score);
  void UpdateTime(float t);
  // The timeout action of the stored countdown when it names this seat's player, who must be the
  // signed-in user: no bid, pass, play or leave is ever sent for another seat.
  void dealOverTime();
  void quitGame();
  void noGrab();
  void NDeal();
  void showUserInfo();
  virtual void ReadyState();
  // Whether the seat has a player.
  bool seated() const { return userDto && userDto->user_id > 0; }
  bool isPlayer(int32_t userId) const { return userDto && userDto->user_id == userId; }
  bool started() const { return started_; }

 protected:
  void Awake() override;
  void Start() override;
  void Update() override;
  // Work that needs the widgets: at once once they are found, else when the start step has found
  // them.
  void deferred(std::function<void()> work);
  // Writes the player's name, title, score and money.
  void showPlayer(const UserDto& user, bool withPicture);
  void applyGameData(const InventorySystem::GameData& data);
  // The left and right seats: their player's record, their score changes.
  void otherSeat(int code, const std::any& message, int setCode, int updateCode);
  // The start step of a seat that hides itself while nobody sits there.
  void startEmptySeat();

 private:
  bool started_ = false;
  std::vector<std::function<void()>> pending_;
};

class MyStatePanel : public StatePanel {
 public:
  engine::Ref<ui::Button> btnDeal, btnNDeal, btnOne, btnTwo, btnThree, btnNGrab, btnReady;
  int32_t currPoint = 0;

  void Execute(int eventCode, const std::any& message) override;
  void ReadyState() override;
  void DealClick();
  void NDealClick();
  void sendCard();
  void GrabOnclick(int32_t point);
  void callLandholder(int32_t point);
  void ReadyClick();
  // The bidding buttons above the standing bid take `show`.
  void showGrabButtons(bool show);

 protected:
  void Awake() override;
  void Start() override;
  void OnDestroy() override;

 private:
  engine::Task readyLater();
};

class LeftStatePanel : public StatePanel {
 public:
  void Execute(int eventCode, const std::any& message) override;

 protected:
  void Awake() override;
  void Start() override;
};

class RightStatePanel : public StatePanel {
 public:
  void Execute(int eventCode, const std::any& message) override;

 protected:
  void Awake() override;
  void Start() override;
};

// ---- card views ----

namespace ddz {
// Card layout units in interface pixels: the table's card layer is drawn at this scale.
inline constexpr float kUnit = 75;
inline constexpr float kHandStep = 0.6f, kDeskStep = 0.25f, kStackStep = 0.15f, kRaise = 0.3f;
inline constexpr glm::vec2 kCardSize{1.7f, 2.4f};
inline constexpr glm::vec2 kFullHitCentre{0, 0}, kFullHitSize{1.7f, 2.4f};
inline constexpr glm::vec2 kNarrowHitCentre{-0.5f, 0}, kNarrowHitSize{0.7f, 2.4f};
inline constexpr double kDealPause = 0.1;
inline constexpr int kOtherBacks = 17;
}  // namespace ddz

class CardCtrl : public engine::Behaviour,
                 public ui::IPointerEnterHandler,
                 public ui::IPointerExitHandler,
                 public ui::IPointerDownHandler {
 public:
  CardDto cardDto;
  bool selected = false;
  engine::Ref<ui::Image> picture;
  bool isMine = false;
  engine::Ref<engine::GameObject> mask;
  engine::Ref<ui::RectTransform> hitBox;  // the child "hit" that takes the pointer
  bool isEnter = false;

  void Init(const CardDto& card, int index, bool mine);
  // Own cards only: selected flips, the card goes up (or down) by the raise.
  void changeStatus();
  void setHitBox(glm::vec2 centre, glm::vec2 size);
  void setHitEnabled(bool on);

  void OnPointerEnter(ui::PointerEventData&) override { isEnter = true; }
  void OnPointerExit(ui::PointerEventData&) override { isEnter = false; }
  void OnPointerDown(ui::PointerEventData& eventData) override;

 protected:
  void Update() override;
};

class MyPlayerCtrl : public CharacterBase {
 public:
  std::vector<engine::Ref<CardCtrl>> cardCtrlList;
  engine::Ref<engine::GameObject> cardParent;
  std::optional<LastDealInfo> last_show_info;

  void Execute(int eventCode, const std::any& message) override;
  void initCardList(CardList cards);
  void addTableCard(const GrabDto& grab);
  void dealOverCard();
  void dealSelectCard();
  void removeCard(const CardList& kept);
  void removeAllCardCtrl();
  void sendCard(const std::string& cards);
  CardList getSelectCard() const;
  static std::vector<int32_t> arrayChangeArray(const std::vector<int32_t>& cards);
  CardCtrl* createGo(const CardDto& card, int index, const char* templateName);

 protected:
  void Awake() override;
  void Update() override;

 private:
  engine::Task dealCards(CardList cards, uint64_t deal);
  uint64_t deal_ = 0;
};

// The hand of another player: card backs and their count.
class OtherPlayerCtrl : public CharacterBase {
 public:
  std::vector<engine::Ref<engine::GameObject>> cardObjectList;
  int32_t card_count = 0;
  engine::Ref<engine::GameObject> cardParent;
  engine::Ref<ui::Text> numText;

  void initCardList();
  void addTableCard();
  // The backs from `cardCount` on go, from the screen and the list.
  void removeCard(int32_t cardCount);
  void removeAll();
  engine::GameObject* createGo(int index, const char* templateName);

 protected:
  OtherPlayerCtrl(int init, int add, int remove, int hide, float step)
      : init_(init), add_(add), remove_(remove), hide_(hide), step_(step) {}
  void Execute(int eventCode, const std::any& message) override;
  void Awake() override;
  void Update() override;

 private:
  engine::Task dealBacks(uint64_t deal);
  int init_, add_, remove_, hide_;
  float step_;
  uint64_t deal_ = 0;
};

class LeftPlayerCtrl : public OtherPlayerCtrl {
 public:
  LeftPlayerCtrl()
      : OtherPlayerCtrl(CharacterEvent::INIT_LEFT_CARD, CharacterEvent::ADD_LEFT_CARD, CharacterEvent::REMOVE_LEFT_CARD,
                        CharacterEvent::HIDE_LEFT_CARD, -ddz::kStackStep) {}
};

class RightPlayerCtrl : public OtherPlayerCtrl {
 public:
  RightPlayerCtrl()
      : OtherPlayerCtrl(CharacterEvent::INIT_RIGHT_CARD, CharacterEvent::ADD_RIGHT_CARD, CharacterEvent::REMOVE_RIGHT_CARD,
                        CharacterEvent::HIDE_RIGHT_CARD, ddz::kStackStep) {}
};

class DeskCtrl : public CharacterBase {
 public:
  std::vector<engine::Ref<CardCtrl>> cardCtrlList;
  engine::Ref<engine::GameObject> cardParent, leftCardParent, rightCardParent, dealCardParent;

  void Execute(int eventCode, const std::any& message) override;
  void updateShowDesk(const CardList& cards);
  void removeCard(int32_t cardCount);
  CardCtrl* createGo(const CardDto& card, int index, const char* templateName);

 protected:
  void Awake() override;
};

// ---- upper panel, button bar, result ----

class UpPanel : public UIBase {
 public:
  std::vector<engine::Ref<ui::Image>> imgCards;
  engine::Ref<ui::Text> fanText;

  void Execute(int eventCode, const std::any& message) override;
  void SetTableCards(const CardList& cards);
  void HideTableCards();
  void setFanText(int32_t fan);

 protected:
  void Awake() override;
  void Start() override;

 private:
  std::optional<int32_t> fan_;
};

class ButtonPanel : public UIBase {
 public:
  int32_t gamestatus = 0;
  engine::Ref<ui::Text> txtMutiple;
  engine::Ref<ui::Button> btnChat;
  engine::Ref<engine::GameObject> imgChoose;
  std::vector<engine::Ref<ui::Button>> btns;
  engine::Ref<ui::Button> btnClose;

  void Execute(int eventCode, const std::any& message) override;
  void changeMutiple(int32_t multiple);
  void setClose();
  void setChooseActive();
  void sendMsg(int32_t chat_type);
  void tipClose();

 protected:
  void Awake() override;
  void Start() override;
  void OnDestroy() override;
};

namespace InventorySystem {
class DDZGameScoreItem : public engine::Behaviour {
 public:
  engine::Ref<ui::Text> nicknameText, scoreText, gcoinText, moneyText, expText;
  engine::Ref<engine::GameObject> selfFlag;
  int32_t user_id = 0;
  void SetItemData(const GameData& data);
};
}  // namespace InventorySystem

class OverPanel : public UIBase {
 public:
  engine::Ref<engine::GameObject> winImg, lostImg;
  engine::Ref<ui::Button> btnLeave, btnContinue;
  engine::Ref<engine::GameObject> ExcapeObject;
  engine::Ref<ui::Text> excapeName;
  std::vector<engine::Ref<InventorySystem::DDZGameScoreItem>> listItems;

  void Execute(int eventCode, const std::any& message) override;
  void RefreshShow(const OverDto& over);
  void continueClick();
  void leaveClick();
  void showExcapePanel(const std::string& nickname);

 protected:
  void Awake() override;
  void Start() override;

 private:
  bool shownOnce_ = false;
};

}  // namespace lumivale
