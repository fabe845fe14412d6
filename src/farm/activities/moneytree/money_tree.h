#pragma once
// The money tree of a scene: it pays copper for time online. Its popup asks the server for the
// hours online and has them confirmed in the confirm dialog before they are collected (the
// dialog's event "moneytreeget"), or collects the interval money. The server counts and pays.

#include "core/dialogs/single_instance.h"
#include "engine/component.h"
#include "engine/object.h"
#include "engine/task.h"

namespace lumivale {

class MoneyTreeGrid : public SingleInstance<MoneyTreeGrid> {
 public:
  static constexpr const char* kPanel = "Prefabs/MoneyTreePanel";
  static constexpr const char* kEvent = "moneytreeget";

  // The online reward: the hours online, then the confirm dialog (less than an hour: a toast).
  void goAndGet();
  // The interval money: the popup closes, the answer comes as a toast.
  void EveryDayGet();
  void AboutMember() { close(); }
  // Closes the popup and lets the avatar walk again.
  void close();

  // Collects the confirmed hours: the popup closes, the request belongs to `owner` (which
  // outlives the popup), the answer comes as a toast.
  static engine::Task getMoney(engine::Behaviour& owner);
  static void RegisterPanel();
};

class MoneyTreePanelOpener : public SingleInstance<MoneyTreePanelOpener> {
 public:
  void openGrid();
  // The interval money's request, which the opener owns so that its toast comes after the popup
  // is gone.
  engine::Task getEveryDayMoney();
};

}  // namespace lumivale
