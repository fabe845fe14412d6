/*
 * Shows a turntable's prizes as cells on a carousel and plays out a draw whose result is already
 * known. AddOneItem builds the cells, startRoll only sends a request, and initSpinResult takes the
 * winner and the prize, finds the prize's cell and works out how many highlight steps lead to it.
 * Update then runs two phases, held in isSpinning and isAnimating: the stepping highlight, then a
 * pause, after which finish announces the win and closes the panel. The cells must be on the
 * carousel before initSpinResult runs, since it searches them once and keeps the index in target.
 */
#include "farm/activities/turntable/turn_table_spin.h"

#include <cmath>
#include <random>

#include "core/host/host_message.h"
#include "core/state/user.h"
#include "engine/application.h"
#include "engine/texture.h"
#include "engine/time.h"
#include "farm/activities/activity_parts.h"
#include "inventory/items/count_dialog.h"
#include "ui/prefabs.h"
#include "ui/rect_transform.h"

namespace lumivale {

using InventorySystem::turnTableCircleItem;

namespace {

std::shared_ptr<ui::Sprite> plainSprite(const char* name, engine::Color32 colour) {
  auto sprite = ui::Sprite::FromTexture(engine::Texture2D::Create(1, 1, {colour}));
  sprite->name = name;
  return sprite;
}

double drawR() {
  // Static, so the generator is seeded once, on the first draw, and later draws go on from its
  // state.
  static std::mt19937 random{std::random_device{}()};
  return std::uniform_real_distribution<double>(0, 1)(random);
}

}  // namespace

// Works for a null record too: the cell then loses its picture and its amount text. It may be
// called again for the same record, which is how showWhenLoaded brings in a picture that came
// late.
void turnTableCircleItem::SetItem(ProdutItemPtr record) {
  it = std::move(record);
  sprite = it ? it->sp : nullptr;
  if (CircleImage* i = image.get()) {
    i->setSprite(sprite);
    // Without a sprite the image is made fully transparent, so no blank disc shows while the
    // picture is still loading.
    i->SetAlpha(sprite ? 1.0f : 0.0f);
  }
  // An amount is written from 2 up; a single prize shows no number.
  if (ui::Text* t = sumText.get()) t->setText(it && it->amount >= 2 ? std::to_string(it->amount) : std::string());
}

// ---- the panel ----

int32_t TurnTableCircleListGrid::spinSteps(int32_t n, int32_t position, double r) {
  // The cast drops the fraction, so r = 0 gives 5 rounds, r = 0.5 gives 10 and r = 0.99 gives 14.
  const int32_t k = static_cast<int32_t>(10 * r + 5);
  // With n = 8, position = 3 and k = 10 the spin makes 83 steps: ten full rounds back to cell 0,
  // then three more to cell 3. This count fits only a highlight that starts at cell 0.
  return n * k + (position < n ? position : 0);
}

std::string TurnTableCircleListGrid::winMessage(int32_t winnerId, const std::string& winnerNickname,
                                                const std::string& itemName) {
  // Both names pass through plainName because a bracket inside one would be read as part of the
  // surrounding tags.
  return "[uv=" + std::to_string(winnerId) + "]" + activity::plainName(winnerNickname) + "[/uv]在抽奖大转盘中，得到了奖品[cl=0xf54578][" +
         activity::plainName(itemName) + "][/cl]！";
}

// The target player's id goes into user_id, which the requests send; the winner's id is kept apart
// in userId, which initSpinResult sets.
void TurnTableCircleListGrid::showTurnTableInfo(int32_t senderId, int32_t targetId, const std::string& targetNickname) {
  sender_id = senderId;
  user_id = targetId;
  if (ui::Text* t = nickName_txt.get()) t->setText(targetNickname);
  if (engine::GameObject* b = btn_start.get()) b->SetActive(activity::isOwn(targetId));
}

void TurnTableCircleListGrid::AddOneItem(ProdutItemPtr record) {
  CircleList* carousel = CircleListInstance.get();
  if (!carousel || !record) return;
  engine::GameObject* object = ui::Widgets::Object(&carousel->gameObject(), "Item", {150, 150});
  object->setLayer(carousel->gameObject().layer());
  auto* cell = object->AddComponent<turnTableCircleItem>();
  cell->background = object->AddComponent<ui::Image>();
  cell->background->sprite = noSelectSprite;
  engine::GameObject* holder = ui::Widgets::Object(object, "imgItem", {120, 120}, {0, 6});
  holder->setLayer(object->layer());
  cell->imgItem = holder;
  cell->image = holder->AddComponent<CircleImage>();
  cell->sumText = activity::Plain(*object, "sumText", {140, 30}, {30, -58}, 24);
  // The cell knows its prize at once, so a spin can find it before the picture comes.
  cell->SetItem(record);
  // The coroutine belongs to the panel, not to the cell, so the cell may be removed while the wait
  // is still running.
  if (!record->sp) StartCoroutine(showWhenLoaded(cell, record));
  carousel->AddItem(&ui::RectTransform::Of(*object));
}

engine::Task TurnTableCircleListGrid::showWhenLoaded(engine::Ref<turnTableCircleItem> cell, ProdutItemPtr record) {
  // The lambda holds no owner: a temporary of a suspension is not to own anything.
  const engine::Ref<turnTableCircleItem>* shown = &cell;
  // The raw pointer stays valid through the wait because the coroutine's own record parameter
  // keeps the prize alive.
  const ProdutItem* waited = record.get();
  co_await engine::until([shown, waited] { return !shown->get() || waited->sp != nullptr; });
  // The wait also ends when the cell is gone, so the reference is asked again before the picture
  // is set.
  if (turnTableCircleItem* c = cell.get()) c->SetItem(record);
}

// Takes off the first cell of the list, whichever prize it holds; on an empty carousel it does
// nothing. Removing one during a spin would shift the cells against the index in target.
void TurnTableCircleListGrid::RemoveOneItem() {
  CircleList* carousel = CircleListInstance.get();
  if (!carousel || carousel->ItemTransformList().empty()) return;
  carousel->RemoveItem(carousel->ItemTransformList().front().get());
}

void TurnTableCircleListGrid::initSpinResult(int32_t getItemId, const std::string& itemName, int32_t winnerId,
                                             const std::string& winnerNickname) {
  if (engine::GameObject* b = btn_start.get()) b->SetActive(false);
  userId = winnerId;
  getItemName = itemName;
  nickname = winnerNickname;
  // spinSteps counts from cell 0, so the highlight has to go back there before each spin.
  activeChoice = 0;
  // The two branches differ in value category, so the conditional yields a temporary vector, and
  // the const reference keeps it alive to the end of the method.
  const auto& cells = CircleListInstance.get() ? CircleListInstance->ItemTransformList()
                                               : std::vector<engine::Ref<ui::RectTransform>>{};
  const int32_t n = static_cast<int32_t>(cells.size());
  // n stands for "not found"; spinSteps turns it into whole rounds, and Update recognises it by
  // target >= n.
  target = n;
  for (int32_t i = 0; i < n; ++i) {
    ui::RectTransform* rect = cells[static_cast<size_t>(i)].get();
    auto* cell = rect ? rect->gameObject().GetComponent<turnTableCircleItem>() : nullptr;
    // The first cell with the id wins, so of two cells with the same prize the earlier one is
    // where the spin stops.
    if (cell && cell->it && cell->it->item_id == getItemId) {
      target = i;
      break;
    }
  }
  const int32_t steps = spinSteps(n, target, randomDraw ? randomDraw() : drawR());
  // The step count doubles as the starting speed: 83 steps start at 83 a second, with the first
  // switch due after 1/83, about 0.012 seconds. An empty carousel gives 0 steps, and the check on
  // the next line avoids dividing by zero.
  speed = static_cast<float>(steps);
  timeToNextSwitch = steps > 0 ? 1.0f / static_cast<float>(steps) : 0;
  isSpinning = true;
}

void TurnTableCircleListGrid::Update() {
  const float dt = static_cast<float>(engine::Time::deltaTime());
  const auto& cells = CircleListInstance.get() ? CircleListInstance->ItemTransformList()
                                               : std::vector<engine::Ref<ui::RectTransform>>{};
  const int32_t n = static_cast<int32_t>(cells.size());
  if (activity::stepSpin(isSpinning, activeChoice, timeToNextSwitch, speed, n, dt)) {
    isAnimating = true;
    // A prize the carousel does not show is not pointed at by another cell.
    if (target >= n) activeChoice = -1;
  }
  if (isAnimating) {
    // At 0.6 a second the value passes 1 after about 1.7 seconds, which is the length of the pause
    // on the stopped cell.
    alphaTime += 0.6f * dt;
    if (alphaTime > 1) {
      isAnimating = false;
      alphaTime = 0;
      finish();
      // finish has closed the panel, so the cells are not painted again.
      return;
    }
  }
  for (int32_t i = 0; i < n; ++i) {
    ui::RectTransform* rect = cells[static_cast<size_t>(i)].get();
    auto* cell = rect ? rect->gameObject().GetComponent<turnTableCircleItem>() : nullptr;
    // Each frame sets every cell's background, so the cell left behind loses its highlight without
    // being tracked. An activeChoice of -1 equals no index and leaves them all plain.
    if (ui::Image* bg = cell ? cell->background.get() : nullptr) bg->sprite = i == activeChoice ? selectSprite : noSelectSprite;
  }
}

// The toast is for the winner's own client, while the system message goes out whoever won, but
// only on Android. closePopup comes last because the texts are built from this panel's fields.
void TurnTableCircleListGrid::finish() {
  if (activity::isOwn(userId)) activity::toast("恭喜您在抽奖大转盘中获得 " + activity::plainName(getItemName));
  const std::string message = winMessage(userId, nickname, getItemName);
  if (engine::Application::isAndroid()) HostMessage::receiveSysMsg(message);
  closePopup();
}

void TurnTableCircleListGrid::startRoll() {
  // Ignored during the spin and the pause, so a second press sends no second request. The
  // highlight does not move yet; that begins in initSpinResult.
  if (isSpinning || isAnimating) return;
  activity::send("qz", Json{{"user_id", user_id}});
}

void TurnTableCircleListGrid::close() {
  // An onlooker, neither sender nor target, closes just their own panel and sends nothing.
  if (!activity::isOwn(sender_id) && !activity::isOwn(user_id)) return closePopup();
  // The server's "qy" closes the panel of both.
  activity::send("qy", Json{{"user_id", user_id}});
}

void TurnTableCircleListGrid::closePopup() { InventorySystem::closeDialog(gameObject()); }

void TurnTableCircleListGrid::RegisterPanel() {
  if (ui::Prefabs::Has(kPanel)) return;
  ui::Prefabs::Register(kPanel, [](engine::GameObject& root) {
    InventorySystem::MakeDialogRoot(root, {1000, 1000});
    auto* grid = root.AddComponent<TurnTableCircleListGrid>();
    grid->selectSprite = plainSprite("select", {255, 196, 60, 255});
    grid->noSelectSprite = plainSprite("noSelect", {236, 230, 214, 255});
    activity::Title(root, "幸运转盘", 440);
    grid->nickName_txt = activity::Plain(root, "nickName_txt", {600, 50}, {0, 370}, 30);
    engine::GameObject* ring = ui::Widgets::Object(&root, "CircleList", {900, 600}, {0, 30});
    auto* carousel = ring->AddComponent<CircleList>();
    carousel->RadiusX = 340;
    carousel->RadiusY = 200;
    carousel->MinScale = 0.6f;
    grid->CircleListInstance = carousel;
    grid->btn_start = &activity::PanelButton(root, "btn_start", "开始", {-150, -400}, grid, &TurnTableCircleListGrid::startRoll,
                                             {240, 90})->gameObject();
    // Hidden until showTurnTableInfo knows whether the offer is for this player.
    grid->btn_start->SetActive(false);
    activity::PanelButton(root, "BtnClose", "关闭", {150, -400}, grid, &TurnTableCircleListGrid::close, {240, 90});
  });
}

void TurnTableOperner::open(int32_t) {
  if (!TurnTableCircleListGrid::Instance.get())
    activity::OpenTemplate(gameObject(), TurnTableCircleListGrid::kPanel, &TurnTableCircleListGrid::RegisterPanel);
}

}  // namespace lumivale
