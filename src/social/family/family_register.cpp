/*
 * Connects the family panels to the rest of the program at boot. It registers opener components,
 * panel templates and keyboard fields, then fills callback slots that the host, the confirm events
 * and item use call later. The callbacks hold no panel pointer; they look up the current instance
 * on each call, so they can be set before any panel exists and do nothing, or report false, while
 * the one they need is absent.
 */
#include "social/family/family_register.h"

#include "commands/confirm_events.h"
#include "commands/socket_base_model.h"
#include "core/host/keyboard_router.h"
#include "core/state/base_data_features.h"
#include "engine/component_registry.h"
#include "inventory/items/tool_tip_setting.h"
#include "scene/menus/room_view.h"
#include "social/family/family_create.h"
#include "social/family/family_donate_manager.h"
#include "social/family/family_manager.h"
#include "social/family/family_popups.h"
#include "social/family/family_product.h"
#include "social/family/family_ranking.h"
#include "social/family/family_up_grade.h"

namespace lumivale {

namespace {

void registerOpeners() {
  // This opener alone goes through `RegisterPanelOpener`, which also receives the method to call;
  // the others are registered as plain components.
  RegisterPanelOpener<FamilyManagerOpener>("FamilyManagerOpener", &FamilyManagerOpener::showMyGangInfo);
  engine::ComponentRegistry::Register<FamilyCreateOpener>("FamilyCreateOpener");
  engine::ComponentRegistry::Register<FamilyBuyOrderOpener>("FamilyBuyOrderOpener");
  engine::ComponentRegistry::Register<FamilyChgNameOpener>("FamilyChgNameOpener");
  engine::ComponentRegistry::Register<FamilyChgTitleOpener>("FamilyChgTitleOpener");
  engine::ComponentRegistry::Register<FamilyInviteOpener>("FamilyInviteOpener");
  engine::ComponentRegistry::Register<FamilyReceiveInviteOpener>("FamilyReceiveInviteOpener");
  engine::ComponentRegistry::Register<FamilyDonateOpener>("FamilyDonateOpener");
  engine::ComponentRegistry::Register<FamilyProductOpener>("FamilyProductOpener");
  engine::ComponentRegistry::Register<FamilyGetProductOpener>("FamilyGetProductOpener");
  engine::ComponentRegistry::Register<FamilyRankingOpener>("FamilyRankingOpener");
  engine::ComponentRegistry::Register<FamilyUpGradeOpener>("FamilyUpGradeOpener");
  engine::ComponentRegistry::Register<FamilyUpGradeTipOpener>("FamilyUpGradeTipOpener");
}

// Registering at boot makes the templates available without waiting for an opener. For the
// ranking, the opener's later registration then finds the template present and returns.
void registerTemplates() {
  FamilyManager::RegisterPanel();
  FamilyCreateManager::RegisterPanel();
  FamilyBuyOrder::RegisterPanel();
  FamilyChgName::RegisterPanel();
  FamilyChgTitle::RegisterPanel();
  FamilyInviteManager::RegisterPanel();
  FamilyReceiveInvite::RegisterPanel();
  FamilyDonateManager::RegisterPanel();
  FamilyProduct::RegisterPanel();
  FamilyGetProduct::RegisterPanel();
  FamilyRanking::RegisterPanel();
  FamilyUpGrade::RegisterPanel();
  FamilyUpGradeTip::RegisterPanel();
}

// Fields are given as pointers to members, so no panel has to exist yet. The first two strings
// name the panel and the field, and a panel with several inputs needs one entry for each, as
// `FamilyUpGrade` does with its five.
void registerKeyboard() {
  KeyboardRouter::Register("FamilyManager", "notice_info", &FamilyManager::noticeTxt);
  KeyboardRouter::Register("FamilyCreateManager", "name_text", &FamilyCreateManager::name_text);
  KeyboardRouter::Register("FamilyChgName", "name_text", &FamilyChgName::name_text);
  KeyboardRouter::Register("FamilyChgTitle", "title_text", &FamilyChgTitle::title_text);
  KeyboardRouter::Register("FamilyInviteManager", "id_info", &FamilyInviteManager::ID_text);
  KeyboardRouter::Register("FamilyDonateManager", "gold_text", &FamilyDonateManager::Gold_text);
  KeyboardRouter::Register("FamilyDonateManager", "tong_text", &FamilyDonateManager::Tong_text);
  KeyboardRouter::Register("FamilyUpGrade", "red", &FamilyUpGrade::red_input);
  KeyboardRouter::Register("FamilyUpGrade", "blue", &FamilyUpGrade::blue_input);
  KeyboardRouter::Register("FamilyUpGrade", "yellow", &FamilyUpGrade::yellow_input);
  KeyboardRouter::Register("FamilyUpGrade", "green", &FamilyUpGrade::green_input);
  KeyboardRouter::Register("FamilyUpGrade", "pink", &FamilyUpGrade::pink_input);
}

// Starts a request of the open family panel on the command module.
template <class Request>
void onModel(Request request) {
  // Both are looked up when the confirmation arrives, not at boot. If the family panel has been
  // closed by then, or there is no command module, the request is dropped silently.
  FamilyManager* panel = FamilyManager::Instance.get();
  SocketBaseModel* model = SocketBaseModel::GetInstance();
  // `request` is an ordinary lambda that calls the panel's coroutine and returns its task. Its
  // captures are passed on as arguments during this call, so they needn't outlive it.
  if (panel && model) model->StartCoroutine(request(*panel, *model));
}

// Assigns every slot anew, so a repeated call replaces the callbacks instead of adding to them.
void fillSlots() {
  auto& host = BaseDataFeatures::slots();
  host.showGangInfo = [](int32_t gangId) {
    // The opener is asked, not the panel, so this entry point doesn't require the family panel to
    // be open already.
    if (FamilyManagerOpener* opener = FamilyManagerOpener::Instance.get()) opener->showGangInfo(gangId);
  };
  // The host's photo result: the creation popup's picture while it is open, else the family's
  // new emblem.
  host.takePhoto = [](const std::string& path) {
    // The creation popup must be tested first: with both panels open, the picture would otherwise
    // go to the existing family. True tells the caller that a panel took the path, false that
    // neither was open.
    if (FamilyCreateManager* create = FamilyCreateManager::Instance.get()) {
      create->message(path);
      return true;
    }
    if (FamilyManager* panel = FamilyManager::Instance.get()) {
      panel->message(path);
      return true;
    }
    return false;
  };

  // The confirmed requests run on the command module, which outlives the panel.
  auto& confirm = ConfirmEventSlots::slots();
  // Tests the instance at the moment of the question, so the answer follows the panel as it opens
  // and closes.
  confirm.familyOpen = [] { return FamilyManager::Instance.get() != nullptr; };
  // The user id is captured by value because the slot's argument is gone once this callback
  // returns.
  confirm.quitGangHttp = [](int32_t userId) {
    onModel([userId](FamilyManager& panel, SocketBaseModel& model) { return panel.quitGangHttp(model, userId); });
  };
  confirm.tranferGang = [] {
    onModel([](FamilyManager& panel, SocketBaseModel& model) { return panel.tranferGang(model); });
  };
  confirm.dismissGang = [] {
    onModel([](FamilyManager& panel, SocketBaseModel& model) { return panel.dismissGang(model); });
  };

  auto& use = InventorySystem::ItemUseSlots::slots();
  // The instance is read again after opening, since the opener may be absent or no popup may have
  // come up. A popup that was already open isn't opened twice but still receives the new item id.
  use.openFamilyCreate = [](int32_t itemId) {
    if (!FamilyCreateManager::Instance.get())
      if (FamilyCreateOpener* opener = FamilyCreateOpener::Instance.get()) opener->openPanel();
    if (FamilyCreateManager* create = FamilyCreateManager::Instance.get()) create->initData(itemId);
  };
  use.openFamilyRename = [] {
    if (FamilyChgNameOpener* opener = FamilyChgNameOpener::Instance.get()) opener->openPanel();
  };
}

}  // namespace

// Entry point for boot; the slots come last, after the openers and templates that their callbacks
// lead to.
void RegisterFamilyPanels() {
  registerOpeners();
  registerTemplates();
  registerKeyboard();
  fillSlots();
}

}  // namespace lumivale
