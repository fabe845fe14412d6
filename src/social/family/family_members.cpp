// The family panel's member management: leaving, kicking, promoting and revoking elders, member
// titles, handing the leadership over and disbanding. Leaving, kicking, handing over and
// disbanding are asked first in the confirm dialog; its event reaches the command module, which
// runs the request (so it goes on if the panel closes meanwhile).

#include "core/bus/e_model_message.h"
#include "core/dialogs/result_tips.h"
#include "core/state/user.h"
#include "inventory/items/tool_tip_setting.h"
#include "social/family/family_manager.h"
#include "social/family/family_popups.h"
#include "social/family/family_requests.h"

namespace lumivale {

namespace {

void ask(const std::string& question, const char* event, std::any parameter) {
  if (ResultTips* dialog = InventorySystem::confirmDialog()) dialog->init(question, event, std::move(parameter));
}

int32_t ownId() { return User::instance ? User::instance->user_id : 0; }

void leaveFamily() {
  if (User* user = User::instance.get()) {
    user->gang_id = 0;
    user->gang_name.clear();
  }
}

// The panel that is still open on the family a request was about.
FamilyManager* panelOn(int32_t gangId) {
  FamilyManager* panel = FamilyManager::Instance.get();
  return panel && panel->gang_id == gangId ? panel : nullptr;
}

}  // namespace

void FamilyManager::quitGang() { ask("您确定退出家族？", EModelMessage::QUIT_GANG, std::any(ownId())); }

void FamilyManager::kickOff() {
  if (!selectItemData || selectItemData->user_id <= 0) return family::toast(kSelectFirst);
  ask("确定将\"" + selectItemData->user_name + "\"踢出家族？", EModelMessage::QUIT_GANG, std::any(selectItemData->user_id));
}

void FamilyManager::promote() {
  if (!selectItemData || selectItemData->user_id <= 0) return family::toast(kSelectFirst);
  StartCoroutine(organizePost(kFamilyElder));
}

void FamilyManager::revoke() {
  if (!selectItemData || selectItemData->user_id <= 0) return family::toast(kSelectFirst);
  StartCoroutine(organizePost(kFamilyMember));
}

void FamilyManager::changeName() {
  if (!selectItemData || selectItemData->user_id <= 0) return family::toast(kSelectFirst);
  if (FamilyChgTitleOpener* opener = FamilyChgTitleOpener::Instance.get()) opener->openPanel();
  if (FamilyChgTitle* popup = FamilyChgTitle::Instance.get())
    popup->initData(selectItemData->user_id, selectItemData->user_name, gang_id);
}

void FamilyManager::transfer() {
  if (!selectItemData || selectItemData->user_id <= 0) return family::toast(kSelectFirst);
  if (selectItemData->post == kFamilyLeader) return family::toast(kNotToSelf);
  transferTo_ = selectItemData;
  ask("转让家族需要扣除家族5000贡献，您确定要转让家族给" + selectItemData->user_name + "？", EModelMessage::TRANSFER_GANG,
      std::any());
}

void FamilyManager::dismiss() {
  ask("家族解散后将无法恢复，您确定解散家族？", EModelMessage::DISMISS_GANG, std::any());
}

engine::Task FamilyManager::organizePost(int32_t post) {
  const int32_t member = selectItemData ? selectItemData->user_id : 0;
  family::Reply reply;
  engine::Task call = family::post(*this, "/invoke/gang/organize_post",
                        {{"gang_id", std::to_string(gang_id)}, {"user_id", std::to_string(member)}, {"post", std::to_string(post)}},
                        &reply);
  co_await call;
  if (!reply.arrived) co_return;
  refreshMemberInfo();
  // A refused change leaves the member's post, and so the button, as it was.
  if (!reply.ok()) co_return;
  if (selectItemData && selectItemData->user_id == member) selectItemData->post = post;
  // The member's new post decides which of the two buttons it gets.
  ui::Button* shown = (post == kFamilyMember ? Btn_Promote : Btn_Revoke).get();
  ui::Button* hidden = (post == kFamilyMember ? Btn_Revoke : Btn_Promote).get();
  if (hidden) hidden->gameObject().SetActive(false);
  if (shown) {
    shown->gameObject().SetActive(true);
    shown->setInteractable(true);
  }
}

namespace {

engine::Task quitRequest(engine::Behaviour& runner, int32_t gangId, int32_t userId) {
  family::Reply reply;
  engine::Task call = family::post(runner, "/invoke/gang/quit", {{"user_id", std::to_string(userId)}, {"gang_id", std::to_string(gangId)}},
                        &reply);
  co_await call;
  if (!reply.arrived) co_return;
  const bool left = reply.ok() && userId == ownId();
  if (left) leaveFamily();
  FamilyManager* panel = panelOn(gangId);
  if (!panel) co_return;
  // Whoever leaves has nothing more to see of the family.
  if (left)
    panel->close();
  else
    panel->refreshMemberInfo();
}

engine::Task transferRequest(engine::Behaviour& runner, int32_t gangId, int32_t toUser) {
  family::Reply reply;
  engine::Task call = family::post(runner, "/invoke/gang/power_transfer", {{"to_user", std::to_string(toUser)}}, &reply);
  co_await call;
  if (!reply.ok() || !panelOn(gangId)) co_return;
  // The leader is someone else now: the header, the post and its buttons come again.
  if (FamilyManagerOpener* opener = FamilyManagerOpener::Instance.get()) opener->StartCoroutine(opener->httpGetMyGangInfo(true));
  if (FamilyManager* panel = panelOn(gangId)) panel->refreshMemberInfo();
}

engine::Task disbandRequest(engine::Behaviour& runner, int32_t gangId) {
  family::Reply reply;
  engine::Task call = family::post(runner, "/invoke/gang/disband", {{"gang_id", std::to_string(gangId)}}, &reply);
  co_await call;
  if (!reply.ok()) co_return;
  leaveFamily();
  if (FamilyManager* panel = panelOn(gangId)) panel->close();
}

}  // namespace

engine::Task FamilyManager::quitGangHttp(engine::Behaviour& runner, int32_t user_id) {
  return quitRequest(runner, gang_id, user_id);
}

engine::Task FamilyManager::tranferGang(engine::Behaviour& runner) {
  const FamilyMember* to = transferTo_ ? &*transferTo_ : selectItemData ? &*selectItemData : nullptr;
  return transferRequest(runner, gang_id, to ? to->user_id : 0);
}

engine::Task FamilyManager::dismissGang(engine::Behaviour& runner) { return disbandRequest(runner, gang_id); }

}  // namespace lumivale
