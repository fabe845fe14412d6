// The packaged templates of the tug-of-war table: the table popup with its seat view (the five blue
// seats left, the five red right), its pulling view and its result view, and the two stake popups.
// The layout is for a screen 1080 wide, the phone held upright.

#include <iterator>
#include <memory>
#include <tuple>
#include <utility>
#include <vector>

#include "core/dialogs/popup.h"
#include "engine/particle_system.h"
#include "farm/activities/activity_parts.h"
#include "games/common/table_widgets.h"
#include "games/tug/tug_of_war_game.h"
#include "games/tug/tug_of_war_pull.h"
#include "inventory/items/count_dialog.h"
#include "ui/image.h"
#include "ui/prefabs.h"
#include "ui/rect_transform.h"
#include "ui/slider.h"
#include "ui/sprite.h"
#include "ui/vertical_layout_group.h"
#include "ui/widgets.h"

namespace lumivale {

namespace {

using games::label;
using games::onClick;
using games::panel;
using ui::Widgets;

// The team colours let a little of the background through; pullingView takes their red, green and
// blue but sets full alpha for the slider fills.
constexpr ui::Color kBlue{0.22f, 0.42f, 0.86f, 0.9f}, kRed{0.86f, 0.28f, 0.26f, 0.9f}, kGold{0.95f, 0.75f, 0.2f, 1};

// Seat n's place in the seat view: blue seats down the left, red down the right.
glm::vec2 seatAt(int32_t seat, float top, float step) {
  // Integer division puts seats 1 and 2 in row 0, 3 and 4 in row 1, and so on. With top 560 and
  // step 215, seat 5 lies in row 2 at (-265, 130) and seat 10 in row 4 at (265, -300).
  return {seat % 2 == 1 ? -265.0f : 265.0f, top - step * static_cast<float>((seat - 1) / 2)};
}

// Returns the badge's background object, so switching that off hides the text with it.
engine::GameObject* mark(engine::GameObject* parent, const std::string& name, const std::string& text, glm::vec2 at, ui::Color colour) {
  engine::GameObject& bg = panel(parent, name, {120, 44}, at, colour)->gameObject();
  label(&bg, "Text", text, {120, 44}, {0, 0}, 24);
  return &bg;
}

// Builds one seat as a large button with two children laid over each other: playerPanel for a
// taken seat and noplayerPanel for a free one. The parts are stored in the item, which is how the
// seat is updated later.
TugOfWarPlayerItem* seatItem(engine::GameObject* view, int32_t seat) {
  const bool blue = seat % 2 == 1;
  // The tile is 190 high and the step 215, which leaves 25 between the rows.
  ui::Button* b = Widgets::MakeButton(view, "Seat" + std::to_string(seat), "", {450, 190}, seatAt(seat, 560, 215));
  if (auto* bg = b->gameObject().GetComponent<ui::Image>()) bg->setColor(blue ? kBlue : kRed);
  engine::GameObject* go = &b->gameObject();
  auto* item = go->AddComponent<TugOfWarPlayerItem>();
  item->seat = seat;
  // The listener keeps a Ref and tests it at the click, so a press after the item is gone does
  // nothing.
  engine::Ref<TugOfWarPlayerItem> ref = item;
  b->onClick.AddListener([ref, seat] {
    if (TugOfWarPlayerItem* i = ref.get()) i->changeSeat(seat);
  });
  engine::GameObject* player = Widgets::Object(go, "playerPanel", {450, 190}, {0, 0});
  // The head is a button of its own inside the seat button: pressing it shows the user's
  // information, while the rest of the tile asks for a change of seat.
  ui::Button* head = Widgets::MakeButton(player, "userImage", "", {140, 140}, {-140, 0});
  if (auto* bg = head->gameObject().GetComponent<ui::Image>()) bg->setColor({1, 1, 1, 0.25f});
  auto* picture = Widgets::Object(&head->gameObject(), "picture", {128, 128}, {0, 0})->AddComponent<CircleImage>();
  // The picture covers most of the head button and must not take the touches meant for it.
  picture->raycastTarget = false;
  picture->setSprite(ui::Sprite::Packaged("BaHe/nobody"));
  item->userImage = picture;
  onClick<TugOfWarPlayerItem>(head, item, [](TugOfWarPlayerItem& i) { i.showUserInfo(); });
  item->nicknameText = label(player, "nicknameText", "", {270, 50}, {80, 45}, 30);
  item->scoreText = label(player, "scoreText", "", {120, 40}, {0, -50}, 26);
  item->adminImg = mark(player, "adminImg", "房主", {10, -50}, kGold);
  // The ready and not-ready badges share one place and would cover each other if both were active.
  item->alreadyImg = mark(player, "alreadyImg", "已准备", {150, -50}, {0.2f, 0.7f, 0.3f, 1});
  item->noreadyImg = mark(player, "noreadyImg", "未准备", {150, -50}, {0.45f, 0.45f, 0.48f, 1});
  item->playerPanel = player;
  engine::GameObject* none = Widgets::Object(go, "noplayerPanel", {450, 190}, {0, 0});
  label(none, "Text", "空位", {200, 50}, {0, 0}, 30, {1, 1, 1, 0.75f});
  item->noplayerPanel = none;
  // A new seat starts free: the player half is switched off and the other half stays on.
  player->SetActive(false);
  return item;
}

// Builds the compact row that shows a player's running score during the pull. Rows use the same
// left and right split as the seats, with a step of 94 for a height of 84.
TugOfWarPlayerScoreItem* scoreRow(engine::GameObject* view, int32_t seat) {
  const bool blue = seat % 2 == 1;
  engine::GameObject& go = panel(view, "Score" + std::to_string(seat), {460, 84}, seatAt(seat, 200, 94), blue ? kBlue : kRed)->gameObject();
  auto* item = go.AddComponent<TugOfWarPlayerScoreItem>();
  auto* picture = Widgets::Object(&go, "userImage", {72, 72}, {-180, 0})->AddComponent<CircleImage>();
  picture->raycastTarget = false;
  item->userImage = picture;
  // The row keeps this sprite because setNull puts it back when the seat has no player.
  item->default_sprite = ui::Sprite::Packaged("BaHe/nobody");
  picture->setSprite(item->default_sprite);
  item->nicknameText = label(&go, "nicknameText", "", {240, 50}, {-10, 0}, 26);
  item->scoreText = label(&go, "scoreText", "", {110, 50}, {170, 0}, 28);
  return item;
}

// Builds one team's result list and hands its grid the two things ShowItems needs: the parent for
// the rows and the row to copy. Grid must be one of the types instantiated in the pull source.
template <class Grid>
void teamList(engine::GameObject* view, const std::string& name, float x, ui::Color colour) {
  engine::GameObject& list = panel(view, name, {460, 600}, {x, -230}, colour)->gameObject();
  engine::GameObject* content = Widgets::Object(&list, "content", {440, 580}, {0, 0});
  auto* layout = content->AddComponent<ui::VerticalLayoutGroup>();
  // A team has at most five seats, and five rows of 60 with four gaps of 6 need 324 of the 580
  // available.
  layout->spacing = 6;
  auto* grid = list.AddComponent<Grid>();
  grid->content = content;
  // The template row hangs under the list and not under content, so the layout group does not give
  // it a place among the real rows.
  engine::GameObject* row = Widgets::Object(&list, "row", {440, 60}, {0, 0});
  auto* item = row->AddComponent<TugOfWarScoreItem>();
  item->name_text = label(row, "name_text", "", {280, 50}, {-70, 0}, 26);
  item->num_text = label(row, "num_text", "", {140, 50}, {150, 0}, 26);
  // Hidden because it serves only as a model; ShowItems activates the copies.
  row->SetActive(false);
  grid->itemTemplate = item;
}

// Builds the view shown first: unlike the pulling and result views, its root is not switched off
// at the end. Each control is also stored in the table, which needs them to change their state.
void seatView(engine::GameObject& root, TugOfWarGameManager* table) {
  engine::GameObject* seats = Widgets::Object(&root, "seat_obj", {1080, 1700}, {0, -60});
  table->seat_obj = seats;
  label(seats, "Blue", "蓝队", {200, 60}, {-265, 720}, 38, {0.6f, 0.75f, 1, 1});
  label(seats, "Red", "红队", {200, 60}, {265, 720}, 38, {1, 0.65f, 0.6f, 1});
  table->timeText = label(seats, "timeText", "", {200, 80}, {0, 720}, 52, kGold);
  // Added in seat order from 1, so the item of a seat is at index seat - 1.
  for (int32_t seat = 1; seat <= TugOfWarGameManager::maxPlayerCount; ++seat) table->playerItems.emplace_back(seatItem(seats, seat));
  ui::Button* ready = Widgets::MakeButton(seats, "readyButton", "准备", {230, 96}, {-250, -640});
  // The argument is the wanted state: 1 for ready here, 0 for the cancel button below.
  onClick<TugOfWarGameManager>(ready, table, [](TugOfWarGameManager& t) { t.prepare(1); });
  table->readyButton = ready;
  ui::Button* cancel = Widgets::MakeButton(seats, "cancleReadyButton", "取消准备", {230, 96}, {0, -640});
  onClick<TugOfWarGameManager>(cancel, table, [](TugOfWarGameManager& t) { t.prepare(0); });
  table->cancleReadyButton = cancel;
  ui::Button* start = Widgets::MakeButton(seats, "startButton", "开始", {230, 96}, {250, -640});
  onClick<TugOfWarGameManager>(start, table, [](TugOfWarGameManager& t) { t.btnStartGame(); });
  start->gameObject().SetActive(false);
  table->startButton = start;
}

// Builds the view that TugOfWarOprPanel drives and fills its references. The order of the score
// rows and of the pull buttons matters, since the panel finds both by index.
void pullingView(engine::GameObject& root, TugOfWarGameManager* table) {
  engine::GameObject* opr = Widgets::Object(&root, "opr_obj", {1080, 1700}, {0, -60});
  table->opr_obj = opr;
  auto* pulling = opr->AddComponent<TugOfWarOprPanel>();
  pulling->blueScore = label(opr, "blueScore", "0", {300, 70}, {-300, 740}, 48, {0.6f, 0.75f, 1, 1});
  pulling->redScore = label(opr, "redScore", "0", {300, 70}, {300, 740}, 48, {1, 0.65f, 0.6f, 1});
  ui::Slider* blue = Widgets::MakeSlider(opr, "blueSlider", {480, 36}, {-265, 660});
  ui::Slider* red = Widgets::MakeSlider(opr, "redSlider", {480, 36}, {265, 660});
  // The red bar fills from the right edge, so both bars grow towards the middle of the screen.
  red->direction = ui::Slider::Direction::RightToLeft;
  for (auto [s, colour] : {std::pair{blue, kBlue}, std::pair{red, kRed}}) {
    // The sliders only display the totals; the user must not be able to drag them. The handle is
    // hidden below for the same reason.
    s->setInteractable(false);
    s->gameObject().GetComponent<ui::Image>()->setColor({0, 0, 0, 0.35f});
    if (engine::GameObject* fill = s->gameObject().FindChild("Fill Area/Fill")) fill->GetComponent<ui::Image>()->setColor({colour.r, colour.g, colour.b, 1});
    if (engine::GameObject* handle = s->gameObject().FindChild("Handle Slide Area")) handle->SetActive(false);
  }
  pulling->blueSlider = blue;
  pulling->redSlider = red;
  ui::Image* rope = Widgets::MakeImage(opr, "warAnimation", {1000, 200}, {0, 480});
  rope->raycastTarget = false;
  auto* frames = rope->gameObject().AddComponent<ui::SpriteFrameAnimation>();
  frames->LoadFrames("BaHe/rope", 4);
  frames->framesPerSecond = 8;
  // The rope rests on its first frame until readyTime plays it at the end of the countdown.
  frames->StopOn(0);
  pulling->warAnimation = frames;
  pulling->timeText = label(opr, "timeText", "", {300, 110}, {0, 320}, 72, kGold);
  // updateScore and showPlayerItems look rows up by seat - 1, so they must be added in seat order
  // without gaps.
  for (int32_t seat = 1; seat <= TugOfWarGameManager::maxPlayerCount; ++seat) pulling->scoreItems.emplace_back(scoreRow(opr, seat));
  static constexpr const char* kNames[] = {"拉", "猛拉", "别拉"};
  // Captions and points are matched by index; the assertion stops the build if one list grows
  // without the other.
  static_assert(std::size(kNames) == TugOfWarOprPanel::kPoints.size());
  for (size_t i = 0; i < TugOfWarOprPanel::kPoints.size(); ++i) {
    ui::Button* b = Widgets::MakeButton(opr, "oprBtn" + std::to_string(i), kNames[i], {240, 140}, {0, -500});
    if (auto* bg = b->gameObject().GetComponent<ui::Image>()) bg->setColor(i == 2 ? ui::Color{0.5f, 0.5f, 0.55f, 1} : kGold);
    // The point is copied into the listener, so each button keeps its own value: 1, 5 or -8.
    const int32_t point = TugOfWarOprPanel::kPoints[i];
    onClick<TugOfWarOprPanel>(b, pulling, [point](TugOfWarOprPanel& p) { p.pull(point); });
    // Hidden until placeButton shows one; the position given above is replaced there by a draw
    // from btnPos.
    b->gameObject().SetActive(false);
    pulling->oprBtns.emplace_back(b);
  }
  // Nine places in a three by three grid. Buttons of 240 by 140 set 340 and 170 apart do not
  // overlap, and the outer ones end at 340 + 120 = 460, inside the half width of 540.
  for (float y : {-340.0f, -510.0f, -680.0f})
    for (float x : {-340.0f, 0.0f, 340.0f}) pulling->btnPos.emplace_back(x, y);
  // The pointer to member lets one loop build both effects and store each in its own field of the
  // panel.
  for (auto [name, x, effect] : {std::tuple{"blueParticle", -300.0f, &TugOfWarOprPanel::blueParticle},
                                 std::tuple{"redParticle", 300.0f, &TugOfWarOprPanel::redParticle}}) {
    auto* particles = Widgets::Object(opr, name, {100, 100}, {x, 480})->AddComponent<engine::ParticleSystem>();
    particles->duration = 0.6f;
    pulling->*effect = particles;
  }
  opr->SetActive(false);
}

// Builds the settlement view: three banners, both totals, the two team lists and the leave button.
// It stays hidden until the table shows it, and showResult fills in the rest.
void resultView(engine::GameObject& root, TugOfWarGameManager* table) {
  engine::GameObject* result = Widgets::Object(&root, "result_obj", {1080, 1700}, {0, -60});
  table->result_obj = result;
  auto* view = result->AddComponent<TugOfWarResultPanel>();
  // The three banners lie at the same place, which works because showResult activates at most one
  // of them. The returned object is also the parent for the money text.
  const auto banner = [&](const char* name, const char* text, ui::Color colour) {
    engine::GameObject& bg = panel(result, name, {620, 220}, {0, 560}, colour)->gameObject();
    label(&bg, "Text", text, {600, 100}, {0, 45}, 64);
    return &bg;
  };
  view->winPanel = banner("winPanel", "胜利", kGold);
  view->winMoneyTxt = label(view->winPanel.get(), "winMoneyTxt", "", {400, 60}, {0, -55}, 38);
  view->losePanel = banner("losePanel", "失败", {0.42f, 0.42f, 0.48f, 1});
  view->loseMoneyTxt = label(view->losePanel.get(), "loseMoneyTxt", "", {400, 60}, {0, -55}, 38);
  // A draw has no money label, so the banner shows its caption alone.
  view->pingPanel = banner("pingPanel", "平局", {0.35f, 0.58f, 0.8f, 1});
  view->blueScore = label(result, "blueScore", "", {300, 70}, {-265, 330}, 48, {0.6f, 0.75f, 1, 1});
  view->redScore = label(result, "redScore", "", {300, 70}, {265, 330}, 48, {1, 0.65f, 0.6f, 1});
  label(result, "vs", ":", {80, 70}, {0, 330}, 48);
  teamList<TugOfWarBlueScoreItemGrid>(result, "blueList", -265, kBlue);
  teamList<TugOfWarRedScoreItemGrid>(result, "redList", 265, kRed);
  // The leave button sits in a panel of its own because showResult hides that panel for a
  // spectator.
  engine::GameObject* controls = Widgets::Object(result, "oprPanel", {600, 100}, {0, -640});
  onClick<TugOfWarGameManager>(Widgets::MakeButton(controls, "BtnQuit", "离开", {230, 96}, {0, 0}), table,
                               [](TugOfWarGameManager& t) { t.quite(); });
  view->oprPanel = controls;
  result->SetActive(false);
}

// Builds the whole popup around one TugOfWarGameManager. The manager is added before the views,
// since each view builder stores its parts in it and binds its buttons to it.
void tablePanel(engine::GameObject& root) {
  ui::RectTransform::Of(root).setSizeDelta({1080, 1920});
  root.AddComponent<ui::Image>()->setColor({0.42f, 0.62f, 0.34f, 1});
  Pavoni::Popup::MakePopup(root, {0, 0, 0, 0.6f}, 0.25f);
  auto* table = root.AddComponent<TugOfWarGameManager>();
  label(&root, "Title", "拔河", {300, 70}, {0, 880}, 46);
  onClick<TugOfWarGameManager>(Widgets::MakeButton(&root, "BtnQuit", "退出", {160, 80}, {440, 880}), table,
                               [](TugOfWarGameManager& t) { t.quite(); });
  ui::Button* stop = Widgets::MakeButton(&root, "viewBtn", "停止观看", {220, 80}, {-400, 880});
  onClick<TugOfWarGameManager>(stop, table, [](TugOfWarGameManager& t) { t.quitViewGame(); });
  // Hidden at first, as this button leaves the watching of a game and has no use for a seated
  // player.
  stop->gameObject().SetActive(false);
  table->viewBtn = stop;
  // The three views share one area 1700 high centred at -60. It ends at 850 - 60 = 790, below the
  // title row, whose buttons reach down to 840.
  seatView(root, table);
  pullingView(root, table);
  resultView(root, table);
}

// Builds what both stake popups have in common: frame, title, countdown label and the two buttons.
// Panel must offer timeText, intoGame and closeGame; the component is returned so that the caller
// can add its own parts.
template <class Panel>
Panel* stakePopup(engine::GameObject& root, const char* title) {
  InventorySystem::MakeDialogRoot(root, {760, 520});
  auto* p = root.AddComponent<Panel>();
  activity::Title(root, title, 200);
  p->timeText = label(&root, "timeText", "10", {120, 60}, {300, 200}, 36, kGold);
  activity::PanelButton<Panel>(root, "BtnOk", "确定", {-150, -190}, p, &Panel::intoGame, {220, 80});
  activity::PanelButton<Panel>(root, "BtnClose", "关闭", {150, -190}, p, &Panel::closeGame, {220, 80});
  return p;
}

}  // namespace

void TugOfWarGameManager::RegisterPanel() {
  // The check makes repeated calls harmless: a template already registered under this name stays
  // in place.
  if (!ui::Prefabs::Has(kPanel)) ui::Prefabs::Register(kPanel, &tablePanel);
}

void TugOfWarSelectBase::RegisterPanel() {
  if (ui::Prefabs::Has(kPanel)) return;
  ui::Prefabs::Register(kPanel, [](engine::GameObject& root) {
    auto* chooser = stakePopup<TugOfWarSelectBase>(root, "选择底注");
    // The stake chosen last stands out.
    auto marks = std::make_shared<std::vector<engine::Ref<ui::Image>>>();
    // The buttons are 200 wide and 230 apart, so index 0 lies at x = -230, index 1 at 0 and index
    // 2 at 230.
    for (size_t i = 0; i < std::size(kStakes); ++i) {
      const int32_t stake = kStakes[i];
      ui::Button* b = Widgets::MakeButton(&root, "Stake" + std::to_string(stake), std::to_string(stake) + "铜", {200, 100},
                                          {-230.0f + 230.0f * static_cast<float>(i), 20});
      ui::Image* bg = b->gameObject().GetComponent<ui::Image>();
      // Before any click the highlight follows the chooser's initial baseNum.
      bg->setColor(stake == chooser->baseNum ? kGold : ui::Color{0.9f, 0.9f, 0.9f, 1});
      marks->emplace_back(bg);
      // The listeners share one list through the pointer. A copy taken here would hold only the
      // buttons made so far, and a click on the first could not reset the later ones.
      onClick<TugOfWarSelectBase>(b, chooser, [stake, marks, i](TugOfWarSelectBase& c) {
        c.choseBase(stake);
        for (size_t k = 0; k < marks->size(); ++k)
          if (ui::Image* m = (*marks)[k].get()) m->setColor(k == i ? kGold : ui::Color{0.9f, 0.9f, 0.9f, 1});
      });
    }
  });
}

void TugOfWarBaseTip::RegisterPanel() {
  if (ui::Prefabs::Has(kPanel)) return;
  ui::Prefabs::Register(kPanel, [](engine::GameObject& root) {
    auto* tip = stakePopup<TugOfWarBaseTip>(root, "本局底注");
    // Left empty here; the stake is known only when the notice is shown.
    tip->fanText = label(&root, "fanText", "", {400, 80}, {0, 20}, 46, kGold);
  });
}

}  // namespace lumivale
