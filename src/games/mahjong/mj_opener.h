#pragma once
// The way to a mahjong table: the room's opener (the join request, the game panel, the room's
// interface around it) and the stake chooser the first player at a table gets.

#include <cstdint>

#include "core/dialogs/single_instance.h"
#include "engine/game_object.h"
#include "engine/object.h"

namespace lumivale {

namespace ui {
class Text;
}

class MaJiangGameOpener : public SingleInstance<MaJiangGameOpener> {
 public:
  // The room's bottom button bar, hidden while the table is open (none: nothing).
  engine::Ref<engine::GameObject> bottomBtn;

  // A tap on a table tagged "MJGameTable": "ma" {"seat": desk id + "-1", "pass": ""}, the game
  // panel unless one is open, and the room's interface hidden.
  void enterGameTable(engine::GameObject& table);
  void showOprUI();
  void hideOprUI();
};

class MaJiangBaseOpener : public SingleInstance<MaJiangBaseOpener> {
 public:
  static constexpr const char* kPanel = "Prefabs/MaJiangBase";
  void open();
};

// The stake chooser: its buttons send the stake; left alone for 10 s it leaves the table.
class MaJiangBase : public SingleInstance<MaJiangBase> {
 public:
  // The stakes its buttons offer.
  static constexpr int32_t kStakes[] = {1, 2, 5, 10};

  engine::Ref<ui::Text> timeText;
  float readytime = 10;

  // "mD" {"fan": stake}, then the chooser closes.
  void choseBase(int32_t baseNum);
  void close();

 protected:
  void Update() override;

 private:
  bool closed_ = false;
};

// The packaged templates of the table (the game panel, the stake chooser, the tiles).
void RegisterMahjongTemplates();

}  // namespace lumivale
