#pragma once
// The quiz table: a table placed in a room (tag "AnswerGameTable") whose players sit in a waiting
// room, get ready, and answer the server's multiple-choice questions, one tap a question; the
// server judges, keeps the scores and names the winner (or tells who fled).
//
// The waiting room `AnswerGamePrepaer` (seat slots of the shared rows), the question panel
// `AnswerGameSetting` with its seat rows and its question view `QuestionSetting` and the four option
// buttons, and the result popup `AnswerGameScore`, each opened by its opener.

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "core/bus/message.h"
#include "core/dialogs/single_instance.h"
#include "core/widgets/circle_image.h"
#include "engine/component.h"
#include "engine/game_object.h"
#include "engine/task.h"
#include "games/common/draw_game_item.h"
#include "games/common/game_data.h"
#include "ui/animator.h"
#include "ui/button.h"
#include "ui/image.h"
#include "ui/slider.h"
#include "ui/text.h"

namespace lumivale {

namespace quiz {
// Sends a quiz command (stamp 0).
void send(const std::string& code, Json body);
// Leaves the table: "xp" {} once, every quiz panel closes, the room's bottom bar shows again.
void leave();
}  // namespace quiz

// Registers the quiz's templates: the waiting room, the question panel, the result popup and the
// right and wrong marks ("Prefabs/dui", "Prefabs/cuo").
void RegisterQuizTemplates();

class AnswerGameOpener : public SingleInstance<AnswerGameOpener> {
 public:
  static constexpr const char* kPanel = "Prefabs/AnswerGamePrepaer";
  engine::Ref<engine::GameObject> bottomBtn;
  // A tap on a table tagged "AnswerGameTable": "xa" {"seat": desk id + "-0"}.
  void enterGameTable(engine::GameObject& target);
  // Opens the waiting room unless it is open.
  void openPanel();
  void hideOprUI();
  void showOprUI();
  void quitGame();
};

class AnswerPanelOpener : public SingleInstance<AnswerPanelOpener> {
 public:
  static constexpr const char* kPanel = "Prefabs/AnswerGamePanel";
  void openPanel();
};

class AnswerScoreOpener : public SingleInstance<AnswerScoreOpener> {
 public:
  static constexpr const char* kPanel = "Prefabs/AnswerGameScore";
  void openPanel();
};

class AnswerGamePrepaer : public SingleInstance<AnswerGamePrepaer> {
 public:
  static constexpr float kReadySeconds = 20;
  std::vector<engine::Ref<InventorySystem::DrawGameItem>> playerItems;  // seat n: slot n - 1
  engine::Ref<ui::Image> preBtn;
  engine::Ref<ui::Text> timeText;
  bool isReady = false;
  std::map<int32_t, engine::Ref<InventorySystem::DrawGameItem>> dicItems;

  void ShowItems(const std::vector<InventorySystem::GameData>& gameDatas);
  void remveItem(int32_t seat);
  void prepare();
  void quit();
  engine::Task TimeDown(float totalTime);

 protected:
  void Awake() override;
  void Start() override;
};

namespace InventorySystem {
class AnswerGameItem : public engine::Behaviour {
 public:
  engine::Ref<CircleImage> headImg;
  engine::Ref<ui::Image> sexImg;
  engine::Ref<ui::Text> scoreText;
  engine::Ref<ui::Text> nicknameText;
  std::shared_ptr<ui::Sprite> boySprite, girlSprite;
  engine::Ref<ui::Text> curScore;
  engine::Ref<ui::Slider> scoreSlider;
  GameData itemData;

  void SetItemData(const GameData& data);
  void setScore(int32_t score);
  void showUserInfo();
};
}  // namespace InventorySystem

class AnswerGameSetting : public SingleInstance<AnswerGameSetting> {
 public:
  static constexpr const char* kQuitText = "确定退出游戏吗？";
  std::vector<engine::Ref<InventorySystem::AnswerGameItem>> playerItems;  // seat n: row n - 1
  engine::Ref<ui::Image> timerImg;
  engine::Ref<ui::Text> timeText;
  float totalTime = 0, currTime = 0;

  void ShowItems(const std::vector<InventorySystem::GameData>& gameDatas);
  void setUserScore(int32_t seat, int32_t score);
  InventorySystem::AnswerGameItem* getItem(int32_t seatId) const;
  void setTotalTime(float seconds);
  void quit();
  void quitGame();
  void prepare();

