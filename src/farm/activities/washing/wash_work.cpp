/*
 * Drives a washing order through a cycle of coroutines. updateTaskInfo loads a record and starts
 * waitTask, which sits out the wait and then offers the step's button, with stepTimer beside it if
 * there was a wait. A press goes through step to send, and an accepted reply becomes the next
 * record for updateTaskInfo. The generation counters retire coroutines that belong to an older
 * record or press. Update counts the order's total time on its own and can cut a wait short
 * through lefttimeecond and orderRanOut_.
 */
#include "farm/activities/washing/wash_work.h"

#include "engine/time.h"
#include "farm/activities/activity_parts.h"
#include "ui/prefabs.h"

namespace lumivale {

namespace {
constexpr const char* kNoOrder = "没有需要完成的订单!";
}  // namespace

// waitTask calls this on each frame of a wait, so the text is compared first and set only when it
// differs.
void WashWorkOprGrid::tip(const char* text) {
  if (ui::Text* t = oprTipsText.get()) {
    if (t->text() != text) t->setText(text);
    if (!t->gameObject().activeSelf()) t->gameObject().SetActive(true);
  }
}

void WashWorkOprGrid::hideTip() {
  if (ui::Text* t = oprTipsText.get()) t->gameObject().SetActive(false);
}

// Shows the button of step `shown` (1 to 3) and hides the others; 0 hides all.
void WashWorkOprGrid::showButtons(int32_t shown) {
  for (size_t i = 0; i < todoBtn.size(); ++i)
    if (ui::Button* b = todoBtn[i].get()) b->gameObject().SetActive(static_cast<int32_t>(i) + 1 == shown);
}

void WashWorkOprGrid::enableButtons(bool on) {
  for (auto& ref : todoBtn)
    if (ui::Button* b = ref.get()) b->setInteractable(on);
}

void WashWorkOprGrid::updateTaskInfo(const WashItemData& record) {
  // One wait and one step timer at a time: those still running end here.
  ++waitGeneration_;
  // A coroutine compares the generation it was started with to these after each frame, so raising
  // them makes the old ones return before they touch the new record's state.
  ++stepGeneration_;
  orderRanOut_ = false;
  task_id = record.task_id;
  if (ui::Text* t = orderNameTxt.get()) t->setText(record.user_name + " 的衣服");
  alllefttime = static_cast<float>(record.alllefttime);
  lefttimeecond = static_cast<float>(record.lefttimeecond);
  nextStep = record.nextstep;
  hideTip();
  if (ui::Text* t = oprTimeTxt.get()) t->gameObject().SetActive(false);
  initTime = 0;
  showButtons(0);
  enableButtons(true);
  // -2 equals neither a whole second nor the -1 of an ended countdown, so Update writes the time
  // text again on its next run.
  shownLeft_ = -2;
  StartCoroutine(waitTask(waitGeneration_));
}

engine::Task WashWorkOprGrid::waitTask(uint32_t generation) {
  // Remembers whether there was a wait at all: after the loop lefttimeecond is used up in either
  // case, and line order matters because the loop changes it.
  initTime = lefttimeecond;
  while (lefttimeecond > 0) {
    lefttimeecond -= static_cast<float>(engine::Time::deltaTime());
    if (ui::SpriteFrameAnimation* a = washAnimation.get()) a->setEnabled(true);
    tip(kWaiting);
    co_await engine::nextFrame();
    // Checked straight after resuming, because lefttimeecond may by now hold the wait of a newer
    // record.
    if (generation != waitGeneration_) co_return;
  }
  if (ui::SpriteFrameAnimation* a = washAnimation.get()) a->setEnabled(false);
  // Set by Update when the total time ended during this wait; it must be tested before nextStep,
  // or a button would still appear.
  if (orderRanOut_) {
    // Too late for any step of this order.
    tip(kTimeout);
    co_return;
  }
  // Steps 1 to 3 get their button and -1 means the order is finished; other values leave both tip
  // and buttons hidden.
  if (nextStep >= 1 && nextStep <= static_cast<int32_t>(todoBtn.size())) {
    hideTip();
    showButtons(nextStep);
    // Without a wait, initTime is 0 and the button stays with no time limit.
    if (initTime > 0) StartCoroutine(stepTimer(stepGeneration_));
  } else if (nextStep == -1) {
    tip(kDone);
  } else {
    hideTip();
  }
}

engine::Task WashWorkOprGrid::stepTimer(uint32_t generation) {
  oprlefttime = kStepSeconds;
  ui::Text* shown = oprTimeTxt.get();
  if (shown) shown->gameObject().SetActive(true);
  shownStep_ = -2;
  while (oprlefttime > 0) {
    oprlefttime -= static_cast<float>(engine::Time::deltaTime());
    // Clamped so that the last text is 0 and not a negative number; 149.98 seconds left shows as
    // 149.
    const long long whole = static_cast<long long>(oprlefttime > 0 ? oprlefttime : 0);
    if (whole != shownStep_)
      if (ui::Text* t = oprTimeTxt.get()) t->setText(std::to_string(whole));
    shownStep_ = whole;
    co_await engine::nextFrame();
    if (generation != stepGeneration_) co_return;
  }
  // Reached only when the time ran down by itself, since a press or a new record makes the check
  // above return first.
  showButtons(0);
  if (ui::Text* t = oprTimeTxt.get()) t->gameObject().SetActive(false);
  tip(kTimeout);
}

void WashWorkOprGrid::step(int32_t opr) {
  // The press ends the step timer without calling it a time-out, and one press sends one request.
  oprlefttime = 0;
  // The timer resumes at its generation check, ahead of the loop condition, so the zero set above
  // never leads it to the time-out tip.
  ++stepGeneration_;
  if (ui::Text* t = oprTimeTxt.get()) t->gameObject().SetActive(false);
  enableButtons(false);
  StartCoroutine(send(opr));
}

engine::Task WashWorkOprGrid::send(int32_t opr) {
  activity::Reply reply;
  platform::FormFields fields{{"taskid", std::to_string(task_id)}, {"opr", std::to_string(opr)}};
  co_await activity::post(*this, "/invoke/task/opr_washtask", std::move(fields), &reply);
  // Done before any return, so that the step can be pressed again after a failed or refused
  // request.
  enableButtons(true);
  if (!reply.arrived) co_return;
  lefttimeecond = 0;
  const Json& body = reply.body;
  if (reply.refused) {
    if (auto it = body.find("error"); it != body.end() && it->is_string()) tip(it->get<std::string>().c_str());
    co_return;
  }
  if (auto it = body.find("info"); it != body.end() && it->is_string()) {
    // updateTaskInfo below clears the tip line, so the toast is what keeps this message in view.
    tip(it->get<std::string>().c_str());
    activity::toast(it->get<std::string>());
  } else {
    hideTip();
  }
  bool hasTaskId = false;
  WashItemData record = WashItemData::readWork(body, &hasTaskId);
  // A reply that names no order is about the order shown.
  if (!hasTaskId) record.task_id = task_id;
  // The owner's name is taken back out of the title by cutting the suffix updateTaskInfo appended,
  // which it will append again: "小明 的衣服" gives "小明". The two suffix texts must stay identical.
  if (!body.contains("nickname") && orderNameTxt.get()) {
    const std::string& title = orderNameTxt->text();
    const std::string suffix = " 的衣服";
    if (title.size() >= suffix.size()) record.user_name = title.substr(0, title.size() - suffix.size());
  }
  // Carries the running countdown over in whole seconds, so 93.7 goes on from 93 and does not
  // start afresh.
  if (!body.contains("alllefttime")) record.alllefttime = static_cast<int32_t>(alllefttime);
  updateTaskInfo(record);
}

void WashWorkOprGrid::Update() {
  if (alllefttime > 0) {
    alllefttime -= static_cast<float>(engine::Time::deltaTime());
    // -1 marks the end, which keeps it apart from the last part second: 0.4 left gives 0.
    const long long whole = alllefttime > 0 ? static_cast<long long>(alllefttime) : -1;
    if (whole != shownLeft_)
      if (ui::Text* t = leftTimeTxt.get()) t->setText(WashItemData::countdown(alllefttime));
    shownLeft_ = whole;
    return;
  }
  // Still -2 here when a record came with no total time; a countdown that ran down has already set
  // -1 and written its own last text.
  if (shownLeft_ != -1) {
    if (ui::Text* t = leftTimeTxt.get()) t->setText("0");
    shownLeft_ = -1;
  }
  // A wait is still on although the total time is gone. Zeroing it ends waitTask's loop, and the
  // flag makes that coroutine show the time-out in place of a button.
  if (lefttimeecond > 0) {
    lefttimeecond = 0;
    oprlefttime = 0;
    orderRanOut_ = true;
  }
}

void WashWorkOprGrid::SuperClean() { activity::toast("功能开发中！"); }

void WashWorkOprGrid::close() { InventorySystem::closeDialog(gameObject()); }

void WashWorkOprGrid::RegisterPanel() {
  if (ui::Prefabs::Has(kPanel)) return;
  ui::Prefabs::Register(kPanel, [](engine::GameObject& root) {
    InventorySystem::MakeDialogRoot(root, {900, 1000});
    auto* panel = root.AddComponent<WashWorkOprGrid>();
    panel->orderNameTxt = activity::Plain(root, "orderNameTxt", {700, 70}, {0, 430}, 38);
    activity::Plain(root, "LeftLabel", {200, 50}, {-120, 350})->setText("剩余时间");
    panel->leftTimeTxt = activity::Plain(root, "leftTimeTxt", {200, 50}, {80, 350});
    ui::Image* washer = activity::Picture(root, "washAnimation", {320, 320}, {0, 110});
    auto* anim = washer->gameObject().AddComponent<ui::SpriteFrameAnimation>();
    anim->LoadFrames("Wash/wash", 4);
    anim->framesPerSecond = 8;
    anim->StopOn(0);
    anim->Play();
    // The animation stays off until waitTask enables it for a wait.
    anim->setEnabled(false);
    panel->washAnimation = anim;
    panel->oprTipsText = activity::Plain(root, "oprTipsText", {800, 60}, {0, -110}, 30);
    panel->oprTipsText->gameObject().SetActive(false);
    panel->oprTimeTxt = activity::Plain(root, "oprTimeTxt", {200, 60}, {0, -180}, 34);
    panel->oprTimeTxt->gameObject().SetActive(false);
    const std::pair<const char*, void (WashWorkOprGrid::*)()> steps[] = {
        {"洗涤", &WashWorkOprGrid::Wash}, {"漂洗", &WashWorkOprGrid::Rinsing}, {"脱水", &WashWorkOprGrid::Dry}};
    const char* names[] = {"Wash", "Rinsing", "Dry"};
    for (size_t i = 0; i < 3; ++i) {
      ui::Button* b = activity::PanelButton(root, names[i], steps[i].first, {0, -280}, panel, steps[i].second, {260, 90});
      b->gameObject().SetActive(false);
      panel->todoBtn[i] = b;
    }
    activity::PanelButton(root, "SuperClean", "超级洁净", {-180, -420}, panel, &WashWorkOprGrid::SuperClean, {240, 80});
    activity::PanelButton(root, "BtnClose", "关闭", {180, -420}, panel, &WashWorkOprGrid::close, {240, 80});
  });
}

void WashWorkGridOpener::openPanel() { StartCoroutine(fetch()); }

engine::Task WashWorkGridOpener::fetch() {
  activity::Reply reply;
  co_await activity::post(*this, "/invoke/task/getWashtask", {}, &reply);
  if (!reply.ok()) co_return;
  if (auto it = reply.body.find("info"); it != reply.body.end() && it->is_string()) activity::toast(it->get<std::string>());
  const WashItemData record = WashItemData::readWork(reply.body);
  // An order's id is above 0; anything else is taken as having no order due, and no panel is
  // opened.
  if (record.task_id <= 0) {
    activity::toast(kNoOrder);
    co_return;
  }
  // An open panel is reused and just given the new record. Instance is read again afterwards,
  // because the panel may have been created by this call.
  if (!WashWorkOprGrid::Instance.get()) activity::OpenTemplate(gameObject(), WashWorkOprGrid::kPanel, &WashWorkOprGrid::RegisterPanel);
  if (WashWorkOprGrid* panel = WashWorkOprGrid::Instance.get()) panel->updateTaskInfo(record);
}

}  // namespace lumivale
