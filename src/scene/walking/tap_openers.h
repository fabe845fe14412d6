#pragma once
// What a tap on a scene object opens (the tag table of TapDispatch) where a later feature builds
// the panel: each feature fills its slot when it registers, and an empty slot does nothing. The
// game tables whose opener only asks the server for a seat have that request as their default.

#include <functional>
#include <string>

#include "engine/game_object.h"

namespace lumivale {

struct TapOpeners {
  using ObjectOp = std::function<void(engine::GameObject& target)>;
  using NameOp = std::function<void(const std::string& name)>;
  using Op = std::function<void()>;

  static TapOpeners& slots();
  // Back to the defaults (a fresh run).
  static void reset();

  ObjectOp openInteractionMenu;  // InteractionMenuOpener::OpenMenu, with the tapped avatar
  Op openMyMenu;                 // MyMenuOpener's popup, when no MyMenuPanal is open
  Op openWashNPCGrid;            // WashNPCGridOpener::openPanel, when the opener exists
  ObjectOp openModel;            // ModelOpener::openModel
  ObjectOp openCounter;          // CounterOpener::openModel
  ObjectOp openStorage;          // StorageOpener::openModel
  ObjectOp enterDrawGuessTable;  // DrawGuessOpener::enterGameTable ("Oa")
  ObjectOp enterAnswerTable;     // AnswerGameOpener::enterGameTable ("xa")
  ObjectOp enterDiceTable;       // DiceGameOpener::enterGameTable ("la")
  ObjectOp enterDDZTable;        // DDZGameOpener::enterGameTable ("ka" unless a table is open)
  ObjectOp enterMaJiangTable;    // MaJiangGameOpener::enterGameTable (its panel)
  ObjectOp enterTugOfWarTable;   // TugOfWarGameOpener::enterGameTable ("ra")
  ObjectOp openFishBegin;        // FishGameBeginOpener::openBeginPanel
  Op openMarryPanel;             // MarryPanelOpener::openGrid
  Op openTreasureNpc;            // TreasureNpcOpener::openGrid
  Op openTreasureBox;            // TreasureBoxOpener::openGrid
  Op openMoneyTree;              // MoneyTreePanelOpener::openGrid
  Op openLBNpc;                  // LBNpcPanelOpener::openGrid
  Op openGameRanking;            // GameRankingOpener::openPanel
  NameOp openHongbaoValid;       // HongbaoValidOpener::openValid, with the envelope's name
  std::function<void(const std::string& name, int checkType)> openChestBoxValid;  // ChestBoxValidOpener
  NameOp openWaKuang;            // GridMiningTipOpener::openWaKuang, with the mining spot's name
};

}  // namespace lumivale
