/*
 * Carries a prize from the server's draw to the toast. loadPrizes fills the ring, SpinWheel only
 * sends the requests, and initSpinResult takes the drawn prize and sets the spin going. Update
 * then runs two phases, the highlight under isSpinning and the flight of the slot under
 * isAnimating, both working on the slot activeChoice names. Slots and prizes are matched by index,
 * so itemsObjects and itemDatas must keep the same order. The opener hands its clock to the wheel
 * on each frame, which decides whether the spin button or the time text is visible.
 */
#include "farm/activities/wheel/fortunate_grid.h"

#include <algorithm>
#include <cmath>

#include "core/dialogs/rich_text.h"
#include "core/log/log4u.h"
#include "core/state/base_data.h"
#include "core/web/download_handle.h"
#include "core/web/http_helper.h"
#include "engine/resources.h"
#include "engine/time.h"
#include "engine/transform.h"
#include "farm/activities/activity_parts.h"
#include "scene/walking/player_controler.h"
#include "ui/prefabs.h"
#include "ui/sprite.h"

namespace lumivale {

using InventorySystem::FortunateItemData;

// ---- one slot ----

void FortunateItem::SetItem(const FortunateItemData& data) {
  // A texture among the local resources is used at once; otherwise the picture is downloaded, and
  // the slot keeps its former one until that succeeds.
  if (ui::Image* image = itemImage.get()) {
    if (auto texture = engine::Resources::LoadTexture("Prop/" + data.sp_id)) {
      image->sprite = ui::Sprite::FromTexture(texture);
      image->sprite->name = data.sp_id;
    } else {
      StartCoroutine(fetchPicture(HttpHelper::getResURL("product/item/0/" + data.sp_id + ".htm")));
    }
  }
  if (ui::Text* t = amountText.get()) t->setText(std::to_string(data.amount));
}

engine::Task FortunateItem::fetchPicture(std::string url) {
  auto request = DownloadHandle::Start(std::move(url));
  co_await request->wait();
  if (request->hasError()) co_return;
  // itemImage is looked up after the wait and not before, so the null check covers an image that
  // went away during the download.
  if (auto texture = request->texture())
    if (ui::Image* image = itemImage.get()) image->sprite = ui::Sprite::FromTexture(texture);
}

// ---- the wheel ----

FortunateItem* FortunateGrid::slot(int32_t i) const {
  // Gives null for an index outside the ring, for a slot object that is gone and for one without a
  // FortunateItem, so callers test the result.
  if (i < 0 || i >= static_cast<int32_t>(itemsObjects.size())) return nullptr;
  engine::GameObject* object = itemsObjects[static_cast<size_t>(i)].get();
  return object ? object->GetComponent<FortunateItem>() : nullptr;
}

void FortunateGrid::Start() { loadPrizes(); }

void FortunateGrid::loadPrizes() {
  // The frame waits for the list, as the wheel cannot turn without it.
  Json reply;
  try {
    reply = HttpHelper::GetJsonDataFromResponse(
        HttpHelper::CreatePostHttpResponse("/invoke/activity/huanLeSong", {{"Token", activity::token()}}, 5));
  } catch (const HttpHelper::Failure& failure) {
    Log4U::LogInfo("huanLeSong: ", failure.what());
    return;
  }
  itemDatas.clear();
  if (auto list = reply.find("list"); list != reply.end() && list->is_array())
    for (const Json& entry : *list) {
      if (!entry.is_object()) continue;
      // An entry with missing or mistyped members keeps the defaults and still takes its place, so
      // the prizes after it do not move to other slots.
      FortunateItemData d;
      if (auto it = entry.find("sp_id"); it != entry.end() && it->is_string()) d.sp_id = it->get<std::string>();
      if (auto it = entry.find("name"); it != entry.end() && it->is_string()) d.name = it->get<std::string>();
      if (auto it = entry.find("amount"); it != entry.end() && it->is_number_integer()) d.amount = it->get<int32_t>();
      itemDatas.push_back(std::move(d));
    }
  // The result display is where every flight ends, whatever the list holds.
  if (engine::GameObject* choice = choiceItemObj.get()) finalDestination = choice->transform().position();
  // The ring is filled only when there is one prize for each slot. With another count the slots
  // stay as they are, while itemDatas keeps the list for initSpinResult to search.
  if (itemDatas.size() != itemsObjects.size()) return;
  for (size_t i = 0; i < itemDatas.size(); ++i)
    if (FortunateItem* s = slot(static_cast<int32_t>(i))) s->SetItem(itemDatas[i]);
}

void FortunateGrid::SpinWheel() {
  // Presses during a spin or a flight are dropped, since a new result would reset activeChoice
  // while its slot is on the move.
  if (isSpinning || isAnimating) return;
  activity::send("br", Json::object());
  activity::send("bq", Json::object());
}

void FortunateGrid::initSpinResult(const std::string& sp_id, const std::string& name, int32_t amount) {
  // The step count below is reckoned from slot 0, so the highlight has to start there.
  activeChoice = 0;
  // Stays at the list's size when the drawn prize is not listed; with duplicates the first match
  // wins.
  int32_t k = static_cast<int32_t>(itemDatas.size());
  for (size_t i = 0; i < itemDatas.size(); ++i)
    if (itemDatas[i].sp_id == sp_id) {
      k = static_cast<int32_t>(i);
      selectNum = k;
      break;
    }
  const double r = std::uniform_real_distribution<double>(0, 1)(random_);
  // The prize's index plus 0 to 9 whole laps, so the laps vary the length but not the remainder.
  // With k = 3 and r = 0.42 this is 3 + 16 * 4 = 67, and 67 mod 16 is 3 again.
  const int32_t steps = k + kSlots * static_cast<int32_t>(10 * r);
  speed = static_cast<float>(steps);
  // The first interval is the inverse of the speed, about 0.015 s for 67 steps. Index 0 with no
  // laps gives 0 steps, which must not be divided by.
  timeToNextSwitch = steps > 0 ? 1.0f / static_cast<float>(steps) : 0;
  isSpinning = true;
  // The display and the texts name the prize the server drew, listed or not.
  won_ = FortunateItemData{sp_id, name, amount};
  message = "恭喜你获得了" + std::to_string(amount) + "个" + name;
}

void FortunateGrid::Update() {
  const float dt = static_cast<float>(engine::Time::deltaTime());
  const int32_t n = static_cast<int32_t>(itemsObjects.size());
  // When the spin ends, the flight starts within the same frame, from the slot's own place, which
  // is kept in originalLocation to put it back later.
  if (activity::stepSpin(isSpinning, activeChoice, timeToNextSwitch, speed, n, dt)) {
    isAnimating = true;
    alphaTime = 0;
    if (engine::GameObject* s = n > 0 ? itemsObjects[static_cast<size_t>(activeChoice)].get() : nullptr)
      originalLocation = s->transform().position();
  }
  if (isAnimating) {
    // At 0.6 a second the flight takes about 1.7 s; the clamp below keeps the last frame from
    // overshooting the display.
    alphaTime += dt * 0.6f;
    engine::GameObject* s = n > 0 ? itemsObjects[static_cast<size_t>(activeChoice)].get() : nullptr;
    if (s) s->transform().setPosition(glm::mix(originalLocation, finalDestination, std::clamp(alphaTime, 0.0f, 1.0f)));
    if (alphaTime > 1) {
      isAnimating = false;
      if (engine::GameObject* choice = choiceItemObj.get())
        if (auto* display = choice->GetComponent<FortunateItem>()) display->SetItem(won_);
      // It is the ring's own slot object that flew, so it has to go back or the ring would keep a
      // gap.
      if (s) s->transform().setPosition(originalLocation);
      alphaTime = 0;
      activity::toast(msgTip);
      activity::toast(message);
    }
  }
  // Runs on each frame, spinning or not, so the slot of activeChoice stays red after the flight,
  // and slot 0 is red before the first spin.
  for (int32_t i = 0; i < n; ++i)
    if (FortunateItem* s = slot(i))
      if (ui::Image* bg = s->bgImage.get()) bg->setColor(i == activeChoice ? ui::Color{1, 0, 0, 1} : ui::Color{1, 1, 1, 1});
}

// 0 means a spin is allowed and shows the button, -1 means the day's spins are used up, and a
// positive value shows the clock text. Other negative values change nothing.
void FortunateGrid::updateTimer(int32_t time, const std::string& timeStr) {
  engine::GameObject* button = spinButton.get();
  ui::Text* text = timeText.get();
  if (time == 0) {
    if (button) button->SetActive(true);
    if (text) text->gameObject().SetActive(false);
  } else if (time == -1) {
    if (text) {
      text->gameObject().SetActive(true);
      text->setText(RichText::HexColor::GetColorText(kUsedUp, RichText::HexColor::Red));
    }
    if (button) button->SetActive(false);
  } else if (time > 0) {
    if (text) {
      text->gameObject().SetActive(true);
      text->setText(RichText::HexColor::GetColorText(timeStr, RichText::HexColor::Green));
    }
    if (button) button->SetActive(false);
  }
}

void FortunateGrid::panelClose() { activity::closeAndWalk(gameObject()); }

void FortunateGrid::RegisterPanel() {
  if (ui::Prefabs::Has(kPanel)) return;
  ui::Prefabs::Register(kPanel, [](engine::GameObject& root) {
    InventorySystem::MakeDialogRoot(root, {1000, 1200});
    auto* wheel = root.AddComponent<FortunateGrid>();
    activity::Title(root, "幸运大转盘", 540);
    // The ring: 16 slots on a circle round the result display.
    for (int i = 0; i < kSlots; ++i) {
      // Starts at the top and goes clockwise: slot 0 lies at (0, 440) and slot 4, at angle 0, at
      // (380, 60). The centre (0, 60) is also the place of the result display.
      const double angle = 3.14159265358979 / 2 - 2 * 3.14159265358979 * i / kSlots;
      const glm::vec2 at{380 * std::cos(angle), 60 + 380 * std::sin(angle)};
      engine::GameObject* object = ui::Widgets::Object(&root, "Item" + std::to_string(i), {110, 110}, at);
      auto* cell = object->AddComponent<FortunateItem>();
      cell->bgImage = object->AddComponent<ui::Image>();
      cell->itemImage = activity::Picture(*object, "itemImage", {80, 80}, {0, 8});
      cell->amountText = activity::Plain(*object, "amountText", {100, 30}, {0, -40}, 22);
      wheel->itemsObjects.emplace_back(object);
    }
    engine::GameObject* choice = ui::Widgets::Object(&root, "choiceItem", {160, 160}, {0, 60});
    // The display is a FortunateItem too, so SetItem can fill it, but it stays out of itemsObjects
    // and is neither counted nor highlighted.
    auto* display = choice->AddComponent<FortunateItem>();
    display->bgImage = choice->AddComponent<ui::Image>();
    display->itemImage = activity::Picture(*choice, "itemImage", {120, 120}, {0, 10});
    display->amountText = activity::Plain(*choice, "amountText", {150, 30}, {0, -62}, 24);
    wheel->choiceItemObj = choice;
    wheel->spinButton = &activity::PanelButton(root, "spinButton", "抽奖", {-150, -470}, wheel, &FortunateGrid::SpinWheel,
                                               {240, 90})->gameObject();
    // Takes the same place as the button, as updateTimer shows one or the other. The button starts
    // hidden until a time of 0 arrives.
    wheel->timeText = activity::Rich(root, "timeText", {300, 60}, {-150, -470}, 34);
    wheel->spinButton->SetActive(false);
    activity::PanelButton(root, "BtnClose", "关闭", {150, -470}, wheel, &FortunateGrid::panelClose, {240, 90});
  });
}

// ---- the opener and its clock ----

std::string FortunateOpener::clockText(int32_t seconds) {
  auto two = [](int32_t v) { return (v < 10 ? "0" : "") + std::to_string(v); };
  // Minutes are not carried into hours: 3725 seconds gives "62:05".
  return two(seconds / 60) + ":" + two(seconds % 60);
}

void FortunateOpener::open() {
  if (!FortunateGrid::Instance.get()) activity::OpenTemplate(gameObject(), FortunateGrid::kPanel, &FortunateGrid::RegisterPanel);
  activity::send("bq", Json::object());
}

void FortunateOpener::Update() {
  timer += static_cast<float>(engine::Time::deltaTime());
  if (FortunateGrid* wheel = FortunateGrid::Instance.get()) wheel->updateTimer(MyTime, clockText(MyTime));
  // Only a positive time counts down, and it stops at 0, which brings up the button. The used-up
  // mark -1 stays until MyTime is set again.
  if (timer >= timerInterval && MyTime > 0) {
    MyTime -= 1;
    timer = 0;
  }
}

}  // namespace lumivale
