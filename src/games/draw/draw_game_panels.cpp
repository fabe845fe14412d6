/*
 * Builds the draw-and-guess waiting room and result popup in code, then runs them. One builder per
 * panel assembles the object tree, adds the controller and fills its item list;
 * RegisterDrawGamePanels hands both builders to the prefab registry, which has to happen before
 * either popup is opened by name. Player records then reach the seats and rows through ShowItems,
 * and the buttons send packets. Leaving closes the panels and has the opener bring the room's bar
 * back at once, without waiting for a reply.
 */
#include "games/draw/draw_game_panels.h"

#include "core/bus/message.h"
#include "core/log/log4u.h"
#include "core/net/network_manager.h"
#include "engine/resources.h"
#include "games/draw/draw_guess_opener.h"
#include "inventory/items/count_dialog.h"
#include "scene/menus/room_view.h"
#include "ui/image.h"
#include "ui/prefabs.h"
#include "ui/widgets.h"

namespace lumivale {
namespace {

using InventorySystem::DrawGameItem;
using InventorySystem::DrawGameScoreItem;
using InventorySystem::GameData;
using ui::Widgets;

// The layouts are fitted to this number: a seventh waiting-room seat would land at y = 230 - 660 =
// -430, on top of the buttons at -400.
constexpr int kSeats = 6;

// Without a network manager the packet is dropped silently, and callers still carry on with their
// local changes.
void send(const char* code, Json body) {
  if (NetworkManager* net = NetworkManager::GetInstance()) net->SendPacket(code, Message(code, std::move(body), 0), 20);
}

// A texture that fails to load gives a null sprite, so no sprite is built from a missing texture.
std::shared_ptr<ui::Sprite> picture(const std::string& name) {
  auto texture = engine::Resources::LoadTexture(name);
  return texture ? ui::Sprite::FromTexture(std::move(texture)) : nullptr;
}

// Rich text is switched off so that a nickname containing markup is shown as typed instead of
// being styled.
ui::Text* text(engine::GameObject& parent, const std::string& name, const std::string& value, glm::vec2 size, glm::vec2 at,
               int fontSize) {
  ui::Text* t = Widgets::Label(&parent, name, value, size, at);
  t->setSupportRichText(false);
  t->setFontSize(fontSize);
  t->alignment = ui::TextAnchor::MiddleCenter;
  t->setColor({0.2f, 0.15f, 0.1f, 1});
  return t;
}

// T is deduced from both the panel and the handler, so the handler must be declared in the panel's
// own class; one inherited from a base would not match.
template <class T>
void onClick(ui::Button* button, T* panel, void (T::*handler)()) {
  InventorySystem::OnDialogClick(button, panel, handler);
}

// One seat of the waiting room: the player's picture, sex, name, score and ready mark, or "空位".
void seat(engine::GameObject& root, DrawGamePrepaer& room, int index) {
  // Seats fill two rows of three from the top left. Index 4 is column 1 of row 1, so it lies at x
  // = -280 + 280 = 0 and y = 230 - 330 = -100.
  const float x = -280.0f + 280.0f * static_cast<float>(index % 3);
  const float y = 230.0f - 330.0f * static_cast<float>(index / 3);
  engine::GameObject* go = Widgets::Object(&root, "Seat" + std::to_string(index + 1), {250, 300}, {x, y});
  Widgets::MakeImage(go, "Background", {250, 300}, {0, 0})->setColor({1, 0.97f, 0.9f, 1});
  // The item sits on the seat's root, above both the occupied view and the empty view, so hiding
  // either view leaves the item itself active.
  auto* item = go->AddComponent<DrawGameItem>();
  engine::GameObject* sit = Widgets::Object(go, "sitItem", {250, 300}, {0, 0});
  engine::GameObject* head = Widgets::Object(sit, "headImg", {130, 130}, {0, 60});
  item->headImg = head->AddComponent<CircleImage>();
  item->sexImg = Widgets::MakeImage(sit, "sexImg", {44, 44}, {80, 110});
  item->nicknameText = text(*sit, "nicknameText", "", {240, 44}, {0, -30}, 30);
  item->scoreText = text(*sit, "scoreText", "", {240, 40}, {0, -75}, 26);
  engine::GameObject* ready = Widgets::Object(sit, "readyObj", {200, 44}, {0, -120});
  item->readyText = text(*ready, "readyText", "", {200, 44}, {0, 0}, 28);
  item->readyText->setColor({0.1f, 0.55f, 0.2f, 1});
  item->readyObj = ready;
  item->sitItem = sit;
  engine::GameObject* none = Widgets::Object(go, "nonItem", {250, 300}, {0, 0});
  text(*none, "Text", "空位", {240, 60}, {0, 0}, 32);
  item->nonItem = none;
  item->boySprite = picture("Draw/boy");
  item->girlSprite = picture("Draw/girl");
  // The seat starts out empty. This comes after the views, texts and sprites are assigned, so the
  // item already has them when it is reset.
  item->SetNull();
  auto* tap = head->AddComponent<ui::Button>();
  // The listener holds a reference that is checked at each tap, so a tap after the item is gone
  // does nothing.
  engine::Ref<DrawGameItem> kept = item;
  tap->onClick.AddListener([kept] {
    if (DrawGameItem* i = kept.get()) i->showUserInfo();
  });
  // Seats are built in index order, so seat n ends up at n - 1, the position ShowItems and
  // remveItem compute.
  room.playerItems.push_back(item);
}

void waitingRoom(engine::GameObject& root) {
  InventorySystem::MakeDialogRoot(root, {900, 1000});
  root.GetComponent<ui::Image>()->setColor({0.98f, 0.9f, 0.72f, 1});
  // The controller has to exist before the seats are built, because each seat appends its item to
  // it.
  auto* room = root.AddComponent<DrawGamePrepaer>();
  text(root, "Title", "你画我猜", {600, 80}, {0, 440}, 48);
  for (int i = 0; i < kSeats; ++i) seat(root, *room, i);
  ui::Button* ready = Widgets::MakeButton(&root, "ReadyButton", "准备", {220, 100}, {-270, -400});
  onClick(ready, room, &DrawGamePrepaer::prepare);
  room->preBtn = ready;
  onClick(Widgets::MakeButton(&root, "InviteButton", "邀请", {220, 100}, {0, -400}), room, &DrawGamePrepaer::invite);
  onClick(Widgets::MakeButton(&root, "QuitButton", "退出", {220, 100}, {270, -400}), room, &DrawGamePrepaer::quit);
}

void resultPopup(engine::GameObject& root) {
  InventorySystem::MakeDialogRoot(root, {860, 1000});
  root.GetComponent<ui::Image>()->setColor({0.92f, 0.96f, 1, 1});
  auto* score = root.AddComponent<DrawGameScore>();
  text(root, "Title", "本局结果", {600, 80}, {0, 440}, 48);
  score->tips_text = text(root, "tips_text", "", {300, 50}, {-100, 370}, 30);
  score->tips_label = text(root, "tips_label", "", {200, 50}, {150, 370}, 30);
  for (int i = 0; i < kSeats; ++i) {
    // Rows step down by 110: the first is centred at 280 and the sixth at 280 - 550 = -270, which
    // leaves the buttons at -420 clear.
    engine::GameObject* row = Widgets::Object(&root, "Row" + std::to_string(i + 1), {820, 100}, {0, 280.0f - 110.0f * i});
    auto* item = row->AddComponent<DrawGameScoreItem>();
    item->headImg = Widgets::Object(row, "headImg", {84, 84}, {-350, 0})->AddComponent<CircleImage>();
    item->sexImg = Widgets::MakeImage(row, "sexImg", {40, 40}, {-280, 0});
    item->nicknameText = text(*row, "nicknameText", "", {260, 50}, {-120, 0}, 30);
    item->scoreText = text(*row, "scoreText", "", {120, 50}, {60, 0}, 30);
    item->boySprite = picture("Draw/boy");
    item->girlSprite = picture("Draw/girl");
    onClick(Widgets::MakeButton(row, "FlowerButton", "送花", {120, 70}, {200, 0}), item, &DrawGameScoreItem::price_btn);
    onClick(Widgets::MakeButton(row, "FollowButton", "关注", {120, 70}, {340, 0}), item, &DrawGameScoreItem::addFriend_btn);
    score->playerItems.push_back(item);
  }
  onClick(Widgets::MakeButton(&root, "ReadyButton", "准备", {220, 100}, {-150, -420}), score, &DrawGameScore::prepare);
  onClick(Widgets::MakeButton(&root, "QuitButton", "退出", {220, 100}, {150, -420}), score, &DrawGameScore::quit);
}

}  // namespace

// Records are placed by their seat number, not by their order in the list. Seats without a record
// keep what they show, so a partial list is a valid update, and emptying a seat takes remveItem.
void DrawGamePrepaer::ShowItems(const std::vector<GameData>& gameDatas) {
  for (const GameData& data : gameDatas) {
    // Seats count from 1: with six items, 0 and 7 are logged and skipped while the remaining
    // records still apply. The size is cast to a signed type so that a negative seat is not
    // compared as a huge number.
    if (data.seat < 1 || data.seat > static_cast<int32_t>(playerItems.size())) {
      Log4U::LogWarning("draw-and-guess: seat " + std::to_string(data.seat) + " is not a seat of the table");
      continue;
    }
    if (DrawGameItem* item = playerItems[static_cast<size_t>(data.seat - 1)].get()) item->SetItemData(data);
  }
}

// Empties the seat but keeps its item in the list, so the other seats' positions don't shift. A
// seat out of range is ignored without a log line.
void DrawGamePrepaer::remveItem(int32_t seat) {
  if (seat < 1 || seat > static_cast<int32_t>(playerItems.size())) return;
  if (DrawGameItem* item = playerItems[static_cast<size_t>(seat - 1)].get()) item->SetNull();
}

void DrawGamePrepaer::prepare() {
  send("Ob", Json{{"action", 1}});
  if (ui::Button* b = preBtn.get())
    if (auto* image = b->gameObject().GetComponent<ui::Image>()) image->setColor({0.6f, 0.6f, 0.6f, 1});
}

// Removes the panel and sends nothing, so DrawGameScore::quit can call it after its own "Op"
// without a second packet going out.
void DrawGamePrepaer::close() { InventorySystem::closeDialog(gameObject()); }

void DrawGamePrepaer::quit() {
  send("Op", Json::object());
  close();
  if (DrawGuessOpener* opener = DrawGuessOpener::Instance.get()) opener->showOprUI();
}

// The name and the fixed words go to two neighbouring labels; clearText empties both again.
void DrawGameScore::initTipsText(const std::string& nickname) {
  if (ui::Text* t = tips_text.get()) t->setText(nickname);
  if (ui::Text* t = tips_label.get()) t->setText("逃跑了!");
}

void DrawGameScore::clearText() {
  if (ui::Text* t = tips_text.get()) t->setText("");
  if (ui::Text* t = tips_label.get()) t->setText("");
}

// Rows are filled by list position, not by seat, so the caller's order is the order shown. Four
// records fill the first four rows and leave the last two as they were; records beyond the last
// row are dropped.
void DrawGameScore::ShowItems(const std::vector<GameData>& gameDatas) {
  for (size_t i = 0; i < gameDatas.size() && i < playerItems.size(); ++i)
    if (DrawGameScoreItem* item = playerItems[i].get()) item->SetItemData(gameDatas[i]);
}

// Sends the same packet as the waiting room's ready button; this method itself leaves the popup
// open.
void DrawGameScore::prepare() { send("Ob", Json{{"action", 1}}); }

void DrawGameScore::quit() {
  send("Op", Json::object());
  InventorySystem::closeDialog(gameObject());
  // The waiting room behind would stay open with the room's bar hidden: leave the table wholly.
  if (DrawGamePrepaer* room = DrawGamePrepaer::Instance.get()) room->close();
  if (DrawGuessOpener* opener = DrawGuessOpener::Instance.get()) opener->showOprUI();
}

void DrawScoreOpener::open() {
  // A second call while the popup is up returns here, so two result popups are not stacked.
  if (DrawGameScore::Instance.get()) return;
  RegisterDrawGamePanels();
  OpenPanelPopup(gameObject(), DrawGameScore::kPanel);
}

// The Has checks make repeated calls harmless, which DrawScoreOpener::open relies on by calling
// this before each popup it opens.
void RegisterDrawGamePanels() {
  if (!ui::Prefabs::Has(DrawGuessOpener::kWaitingRoom)) ui::Prefabs::Register(DrawGuessOpener::kWaitingRoom, &waitingRoom);
  if (!ui::Prefabs::Has(DrawGameScore::kPanel)) ui::Prefabs::Register(DrawGameScore::kPanel, &resultPopup);
}

}  // namespace lumivale
