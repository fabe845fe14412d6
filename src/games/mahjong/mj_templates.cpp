// The packaged templates of the mahjong table: the game panel (the four seats with their tile
// panels around the walls, the own hand, the claim and chow panels, the timers, the dice, the
// result and the sound player), the stake chooser and the tiles. Laid out for a screen 1080 wide,
// the phone held upright; the table's middle is 120 above the screen's.

#include "core/dialogs/popup.h"
#include "core/widgets/down_image.h"
#include "engine/audio.h"
#include "engine/game_object.h"
#include "engine/particle_system.h"
#include "games/ddz/ddz_parts.h"
#include "games/mahjong/mj_claims.h"
#include "games/mahjong/mj_manager.h"
#include "games/mahjong/mj_opener.h"
#include "games/mahjong/mj_panels.h"
#include "games/mahjong/mj_seat_views.h"
#include "inventory/items/count_dialog.h"
#include "ui/button.h"
#include "ui/image.h"
#include "ui/prefabs.h"
#include "ui/raw_image.h"
#include "ui/rect_transform.h"
#include "ui/sprite.h"
#include "ui/sprite_frame_animation.h"
#include "ui/text.h"
#include "ui/widgets.h"

namespace lumivale {

namespace {

using MahJong::AwaitCardList;
using MahJong::PengMaJiangInfo;
using MahJong::TileRow;
using MahJong::UserNode;
using MahJong::UserNodeMaJiangInfo;
using ui::Widgets;

// Each pair is one tile standing and the same tile lying down, so width and height swap. The 30
// and 34 sides set the spacing elsewhere: face-up rows step by 30 and walls by 34, so neighbours
// touch. Change a size here and the steps in kSides must follow.
constexpr glm::vec2 kUpright{30, 42}, kSideways{42, 30};
constexpr glm::vec2 kWallUpright{34, 48}, kWallSideways{48, 34};
// The width of 55 is also the spacing of the own hand in tilePanel, so hand tiles stand edge to
// edge.
constexpr glm::vec2 kHandTile{55, 80};

// Makes a centred one-line style label. It takes no taps, so a label lying on a button or plate
// does not catch the press, and rich text is off, so markup characters in a player's name show as
// plain text.
ui::Text* label(engine::GameObject& parent, const std::string& name, const std::string& text, glm::vec2 size, glm::vec2 at,
                int fontSize = 28, ui::Color color = {1, 1, 0.92f, 1}) {
  ui::Text* t = Widgets::Label(&parent, name, text, size, at);
  t->setSupportRichText(false);
  t->setFontSize(fontSize);
  t->alignment = ui::TextAnchor::MiddleCenter;
  t->setColor(color);
  t->raycastTarget = false;
  return t;
}

// Makes a picture that ignores taps; callers set its sprite or colour afterwards through the
// returned pointer.
ui::Image* picture(engine::GameObject& parent, const std::string& name, glm::vec2 size, glm::vec2 at) {
  ui::Image* image = Widgets::MakeImage(&parent, name, size, at);
  image->raycastTarget = false;
  return image;
}

ui::Image* panel(engine::GameObject& parent, const std::string& name, glm::vec2 size, glm::vec2 at, ui::Color color) {
  ui::Image* image = picture(parent, name, size, at);
  image->setColor(color);
  return image;
}

// Makes an empty row whose tiles are placed relative to `at`. With the default of 1000 per line
// the row does not wrap in practice; only the discards pass a smaller number.
TileRow* row(engine::GameObject& parent, const std::string& name, glm::vec2 at, glm::vec2 step, glm::vec2 lineStep = {0, 0},
             int perLine = 1000) {
  auto* r = Widgets::Object(&parent, name, {1, 1}, at)->AddComponent<TileRow>();
  r->step = step;
  r->lineStep = lineStep;
  r->perLine = perLine;
  return r;
}

// One meld of four places along `step`; `sideways` (-1: none) lies across the row.
engine::GameObject* meldTemplate(engine::GameObject& parent, const std::string& name, bool vertical, int sideways) {
  // Places the tiles one after another by a running edge `at`, so a tile lying across pushes the
  // later ones further on. The result is a hidden template for copying into the meld row.
  engine::GameObject* meld = Widgets::Object(&parent, name, {1, 1}, {0, 0});
  auto* info = meld->AddComponent<PengMaJiangInfo>();
  // Side players' melds run down the screen and the others' run to the right. The faces turn with
  // the direction, so a normal tile takes 30 along the row and the one lying across takes 42.
  const glm::vec2 along = vertical ? glm::vec2(0, -1) : glm::vec2(1, 0);
  const glm::vec2 face = vertical ? kSideways : kUpright, across = vertical ? kUpright : kSideways;
  float at = 0;
  glm::vec2 centres[4];
  for (int i = 0; i < 4; ++i) {
    const size_t k = static_cast<size_t>(i);
    // The plain meld's fourth tile (a kong's) lies on the middle one.
    if (sideways < 0 && i == 3) {
      // Reads the centre of tile 1, which the loop has already set, and lifts the tile by 12. `at`
      // is not advanced, so the plain meld keeps the length of three tiles, 90, whether or not the
      // fourth is shown.
      centres[3] = centres[1] + glm::vec2(0, 12);
      info->cards[k] = picture(*meld, "card3", face, centres[3]);
      continue;
    }
    const glm::vec2 size = i == sideways ? across : face;
    const float extent = vertical ? size.y : size.x;
    // The centre is the running edge plus half the tile. With `sideways` 0 in a horizontal meld
    // the centres are 21, 57, 87 and 117 and the length ends at 132, which fits the meld step of
    // 150 with 18 to spare.
    centres[i] = along * (at + extent / 2);
    info->cards[k] = picture(*meld, "card" + std::to_string(i), size, centres[i]);
    at += extent;
  }
  info->mahjong_flag = "p4s1_";
  // The length is the sum of the tiles and the thickness is that of a normal face, 42; a tile
  // lying across is only 30 thick, so it stays within it.
  info->width = vertical ? face.x : at;
  info->height = vertical ? at : face.y;
  meld->SetActive(false);
  return meld;
}

// Everything that differs between the four sides. The index into kSides is the view number, and
// kWallBacks, the tile panels and the seats use the same index, so the order of the entries must
// not change alone.
struct SideLayout {
  const char* panelName;
  const char* flag;
  const char* wallParent;
  // Seventeen stacks at a step of 34 span 16 * 34 = 544 between the first and last centre, hence
  // starts such as -272, which centre the wall on the table.
  glm::vec2 wallStart, wallStep;
  bool vertical;
  // Position and step of the concealed hand. They are zero for the own side, because tilePanel
  // places that hand by a formula instead.
  glm::vec2 handAt, handStep;
  glm::vec2 meldAt, meldStep;
  // The first discard, the step to the next, and the step to the next line after ten. On the own
  // side tile 12 lands at (-155 + 2 * 30, -60 - 45) = (-95, -105).
  glm::vec2 discardAt, discardStep, discardLine;
  // Both are measured from the screen's middle: the seat hangs on the root and the marks on the
  // tile panel, and these are centred on the same point.
  glm::vec2 seatAt, marksAt;
  const char* turnpath;
};

// The four sides in view order: own (bottom), the seat after (right), across (top), before (left).
// Walls are taken clockwise on the screen: the right wall downwards, the bottom one leftwards, the
// left one upwards, the top one rightwards.
const SideLayout kSides[4] = {
    {"bottom", "p4s1_", "Last", {-272, -215}, {34, 0}, false, {0, 0}, {0, 0}, {-480, -670}, {150, 0},
     {-155, -60}, {30, 0}, {0, -45}, {-450, -420}, {0, -330}, "point_down"},
    {"right", "p1s1_", "First", {335, 392}, {0, -34}, true, {440, -120}, {0, 34}, {500, -120}, {0, 150},
     {175, -35}, {0, 30}, {45, 0}, {430, -330}, {250, -250}, "point_right"},
    {"top", "p2s1_", "First", {-272, 455}, {34, 0}, false, {250, 580}, {-34, 0}, {260, 650}, {-150, 0},
     {155, 300}, {-30, 0}, {0, 45}, {420, 640}, {0, 520}, "point_up"},
    {"left", "p3s1_", "Last", {-335, 392}, {0, -34}, true, {-440, 340}, {0, -34}, {-500, 340}, {0, -150},
     {-175, 275}, {0, -30}, {-45, 0}, {-430, 480}, {-250, 470}, "point_left"},
};
// Back pictures by view number, matching the way each side's wall is seen.
const char* const kWallBacks[4] = {"tdbgs_4", "tdbgs_1", "tdbgs_2", "tdbgs_3"};

// A win or discarder mark: a coloured plate with its word.
engine::GameObject* mark(engine::GameObject& parent, const std::string& name, const std::string& word, glm::vec2 at,
                         ui::Color color) {
  // The plate starts hidden, and its word is a child, so switching the plate on or off takes the
  // word with it.
  ui::Image* plate = panel(parent, name, {150, 70}, at, color);
  label(plate->gameObject(), "Text", word, {150, 70}, {0, 0}, 40);
  plate->gameObject().SetActive(false);
  return &plate->gameObject();
}

// Only creates the particle system at its place; no look or emission is set here.
engine::ParticleSystem* effect(engine::GameObject& parent, const std::string& name, glm::vec2 at) {
  engine::GameObject* go = Widgets::Object(&parent, name, {10, 10}, at);
  return go->AddComponent<engine::ParticleSystem>();
}

// Builds one side's tile panel and fills in the references of its UserNodeMaJiangInfo. Children
// made later are drawn over earlier ones, so the wall lies lowest and the marks and effects come
// on top.
UserNodeMaJiangInfo* tilePanel(engine::GameObject& table, const SideLayout& side, size_t view) {
  engine::GameObject* go = Widgets::Object(&table, side.panelName, {1080, 1920}, {0, 0});
  auto* info = go->AddComponent<UserNodeMaJiangInfo>();
  // Replaces the member's default prefix, which is the own side's, with the prefix of this side.
  info->mahjong_flag = side.flag;
  // The wall: lower tiles, then the upper layer drawn over them.
  engine::GameObject* holder = Widgets::Object(go, side.wallParent, {1, 1}, side.wallStart);
  engine::GameObject* wallGo = Widgets::Object(holder, "Await", {1, 1}, {0, 0});
  Widgets::Object(wallGo, "Down", {1, 1}, {0, 0});
  // Raising the upper layer by 8 leaves the edge of the lower tile visible, which makes the stack
  // look two tiles high.
  Widgets::Object(wallGo, "Up", {1, 1}, {0, 8});
  auto* wall = wallGo->AddComponent<AwaitCardList>();
  // A hidden template. On the vertical sides the tile is 34 high and on the others 34 wide, the
  // same as the stack step, so the stacks close up without gaps.
  ui::Image* wallTile = picture(*wallGo, "cardImage", side.vertical ? kWallSideways : kWallUpright, {0, 0});
  ddz::setPicture(wallTile, std::string("MaJiang/MJCard/") + kWallBacks[view]);
  wallTile->gameObject().SetActive(false);
  wall->cardImage = &wallTile->gameObject();
  wall->stackStep = side.wallStep;
  info->_awaitCard = wall;

  if (view == 0) {
    // The own hand: tile i of n at 50n - 230 + 55i, so that the drawn tile's holder, at
    // 55n + 450 - 50 (13 - n), lies a little apart after the last one; 13 tiles and the drawn
    // one are centred.
    engine::GameObject* area = Widgets::Object(go, "HandArea", {1, 1}, {-792, -810});
    TileRow* hand = row(*area, "Hand", {0, 0}, {55, 0});
    // With 13 tiles the first is at 420 and the last at 1080, and the drawn tile's holder is at
    // 1165. With 10 tiles the last is at 765 and the holder's formula gives 850. The distance
    // stays 85, one tile and a gap of 30, as long as both formulas change together.
    hand->placement = [](size_t i, size_t n) {
      return glm::vec2(50.0f * static_cast<float>(n) - 230 + 55.0f * static_cast<float>(i), 0);
    };
    info->owerMahJong_Content = hand;
    // Set for a hand of 13: 55 * 13 + 450 = 1165. gamePanel finds this object by its path, so its
    // name and its parents' names must stay as they are there.
    Widgets::Object(area, "MoMahJong", {1, 1}, {1165, 0});
    info->showMahJong_Content = row(*go, "Show", {-300, -800}, {30, 0});
    Widgets::Object(go, "sendMahjong", {560, 100}, {0, -300});
  } else {
    info->owerMahJong_Content = row(*go, "Hand", side.handAt, side.handStep);
    // Scales the hand step from 34 to 30, the length of a face-up tile along the row, and keeps
    // its sign: the right hand still runs upwards at 30 and the left one downwards at -30.
    info->showMahJong_Content = row(*go, "Show", side.handAt, side.vertical ? glm::vec2(0, side.handStep.y * 30 / 34)
                                                                               : glm::vec2(side.handStep.x * 30 / 34, 0));
  }
  info->pengMahJong_Content = row(*go, "Peng", side.meldAt, side.meldStep);
  // Ten discards to a line; the eleventh starts the next line, one discardLine away from the
  // first.
  info->daMahJong_Content = row(*go, "Da", side.discardAt, side.discardStep, side.discardLine, 10);
  for (int t = 0; t < 4; ++t) {
    // Inside this loop the name hides the tile size of the same name; after the loop kSideways is
    // the size again. The entries give the place of the tile lying across for each pengMahJong_Obj
    // index, with -1 for the plain meld.
    static const int kSideways[4] = {-1, 0, 2, 3};
    info->pengMahJong_Obj[static_cast<size_t>(t)] = meldTemplate(*go, "PengObj" + std::to_string(t), side.vertical, kSideways[t]);
  }
  // The hidden face-up template, turned to suit the side.
  ui::Image* discard = picture(*go, "DaObj", side.vertical ? kSideways : kUpright, {0, 0});
  discard->gameObject().SetActive(false);
  info->daMaJong_Obj = &discard->gameObject();

  // The three win marks share one spot, so only one of them can be readable at a time. The
  // discarder mark sits 80 lower, which clears their 70 high plates.
  info->huImgObj = mark(*go, "hu", "胡", side.marksAt, {0.85f, 0.2f, 0.15f, 0.95f});
  info->zimoImgObj = mark(*go, "zimo", "自摸", side.marksAt, {0.85f, 0.45f, 0.1f, 0.95f});
  info->qghImgObj = mark(*go, "qgh", "抢杠胡", side.marksAt, {0.6f, 0.2f, 0.6f, 0.95f});
  info->paoImgObj = mark(*go, "pao", "放炮", side.marksAt + glm::vec2(0, -80), {0.3f, 0.3f, 0.35f, 0.95f});
  info->chiPartSys = effect(*go, "chiEffect", side.marksAt);
  info->pengPartSys = effect(*go, "pengEffect", side.marksAt);
  info->gangPartSys = effect(*go, "gangEffect", side.marksAt);
  info->huPartSys = effect(*go, "huEffect", side.marksAt);
  return info;
}

// Builds the seat view and links it to the tile panel of the same side, which must therefore exist
// first. The wind, dealer and ready marks are stored in the node; the name, score and picture are
// left as named children.
UserNode* seatView(engine::GameObject& table, const SideLayout& side, UserNodeMaJiangInfo* tiles) {
  engine::GameObject* go = Widgets::Object(&table, std::string(side.panelName) + "Seat", {200, 180}, side.seatAt);
  panel(*go, "bg", {200, 180}, {0, 0}, {0, 0, 0, 0.3f});
  ui::Image* frame = panel(*go, "Bg_Image", {96, 96}, {0, 30}, {1, 1, 1, 0.25f});
  ui::RawImage* face = Widgets::MakeRawImage(&frame->gameObject(), "image", {90, 90}, {0, 0});
  face->raycastTarget = false;
  face->gameObject().AddComponent<DownImage>();
  // Hidden at first, so an empty seat shows only the pale frame.
  face->gameObject().SetActive(false);
  label(*go, "text", "", {196, 36}, {0, -40}, 26);
  label(*go, "score", "", {196, 32}, {0, -72}, 24, {1, 0.9f, 0.3f, 1});
  auto* node = go->AddComponent<UserNode>();
  node->postText = label(*go, "wind", "", {50, 50}, {-75, 62}, 34, {1, 1, 1, 1});
  ui::Image* dealer = panel(*go, "zhuang", {50, 50}, {75, 62}, {0.85f, 0.2f, 0.15f, 1});
  label(dealer->gameObject(), "Text", "庄", {50, 50}, {0, 0}, 32);
  dealer->gameObject().SetActive(false);
  node->img_zhuang = dealer;
  ui::Image* ready = panel(*go, "ready", {110, 44}, {0, 110}, {0.2f, 0.6f, 0.25f, 1});
  label(ready->gameObject(), "Text", "准备", {110, 44}, {0, 0}, 30);
  ready->gameObject().SetActive(false);
  node->readyImg = ready;
  node->turnpath = side.turnpath;
  node->userNodeMaJiangInfo = tiles;
  return node;
}

// Builds the table from back to front, then adds the manager and hands it the finished parts. The
// order of creation matters twice: later children cover earlier ones, and each part has to exist
// before it is assigned.
void gamePanel(engine::GameObject& root) {
  ui::RectTransform::Of(root).setSizeDelta({1080, 1920});
  root.AddComponent<ui::Image>()->setColor({0.08f, 0.36f, 0.24f, 1});
  Pavoni::Popup::MakePopup(root, {0, 0, 0, 0.6f}, 0.25f);
  panel(root, "felt", {760, 760}, {0, 120}, {0.1f, 0.45f, 0.3f, 1});

  engine::GameObject* table = Widgets::Object(&root, "Panel", {1080, 1920}, {0, 0});
  std::array<UserNodeMaJiangInfo*, 4> tiles{};
  std::array<UserNode*, 4> seats{};
  // All tile panels go under "Panel" and the seats go on the root after it, so names and scores
  // are drawn above every side's tiles.
  for (size_t v = 0; v < 4; ++v) tiles[v] = tilePanel(*table, kSides[v], v);
  for (size_t v = 0; v < 4; ++v) seats[v] = seatView(root, kSides[v], tiles[v]);

  // The top bar: the stake, the rules and the way out.
  label(root, "fanLabel", "底注", {100, 50}, {-450, 900}, 30);
  ui::Text* fan = label(root, "fanText", "", {140, 50}, {-350, 900}, 32, {1, 0.9f, 0.3f, 1});
  ui::Button* rules = Widgets::MakeButton(&root, "btnRule", "规则", {140, 70}, {290, 900});
  ui::Button* quit = Widgets::MakeButton(&root, "btnQuit", "退出", {140, 70}, {450, 900});
  ui::Image* rulePanel = panel(root, "rulePanel", {860, 700}, {0, 200}, {0.05f, 0.05f, 0.05f, 0.92f});
  ui::Text* ruleText = label(rulePanel->gameObject(), "Text",
                             "四人一桌，庄家起手十四张，其余十三张。\n轮流摸牌打牌，可吃上家、碰、杠、胡。\n"
                             "胡牌：四组顺子或刻子加一对将。\n底注由第一位入座的玩家选择。",
                             {800, 500}, {0, 60}, 30);
  // Overrides the centring that label() gives, since this is a paragraph of several lines.
  ruleText->alignment = ui::TextAnchor::UpperLeft;
  ui::Button* closeRules = Widgets::MakeButton(&rulePanel->gameObject(), "btnClose", "关闭", {180, 80}, {0, -280});
  rulePanel->gameObject().SetActive(false);

  // The own turn: the ready button and its countdown.
  ui::Button* ready = Widgets::MakeButton(&root, "btnReady", "准备", {220, 90}, {0, -470});
  engine::GameObject* countdown = Widgets::Object(&root, "TobeReady", {420, 60}, {0, -560});
  panel(*countdown, "barBg", {400, 24}, {0, 10}, {0, 0, 0, 0.5f});
  ui::Image* bar = panel(*countdown, "bar", {400, 24}, {0, 10}, {0.95f, 0.75f, 0.2f, 1});
  bar->sprite = ui::Sprite::Packaged("ItemSprites/alpha0");
  // As a filled picture the bar can be shortened from one end without resizing it or moving its
  // background.
  bar->type = ui::Image::Type::Filled;
  bar->fillMethod = ui::Image::FillMethod::Horizontal;
  ui::Text* readyTime = label(*countdown, "time", "20", {80, 40}, {240, 10}, 30);
  auto* readyTimer = countdown->AddComponent<MJContinuteTimer>();
  readyTimer->timerImg = bar;
  readyTimer->timeText = readyTime;

  // The middle of the table: the turn pointer and time, the dice, the last-discard marker.
  engine::GameObject* timerGo = Widgets::Object(&root, "TimerPanel", {120, 120}, {0, 120});
  // Only the picture component is switched off; the object stays active, so the pointer appears as
  // soon as the component is enabled.
  picture(*timerGo, "TimePoint", {96, 96}, {0, 0})->setEnabled(false);
  label(*timerGo, "Time", "", {80, 60}, {0, 0}, 44, {1, 1, 1, 1});
  auto* timer = timerGo->AddComponent<TimerPanel>();
  engine::GameObject* diceGo = Widgets::Object(&root, "Touzi", {140, 60}, {0, 200});
  for (const char* name : {"1", "2"}) {
    // The first character of the name picks the side: "1" goes to -32 and "2" to 32, which leaves
    // 16 between the two 48 wide dice.
    ui::Image* die = picture(*diceGo, name, {48, 48}, {name[0] == '1' ? -32.f : 32.f, 0});
    ddz::setPicture(die, "MaJiang/Touzi/touzi1");
    auto* roll = die->gameObject().AddComponent<ui::SpriteFrameAnimation>();
    roll->LoadFrames("MaJiang/Touzi/roll", 6);
    // The roll plays once and stops: six frames at 8 a second take 0.75 seconds.
    roll->loop = false;
    roll->framesPerSecond = 8;
    die->gameObject().SetActive(false);
  }
  auto* dice = diceGo->AddComponent<Touzi>();
  // The marker's own position is the point it marks, and the arrow hangs 30 above it. Moving the
  // marker onto a tile therefore leaves the tile's face uncovered.
  engine::GameObject* marker = Widgets::Object(&root, "Biaoji", {1, 1}, {0, 0});
  ddz::setPicture(picture(*marker, "arrow", {28, 28}, {0, 30}), "MaJiang/Times/point_down");
  marker->SetActive(false);

  // The claims: the buttons the server allows and the chow options above them.
  engine::GameObject* claims = Widgets::Object(&root, "ListenCardList", {900, 100}, {0, -560});
  // The object names and the words on the buttons are paired by index, so both lists must keep the
  // same order.
  const char* names[] = {"peng", "gang", "chi", "hu", "guo"};
  const char* words[] = {"碰", "杠", "吃", "胡", "过"};
  // A step of 170 leaves 20 between buttons 150 wide; they stand at -250, -80, 90, 260 and 430.
  for (int i = 0; i < 5; ++i) Widgets::MakeButton(claims, names[i], words[i], {150, 90}, {-250.f + 170.f * i, 0});
  auto* listen = claims->AddComponent<ListenCardList>();
  claims->SetActive(false);
  engine::GameObject* chowGo = Widgets::Object(&root, "ChiPanel", {700, 90}, {60, -455});
  auto* chow = chowGo->AddComponent<MahJong::ChiPanelManager>();
  ui::Button* cellButton = Widgets::MakeButton(chowGo, "ChiBtnItem", "", {150, 80}, {0, 0});
  auto* cell = cellButton->gameObject().AddComponent<MahJong::ChiBtnItem>();
  // Three tiles 44 wide at -46, 0 and 46 take 136 in all and fit the 150 wide button.
  for (int i = 0; i < 3; ++i) cell->mahJong[static_cast<size_t>(i)] = picture(cellButton->gameObject(), "tile" + std::to_string(i), {44, 64}, {-46.f + 46.f * i, 0});
  cellButton->gameObject().AddComponent<MahJong::DoubleClickListener>();
  cellButton->gameObject().SetActive(false);
  // The cell stays hidden as the template for the chow options.
  chow->cellTemplate = &cellButton->gameObject();

  // The result over the table.
  engine::GameObject& over = panel(root, "MJOverPanel", {980, 1000}, {0, 120}, {0.08f, 0.08f, 0.1f, 0.94f})->gameObject();
  auto* result = over.AddComponent<MJOverPanel>();
  result->jiesuanTitle = &label(over, "jiesuanTitle", "本局结算", {500, 80}, {0, 420}, 52)->gameObject();
  // Lies exactly on the normal title, so whoever shows it has to hide the other one.
  engine::GameObject* fled = &label(over, "ExcapeTitle", "有玩家逃跑", {500, 80}, {0, 420}, 52, {1, 0.5f, 0.4f, 1})->gameObject();
  fled->SetActive(false);
  result->ExcapeTitle = fled;
  engine::GameObject* scores = Widgets::Object(&over, "jeisuanPanel", {960, 700}, {0, 60});
  const char* heads[] = {"昵称", "吃杠", "明杠", "暗杠", "放杠", "放炮", "胡分", "总分", "铜币"};
  // Column centres shared by the headings and the cells of each row, so a value always stands
  // under its heading. Both arrays need an entry for each of the nine columns.
  const float columns[] = {-360, -230, -145, -60, 25, 110, 195, 290, 390};
  for (int c = 0; c < 9; ++c) label(*scores, std::string("head") + std::to_string(c), heads[c], {110, 44}, {columns[c], 280}, 26);
  for (int r = 0; r < 4; ++r) {
    // Rows are 90 high at a step of 110, at 170, 60, -50 and -160. The object names count from 1
    // while listItems counts from 0.
    engine::GameObject* rowGo = Widgets::Object(scores, "scoreItem" + std::to_string(r + 1), {940, 90}, {0, 170.f - 110.f * r});
    auto* item = rowGo->AddComponent<MJScoreItem>();
    item->nicknameText = label(*rowGo, "nicknameText", "", {190, 60}, {columns[0], 0}, 26);
    item->cgText = label(*rowGo, "cgText", "", {80, 60}, {columns[1], 0}, 28);
    item->mgText = label(*rowGo, "mgText", "", {80, 60}, {columns[2], 0}, 28);
    item->agText = label(*rowGo, "agText", "", {80, 60}, {columns[3], 0}, 28);
    item->fgText = label(*rowGo, "fgText", "", {80, 60}, {columns[4], 0}, 28);
    item->fpText = label(*rowGo, "fpText", "", {80, 60}, {columns[5], 0}, 28);
    item->chText = label(*rowGo, "chText", "", {80, 60}, {columns[6], 0}, 28);
    item->totalText = label(*rowGo, "totalText", "", {90, 60}, {columns[7], 0}, 30, {1, 0.9f, 0.3f, 1});
    item->moneyText = label(*rowGo, "moneyText", "", {100, 60}, {columns[8], 0}, 28);
    // Makes a small hidden plate in the current row. It captures by reference, which is fine
    // because it is called only within the same pass of the loop.
    auto flag = [&](const char* name, const char* word, glm::vec2 at, ui::Color color) {
      ui::Image* f = panel(*rowGo, name, {56, 40}, at, color);
      label(f->gameObject(), "Text", word, {56, 40}, {0, 0}, 24);
      f->gameObject().SetActive(false);
      return &f->gameObject();
    };
    item->selfFlag = flag("selfFlag", "我", {-440, 18}, {0.2f, 0.5f, 0.9f, 1});
    // The win and escape flags share one place, so they are alternatives. The self flag is 40
    // higher, just the height of a flag, and can stand together with either.
    item->winFlag = flag("winFlag", "胡", {-440, -22}, {0.85f, 0.2f, 0.15f, 1});
    item->excapFlag = flag("excapFlag", "逃", {-440, -22}, {0.4f, 0.4f, 0.45f, 1});
    result->listItems.emplace_back(item);
  }
  // Covers the same middle area as the score table; it is the alternative to it and starts hidden.
  engine::GameObject* drawn = &label(over, "liujuPanel", "流局", {600, 200}, {0, 60}, 90)->gameObject();
  drawn->SetActive(false);
  result->jeisuanPanel = scores;
  result->liujuPanel = drawn;
  result->btnLeave = &Widgets::MakeButton(&over, "leaveButton", "离开", {240, 90}, {-180, -420})->gameObject();
  result->btnContinue = &Widgets::MakeButton(&over, "continueButton", "继续", {240, 90}, {180, -420})->gameObject();
  over.SetActive(false);

  // The three sound channels: interface, background, the players' voices.
  engine::GameObject* sound = Widgets::Object(&root, "GameAudio", {1, 1}, {0, 0});
  // Nothing here distinguishes the three sources except the order in which they are added.
  for (int i = 0; i < 3; ++i) sound->AddComponent<engine::AudioSource>();
  sound->AddComponent<GameAudio>();

  auto* m = root.AddComponent<MahJong::MaJiangManager>();
  // Seats and tile panels go in by view number, 0 being the own side, not by the seat number at
  // the table.
  for (size_t v = 0; v < 4; ++v) {
    m->userNodes[v] = seats[v];
    m->userNodesMaJiang[v] = tiles[v];
  }
  // tilePanel returns only its info component, so the drawn tile's holder is fetched by path.
  // Renaming any object on the path breaks this lookup.
  m->moMahJong = ddz::childObject(root, "Panel/bottom/HandArea/MoMahJong");
  m->oprPanel = listen;
  m->chiPanel = chow;
  m->overPanel = result;
  m->tobeReadyPanel = countdown;
  m->rulePanel = &rulePanel->gameObject();
  m->fanText = fan;
  m->btnReady_2 = ready;
  m->biaojiPoint = marker;
  m->timerPanel = timer;
  m->touzi = dice;
  engine::Ref<MahJong::MaJiangManager> ref = m;
  // Wires a button to the manager. The handler runs long after this function has returned, so it
  // keeps its own copies of the reference and the action, and it does nothing if the manager is
  // gone by then.
  auto on = [ref](ui::Button* b, std::function<void(MahJong::MaJiangManager&)> act) {
    b->onClick.AddListener([ref, act] {
      if (MahJong::MaJiangManager* mm = ref.get()) act(*mm);
    });
  };
  on(quit, [](MahJong::MaJiangManager& mm) { mm.quiteGame(); });
  on(rules, [](MahJong::MaJiangManager& mm) { mm.showRuleOrNot(true); });
  on(closeRules, [](MahJong::MaJiangManager& mm) { mm.showRuleOrNot(false); });
}

void stakeChooser(engine::GameObject& root) {
  InventorySystem::MakeDialogRoot(root, {820, 560});
  // Counts on MakeDialogRoot having put an Image on the root; the result is used without a null
  // check.
  root.GetComponent<ui::Image>()->setColor({0.1f, 0.2f, 0.16f, 0.96f});
  auto* chooser = root.AddComponent<MaJiangBase>();
  label(root, "Title", "请选择底注", {600, 60}, {0, 190}, 40);
  // A step of 190 leaves 20 between the buttons, and a start of -285 centres a row of four: -285,
  // -95, 95 and 285.
  float x = -285;
  for (int32_t stake : MaJiangBase::kStakes) {
    ui::Button* b = Widgets::MakeButton(&root, "btnBase" + std::to_string(stake), std::to_string(stake) + "铜", {170, 100}, {x, 30});
    engine::Ref<MaJiangBase> ref = chooser;
    // The stake is captured by value, so each button keeps its own amount after the loop has moved
    // on.
    b->onClick.AddListener([ref, stake] {
      if (MaJiangBase* c = ref.get()) c->choseBase(stake);
    });
    x += 190;
  }
  chooser->timeText = label(root, "timeText", "10", {120, 60}, {0, -150}, 40, {1, 0.9f, 0.3f, 1});
}

// A tile of the own hand: the picture on its child "Card", which takes the taps.
void handTile(engine::GameObject& root) {
  // The root and the child have the same size, so the whole tile responds to a tap while the root
  // serves for placing it in the row.
  ui::RectTransform::Of(root).setSizeDelta(kHandTile);
  engine::GameObject* face = Widgets::Object(&root, "Card", kHandTile, {0, 0});
  face->AddComponent<ui::Image>();
  face->AddComponent<ui::Button>();
  face->AddComponent<MahJong::CardClickListener>();
}

// Here the picture is on the root itself and takes no taps, as nobody picks a face-down tile.
void backTile(engine::GameObject& root, glm::vec2 size, const char* back) {
  ui::RectTransform::Of(root).setSizeDelta(size);
  auto* image = root.AddComponent<ui::Image>();
  image->raycastTarget = false;
  ddz::setPicture(image, std::string("MaJiang/MJCard/") + back);
}

}  // namespace

void RegisterMahjongTemplates() {
  // Registration is done once. The panel is registered first and stands for the whole set, so a
  // second call returns without registering anything again.
  if (ui::Prefabs::Has(MahJong::MaJiangManager::kPanel)) return;
  ui::Prefabs::Register(MahJong::MaJiangManager::kPanel, &gamePanel);
  ui::Prefabs::Register(MaJiangBaseOpener::kPanel, &stakeChooser);
  ui::Prefabs::Register(MahJong::MaJiangManager::kHandTile, &handTile);
  // The backs are those of the left, top and right walls in this order, with the lying size for
  // the two sides and the upright one for the top.
  ui::Prefabs::Register("MaJiang/Mahjong1", [](engine::GameObject& r) { backTile(r, {44, 32}, "tdbgs_3"); });
  ui::Prefabs::Register("MaJiang/Mahjong2", [](engine::GameObject& r) { backTile(r, {32, 44}, "tdbgs_2"); });
  ui::Prefabs::Register("MaJiang/Mahjong3", [](engine::GameObject& r) { backTile(r, {44, 32}, "tdbgs_1"); });
  ui::Prefabs::Register(MahJong::DoubleClickListener::kClone, [](engine::GameObject& r) {
    ui::RectTransform::Of(r).setSizeDelta({50, 70});
    // The picture ignores taps, so it does not block whatever lies under it; its sprite is not set
    // here.
    r.AddComponent<ui::Image>()->raycastTarget = false;
  });
}

}  // namespace lumivale
