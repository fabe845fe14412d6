// The packaged templates of the quiz: the waiting room, the question panel and the result popup,
// for a screen 1080 wide held upright, and the right and wrong marks put on a seat row.

#include <functional>
#include <memory>

#include "core/dialogs/popup.h"
#include "games/quiz/quiz_table.h"
#include "ui/animator_controller.h"
#include "ui/prefabs.h"
#include "ui/sprite_frame_animation.h"
#include "games/common/table_widgets.h"
#include "ui/widgets.h"

namespace lumivale {

namespace {

using ui::Widgets;
// All three panels build this many seats or rows. The positions below are worked out for six, so a
// larger number runs off the layout: the seat grid has three columns and two rows, and the
// question panel's top row already spans the screen.
constexpr int kSeats = 6;

using games::onClick;
using games::panel;
using games::picture;
using games::label;

// Common base of the three panels: size and background go on the root first, then the popup
// behaviour. The callers differ only in size and colour; the question panel passes alpha 1 and the
// full 1080 by 1920, so nothing shows through it, while the other two stay at 0.97.
void popupRoot(engine::GameObject& root, glm::vec2 size, ui::Color colour) {
  ui::RectTransform::Of(root).setSizeDelta(size);
  root.AddComponent<ui::Image>()->setColor(colour);
  Pavoni::Popup::MakePopup(root, {0, 0, 0, 0.6f}, 0.25f);
}

// The frame is 8 units larger than the picture in both directions and the picture is centred in
// it, so a rim of 4 units shows on each side: a 130 picture gets a 138 frame. The inner picture is
// returned, not the frame, so a button that callers add to its object takes taps on the picture
// only.
CircleImage* head(engine::GameObject* parent, glm::vec2 size, glm::vec2 at) {
  engine::GameObject* frame = Widgets::Object(parent, "headFrame", size + glm::vec2(8, 8), at);
  frame->AddComponent<ui::Image>()->setColor({1, 1, 1, 0.25f});
  return Widgets::Object(frame, "headImg", size, {0, 0})->AddComponent<CircleImage>();
}

// A waiting-room seat: the player (head, sex, nickname, score, ready mark) or "空位".
InventorySystem::DrawGameItem* seatSlot(engine::GameObject& root, int index) {
  // Index % 3 gives the column and index / 3 the row. The division has to stay in whole numbers
  // before the cast, or the rows would slant. Index 4 is column 1, row 1, which gives x = 0 and y
  // = -120. Slots are 300 wide at steps of 330, so 30 units stay free between them.
  const glm::vec2 at{-330.f + 330.f * static_cast<float>(index % 3), 260.f - 380.f * static_cast<float>(index / 3)};
  engine::GameObject* go = Widgets::Object(&root, "DrawGameItem" + std::to_string(index), {300, 340}, at);
  auto* item = go->AddComponent<InventorySystem::DrawGameItem>();
  // The free-seat panel and the seated-player panel below lie on the same spot with the same size,
  // so just one of them should be active at a time.
  engine::GameObject& empty = panel(go, "nonItem", {290, 330}, {0, 0}, {0, 0, 0, 0.25f})->gameObject();
  label(&empty, "Text", "空位", {200, 60}, {0, 0}, 34, {1, 1, 1, 0.6f});
  item->nonItem = &empty;
  engine::GameObject& sit = panel(go, "sitItem", {290, 330}, {0, 0}, {0.1f, 0.2f, 0.4f, 0.6f})->gameObject();
  item->sitItem = &sit;
  item->headImg = head(&sit, {130, 130}, {0, 70});
  ui::Button* tap = item->headImg->gameObject().AddComponent<ui::Button>();
  onClick<InventorySystem::DrawGameItem>(tap, item, [](InventorySystem::DrawGameItem& s) { s.showUserInfo(); });
  item->sexImg = picture(&sit, "sexImg", {40, 40}, {-110, 130}, "Games/boy");
  // The item keeps both sprites from the start, so changing the sex picture later needs no
  // loading. The picture itself begins with the boy.
  item->boySprite = ui::SpriteFrameAnimation::PackagedSprite("Games/boy");
  item->girlSprite = ui::SpriteFrameAnimation::PackagedSprite("Games/girl");
  item->nicknameText = label(&sit, "nicknameText", "", {280, 44}, {0, -30}, 30);
  item->scoreText = label(&sit, "scoreText", "", {280, 40}, {0, -75}, 26, {1, 0.85f, 0.3f, 1});
  engine::GameObject& ready = panel(&sit, "readyObj", {160, 48}, {0, -130}, {0.2f, 0.65f, 0.3f, 0.95f})->gameObject();
  item->readyObj = &ready;
  item->readyText = label(&ready, "readyText", "", {160, 48}, {0, 0}, 28);
  // The ready mark is switched off on its own, besides its parent: when the seat panel is turned
  // on for a player, the mark stays hidden until it is turned on too. With the seat panel off, a
  // new slot shows as free.
  ready.SetActive(false);
  sit.SetActive(false);
  return item;
}

// The root's component receives references to the parts as they are built, and the seats are
// appended in index order, so playerItems[4] is the object "DrawGameItem4".
void waitingRoom(engine::GameObject& root) {
  popupRoot(root, {1000, 1200}, {0.08f, 0.12f, 0.25f, 0.97f});
  auto* room = root.AddComponent<AnswerGamePrepaer>();
  label(&root, "title", "答题 · 等待开始", {600, 70}, {0, 540}, 44);
  for (int i = 0; i < kSeats; ++i) room->playerItems.emplace_back(seatSlot(root, i));
  room->timeText = label(&root, "timeText", "", {200, 60}, {0, -320}, 44, {1, 0.85f, 0.2f, 1});
  ui::Button* ready = Widgets::MakeButton(&root, "preBtn", "准备", {240, 100}, {-150, -480});
  // The component keeps the button's Image and not the Button, so it is looked up on the object
  // that MakeButton returned.
  room->preBtn = ready->gameObject().GetComponent<ui::Image>();
  onClick<AnswerGamePrepaer>(ready, room, [](AnswerGamePrepaer& r) { r.prepare(); });
  onClick<AnswerGamePrepaer>(Widgets::MakeButton(&root, "quitBtn", "退出", {240, 100}, {150, -480}), room,
                             [](AnswerGamePrepaer& r) { r.quit(); });
}

// The tint of an option as its animator's state says: marked right, marked wrong, or not yet.
class OptionTint : public ui::StateMachineBehaviour {
 public:
  explicit OptionTint(ui::Color colour) : colour_(colour) {}
  // The colour is set once on entering the state, not on each frame. The Image is looked up on the
  // animator's own object, so the animator has to sit on the option button itself; without an
  // Image there the state changes with no visible effect.
  void OnStateEnter(ui::Animator& animator, const ui::AnimatorStateInfo&) override {
    if (auto* image = animator.gameObject().GetComponent<ui::Image>()) image->setColor(colour_);
  }

