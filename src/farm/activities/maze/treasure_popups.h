#pragma once
// The maze NPC's popup (the user's level and, on levels 2 to 6, the move-on) and the treasure
// box's popup (the reward and its claim). The server decides where a move or a claim leads; the
// reply is handled as a door's (MazeMove).

#include <cstdint>
#include <string>

#include "core/bus/message.h"
#include "core/dialogs/single_instance.h"
#include "engine/object.h"
#include "engine/task.h"
#include "ui/text.h"

namespace lumivale {

class TreasureNpcManager : public SingleInstance<TreasureNpcManager> {
 public:
  static constexpr const char* kPanel = "Prefabs/TreasureNpcPanel";

  engine::Ref<ui::Text> level_Text;
  engine::Ref<engine::GameObject> enter_panel;
  int32_t level = 0;

  void addProbability();
  void close();
  // A move reply: as the door's.
  void xunbaoCallBack(const Json& reply);

  static void RegisterPanel();

 protected:
  void Start() override;
  void Update() override;

 private:
  engine::Task getLevel();
  engine::Task enterNext();
  int32_t shownLevel_ = 0;
};

class TreasureBoxManager : public SingleInstance<TreasureBoxManager> {
 public:
  static constexpr const char* kPanel = "Prefabs/TreasureBoxPanel";

  engine::Ref<ui::Text> msgText;

  void btn_ok();
  void close();

  static void RegisterPanel();

 protected:
  void Start() override;

 private:
  engine::Task showReward();
  engine::Task getReward();
};

class TreasureNpcOpener : public SingleInstance<TreasureNpcOpener> {
 public:
  void openGrid();
};

class TreasureBoxOpener : public SingleInstance<TreasureBoxOpener> {
 public:
  void openGrid();
};

}  // namespace lumivale
