/*
 * Runs the mining popups: the prompt, the working countdown and the find. Confirming the prompt
 * sends "hs", and a countdown that runs out sends "hr"; both carry the rand string their popup was
 * given. GridMiningTip serves as prompt and as result, with isEnd telling which. The openers
 * create a popup if none exists and then fill it, so an open popup is reused with new data.
 */
#include "farm/activities/mining/grid_mining.h"

#include "engine/time.h"
#include "farm/activities/activity_parts.h"
#include "farm/activities/fishing/fish_records.h"
#include "ui/prefabs.h"

namespace lumivale {

// ---- the prompt and the find ----

void GridMiningTip::initData(const std::string& rand) {
  // Puts the popup in its asking state, in which the OK button sends "hs".
  isEnd = false;
  randStr = rand;
  if (ui::Text* t = tip_text.get()) {
    t->setText(kAsk);
    t->gameObject().SetActive(true);
  }
  // A reused popup may still show an earlier find, which must not stay beside the question.
  if (engine::GameObject* p = prod_panel.get()) p->SetActive(false);
}

void GridMiningTip::setProdInfo(const std::string& sp_id, const std::string& name) {
  isEnd = true;
  // An empty sp_id means nothing was found: the text takes the place of the product panel.
  if (sp_id.empty()) {
    if (engine::GameObject* p = prod_panel.get()) p->SetActive(false);
    if (ui::Text* t = tip_text.get()) {
      t->setText(kNothing);
      t->gameObject().SetActive(true);
    }
    return;
  }
  // The text and the product panel share the same area, so one is hidden before the other is
  // shown.
  if (ui::Text* t = tip_text.get()) t->gameObject().SetActive(false);
  if (engine::GameObject* p = prod_panel.get()) p->SetActive(true);
  if (ui::Text* t = name_text.get()) t->setText(name);
  if (ui::Image* img = sp_img.get()) img->sprite = fishing::propPicture(sp_id);
}

void GridMiningTip::btn_ok() {
  // Once a result is shown, OK only closes the popup; otherwise it would send the rand string
  // again.
  if (!isEnd) activity::send("hs", Json{{"rand_str", randStr}});
  close();
}

void GridMiningTip::close() { InventorySystem::closeDialog(gameObject()); }

void GridMiningTip::RegisterPanel() {
  if (ui::Prefabs::Has(kPanel)) return;
  ui::Prefabs::Register(kPanel, [](engine::GameObject& root) {
    InventorySystem::MakeDialogRoot(root, {720, 520});
    auto* tip = root.AddComponent<GridMiningTip>();
    activity::Title(root, "挖矿", 190);
    tip->tip_text = activity::Plain(root, "tip_text", {640, 160}, {0, 40}, 30);
    engine::GameObject* prod = ui::Widgets::Object(&root, "prod_panel", {640, 220}, {0, 40});
    tip->sp_img = activity::Picture(*prod, "sp_img", {128, 128}, {0, 40});
    tip->name_text = activity::Plain(*prod, "name_text", {400, 60}, {0, -70});
    prod->SetActive(false);
    tip->prod_panel = prod;
    activity::PanelButton(root, "BtnOk", "确定", {-140, -180}, tip, &GridMiningTip::btn_ok, {220, 80});
    activity::PanelButton(root, "BtnClose", "取消", {140, -180}, tip, &GridMiningTip::close, {220, 80});
  });
}

// ---- the countdown ----

void GridMiningWorking::initData(const std::string& rand, int32_t time) {
  randStr = rand;
  // Both buttons do nothing but close the popup, so they are hidden while the count runs.
  for (auto* ref : {&closeObj, &btnOKObj})
    if (engine::GameObject* o = ref->get()) o->SetActive(false);
  if (ui::SpriteFrameAnimation* a = workAnimation.get()) {
    a->setEnabled(true);
    a->Play();
  }
  // A second claim restarts the count instead of running two.
  StartCoroutine(countDown(++countdowns_, static_cast<float>(time)));
}

// Each run has its own remaining time and number. Only the run that holds the latest number may
// report the end and close the popup.
engine::Task GridMiningWorking::countDown(uint32_t generation, float remaining) {
  // A time of zero or less skips the loop, so "hr" goes out without any wait.
  while (remaining > 0) {
    // The first frame is taken off before the first wait: a time of 5 with a frame of 0.02 s
    // starts at 4.98 and shows "4".
    remaining -= static_cast<float>(engine::Time::deltaTime());
    if (ui::Text* t = time_text.get()) t->setText(std::to_string(static_cast<int>(remaining)));
    co_await engine::nextFrame();
    // A newer claim raised the number during the wait. Returning here keeps the old run from
    // sending "hr" with the new randStr or closing the popup under the new count.
    if (generation != countdowns_) co_return;
  }
  if (ui::SpriteFrameAnimation* a = workAnimation.get()) a->setEnabled(false);
  // Sent before the close, while the popup that holds randStr is still in use.
  activity::send("hr", Json{{"rand_str", randStr}});
  close();
}

void GridMiningWorking::close() { InventorySystem::closeDialog(gameObject()); }

void GridMiningWorking::RegisterPanel() {
  if (ui::Prefabs::Has(kPanel)) return;
  ui::Prefabs::Register(kPanel, [](engine::GameObject& root) {
    InventorySystem::MakeDialogRoot(root, {720, 560});
    auto* working = root.AddComponent<GridMiningWorking>();
    activity::Title(root, "正在挖矿", 210);
    ui::Image* picture = activity::Picture(root, "workAnimation", {200, 200}, {0, 50});
    auto* anim = picture->gameObject().AddComponent<ui::SpriteFrameAnimation>();
    anim->LoadFrames("Mining/dig", 4);
    anim->framesPerSecond = 6;
    anim->StopOn(0);
    // The animation stays off in the template until initData enables and plays it.
    anim->setEnabled(false);
    working->workAnimation = anim;
    working->time_text = activity::Plain(root, "time_text", {200, 70}, {0, -110}, 44);
    working->btnOKObj = &activity::PanelButton(root, "BtnOk", "确定", {-140, -210}, working, &GridMiningWorking::close, {220, 80})->gameObject();
    working->closeObj = &activity::PanelButton(root, "BtnClose", "关闭", {140, -210}, working, &GridMiningWorking::close, {220, 80})->gameObject();
  });
}

// ---- the openers ----

GridMiningTip* GridMiningTipOpener::open() {
  if (!GridMiningTip::Instance.get()) activity::OpenTemplate(gameObject(), GridMiningTip::kPanel, &GridMiningTip::RegisterPanel);
  // Looked up again because OpenTemplate may just have created it. It can still be null, which is
  // why the callers test it.
  return GridMiningTip::Instance.get();
}

void GridMiningTipOpener::openWaKuang(const std::string& randStr) {
  if (GridMiningTip* tip = open()) tip->initData(randStr);
}

void GridMiningTipOpener::showResult(const std::string& sp_id, const std::string& name) {
  // Confirming the prompt closes it, so a result usually opens a fresh popup; if one is still
  // open, it changes from question to result.
  if (GridMiningTip* tip = open()) tip->setProdInfo(sp_id, name);
}

void GridMiningWorkingOpener::startWorking(const std::string& randStr, int32_t seconds) {
  if (!GridMiningWorking::Instance.get())
    activity::OpenTemplate(gameObject(), GridMiningWorking::kPanel, &GridMiningWorking::RegisterPanel);
  // An open working popup goes through initData again, which replaces the rand string and restarts
  // the count.
  if (GridMiningWorking* w = GridMiningWorking::Instance.get()) w->initData(randStr, seconds);
}

}  // namespace lumivale