 private:
  ui::Color colour_;
};

// Builds one option's three-state controller. The letter is part of the parameter names, so option
// B listens to "isCorrectB" and "isWrongB", and whoever sets the flags must use exactly these
// names. The states do nothing but tint: white, green or red.
ui::AnimatorController optionController(char letter) {
  ui::AnimatorController c;
  const std::string correct = std::string("isCorrect") + letter, wrong = std::string("isWrong") + letter;
  c.AddParameter(correct, ui::AnimatorParameter::Type::Bool);
  c.AddParameter(wrong, ui::AnimatorParameter::Type::Bool);
  c.AddState("idle", 1, true).behaviours.push_back(std::make_shared<OptionTint>(ui::Color{1, 1, 1, 1}));
  c.AddState("right", 1, true).behaviours.push_back(std::make_shared<OptionTint>(ui::Color{0.3f, 0.85f, 0.4f, 1}));
  c.AddState("wrong", 1, true).behaviours.push_back(std::make_shared<OptionTint>(ui::Color{0.95f, 0.35f, 0.35f, 1}));
  c.defaultState = "idle";
  c.AddTransition("", "right").conditions.push_back({correct, ui::AnimatorCondition::Mode::If, 0});
  c.AddTransition("", "wrong").conditions.push_back({wrong, ui::AnimatorCondition::Mode::If, 0});
  // Going back to idle depends on both flags, since a single cleared flag says nothing about the
  // other. The reference matters: conditions pushed to a copy would never reach the controller.
  auto& back = c.AddTransition("", "idle");
  back.conditions.push_back({correct, ui::AnimatorCondition::Mode::IfNot, 0});
  back.conditions.push_back({wrong, ui::AnimatorCondition::Mode::IfNot, 0});
  return c;
}

// Each option has its own click component with its own handler name, so the type and the member
// function come in as a pair. The index k must fit them, and nothing checks that: k = 2 gives the
// letter C, the names "CButton" and "OptionCField", the C animator flags and the height 40 - 260 =
// -220.
template <class Click>
void optionButton(engine::GameObject& parent, QuestionSetting* question, int k, void (Click::*handler)()) {
  const char letter = static_cast<char>('A' + k);
  ui::Button* b = Widgets::MakeButton(&parent, std::string(1, letter) + "Button", "", {860, 110}, {0, 40.f - 130.f * k});
  label(&b->gameObject(), "letter", std::string(1, letter), {60, 100}, {-390, 0}, 36, {0.1f, 0.1f, 0.2f, 1});
  ui::Text* text = label(&b->gameObject(), "Option" + std::string(1, letter) + "Field", "", {740, 100}, {40, 0}, 32,
                         {0.1f, 0.1f, 0.2f, 1});
  auto* anim = b->gameObject().AddComponent<ui::Animator>();
  anim->setController(optionController(letter));
  auto* click = b->gameObject().AddComponent<Click>();
  click->Anim = anim;
  click->answerText = text;
  // The listener keeps a Ref and asks it at each tap, so a tap after the click component is gone
  // does nothing.
  engine::Ref<Click> ref = click;
  b->onClick.AddListener([ref, handler] {
    if (Click* c = ref.get()) (c->*handler)();
  });
  // The option record holds pointers to the question's own fields. Writing through them stores the
  // text and the button in the question itself, although the record is only a local value.
  QuestionSetting::Option o = question->option(k);
  *o.field = text;
  *o.button = b;
}

// The table logic sits on the root and the question with its four options on a child, so the two
// components are filled separately here.
void questionPanel(engine::GameObject& root) {
  popupRoot(root, {1080, 1920}, {0.07f, 0.1f, 0.2f, 1});
  auto* setting = root.AddComponent<AnswerGameSetting>();
  for (int i = 0; i < kSeats; ++i) {
    // Six columns of 170 at steps of 180 run from x = -450 to 450. The outer edges reach 535, just
    // inside the half width of 540.
    engine::GameObject* row = Widgets::Object(&root, "AnswerGameItem" + std::to_string(i), {170, 230}, {-450.f + 180.f * i, 780});
    auto* item = row->AddComponent<InventorySystem::AnswerGameItem>();
    item->headImg = head(row, {100, 100}, {0, 50});
    ui::Button* tap = item->headImg->gameObject().AddComponent<ui::Button>();
    onClick<InventorySystem::AnswerGameItem>(tap, item, [](InventorySystem::AnswerGameItem& r) { r.showUserInfo(); });
    item->sexImg = picture(row, "sexImg", {32, 32}, {-60, 95}, "Games/boy");
    item->boySprite = ui::SpriteFrameAnimation::PackagedSprite("Games/boy");
    item->girlSprite = ui::SpriteFrameAnimation::PackagedSprite("Games/girl");
    item->nicknameText = label(row, "nicknameText", "", {170, 36}, {0, -25}, 24);
    item->scoreText = label(row, "scoreText", "", {170, 30}, {0, -58}, 20, {0.8f, 0.8f, 0.85f, 1});
    item->curScore = label(row, "curScore", "", {170, 40}, {0, -92}, 32, {1, 0.85f, 0.2f, 1});
    setting->playerItems.emplace_back(item);
    // Shown once a player sits there.
    row->SetActive(false);
  }
  engine::GameObject& track = panel(&root, "timerBar", {860, 26}, {-40, 600}, {0, 0, 0, 0.5f})->gameObject();
  // The bar is 6 units smaller than its track each way, which leaves a rim of 3. The fill method
  // has an effect only with the Filled type, which lets the bar shrink by its fill amount instead
  // of being resized.
  ui::Image* fill = panel(&track, "timerImg", {854, 20}, {0, 0}, {0.95f, 0.75f, 0.2f, 1});
  fill->type = ui::Image::Type::Filled;
  fill->fillMethod = ui::Image::FillMethod::Horizontal;
  setting->timerImg = fill;
  setting->timeText = label(&root, "timeText", "", {100, 60}, {460, 600}, 40, {1, 0.85f, 0.2f, 1});
  // The question text and the options are placed relative to this object, whose centre is 40 below
  // the root's. The last option ends at -350 - 55 = -405, inside the half height of 500.
  engine::GameObject* view = Widgets::Object(&root, "QuestionSetting", {1000, 1000}, {0, -40});
  auto* question = view->AddComponent<QuestionSetting>();
  question->questionText = label(view, "questionText", "", {940, 240}, {0, 330}, 40);
  optionButton<OptionAButtonClick>(*view, question, 0, &OptionAButtonClick::AClick);
  optionButton<OptionBButtonClick>(*view, question, 1, &OptionBButtonClick::BClick);
  optionButton<OptionCButtonClick>(*view, question, 2, &OptionCButtonClick::CClick);
  optionButton<OptionDButtonClick>(*view, question, 3, &OptionDButtonClick::DClick);
  onClick<AnswerGameSetting>(Widgets::MakeButton(&root, "quitBtn", "退出", {200, 90}, {420, -860}), setting,
                             [](AnswerGameSetting& s) { s.quit(); });
}

void resultPopup(engine::GameObject& root) {
  popupRoot(root, {1000, 1400}, {0.1f, 0.1f, 0.16f, 0.97f});
  auto* score = root.AddComponent<AnswerGameScore>();
  label(&root, "title", "本局结果", {400, 70}, {0, 640}, 44);
  // A fully transparent panel that serves as a group: hiding it hides the winner's picture and
  // label together.
  engine::GameObject& winner = panel(&root, "winnerGb", {600, 200}, {0, 480}, {0, 0, 0, 0})->gameObject();
  score->winerImg = head(&winner, {150, 150}, {-120, 0});
  label(&winner, "winnerLabel", "胜利者", {200, 60}, {110, 0}, 40, {1, 0.85f, 0.2f, 1});
  score->winnerGb = &winner;
  winner.SetActive(false);
  score->tips_text = label(&root, "tips_text", "", {400, 60}, {-100, 340}, 36, {1, 0.5f, 0.4f, 1});
  score->tips_label = label(&root, "tips_label", "", {200, 60}, {200, 340}, 36);
  for (int i = 0; i < kSeats; ++i) {
    // Rows are 110 high at steps of 125. The sixth is centred at 230 - 625 = -395 and ends at
    // -450, above the two buttons, whose tops are at -555.
    engine::GameObject& row = panel(&root, "DrawGameScoreItem" + std::to_string(i), {900, 110}, {0, 230.f - 125.f * i}, {1, 1, 1, 0.07f})->gameObject();
    auto* item = row.AddComponent<InventorySystem::DrawGameScoreItem>();
    item->headImg = head(&row, {90, 90}, {-380, 0});
    item->sexImg = picture(&row, "sexImg", {36, 36}, {-300, 0}, "Games/boy");
    item->boySprite = ui::SpriteFrameAnimation::PackagedSprite("Games/boy");
    item->girlSprite = ui::SpriteFrameAnimation::PackagedSprite("Games/girl");
    item->nicknameText = label(&row, "nicknameText", "", {260, 50}, {-140, 0}, 30);
    item->scoreText = label(&row, "scoreText", "", {120, 50}, {60, 0}, 32, {1, 0.85f, 0.2f, 1});
    onClick<InventorySystem::DrawGameScoreItem>(Widgets::MakeButton(&row, "priceBtn", "送花", {140, 70}, {220, 0}), item,
                                                [](InventorySystem::DrawGameScoreItem& r) { r.price_btn(); });
    onClick<InventorySystem::DrawGameScoreItem>(Widgets::MakeButton(&row, "addFriendBtn", "关注", {140, 70}, {370, 0}), item,
                                                [](InventorySystem::DrawGameScoreItem& r) { r.addFriend_btn(); });
    score->playerItems.emplace_back(item);
    // Hidden only after its children and both click handlers are in place, so showing a row later
    // takes no more than switching it on.
    row.SetActive(false);
  }
  onClick<AnswerGameScore>(Widgets::MakeButton(&root, "preBtn", "准备", {220, 90}, {-140, -600}), score,
                           [](AnswerGameScore& s) { s.prepare(); });
  onClick<AnswerGameScore>(Widgets::MakeButton(&root, "quitBtn", "退出", {220, 90}, {140, -600}), score,
                           [](AnswerGameScore& s) { s.quit(); });
}

// A mark is only a picture. It takes no part in hit tests, so a tap on it reaches whatever lies
// beneath.
void mark(engine::GameObject& root, const char* picturePath) {
  ui::RectTransform::Of(root).setSizeDelta({40, 40});
  auto* image = root.AddComponent<ui::Image>();
  image->raycastTarget = false;
  image->sprite = ui::SpriteFrameAnimation::PackagedSprite(picturePath);
}

}  // namespace

void RegisterQuizTemplates() {
  // The first name stands for the whole set: it is registered first and the others follow at once,
  // so a second call changes nothing. A new template belongs below this check with the rest.
  if (ui::Prefabs::Has(AnswerGameOpener::kPanel)) return;
  ui::Prefabs::Register(AnswerGameOpener::kPanel, &waitingRoom);
  ui::Prefabs::Register(AnswerPanelOpener::kPanel, &questionPanel);
  ui::Prefabs::Register(AnswerScoreOpener::kPanel, &resultPopup);
  // The two marks share one builder that needs a picture path, so a small lambda supplies it and
  // leaves the one-argument form that the other builders have.
  ui::Prefabs::Register("Prefabs/dui", [](engine::GameObject& root) { mark(root, "Games/dui"); });
  ui::Prefabs::Register("Prefabs/cuo", [](engine::GameObject& root) { mark(root, "Games/cuo"); });
}

}  // namespace lumivale
