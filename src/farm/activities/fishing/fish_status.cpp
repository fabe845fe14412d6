/*
 * Runs the popups of a fishing turn and answers the player with short activity messages: "fr" when
 * the bite countdown runs out, "fw" on a pull and "fy" when quitting is confirmed. The status
 * popup's showInfo switches between waiting, bite and escaped, and a bite starts the countdown
 * coroutine. showInfo, stopCountdown and the coroutine share a run number, and a countdown goes on
 * only while it holds the latest one. Openers create a popup only when none exists, from a
 * template that RegisterPanel registers once.
 */
#include "farm/activities/fishing/fish_status.h"

#include <cmath>

#include "farm/activities/activity_parts.h"
#include "farm/activities/fishing/fish_game_manager.h"
#include "farm/activities/fishing/fish_records.h"
#include "engine/time.h"
#include "ui/prefabs.h"

namespace lumivale {

// ---- status ----

void FishStatuManager::showInfo(const std::optional<std::string>& seat, int32_t status) {
  // The seat is taken before the status is looked at, so a seat given with an unknown status is
  // still stored.
  if (seat) {
    seat_id = *seat;
    tableObj = fishing::findSpot(seat_id);
  }
  const char* info = nullptr;
  const char* clip = nullptr;
  bool pull = false;
  switch (status) {
    case 1: info = "让我们静静的等待鱼儿上钩吧", clip = "waiting"; break;
    case 2: info = "中鱼拉！赶紧收杆", clip = "fishing", pull = true; break;
    case 3: info = "鱼儿逃跑了，继续等待吧", clip = "waiting"; break;
    default: return;
  }
  if (status == 2) fishing::playVo(gameObject(), "Fish/haveFish");
  if (ui::Text* t = infoText.get()) t->setText(info);
  // Both buttons sit at the same place, so one is hidden whenever the other shows: pull on a bite,
  // stop fishing otherwise.
  if (engine::GameObject* b = qgBtnObj.get()) b->SetActive(pull);
  if (engine::GameObject* b = sgBtnObj.get()) b->SetActive(!pull);
  if (ui::Text* t = TimeText.get()) t->gameObject().SetActive(pull);
  if (pull) {
    // Taking a new number makes a countdown still running stale, so a second bite restarts the ten
    // seconds instead of running two counts.
    const uint32_t run = ++runs_;
    StartCoroutine(countdown(run));
  } else {
    stopCountdown();
  }
  if (engine::GameObject* spot = tableObj.get()) fishing::playSpot(*spot, clip);
}

engine::Task FishStatuManager::countdown(uint32_t run) {
  counting_ = true;
  currTime = kBiteSeconds;
  // The time left is measured by frame time, so the count ends on the first frame that brings it
  // to zero or below.
  while (run == runs_ && currTime > 0) {
    co_await engine::nextFrame();
    // The number can change while the coroutine waits. A stale run must leave before it touches
    // currTime, which a newer run may already be using.
    if (run != runs_) co_return;
    currTime -= static_cast<float>(engine::Time::deltaTime());
    // Cuts the fraction off: after a first frame of 0.02 s, 9.98 shows as "9", and a last value of
    // -0.01 shows as "0".
    if (ui::Text* t = TimeText.get()) t->setText(std::to_string(static_cast<int>(std::trunc(currTime))));
  }
  if (run != runs_) co_return;
  // Only the current run clears the flag. A stale one leaves it alone, because stopCountdown has
  // already cleared it or a newer countdown owns it.
  counting_ = false;
  activity::send("fr", Json::object());
}

void FishStatuManager::stopCountdown() {
  // Cancels by number alone: the coroutine sees the mismatch when it next resumes and returns
  // without sending "fr". Calling this with no countdown running does no harm.
  ++runs_;
  counting_ = false;
}

void FishStatuManager::qgfuc() {
  // The pull ends the countdown: no "fr" may follow a pull.
  stopCountdown();
  activity::send("fw", Json::object());
  if (FishGameManagerOpener* opener = FishGameManagerOpener::Instance.get()) opener->openFishPanel();
  close();
}

// Only asks for confirmation; the status popup stays open and still takes new statuses meanwhile.
void FishStatuManager::sgfuc() {
  if (FishTipOpener* opener = FishTipOpener::Instance.get()) opener->openTipPanel();
}

// Ends the turn on screen only: the spot goes back to its idle clip and no message is sent from
// here.
void FishStatuManager::quiteGame() {
  stopCountdown();
  if (engine::GameObject* spot = tableObj.get()) fishing::playSpot(*spot, "idle");
  close();
}

void FishStatuManager::close() { InventorySystem::closeDialog(gameObject()); }

void FishStatuManager::OnDestroy() {
  // Covers a popup that is destroyed without a pull or a quit, so its countdown cannot report "fr"
  // afterwards.
  stopCountdown();
  SingleInstance::OnDestroy();
}

void FishStatuManager::RegisterPanel() {
  if (ui::Prefabs::Has(kPanel)) return;
  ui::Prefabs::Register(kPanel, [](engine::GameObject& root) {
    InventorySystem::MakeDialogRoot(root, {760, 460});
    auto* popup = root.AddComponent<FishStatuManager>();
    popup->audioSource = root.AddComponent<engine::AudioSource>();
    activity::Title(root, "钓鱼中", 170);
    popup->infoText = activity::Plain(root, "infoText", {700, 60}, {0, 70}, 32);
    popup->TimeText = activity::Plain(root, "TimeText", {200, 80}, {0, -20}, 56);
    popup->qgBtnObj = &activity::PanelButton(root, "qgBtn", "收杆", {0, -140}, popup, &FishStatuManager::qgfuc, {260, 90})
                           ->gameObject();
    popup->sgBtnObj = &activity::PanelButton(root, "sgBtn", "停止钓鱼", {0, -140}, popup, &FishStatuManager::sgfuc, {260, 90})
                           ->gameObject();
    // The template starts in the waiting look; the pull button and the timer appear when showInfo
    // gets status 2.
    popup->qgBtnObj->SetActive(false);
    popup->TimeText->gameObject().SetActive(false);
  });
}

// ---- quit confirmation ----

void FishTipManager::goonfuc() { InventorySystem::closeDialog(gameObject()); }

void FishTipManager::quitefuc() {
  // A bite may have arrived while the question was open. Its countdown is stopped before "fy" goes
  // out, so no "fr" follows the quit.
  if (FishStatuManager* status = FishStatuManager::Instance.get()) status->stopCountdown();
  activity::send("fy", Json::object());
  InventorySystem::closeDialog(gameObject());
}

void FishTipManager::RegisterPanel() {
  if (ui::Prefabs::Has(kPanel)) return;
  ui::Prefabs::Register(kPanel, [](engine::GameObject& root) {
    InventorySystem::MakeDialogRoot(root, {700, 400});
    auto* popup = root.AddComponent<FishTipManager>();
    activity::Plain(root, "Text", {640, 80}, {0, 60}, 32)->setText("确定不再钓鱼了吗？饵料将不再返还。");
    activity::PanelButton(root, "BtnGoOn", "继续钓鱼", {-150, -110}, popup, &FishTipManager::goonfuc, {240, 80});
    activity::PanelButton(root, "BtnQuit", "退出", {150, -110}, popup, &FishTipManager::quitefuc, {240, 80});
  });
}

// ---- catch popup ----

void FishGetTipManager::showInfo(const std::string& sp_id, const std::string& tipInfo) {
  // Shows the picture whose object name equals sp_id and hides the others, including one left from
  // an earlier catch. An id that matches none leaves the list blank.
  if (engine::GameObject* list = fishList.get())
    for (size_t i = 0; i < list->childCount(); ++i) list->child(i)->SetActive(list->child(i)->name() == sp_id);
  if (ui::Text* t = tipText.get()) t->setText(tipInfo);
}

void FishGetTipManager::confirm() { InventorySystem::closeDialog(gameObject()); }

void FishGetTipManager::RegisterPanel() {
  if (ui::Prefabs::Has(kPanel)) return;
  ui::Prefabs::Register(kPanel, [](engine::GameObject& root) {
    InventorySystem::MakeDialogRoot(root, {700, 600});
    auto* popup = root.AddComponent<FishGetTipManager>();
    engine::GameObject* list = ui::Widgets::Object(&root, "fishList", {300, 300}, {0, 80});
    for (const auto& kind : fishing::kFishKinds) {
      // The pictures lie on top of each other and start hidden; the sp_id given as the name is
      // what showInfo compares.
      ui::Image* picture = activity::Picture(*list, kind.sp_id, {260, 260}, {0, 0});
      picture->sprite = fishing::propPicture(kind.sp_id);
      picture->gameObject().SetActive(false);
    }
    popup->fishList = list;
    popup->tipText = activity::Plain(root, "tipText", {640, 60}, {0, -120}, 32);
    activity::PanelButton(root, "BtnOk", "确定", {0, -220}, popup, &FishGetTipManager::confirm, {240, 80});
  });
}

// ---- openers ----

void FishStatuOpener::openStatusPanel() {
  if (!FishStatuManager::Instance.get())
    activity::OpenTemplate(gameObject(), FishStatuManager::kPanel, &FishStatuManager::RegisterPanel);
}

void FishTipOpener::openTipPanel() {
  if (!FishTipManager::Instance.get()) activity::OpenTemplate(gameObject(), FishTipManager::kPanel, &FishTipManager::RegisterPanel);
}

void FishGetTipOpener::openTipPanel() {
  if (!FishGetTipManager::Instance.get())
    activity::OpenTemplate(gameObject(), FishGetTipManager::kPanel, &FishGetTipManager::RegisterPanel);
}

}  // namespace lumivale
