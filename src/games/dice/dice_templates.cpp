// The packaged template of the dice table popup. The layout is for a screen 1080 wide, the phone
// held upright: six seats round the table (the user's at the bottom), the call panel with its point
// chooser in the middle, the moves along the bottom, the result over the table.

#include <functional>

#include "core/dialogs/popup.h"
#include "games/dice/dice_table.h"
#include "ui/button.h"
#include "ui/prefabs.h"
#include "ui/sprite_frame_animation.h"
#include "games/common/table_widgets.h"
#include "ui/widgets.h"

namespace lumivale {

namespace {

using ui::Widgets;

// Where the seat views sit: view 0 (the user) at the bottom, then on round the table.
constexpr glm::vec2 kSeats[DiceGameManager::maxPlayerCount] = {{0, -520}, {360, -220}, {360, 300},
                                                              {0, 560},   {-360, 300}, {-360, -220}};

using games::onClick;
using games::panel;
using games::picture;

// Adds this table's defaults to games::label: size 28 and a warm white. Text on a light ground,
// like the count in callDisplay, has to pass its own dark colour.
ui::Text* label(engine::GameObject* parent, const std::string& name, const std::string& text, glm::vec2 size, glm::vec2 at,
                int fontSize = 28, ui::Color colour = {1, 1, 0.92f, 1}) {
  return games::label(parent, name, text, size, at, fontSize, colour);
}

// A countdown bar: a dark track with a fill that empties from the right, and the seconds beside it.
CountdownBar bar(engine::GameObject* parent, const std::string& name, glm::vec2 size, glm::vec2 at) {
  // The bar is returned by value. Its three references point at the objects built here, so the
  // copy kept by a seat or by the table drives the same track, fill and text.
  CountdownBar b;
  engine::GameObject& track = panel(parent, name, size, at, {0, 0, 0, 0.5f})->gameObject();
  ui::Image* fill = panel(&track, "timerImg", size - glm::vec2(6, 6), {0, 0}, {0.95f, 0.75f, 0.2f, 1});
  fill->type = ui::Image::Type::Filled;
  fill->fillMethod = ui::Image::FillMethod::Horizontal;
  b.bar = &track;
  b.fill = fill;
  // Placed past the track's right end: for a bar 200 wide the centre is at 100 + 45 = 145, and
  // with a width of 80 the text starts at 105, five units clear of the track.
  b.text = label(&track, "timeText", "", {80, size.y + 10}, {size.x / 2 + 45, 0}, 26);
  track.SetActive(false);
  return b;
}

// Builds a seat's call badge, hidden until a call is to be shown. Text, face and marker are
// children of one panel, so they appear together, while the marker is an object of its own so that
// it can be switched off for a plain call.
CallNum* callDisplay(engine::GameObject* parent, glm::vec2 at) {
  engine::GameObject& go = panel(parent, "callNumPanel", {170, 64}, at, {1, 1, 1, 0.85f})->gameObject();
  auto* call = go.AddComponent<CallNum>();
  call->numText = label(&go, "numText", "", {90, 56}, {-36, 0}, 30, {0.15f, 0.1f, 0.05f, 1});
  call->diceNumImg = picture(&go, "diceNumImg", {50, 50}, {46, 0}, "Dice/dice1");
  ui::Image* zhai = panel(&go, "noonePanel", {40, 40}, {95, 22}, {0.85f, 0.2f, 0.15f, 1});
  label(&zhai->gameObject(), "Text", "斋", {40, 40}, {0, 0}, 24);
  call->noonePanel = &zhai->gameObject();
  call->diceSprites = DicePanel::faces();
  go.SetActive(false);
  return call;
}

// `view` indexes kSeats, so it must lie from 0 to maxPlayerCount - 1. The seat holds two panels of
// equal size in the same place, one for an empty seat and one for a player; it leaves here with
// the empty one active and the player's hidden.
PlayerItem* seat(engine::GameObject& root, int view) {
  engine::GameObject* go = Widgets::Object(&root, "PlayerItem" + std::to_string(view), {320, 300}, kSeats[view]);
  auto* item = go->AddComponent<PlayerItem>();
  engine::GameObject& empty = panel(go, "nonPlayer", {300, 280}, {0, 0}, {0, 0, 0, 0.2f})->gameObject();
  label(&empty, "Text", "空位", {200, 60}, {0, 0}, 32, {1, 1, 1, 0.6f});
  item->nonPlayer = &empty;
  engine::GameObject& player = panel(go, "playerPanel", {300, 280}, {0, 0}, {0, 0, 0, 0.3f})->gameObject();
  item->playerPanel = &player;
  engine::GameObject* head = Widgets::Object(&player, "userImage", {110, 110}, {-70, 70});
  head->AddComponent<CircleImage>();
  item->userImage = head->GetComponent<CircleImage>();
  ui::Button* tapHead = head->AddComponent<ui::Button>();
  onClick<PlayerItem>(tapHead, item, [](PlayerItem& p) { p.showUserInfo(); });
  item->nicknameText = label(&player, "nicknameText", "", {170, 40}, {60, 95}, 26);
  item->userSex = picture(&player, "userSex", {36, 36}, {60, 55}, "Games/boy");
  item->boySprite = ui::SpriteFrameAnimation::PackagedSprite("Games/boy");
  item->girlSprite = ui::SpriteFrameAnimation::PackagedSprite("Games/girl");
  item->scoreText = label(&player, "scoreText", "", {120, 40}, {100, 55}, 26);
  ui::Image* ready = panel(&player, "alreadyBtn", {120, 44}, {60, 10}, {0.2f, 0.6f, 0.25f, 0.9f});
  label(&ready->gameObject(), "Text", "已准备", {120, 44}, {0, 0}, 26);
  item->alreadyBtn = &ready->gameObject();
  ready->gameObject().SetActive(false);
  item->timer = bar(&player, "timerBar", {200, 18}, {-20, -30});
  // Shares its place at {0, -90} with the row of dice made below, so the two must not be shown
  // together. Both start hidden.
  engine::GameObject& rolling = picture(&player, "rollDicePanel", {90, 90}, {0, -90}, "Dice/roll1")->gameObject();
  auto* anim = rolling.AddComponent<ui::SpriteFrameAnimation>();
  anim->LoadFrames("Dice/roll", 6);
  anim->framesPerSecond = 12;
  anim->setEnabled(false);
  item->rollAnimation = anim;
  item->rollDicePanel = &rolling;
  rolling.SetActive(false);
  engine::GameObject* result = Widgets::Object(&player, "rollDiceResultPanel", {290, 56}, {0, -90});
  auto* dice = result->AddComponent<DicePanel>();
  dice->imgSps = DicePanel::faces();
  // Centres fall at -116, -58, 0, 58 and 116. Dice 50 wide leave gaps of 8 and reach 141 to either
  // side, inside the row's half width of 145.
  for (int k = 0; k < 5; ++k) dice->diceImages.emplace_back(picture(result, "dice" + std::to_string(k), {50, 50}, {-116.f + 58.f * k, 0}, "Dice/dice1"));
  item->dicePanel = dice;
  item->rollDiceResultPanel = result;
  result->SetActive(false);
  // Hangs on the seat itself and not on the player panel, so hiding that panel does not hide a
  // call: the call has to be cleared separately.
  item->callNumPanel = callDisplay(go, {0, 170});
  player.SetActive(false);
  return item;
}

// Builds the panel in an order set by its links: the chooser comes before the cells because every
// cell keeps a reference to it. The grid component sits on the panel itself, and the table and the
// grid are given the same type switch, so they read one state.
void callPanel(engine::GameObject& root, DiceGameManager* table) {
  engine::GameObject& call = panel(&root, "answerPanel", {1000, 330}, {0, 20}, {0.05f, 0.05f, 0.1f, 0.8f})->gameObject();
  table->answerPanel = &call;
  auto* grid = call.AddComponent<CallNumItemGrid>();
  label(&call, "title", "叫几个？", {300, 50}, {-330, 130}, 30);
  // The points the tapped count may be called with: 2 to 6, then 1.
  engine::GameObject& chooser = panel(&call, "DicePointSelPanel", {760, 110}, {0, -100}, {1, 1, 1, 0.15f})->gameObject();
  auto* points = chooser.AddComponent<DicePointSelPanel>();
  for (int b = 0; b < 6; ++b) {
    // Copied into the click handler by value, so each button sends its own point and not its
    // position: b = 0 sends 2 and b = 5 sends 1. diceList follows the same order, so entry b
    // belongs to kPoints[b].
    const int32_t point = DicePointSelPanel::kPoints[b];
    ui::Button* button = Widgets::MakeButton(&chooser, "point" + std::to_string(point), "", {100, 100}, {-300.f + 120.f * b, 0});
    button->gameObject().GetComponent<ui::Image>()->sprite = ui::SpriteFrameAnimation::PackagedSprite("Dice/dice" + std::to_string(point));
    onClick<DicePointSelPanel>(button, points, [point](DicePointSelPanel& p) { p.sendCallNum(point); });
    points->diceList.emplace_back(&button->gameObject());
  }
  chooser.SetActive(false);
  for (int i = 0; i < CallNumItemGrid::maxShowSum; ++i) {
    ui::Button* cell = Widgets::MakeButton(&call, "CallNumItem" + std::to_string(i), "", {120, 100}, {-300.f + 120.f * i, 30});
    auto* item = cell->gameObject().AddComponent<CallNumItem>();
    item->numItemObj = &cell->gameObject();
    item->numText = cell->gameObject().GetComponentInChildren<ui::Text>(true);
    if (ui::Text* t = item->numText.get()) t->setFontSize(40);
    // One chooser serves all six cells; whichever cell opens or hides it acts on the same object.
    item->dicePointPanel = &chooser;
    onClick<CallNumItem>(cell, item, [](CallNumItem& c) { c.callNum(); });
    grid->itemList.emplace_back(item);
  }
  onClick<CallNumItemGrid>(Widgets::MakeButton(&call, "PrevPage", "<", {80, 100}, {-440, 30}), grid,
                           [](CallNumItemGrid& g) { g.PrevPage(); });
  onClick<CallNumItemGrid>(Widgets::MakeButton(&call, "NextPage", ">", {80, 100}, {440, 30}), grid,
                           [](CallNumItemGrid& g) { g.NextPage(); });
  // The type switch: on, an and-one call ("斋").
  ui::Toggle* zhai = Widgets::MakeToggle(&call, "toggle", nullptr, {50, 50}, {280, 130});
  label(&call, "toggleLabel", "斋", {60, 50}, {340, 130}, 30);
  table->toggle = zhai;
  grid->toggle = zhai;
  // The listener holds a checked reference, not the raw pointer, so a change of the switch after
  // the grid is gone does nothing. It drops the new value, since choseShowOrNot takes no argument
  // and the grid has the switch to read.
  engine::Ref<CallNumItemGrid> gridRef = grid;
  zhai->onValueChanged.AddListener([gridRef](bool) {
    if (CallNumItemGrid* g = gridRef.get()) g->choseShowOrNot();
  });
  call.SetActive(false);
}

// Builds both outcomes into one panel. The two headings occupy the same place, so showing one
// means hiding the other; the row with the actual count, the face and the difference, and the
// score lines beneath it, are common to both.
void resultPanel(engine::GameObject& root, DiceGameManager* table) {
  engine::GameObject& over = panel(&root, "OprResultPanel", {900, 620}, {0, 40}, {0.08f, 0.08f, 0.1f, 0.93f})->gameObject();
  auto* result = over.AddComponent<OprResultPanel>();
  table->oprResultPanel = &over;
  const auto side = [&](const char* name, const char* word, ui::Color colour, engine::Ref<CircleImage>& image,
                        engine::Ref<ui::Text>& nickname) {
    engine::GameObject& v = panel(&over, name, {860, 170}, {0, 200}, {0, 0, 0, 0})->gameObject();
    label(&v, "word", word, {200, 90}, {-300, 0}, 56, colour);
    engine::GameObject* head = Widgets::Object(&v, "img", {120, 120}, {-90, 0});
    image = head->AddComponent<CircleImage>();
    nickname = label(&v, "nickname", "", {360, 60}, {180, 0}, 34);
    return &v;
  };
  result->winPanel = side("winPanel", "胜利", {1, 0.8f, 0.2f, 1}, result->winnerImg, result->winnerNickNameTxt);
  result->losePanel = side("losePanel", "失败", {0.7f, 0.7f, 0.75f, 1}, result->loserImg, result->loserNickNameTxt);
  label(&over, "countLabel", "实际", {120, 50}, {-300, 70}, 30);
  result->countText = label(&over, "countText", "", {80, 50}, {-210, 70}, 34);
  label(&over, "countUnit", "个", {60, 50}, {-150, 70}, 30);
  result->diceImg = picture(&over, "diceImg", {60, 60}, {-90, 70}, "Dice/dice1");
  label(&over, "differLabel", "相差", {120, 50}, {60, 70}, 30);
  result->differText = label(&over, "differText", "", {80, 50}, {150, 70}, 34);
  result->winnerTxt = label(&over, "winnerTxt", "", {360, 50}, {-160, -30}, 30);
  result->winnerScore = label(&over, "winnerScore", "", {160, 50}, {220, -30}, 30, {1, 0.8f, 0.2f, 1});
  result->loserTxt = label(&over, "loserTxt", "", {360, 50}, {-160, -100}, 30);
  result->loserScore = label(&over, "loserScore", "", {160, 50}, {220, -100}, 30, {0.7f, 0.7f, 0.75f, 1});
  result->tipInfoText = label(&over, "tipInfoText", "", {820, 60}, {0, -200}, 32);
  result->tipInfoText->setSupportRichText(true);
  result->diceSprites = DicePanel::faces();
  over.SetActive(false);
}

void mulOpenPanel(engine::GameObject& root, DiceGameManager* table) {
  engine::GameObject& sel = panel(&root, "MulOpenSelManager", {800, 760}, {0, 40}, {0.1f, 0.1f, 0.14f, 0.95f})->gameObject();
  auto* manager = sel.AddComponent<MulOpenSelManager>();
  table->mulOpenPanel = &sel;
  label(&sel, "title", "选择要劈的玩家", {600, 60}, {0, 320}, 36);
  // One row fewer than there are seats, because the user is not among the players to choose from.
  // Centres run 210, 100, -10, -120, -230: rows 100 high with gaps of 10.
  for (int k = 0; k < DiceGameManager::maxPlayerCount - 1; ++k) {
    engine::GameObject& row = panel(&sel, "ListPlayerItem" + std::to_string(k), {740, 100}, {0, 210.f - 110.f * k}, {1, 1, 1, 0.08f})->gameObject();
    auto* item = row.AddComponent<ListPlayerItem>();
    item->userImg = Widgets::Object(&row, "userImg", {80, 80}, {-310, 0})->AddComponent<CircleImage>();
    item->nicknameTxt = label(&row, "nicknameTxt", "", {240, 50}, {-140, 0}, 28);
    item->sexImg = picture(&row, "sexImg", {36, 36}, {10, 0}, "Games/boy");
    item->boySprite = ui::SpriteFrameAnimation::PackagedSprite("Games/boy");
    item->girlSprite = ui::SpriteFrameAnimation::PackagedSprite("Games/girl");
    item->numTxt = label(&row, "numTxt", "", {90, 50}, {100, 0}, 28);
    item->diceImg = picture(&row, "diceImg", {50, 50}, {170, 0}, "Dice/dice1");
    item->diceSpriteList = DicePanel::faces();
    item->selectTog = Widgets::MakeToggle(&row, "selectTog", nullptr, {60, 60}, {300, 0});
    manager->listPlayerItems.emplace_back(item);
    // Rows start hidden, so a row has to be switched on when it is given a player.
    row.SetActive(false);
  }
  onClick<MulOpenSelManager>(Widgets::MakeButton(&sel, "btnOk", "确定", {200, 80}, {-130, -320}), manager,
                             [](MulOpenSelManager& m) { m.btn_ok(); });
  onClick<MulOpenSelManager>(Widgets::MakeButton(&sel, "btnClose", "关闭", {200, 80}, {130, -320}), manager,
                             [](MulOpenSelManager& m) { m.closePanel(); });
  sel.SetActive(false);
}

// Builds the whole popup on `root`; this is the function registered as its template. Panels that
// cover the table, such as the result, are made after the seats and the moves so that they lie
// above them, and the list for choosing players comes last of all.
void tablePanel(engine::GameObject& root) {
  ui::RectTransform::Of(root).setSizeDelta({1080, 1920});
  root.AddComponent<ui::Image>()->setColor({0.36f, 0.2f, 0.12f, 1});
  Pavoni::Popup::MakePopup(root, {0, 0, 0, 0.6f}, 0.25f);
  auto* table = root.AddComponent<DiceGameManager>();
  panel(&root, "felt", {900, 900}, {0, 40}, {0.1f, 0.4f, 0.22f, 1});
  label(&root, "title", "大话骰", {400, 70}, {0, 880}, 44);
  // Filled in view order, so the number from DiceGameManager::viewOf is an index here. With
  // selfSeatId 2, seat 2 gives (2 + 6 - 2) % 6 = 0, the bottom, and seat 1 gives 5, the lower left
  // at {-360, -220}.
  for (int v = 0; v < DiceGameManager::maxPlayerCount; ++v) table->playerItems.emplace_back(seat(root, v));
  table->readyTimeText = label(&root, "readyTimeText", "", {200, 60}, {0, -320}, 40, {1, 0.85f, 0.2f, 1});
  engine::GameObject& waiting = panel(&root, "diceSelPanel", {500, 60}, {0, 20}, {0, 0, 0, 0})->gameObject();
  label(&waiting, "Text", "等待其他玩家叫点", {500, 60}, {0, 0}, 30, {1, 1, 1, 0.7f});
  table->diceSelPanel = &waiting;
  callPanel(root, table);
  // Belongs to the root and not to the call panel, so the countdown can be seen while that panel
  // is hidden. It lies just beneath: the panel ends at 20 - 165 = -145 and the track begins at
  // -158.
  table->callTimer = bar(&root, "timerBar", {600, 24}, {-40, -170});
  // The moves along the bottom.
  const auto button = [&](const char* name, const char* text, glm::vec2 at, std::function<void(DiceGameManager&)> action) {
    ui::Button* b = Widgets::MakeButton(&root, name, text, {200, 90}, at);
    onClick<DiceGameManager>(b, table, std::move(action));
    return &b->gameObject();
  };
  // Ready and roll share one place, as they belong to different stages of a round; showing one
  // calls for hiding the other.
  table->readyButton = button("readyButton", "准备", {0, -800}, [](DiceGameManager& t) { t.prepare(); });
  table->yBtn = button("yBtn", "摇骰子", {0, -800}, [](DiceGameManager& t) { t.roll(); });
  table->kBtnObj = button("kBtn", "开", {-240, -800}, [](DiceGameManager& t) { t.open(); });
  table->piBtnObj = button("piBtn", "劈", {240, -800}, [](DiceGameManager& t) { t.pi(); });
  table->mulBtnObj = button("mulBtn", "多劈", {460, -800}, [](DiceGameManager& t) { t.openMulSel(); });
  // Of the five moves only the ready button remains visible, which is where a newly opened table
  // starts.
  for (auto* go : {table->yBtn.get(), table->kBtnObj.get(), table->piBtnObj.get(), table->mulBtnObj.get()}) go->SetActive(false);
  button("quitBtn", "退出", {440, 880}, [](DiceGameManager& t) { t.quite(); });
  resultPanel(root, table);
  engine::GameObject& fled = panel(&root, "escapePanel", {800, 200}, {0, 40}, {0.08f, 0.08f, 0.1f, 0.93f})->gameObject();
  table->escNicknameTxt = label(&fled, "escNicknameTxt", "", {300, 60}, {-200, 30}, 36);
  label(&fled, "escText", "逃跑了，扣分", {240, 60}, {70, 30}, 32);
  table->escScoreTxt = label(&fled, "escScoreTxt", "", {160, 60}, {260, 30}, 36, {1, 0.4f, 0.3f, 1});
  table->escapePanel = &fled;
  fled.SetActive(false);
  // A separate panel, so the countdown to the next round can accompany either the result or the
  // notice of a player who left. It begins at y -275, just under the result panel, which ends at
  // -270.
  engine::GameObject& next = panel(&root, "tobeConitunePanel", {520, 110}, {0, -330}, {0, 0, 0, 0.6f})->gameObject();
  auto* timer = next.AddComponent<DiceContinuteTimer>();
  label(&next, "label", "下一局", {140, 50}, {-170, 0}, 30);
  ui::Image* fill = panel(&next, "timerImg", {240, 20}, {40, 0}, {0.95f, 0.75f, 0.2f, 1});
  fill->type = ui::Image::Type::Filled;
  fill->fillMethod = ui::Image::FillMethod::Horizontal;
  timer->timerImg = fill;
  timer->timeText = label(&next, "timeText", "", {70, 50}, {210, 0}, 30);
  table->tobeConitunePanel = &next;
  next.SetActive(false);
  mulOpenPanel(root, table);
}

}  // namespace

// A repeated call keeps the builder already registered. What is registered is the function, so the
// layout is whatever tablePanel makes when it is run.
void RegisterDiceTemplates() {
  if (ui::Prefabs::Has(DiceGameOpener::kPanel)) return;
  ui::Prefabs::Register(DiceGameOpener::kPanel, &tablePanel);
}

}  // namespace lumivale
