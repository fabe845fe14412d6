/*
 * Connects the activities to the rest of the program at startup. Each helper registers scene
 * components under their names and popup templates, and most also fill slots, which are callbacks
 * that tap handling, pickups, item use or the confirm dialog call without knowing the activity.
 * Most callbacks look up the live opener when they run, not when they are stored, so registration
 * may happen before a scene exists, and a call without the opener does nothing. Openers then
 * create the popups from the registered templates.
 */
#include "farm/activities/register_activities.h"

#include "commands/confirm_events.h"
#include "commands/pickup_slots.h"
#include "commands/socket_base_model.h"
#include "core/host/keyboard_router.h"
#include "core/state/base_data_features.h"
#include "engine/component_registry.h"
#include "farm/activities/captcha/chest_box_valid.h"
#include "farm/activities/fishing/fish_explore.h"
#include "farm/activities/fishing/fish_game_manager.h"
#include "farm/activities/fishing/fish_popups.h"
#include "farm/activities/fishing/fish_status.h"
#include "farm/activities/giftcode/lb_npc.h"
#include "farm/activities/maze/treasure_popups.h"
#include "farm/activities/maze/treasure_room.h"
#include "farm/activities/mining/grid_mining.h"
#include "farm/activities/moneytree/money_tree.h"
#include "farm/activities/turntable/turn_table_editor.h"
#include "farm/activities/turntable/turn_table_spin.h"
#include "farm/activities/washing/wash_board.h"
#include "farm/activities/washing/wash_my_orders.h"
#include "farm/activities/washing/wash_work.h"
#include "farm/activities/wheel/fortunate_grid.h"
#include "inventory/items/tool_tip_setting.h"
#include "scene/menus/room_view.h"
#include "scene/walking/tap_openers.h"

