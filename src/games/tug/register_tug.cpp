/*
 * Connects the tug-of-war game to the code that drives it. The openers are registered by name and
 * the panels as templates; then the tap slot, the quit confirmation and the command slots are
 * filled with small forwarding functions. None of these keeps a pointer: each looks up the current
 * instance when it is called, because panels come and go while the slots stay. A command that
 * finds no instance is dropped.
 */
#include "games/tug/register_tug.h"

#include "commands/confirm_events.h"
#include "engine/component_registry.h"
#include "games/tug/tug_of_war_game.h"
#include "games/tug/tug_of_war_pull.h"
#include "games/tug/tug_of_war_slots.h"
#include "scene/walking/tap_openers.h"

namespace lumivale {

namespace {

// Null while no table popup exists, so callers test the result at each use.
TugOfWarGameManager* table() { return TugOfWarGameManager::Instance.get(); }

}  // namespace

void registerTug() {
  engine::ComponentRegistry::Register<TugOfWarGameOpener>("TugOfWarGameOpener");
  engine::ComponentRegistry::Register<TugOfWarSelectBaseOpener>("TugOfWarSelectBaseOpener");
  engine::ComponentRegistry::Register<TugOfWarTipsOpener>("TugOfWarTipsOpener");
  TugOfWarGameManager::RegisterPanel();
  TugOfWarSelectBase::RegisterPanel();
  TugOfWarBaseTip::RegisterPanel();

  TapOpeners::slots().enterTugOfWarTable = [](engine::GameObject& target) {
    if (TugOfWarGameOpener* opener = TugOfWarGameOpener::Instance.get()) opener->enterGameTable(target);
  };
  // The in-game quit's confirmation leaves the table as the quit button does before a game.
  ConfirmEventSlots::slots().quitTugGame = [](const std::any&) {
    if (TugOfWarGameManager* t = table()) t->quitTugOfWarGame();
  };

  TugOfWarSlots& s = TugOfWarSlots::slots();
  s.openPanel = [] {
    if (TugOfWarGameOpener* opener = TugOfWarGameOpener::Instance.get()) opener->openPanel();
  };
  s.openSelectBase = [] {
    if (TugOfWarSelectBaseOpener* opener = TugOfWarSelectBaseOpener::Instance.get()) opener->open();
  };
  // The notice is asked for only after open(), which may just have created it. If it was already
  // open, open() returns at once and only the stake text changes.
  s.showFan = [](int32_t fan) {
    if (TugOfWarTipsOpener* opener = TugOfWarTipsOpener::Instance.get()) opener->open();
    if (TugOfWarBaseTip* tip = TugOfWarBaseTip::Instance.get()) tip->showFan(fan);
  };
  s.showItems = [](int32_t admin, const TugOfWarSlots::Players& players) {
    // Opens the popup only when there is none, then asks for the table again, because the first
    // answer was null. An open table is filled in place.
    if (TugOfWarGameOpener* opener = TugOfWarGameOpener::Instance.get(); opener && !table()) opener->openPanel();
    if (TugOfWarGameManager* t = table()) t->ShowItems(admin, players);
  };
  s.addItem = [](const TugOfWarGamePlayerData& p) {
    if (TugOfWarGameManager* t = table()) t->AddItem(p);
  };
  s.quitTugOfWarGame = [] {
    if (TugOfWarGameManager* t = table()) t->quitTugOfWarGame();
  };
  s.refreshPlayerItems = [](int32_t admin, const TugOfWarSlots::Players& players) {
    if (TugOfWarGameManager* t = table()) t->refreshPlayerItems(admin, players);
  };
  s.already = [](int32_t seat, int32_t userId, int32_t action) {
    if (TugOfWarGameManager* t = table()) t->already(seat, userId, action);
  };
  // No table counts as not seated.
  s.userSeated = [] {
    const TugOfWarGameManager* t = table();
    return t && t->userSeated();
  };
  s.gameStart = [](int32_t seconds) {
    if (TugOfWarGameManager* t = table()) t->gameStart(seconds);
  };
  s.removeItem = [](int32_t seat, int32_t userId, int32_t admin, const std::string& nickname) {
    if (TugOfWarGameManager* t = table()) t->removeItem(seat, userId, admin, nickname);
  };
  // Scores during the pull go straight to the pulling panel, not through the table.
  s.updateScore = [](int32_t seat, int32_t point, int32_t blue, int32_t red) {
    if (TugOfWarOprPanel* opr = TugOfWarOprPanel::Instance.get()) opr->updateScore(seat, point, blue, red);
  };
  s.jiesuan = [](const TugOfWarResultData& result) {
    if (TugOfWarGameManager* t = table()) t->jiesuan(result);
  };
  s.showLookPlayerItems = [](int32_t blue, int32_t red, const std::map<int32_t, TugOfWarGamePlayerData>& players) {
    // A watcher may arrive with no table open, so the popup is created here as it is for the seat
    // list.
    if (TugOfWarGameOpener* opener = TugOfWarGameOpener::Instance.get(); opener && !table()) opener->openPanel();
    if (TugOfWarGameManager* t = table()) t->ShowLookPlayerItems(blue, red, players);
  };
}

}  // namespace lumivale
