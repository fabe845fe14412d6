/*
 * Runs two maze popups that get their content and their outcome from the server. Each starts a
 * request in Start to fill itself: the NPC's popup gets the level, the box's popup the reward
 * text. Their buttons start a second request whose reply describes a move, which is passed on to
 * MazeMove. The NPC's popup draws from the level field in Update, so the coroutine only has to
 * store the number.
 */
#include "farm/activities/maze/treasure_popups.h"

#include "commands/maze_move.h"
#include "core/host/host_message.h"
#include "engine/application.h"
#include "farm/activities/activity_parts.h"
#include "ui/prefabs.h"

namespace lumivale {

void TreasureNpcManager::Start() { StartCoroutine(getLevel()); }

engine::Task TreasureNpcManager::getLevel() {
  // The reply lives in the coroutine's frame, so the pointer given to post stays valid while the
  // coroutine is suspended.
  activity::Reply reply;
  co_await activity::post(*this, "/invoke/treasurehunt/get_Level", {}, &reply);
  // On a failed request the level stays 0, which keeps the move-on panel hidden.
  if (!reply.ok()) co_return;
  if (auto it = reply.body.find("level"); it != reply.body.end() && it->is_number_integer()) {
    const int64_t v = it->get<int64_t>();
    // A number outside 32 bits, such as 3000000000, would change its value in the cast, so it is
    // ignored and the level stays as it was.
    if (v >= INT32_MIN && v <= INT32_MAX) level = static_cast<int32_t>(v);
  }
}

void TreasureNpcManager::Update() {
  // level and shownLevel_ both start at 0, so comparing them alone would never write the first
  // text. The empty check makes the "0" appear; later writes happen only when the level changes.
  if (ui::Text* t = level_Text.get(); t && (shownLevel_ != level || t->text().empty())) {
    t->setText(std::to_string(level));
    shownLevel_ = level;
  }
  if (engine::GameObject* panel = enter_panel.get()) {
    // Levels 2 and 6 show the panel, 1 and 7 hide it. The test runs each frame, so the panel
    // follows the level as soon as the reply has set it.
    const bool shown = level >= 2 && level <= 6;
    if (panel->activeSelf() != shown) panel->SetActive(shown);
  }
}

void TreasureNpcManager::addProbability() { StartCoroutine(enterNext()); }

engine::Task TreasureNpcManager::enterNext() {
  activity::Reply reply;
  platform::FormFields fields{{"chance", "1"}};
  co_await activity::post(*this, "/invoke/treasurehunt/enter_next", std::move(fields), &reply);
  // A failed request changes nothing, and the popup stays open for another try.
  if (reply.ok()) xunbaoCallBack(reply.body);
}

void TreasureNpcManager::xunbaoCallBack(const Json& reply) { MazeMove::xunbaoCallBack(reply); }

void TreasureNpcManager::close() { InventorySystem::closeDialog(gameObject()); }

void TreasureNpcManager::RegisterPanel() {
  if (ui::Prefabs::Has(kPanel)) return;
  ui::Prefabs::Register(kPanel, [](engine::GameObject& root) {
    InventorySystem::MakeDialogRoot(root, {720, 560});
    auto* npc = root.AddComponent<TreasureNpcManager>();
    activity::Title(root, "迷宫守护者", 210);
    activity::Plain(root, "LevelLabel", {260, 60}, {-90, 110})->setText("您当前在第");
    npc->level_Text = activity::Plain(root, "level_Text", {100, 60}, {70, 110}, 36);
    activity::Plain(root, "LevelUnit", {60, 60}, {150, 110})->setText("层");
    // The tip and its button are children of this panel, so hiding it takes the move-on away as a
    // whole.
    engine::GameObject* panel = ui::Widgets::Object(&root, "enter_panel", {640, 220}, {0, -60});
    activity::Plain(*panel, "Tip", {620, 80}, {0, 50}, 26)->setText("碰碰运气，让我直接送你前往下一层吧！");
    activity::PanelButton(*panel, "BtnNext", "前往下一层", {0, -50}, npc, &TreasureNpcManager::addProbability, {260, 80});
    npc->enter_panel = panel;
    activity::PanelButton(root, "BtnClose", "关闭", {0, -220}, npc, &TreasureNpcManager::close, {200, 70});
  });
}

void TreasureBoxManager::Start() { StartCoroutine(showReward()); }

engine::Task TreasureBoxManager::showReward() {
  activity::Reply reply;
  co_await activity::post(*this, "/invoke/treasurehunt/show_reward", {}, &reply);
  if (!reply.ok()) co_return;
  // Without an "info" text the message keeps what it showed before.
  if (auto it = reply.body.find("info"); it != reply.body.end() && it->is_string())
    if (ui::Text* t = msgText.get()) t->setText(it->get<std::string>());
}

void TreasureBoxManager::btn_ok() { StartCoroutine(getReward()); }

engine::Task TreasureBoxManager::getReward() {
  activity::Reply reply;
  co_await activity::post(*this, "/invoke/treasurehunt/get_reward", {}, &reply);
  if (!reply.ok()) co_return;
  auto move = MazeMove::read(reply.body);
  // Checked before the platforms part: a reply without a readable move ends here on both, and its
  // message is not shown either.
  if (!move) co_return;
  // On Android the host does the scene change, so only the scene id is handed over; elsewhere the
  // move is loaded in place.
  if (engine::Application::isAndroid()) {
    // The host shows the message as a notice, then reloads.
    if (auto it = reply.body.find("message"); it != reply.body.end() && it->is_string())
      HostMessage::showError(it->get<std::string>());
    HostMessage::reloadScene(move->sceneId);
    // Leaving here keeps the scene from also being loaded by loadHere.
    co_return;
  }
  move->loadHere();
}

void TreasureBoxManager::close() { InventorySystem::closeDialog(gameObject()); }

void TreasureBoxManager::RegisterPanel() {
  if (ui::Prefabs::Has(kPanel)) return;
  ui::Prefabs::Register(kPanel, [](engine::GameObject& root) {
    InventorySystem::MakeDialogRoot(root, {720, 520});
    auto* box = root.AddComponent<TreasureBoxManager>();
    activity::Title(root, "宝箱", 190);
    box->msgText = activity::Plain(root, "msgText", {640, 200}, {0, 30}, 30);
    activity::PanelButton(root, "BtnOk", "领取", {-140, -180}, box, &TreasureBoxManager::btn_ok, {220, 80});
    activity::PanelButton(root, "BtnClose", "关闭", {140, -180}, box, &TreasureBoxManager::close, {220, 80});
  });
}

void TreasureNpcOpener::openGrid() {
  // A second tap while the popup is open keeps the present one, together with the level it has
  // fetched.
  if (!TreasureNpcManager::Instance.get())
    activity::OpenTemplate(gameObject(), TreasureNpcManager::kPanel, &TreasureNpcManager::RegisterPanel);
}

void TreasureBoxOpener::openGrid() {
  if (!TreasureBoxManager::Instance.get())
    activity::OpenTemplate(gameObject(), TreasureBoxManager::kPanel, &TreasureBoxManager::RegisterPanel);
}

}  // namespace lumivale