namespace lumivale {

namespace {

void registerCaptcha() {
  engine::ComponentRegistry::Register<ChestBoxValidOpener>("ChestBoxValidOpener");
  ChestBoxValidGrid::RegisterPanel();
  // The router is given a popup name, a field name and the member that holds the input field. The
  // two strings are the key under which typed text finds its field, so they must match what the
  // popup passes when it asks for the keyboard.
  KeyboardRouter::Register("ChestBoxValidGrid", "validCode", &ChestBoxValidGrid::valid_input);
  TapOpeners::slots().openChestBoxValid = [](const std::string& name, int checkType) {
    if (ChestBoxValidOpener* opener = ChestBoxValidOpener::Instance.get()) opener->openValid(name, checkType);
  };
  // The server's "he" closes the chest box's check once it is answered.
  PickupSlots::slots().chestBoxValidOpen = [] { return ChestBoxValidGrid::Instance.get() != nullptr; };
  PickupSlots::slots().closeChestBoxValid = [] {
    if (ChestBoxValidGrid* grid = ChestBoxValidGrid::Instance.get()) grid->close();
  };
}

// Each fishing popup has its own opener component and its own template. The tap slot reaches
// FishGameBeginOpener alone; the other openers are registered here without a slot.
void registerFishing() {
  engine::ComponentRegistry::Register<FishGameBeginOpener>("FishGameBeginOpener");
  engine::ComponentRegistry::Register<FishGameChoseOpener>("FishGameChoseOpener");
  engine::ComponentRegistry::Register<FishGameBuyOpener>("FishGameBuyOpener");
  engine::ComponentRegistry::Register<FishStatuOpener>("FishStatuOpener");
  engine::ComponentRegistry::Register<FishTipOpener>("FishTipOpener");
  engine::ComponentRegistry::Register<FishGetTipOpener>("FishGetTipOpener");
  engine::ComponentRegistry::Register<FishGameManagerOpener>("FishGameManagerOpener");
  engine::ComponentRegistry::Register<FishGameExploreOpener>("FishGameExploreOpener");
  FishGameBegin::RegisterPanel();
  FishGameChose::RegisterPanel();
  FishGameBuy::RegisterPanel();
  FishStatuManager::RegisterPanel();
  FishTipManager::RegisterPanel();
  FishGetTipManager::RegisterPanel();
  FishGameManager::RegisterPanel();
  FishGameExplore::RegisterPanel();
  KeyboardRouter::Register("FishGameBuy", "buynum", &FishGameBuy::input_buynum);
  // The tapped spot is passed on by reference, because the begin panel is opened for that
  // particular object.
  TapOpeners::slots().openFishBegin = [](engine::GameObject& spot) {
    if (FishGameBeginOpener* opener = FishGameBeginOpener::Instance.get()) opener->openBeginPanel(spot);
  };
}

void registerMaze() {
  engine::ComponentRegistry::Register<TreasureNpcOpener>("TreasureNpcOpener");
  engine::ComponentRegistry::Register<TreasureBoxOpener>("TreasureBoxOpener");
  engine::ComponentRegistry::Register<createxunbaoobj>("createxunbaoobj");
  TreasureNpcManager::RegisterPanel();
  TreasureBoxManager::RegisterPanel();
  // This slot takes the function itself, with no instance lookup in between, unlike the two tap
  // slots below, which need a live opener.
  BaseDataFeatures::slots().initTreasureRoom = &TreasureRoom::initTreasureRoom;
  TapOpeners::slots().openTreasureNpc = [] {
    if (TreasureNpcOpener* opener = TreasureNpcOpener::Instance.get()) opener->openGrid();
  };
  TapOpeners::slots().openTreasureBox = [] {
    if (TreasureBoxOpener* opener = TreasureBoxOpener::Instance.get()) opener->openGrid();
  };
}

void registerTurntable() {
  using InventorySystem::TurnTableItemGrid;
  engine::ComponentRegistry::Register<TurnTableSettingOperner>("TurnTableSettingOperner");
  engine::ComponentRegistry::Register<TurnTableOperner>("TurnTableOperner");
  TurnTableItemGrid::RegisterPanel();
  TurnTableCircleListGrid::RegisterPanel();
  KeyboardRouter::Register("TurnTableItemGrid", "name_text", &TurnTableItemGrid::name_text);
  // The editor is entered by using a turntable item, not by tapping in the scene, so the callback
  // goes into the item-use slots and carries the item's id and name.
  InventorySystem::ItemUseSlots::slots().openTurnTable = [](int32_t itemId, const std::string& name) {
    if (TurnTableSettingOperner* opener = TurnTableSettingOperner::Instance.get()) opener->open(itemId, name);
  };
}

// Mining is spread over three callbacks: the tap opens the prompt, the countdown starts the
// working panel with its seconds, and the result goes back to the prompt's opener. The prompt
// therefore serves both the first and the last step.
void registerMining() {
  engine::ComponentRegistry::Register<GridMiningTipOpener>("GridMiningTipOpener");
  engine::ComponentRegistry::Register<GridMiningWorkingOpener>("GridMiningWorkingOpener");
  GridMiningTip::RegisterPanel();
  GridMiningWorking::RegisterPanel();
  TapOpeners::slots().openWaKuang = [](const std::string& randStr) {
    if (GridMiningTipOpener* opener = GridMiningTipOpener::Instance.get()) opener->openWaKuang(randStr);
  };
  PickupSlots::slots().miningCountdown = [](const std::string& randStr, int32_t seconds) {
    if (GridMiningWorkingOpener* opener = GridMiningWorkingOpener::Instance.get()) opener->startWorking(randStr, seconds);
  };
  PickupSlots::slots().miningResult = [](const std::string& spId, const std::string& name) {
    if (GridMiningTipOpener* opener = GridMiningTipOpener::Instance.get()) opener->showResult(spId, name);
  };
}

void registerWashing() {
  engine::ComponentRegistry::Register<WashNPCGridOpener>("WashNPCGridOpener");
  engine::ComponentRegistry::Register<WashListGridOpener>("WashListGridOpener");
  engine::ComponentRegistry::Register<WashMyOrderGridOpener>("WashMyOrderGridOpener");
  engine::ComponentRegistry::Register<WashWorkGridOpener>("WashWorkGridOpener");
  WashNPCGrid::RegisterPanel();
  WashListGrid::RegisterPanel();
  WashMyOrderListGrid::RegisterPanel();
  WashWorkOprGrid::RegisterPanel();
  // Of the four washing openers, the NPC's is the one reached by a tap.
  TapOpeners::slots().openWashNPCGrid = [] {
    if (WashNPCGridOpener* opener = WashNPCGridOpener::Instance.get()) opener->openPanel();
  };
}

void registerGiftCode() {
  engine::ComponentRegistry::Register<LBNpcPanelOpener>("LBNpcPanelOpener");
  LBNpcGrid::RegisterPanel();
  LBNpcTipGrid::RegisterPanel();
  // The number field belongs to the tip popup, not to the NPC's main popup, so the router key
  // names LBNpcTipGrid.
  KeyboardRouter::Register("LBNpcTipGrid", "num", &LBNpcTipGrid::numField);
  TapOpeners::slots().openLBNpc = [] {
    if (LBNpcPanelOpener* opener = LBNpcPanelOpener::Instance.get()) opener->openGrid();
  };
}

void registerMoneyTree() {
  engine::ComponentRegistry::Register<MoneyTreePanelOpener>("MoneyTreePanelOpener");
  MoneyTreeGrid::RegisterPanel();
  TapOpeners::slots().openMoneyTree = [] {
    if (MoneyTreePanelOpener* opener = MoneyTreePanelOpener::Instance.get()) opener->openGrid();
  };
  // The collecting outlives the popup it closes: the command handler's object runs it.
  ConfirmEventSlots::slots().moneyTreeGet = [](const std::any&) {
    // The event's payload is ignored, as goAndGet sends an empty one. Both the command handler and
    // the popup must be live: a confirmation that comes after the popup has gone starts no
    // request.
    SocketBaseModel* model = SocketBaseModel::GetInstance();
    if (model && MoneyTreeGrid::Instance.get()) model->StartCoroutine(MoneyTreeGrid::getMoney(*model));
  };
}

}  // namespace

// Unlike the other helpers this one stands outside the unnamed namespace and has external linkage,
// so its name must stay unique within lumivale.
void registerWheel() {
  // Its entry is a button of the room view's bottom bar, which the scene files give it.
  RegisterPanelOpener<FortunateOpener>("FortunateOpener", &FortunateOpener::open);
  FortunateGrid::RegisterPanel();
}

// Slots are assigned, not appended to, so a later assignment to the same slot replaces the handler
// set here. A new activity needs its helper called from this list, or its components, templates
// and slots stay unregistered.
void RegisterActivities() {
  registerCaptcha();
  registerFishing();
  registerWheel();
  registerMaze();
  registerTurntable();
  registerMining();
  registerWashing();
  registerGiftCode();
  registerMoneyTree();
}

}  // namespace lumivale
