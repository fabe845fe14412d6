#pragma once
// A stay at a Dou Di Zhu table: the room's opener (the join request, the table popup, the room
// interface around it, the own seat), the base-choice popup of the first player, and the quit
// sequence every way out of the table runs.

#include <cstdint>
#include <string>

#include "core/bus/message.h"
#include "core/dialogs/single_instance.h"
#include "engine/game_object.h"

namespace lumivale {

class DDZGameOpener : public SingleInstance<DDZGameOpener> {
 public:
  static constexpr const char* kPanel = "Prefabs/DDZGamePanel";

  // The room's bottom button bar, hidden while a table is open (set in the scene; none: nothing).
  engine::Ref<engine::GameObject> bottomBtn;
  // The own seat 1..3 at the open table (the "ka" reply).
  int32_t myseatId = 0;

  // A tap on a table tagged "DDZGameTable": "ka" {"seat": desk id + "-1", "pass": ""}, unless a
  // table is open.
  void enterGameTable(engine::GameObject& target);
  // Opens the table popup (and hides the room's interface) when no table is open.
  void openPanel();
  void showOprUI();
  void hideOprUI();
};

class DDZSelectBaseOpener : public SingleInstance<DDZSelectBaseOpener> {
 public:
  static constexpr const char* kPanel = "Prefabs/DDZSelectBase";
  void open();
};

// The base-choice popup of the first player at a table.
class DDZSelectBase : public SingleInstance<DDZSelectBase> {
 public:
  // The bases its buttons offer.
  static constexpr int32_t kBases[] = {1, 2, 5};

  // The bottom bar shows the base, "kD" {"fan": base} goes out, the popup closes.
  void choseBase(int32_t baseNum);
  // Closes the popup, then leaves the table when one is open.
  void closeGame();
  void close();
  static void RegisterPanel();
};

namespace ddz {
// Sends a table command (stamp 0).
void send(const std::string& code, Json body);
// The white toast of the table.
void toast(const std::string& text);
// The signed-in user's id (0 when none).
int32_t ownUserId();
// The own seat at the open table.
int32_t mySeat();
// The quit sequence: "kp" {}, the table popup closes, the base-choice popup too when asked, and
// the room's interface shows again.
void leaveTable(bool closeBasePopup);
}  // namespace ddz

}  // namespace lumivale