 protected:
  void Update() override;
};

class QuestionSetting : public SingleInstance<QuestionSetting> {
 public:
  engine::Ref<ui::Text> questionText;
  engine::Ref<ui::Text> OptionAField, OptionBField, OptionCField, OptionDField;
  engine::Ref<ui::Button> AButton, BButton, CButton, DButton;
  bool isACorrect = false, isBCorrect = false, isCCorrect = false, isDCorrect = false;
  bool ACorrectAnswer = false, BCorrectAnswer = false, CCorrectAnswer = false, DCorrectAnswer = false;
  bool AWrongAnswer = false, BWrongAnswer = false, CWrongAnswer = false, DWrongAnswer = false;
  bool isClick = false;

  void initQuestion(const std::string& question, const std::string& answerA, const std::string& answerB,
                    const std::string& answerC, const std::string& answerD);
  // Marks each option right when its text is the correct text exactly, else wrong, and locks them.
  void Correcting(const std::string& correctAnswer);

  // Option k (0 A .. 3 D): its field, button and flags.
  struct Option {
    engine::Ref<ui::Text>* field;
    engine::Ref<ui::Button>* button;
    bool* isCorrect;
    bool* correct;
    bool* wrong;
  };
  Option option(int k);
};

// An option button: the first tap of a question answers with the option's text; every frame its
// animator shows whether the option was marked right or wrong.
class OptionButtonClick : public engine::Behaviour {
 public:
  engine::Ref<ui::Animator> Anim;
  engine::Ref<ui::Text> answerText;
  float gapTime = 0;

 protected:
  explicit OptionButtonClick(int letter) : letter_(letter) {}
  void Start() override;
  void Update() override;
  void click();
  void animationCheck();

 private:
  int letter_;
};

class OptionAButtonClick : public OptionButtonClick {
 public:
  OptionAButtonClick() : OptionButtonClick(0) {}
  void AClick() { click(); }
  void AAnimationCheck() { animationCheck(); }
};
class OptionBButtonClick : public OptionButtonClick {
 public:
  OptionBButtonClick() : OptionButtonClick(1) {}
  void BClick() { click(); }
  void BAnimationCheck() { animationCheck(); }
};
class OptionCButtonClick : public OptionButtonClick {
 public:
  OptionCButtonClick() : OptionButtonClick(2) {}
  void CClick() { click(); }
  void CAnimationCheck() { animationCheck(); }
};
class OptionDButtonClick : public OptionButtonClick {
 public:
  OptionDButtonClick() : OptionButtonClick(3) {}
  void DClick() { click(); }
  void DAnimationCheck() { animationCheck(); }
};

// An answer row that a template may bind: its text, its right and wrong pictures and animator.
class AnswerItem : public engine::Behaviour {
 public:
  engine::Ref<ui::Text> answerText;
  engine::Ref<engine::GameObject> wrongImg, rightImg;
  bool isCorrect = false;
  bool CorrectAnswer = false, WrongAnswer = false;
  engine::Ref<ui::Animator> Anim;

  void setAnswerText(const std::string& answerStr);
  std::string getAnswerText() const;
  void setRightOrWrong(int32_t istrue);
  void selectAnswer();

 protected:
  void Start() override;
};

class AnswerGameScore : public SingleInstance<AnswerGameScore> {
 public:
  static constexpr float kShownSeconds = 8;
  std::vector<engine::Ref<InventorySystem::DrawGameScoreItem>> playerItems;
  engine::Ref<ui::Text> tips_text, tips_label;
  engine::Ref<CircleImage> winerImg;
  engine::Ref<engine::GameObject> winnerGb;

  void ShowItems(const std::vector<InventorySystem::GameData>& gameDatas);
  void initTipsText(const std::string& nickname);
  void clearText();
  void showWinnerImg(int32_t userId);
  void hideWinnerImg();
  void prepare();
  void quit();
  void remveItem(int32_t) {}

 protected:
  void Start() override;

 private:
  engine::Task closeAfter(float seconds);
  int32_t winner_ = 0;
};

// A seat panel that nothing opens: its buttons get ready and leave as the question panel's do.
class AnswerQuestion : public engine::Behaviour {
 public:
  std::vector<engine::Ref<InventorySystem::DrawGameItem>> playerItems;
  std::map<int32_t, engine::Ref<InventorySystem::DrawGameItem>> dicItems;
  void prepare();
  void quit();
};

}  // namespace lumivale
