#pragma once
// The waiting room of a draw-and-guess table (one seat row per seat, the ready button) and the
// result popup (the score lines, the fled player's notice) with its opener.

#include <string>
#include <vector>

#include "core/dialogs/single_instance.h"
#include "engine/game_object.h"
#include "games/common/draw_game_item.h"
#include "games/common/game_data.h"
#include "ui/button.h"
#include "ui/text.h"

namespace lumivale {

class DrawGamePrepaer : public SingleInstance<DrawGamePrepaer> {
 public:
  // Seat n in row n - 1.
  std::vector<engine::Ref<InventorySystem::DrawGameItem>> playerItems;
  engine::Ref<ui::Button> preBtn;

  void ShowItems(const std::vector<InventorySystem::GameData>& gameDatas);
  void remveItem(int32_t seat);
  void prepare();
  void invite() {}
  void quit();
  void close();
};

class DrawGameScore : public SingleInstance<DrawGameScore> {
 public:
  static constexpr const char* kPanel = "Prefabs/DrawGameScore";

  std::vector<engine::Ref<InventorySystem::DrawGameScoreItem>> playerItems;
  engine::Ref<ui::Text> tips_text;
  engine::Ref<ui::Text> tips_label;

  void initTipsText(const std::string& nickname);
  void clearText();
  void ShowItems(const std::vector<InventorySystem::GameData>& gameDatas);
  void remveItem(int32_t) {}
  void prepare();
  // Leaves the table wholly: the result popup and the waiting room close, the room's bar returns.
  void quit();
};

class DrawScoreOpener : public SingleInstance<DrawScoreOpener> {
 public:
  // Opens the result popup unless it is open.
  void open();
};

// The templates of the two popups (once).
void RegisterDrawGamePanels();

}  // namespace lumivale
