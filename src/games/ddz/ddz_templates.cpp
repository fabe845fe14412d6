// The packaged templates of the Dou Di Zhu table: the table popup (the bus on its root first, then
// the seats, the card layer, the bars, the result and the sound players), the base-choice popup
// and the two card templates. The layout is for a screen 1080 wide, the phone held upright.

#include "core/dialogs/popup.h"
#include "core/widgets/circle_image.h"
#include "engine/audio.h"
#include "engine/game_object.h"
#include "games/bus/table_audio.h"
#include "games/ddz/ddz_opener.h"
#include "games/ddz/ddz_parts.h"
#include "games/ddz/ddz_table.h"
#include "inventory/items/count_dialog.h"
#include "engine/resources.h"
#include "games/ddz/ddz_cards_tool.h"
#include "ui/prefabs.h"
#include "ui/sprite.h"
#include "ui/widgets.h"

namespace lumivale {

namespace {

using ui::Widgets;

// Rich text is switched off so that markup inside a string appears as typed, which matters for
// labels filled later with text such as player names. The pointer is returned so a caller can
// override the shared defaults, as the ready mark and the chat bubble do with the colour.
ui::Text* label(engine::GameObject& parent, const std::string& name, const std::string& text, glm::vec2 size, glm::vec2 at,
                int fontSize = 28) {
  ui::Text* t = Widgets::Label(&parent, name, text, size, at);
  t->setSupportRichText(false);
  t->setFontSize(fontSize);
  t->alignment = ui::TextAnchor::MiddleCenter;
  // Light on the table's green.
  t->setColor({1, 1, 0.92f, 1});
  return t;
}

// For surfaces that must not take the pointer: with raycastTarget off the image itself is never
// hit. Buttons parented to it, such as the quick chat list's, still work through their own
// graphics.
ui::Image* panel(engine::GameObject& parent, const std::string& name, glm::vec2 size, glm::vec2 at, ui::Color color) {
  ui::Image* image = Widgets::MakeImage(&parent, name, size, at);
  image->setColor(color);
  image->raycastTarget = false;
  return image;
}

// A seat: name, head, title, figures, the marks, the bubble and the clock. `head` false: the own
// seat shows no picture.
engine::GameObject* seat(engine::GameObject& root, const std::string& name, glm::vec2 at, bool head) {
  // Builds the children but adds no seat component; tablePanel adds the left, right or own one to
  // the returned object once the children exist. None of StatePanel's widget references are set
  // here, so treat the child names as part of the contract with that class.
  engine::GameObject* go = Widgets::Object(&root, name, {300, 300}, at);
  panel(*go, "bg", {300, 300}, {0, 0}, {0, 0, 0, 0.25f});
  if (head) {
    engine::GameObject* header = Widgets::Object(go, "header", {120, 120}, {0, 80});
    engine::GameObject* headImage = Widgets::Object(header, "Head_Image", {120, 120}, {0, 0});
    headImage->AddComponent<ui::Image>()->setColor({1, 1, 1, 0.2f});
    Widgets::Object(headImage, "Header_Circle_Image", {110, 110}, {0, 0})->AddComponent<CircleImage>();
  }
  // Without a picture the text rows move up by 90 to fill the gap: name 0 to 90, title -40 to 50,
  // figures -80 to 10. With one, the picture spans y 20 to 140 and the 40 high name ends exactly
  // at 20.
  label(*go, "txtName", "", {290, 40}, {0, head ? 0.f : 90.f}, 30);
  label(*go, "levelText", "", {290, 36}, {0, head ? -40.f : 50.f}, 26);
  label(*go, "scoreText", "", {140, 36}, {-70, head ? -80.f : 10.f}, 26);
  label(*go, "moneyText", "", {140, 36}, {70, head ? -80.f : 10.f}, 26);
  ui::Image* mark = Widgets::MakeImage(go, "imgIdentity", {80, 80}, {-110, 110});
  mark->raycastTarget = false;
  // A seat has no role before the bidding is settled, so the mark starts hidden.
  mark->gameObject().SetActive(false);
  label(*go, "txtReady", "准备", {120, 50}, {0, -125}, 34)->setColor({1, 0.9f, 0.2f, 1});
  ui::Image* bubble = panel(*go, "imgChat", {420, 90}, {0, 190}, {1, 1, 1, 0.9f});
  label(bubble->gameObject(), "Text", "", {400, 80}, {0, 0}, 24)->setColor(ui::Color::Black());
  Widgets::MakeButton(go, "buttonTime", "", {90, 90}, {120, 110});
  return go;
}

engine::GameObject* hand(engine::GameObject& root, const std::string& name, glm::vec2 at) {
  // An invisible anchor: neither object has a graphic, so the 10 by 10 size has no visible effect
  // and the position is what counts.
  engine::GameObject* go = Widgets::Object(&root, name, {10, 10}, at);
  Widgets::Object(go, "CardPoint", {10, 10}, {0, 0});
  return go;
}

void tablePanel(engine::GameObject& root) {
  // The bus first: everything below binds its codes when it is made.
  root.AddComponent<MsgCenter>();
  root.AddComponent<DDZTableStay>();
  ui::RectTransform::Of(root).setSizeDelta({1080, 1920});
  root.AddComponent<ui::Image>()->setColor({0.12f, 0.42f, 0.25f, 1});
  Pavoni::Popup::MakePopup(root, {0, 0, 0, 0.6f}, 0.25f);

  // The upper panel: the bottom cards and the base.
  engine::GameObject* up = Widgets::Object(&root, "UpPanel", {600, 260}, {0, 760});
  // Centres fall at x -110, 0 and 110; with cards 90 wide that leaves gaps of 20. Names count from
  // 1, so index 0 is imgCard1.
  for (int i = 0; i < 3; ++i) {
    ui::Image* card = Widgets::MakeImage(up, "imgCard" + std::to_string(i + 1), {90, 126}, {-110.f + 110.f * i, 20});
    card->raycastTarget = false;
    // Face down until the landlord is decided.
    ddz::setPicture(card, "Poker/CardBack");
  }
  label(*up, "baseLabel", "底分", {100, 40}, {-60, -90}, 28);
  label(*up, "baseScoreText", "", {100, 40}, {40, -90}, 30);
  up->AddComponent<UpPanel>();

  // The button bar: the multiple, quick chat, the sound settings, close.
  engine::GameObject* bar = Widgets::Object(&root, "ButtonPanel", {1080, 120}, {0, 900});
  label(*bar, "txtMutiple", "倍数 × 1", {260, 50}, {-390, 0}, 30);
  Widgets::MakeButton(bar, "btnChat", "聊天", {140, 80}, {300, 0});
  Widgets::MakeButton(bar, "btnClose", "关闭", {140, 80}, {460, 0});
  ui::Image* list = panel(*bar, "imgChoose", {640, 700}, {200, -420}, {0, 0, 0, 0.7f});
  // The same one-based number names the button and picks its phrase, so btn1 carries content 1.
  // Rows run from y 300 down to -300; at 86 high the outer edges reach 343, just inside the list's
  // half height of 350.
  for (int i = 0; i < 7; ++i)
    Widgets::MakeButton(&list->gameObject(), "btn" + std::to_string(i + 1), DDZConstant::getContent(i + 1), {620, 86},
                        {0, 300.f - 100.f * i});
  bar->AddComponent<ButtonPanel>();
  engine::GameObject* sound = Widgets::Object(bar, "EffectAudio", {10, 10}, {-150, 0});
  auto* slider = Widgets::MakeSlider(sound, "Slider", {160, 24}, {0, 0});
  auto* mute = Widgets::MakeToggle(sound, "Toggle", nullptr, {44, 44}, {120, 0});
  label(*sound, "muteLabel", "静音", {80, 40}, {190, 0}, 24);
  auto* effect = sound->AddComponent<EffectAudio>();
  // These references are set after AddComponent returns, so code that runs while EffectAudio is
  // being added cannot use them yet.
  effect->slider = slider;
  effect->toggle = mute;
  engine::GameObject* music = Widgets::Object(bar, "BGAudio", {10, 10}, {0, 0});
  // Since C++17 the right side of an assignment is evaluated first, so the AudioSource is on the
  // object before BGAudio is added.
  music->AddComponent<BGAudio>()->audioSource = music->AddComponent<engine::AudioSource>();

  // The seats.
  seat(root, "LeftStatePanel", {-380, 420}, true)->AddComponent<LeftStatePanel>();
  seat(root, "RightStatePanel", {380, 420}, true)->AddComponent<RightStatePanel>();
  engine::GameObject* mine = seat(root, "MyStatePanel", {-380, -380}, false);
  // Offsets are from the own seat at (-380, -380), so this button lands at (0, -560) on the table,
  // centred across the screen.
  Widgets::MakeButton(mine, "btnReady", "准备", {220, 90}, {380, -180});
  const char* bids[] = {"btnOne", "btnTwo", "btnThree", "btnNGrab"};
  const char* bidLabels[] = {"1分", "2分", "3分", "不叫"};
  // Names and captions are paired by index, so both arrays must keep the same order. On the table
  // the centres are x -300, -90, 120 and 330. This row shares its height with the ready, pass and
  // play buttons and overlaps them, so the groups must not be shown together.
  for (int i = 0; i < 4; ++i) Widgets::MakeButton(mine, bids[i], bidLabels[i], {190, 86}, {80.f + 210.f * i, -180});
  Widgets::MakeButton(mine, "btnNDeal", "不出", {200, 90}, {280, -180});
  Widgets::MakeButton(mine, "btnDeal", "出牌", {200, 90}, {520, -180});
  mine->AddComponent<MyStatePanel>();

  // The card layer: the other hands, the desk, the own hand over everything.
  engine::GameObject* left = hand(root, "LeftPlayerCtrl", {-250, 170});
  // The count sits on the side facing the middle of the table, at x -190; the right hand mirrors
  // it at 190.
  label(*left, "NumText", "", {80, 50}, {60, 90}, 34);
  left->AddComponent<LeftPlayerCtrl>();
  engine::GameObject* right = hand(root, "RightPlayerCtrl", {250, 170});
  label(*right, "NumText", "", {80, 50}, {-60, 90}, 34);
  right->AddComponent<RightPlayerCtrl>();
  // The desk sits at the root's centre, so the offsets of its three card points are also table
  // positions.
  engine::GameObject* desk = Widgets::Object(&root, "DeskCtrl", {10, 10}, {0, 0});
  Widgets::Object(desk, "CardPoint", {10, 10}, {-100, -300});
  Widgets::Object(desk, "LeftCardPoint", {10, 10}, {-350, 0});
  Widgets::Object(desk, "RightCardPoint", {10, 10}, {80, 0});
  desk->AddComponent<DeskCtrl>();
  // The start leaves room for a landlord's 20 cards: at kHandStep, 0.6 * 75 = 45 pixels, the last
  // centre is -425 + 19 * 45 = 430. Adding half a card, about 64, keeps both ends within the
  // screen's 540.
  hand(root, "MyPlayerCtrl", {-425, -780})->AddComponent<MyPlayerCtrl>();

  // The result, over the table.
  engine::GameObject& over = panel(root, "OverPanel", {900, 900}, {0, 100}, {0.1f, 0.1f, 0.1f, 0.92f})->gameObject();
  // The win, loss and fled banners share the centre (0, 340), so showing two at once would draw
  // them over each other.
  ui::Image* win = panel(over, "winImage", {400, 120}, {0, 340}, {0.85f, 0.2f, 0.15f, 1});
  label(win->gameObject(), "Text", "胜利", {380, 110}, {0, 0}, 64);
  ui::Image* lose = panel(over, "failImage", {400, 120}, {0, 340}, {0.35f, 0.35f, 0.4f, 1});
  label(lose->gameObject(), "Text", "失败", {380, 110}, {0, 0}, 64);
  engine::GameObject* fled = Widgets::Object(&over, "ExcapeObject", {800, 100}, {0, 340});
  label(*fled, "excapeName", "", {360, 60}, {-120, 0}, 40);
  label(*fled, "fledText", "逃跑了", {240, 60}, {180, 0}, 40);
  const char* heads[] = {"昵称", "得分", "金币", "铜币", "经验"};
  // Shared by the headings and the score rows. Rows are centred at x 0 in the panel, so one value
  // lines up in both.
  const float columns[] = {-300, -110, 40, 180, 320};
  for (int c = 0; c < 5; ++c) label(over, std::string("head") + std::to_string(c), heads[c], {150, 44}, {columns[c], 220}, 28);
  // Added before the rows because the loop appends to its listItems. That list's order is the
  // order on screen, top to bottom: y 120, 10, -100.
  auto* result = over.AddComponent<OverPanel>();
  for (int r = 0; r < 3; ++r) {
    engine::GameObject* row = Widgets::Object(&over, "scoreItem" + std::to_string(r + 1), {860, 90}, {0, 120.f - 110.f * r});
    auto* item = row->AddComponent<InventorySystem::DDZGameScoreItem>();
    item->nicknameText = label(*row, "nicknameText", "", {200, 60}, {columns[0], 0}, 28);
    item->scoreText = label(*row, "scoreText", "", {150, 60}, {columns[1], 0}, 28);
    item->gcoinText = label(*row, "gcoinText", "", {150, 60}, {columns[2], 0}, 28);
    item->moneyText = label(*row, "moneyText", "", {150, 60}, {columns[3], 0}, 28);
    item->expText = label(*row, "expText", "", {150, 60}, {columns[4], 0}, 28);
    engine::GameObject& self = panel(*row, "selfFlag", {20, 70}, {-420, 0}, {1, 0.85f, 0.2f, 1})->gameObject();
    self.SetActive(false);
    item->selfFlag = &self;
    result->listItems.emplace_back(item);
  }
  Widgets::MakeButton(&over, "leaveButton", "离开", {240, 90}, {-180, -330});
  Widgets::MakeButton(&over, "continueButton", "继续", {240, 90}, {180, -330});
}

void selectBasePanel(engine::GameObject& root) {
  InventorySystem::MakeDialogRoot(root, {800, 600});
  auto* popup = root.AddComponent<DDZSelectBase>();
  label(root, "Title", "请选择底分", {600, 60}, {0, 200}, 40);
  // Starting at -240 with steps of 240 centres exactly three buttons. A fourth would sit at 480,
  // outside the 800 wide dialog, so a change to kBases needs a new start and step.
  float x = -240;
  for (int32_t base : DDZSelectBase::kBases) {
    ui::Button* b = Widgets::MakeButton(&root, "btnBase" + std::to_string(base), std::to_string(base) + "分", {200, 100}, {x, 20});
    // The click handler holds a Ref and checks it, so a click arriving after the popup is gone
    // does nothing. The base is captured by value because the loop variable ends with its pass.
    engine::Ref<DDZSelectBase> ref = popup;
    b->onClick.AddListener([ref, base] {
      if (DDZSelectBase* p = ref.get()) p->choseBase(base);
    });
    x += 240;
  }
  InventorySystem::OnDialogClick(Widgets::MakeButton(&root, "btnClose", "关闭", {200, 90}, {0, -200}), popup,
                                 &DDZSelectBase::closeGame);
}

// A card: its picture, the highlight while it is dragged over, and the hit box that takes the
// pointer.
void cardTemplate(engine::GameObject& root, bool face) {
  // Full size is 1.7 * 75 by 2.4 * 75, or 127.5 by 180 pixels. A back stops after the picture: it
  // gets no CardCtrl, mask or hit box, so it cannot be selected.
  ui::RectTransform::Of(root).setSizeDelta(ddz::kCardSize * ddz::kUnit);
  auto* picture = root.AddComponent<ui::Image>();
  // The child "hit" takes the pointer instead, because its area can differ from the picture's. The
  // narrow box spans x -0.85 to -0.15 units, a strip at the left edge, which suits a card
  // overlapped by its neighbour.
  picture->raycastTarget = false;
  if (!face) return;
  panel(root, "mask", ddz::kCardSize * ddz::kUnit, {0, 0}, {0.3f, 0.5f, 1, 0.35f})->gameObject().SetActive(false);
  ui::Image* hit = Widgets::MakeImage(&root, "hit", ddz::kFullHitSize * ddz::kUnit, ddz::kFullHitCentre * ddz::kUnit);
  // Fully transparent, yet still a raycast target, so it catches the pointer without tinting the
  // card.
  hit->setColor(ui::Color::Clear());
  auto* card = root.AddComponent<CardCtrl>();
  card->picture = picture;
  card->hitBox = &ui::RectTransform::Of(hit->gameObject());
}

}  // namespace

void RegisterDDZTemplates() {
  // One name stands for all four, since they are registered together; a repeated call changes
  // nothing.
  if (ui::Prefabs::Has(DDZGameOpener::kPanel)) return;
  ui::Prefabs::Register(DDZGameOpener::kPanel, &tablePanel);
  ui::Prefabs::Register(DDZSelectBaseOpener::kPanel, &selectBasePanel);
  ui::Prefabs::Register("DDZ/MyCard", [](engine::GameObject& root) { cardTemplate(root, true); });
  // The smaller size must be set after cardTemplate, which writes the full one: 127.5 by 180
  // becomes 76.5 by 108.
  ui::Prefabs::Register("DDZ/OtherCard", [](engine::GameObject& root) {
    cardTemplate(root, false);
    // The others' backs are drawn smaller than the own cards.
    ui::RectTransform::Of(root).setSizeDelta(ddz::kCardSize * ddz::kUnit * 0.6f);
    ddz::setPicture(root.GetComponent<ui::Image>(), "Poker/CardBack");
  });
}

}  // namespace lumivale
