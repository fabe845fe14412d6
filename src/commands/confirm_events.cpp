// The confirm events of the dialogs of later features, the tug-of-war watch request and the
// treasure maze's next level.

#include "commands/confirm_events.h"

#include <optional>
#include <string>

#include "commands/maze_move.h"
#include "commands/socket_base_model.h"
#include "core/dialogs/result_tips.h"
#include "core/dialogs/rich_text.h"
#include "core/host/host_message.h"
#include "core/net/network_manager.h"
#include "core/state/base_data.h"
#include "core/web/http_tool.h"
#include "engine/application.h"
#include "engine/game_object.h"
#include "inventory/items/tool_tip_setting.h"

namespace lumivale {

ConfirmEventSlots& ConfirmEventSlots::slots() {
  static ConfirmEventSlots s;
  return s;
}

namespace {

void run(const ConfirmEventSlots::Action& action, const std::any& param) {
  if (action) action(param);
}

bool familyOpen() {
  const auto& s = ConfirmEventSlots::slots();
  return s.familyOpen && s.familyOpen();
}

// The id of a quit or kick: the event's parameter, boxed as an int or a JSON number.
std::optional<int32_t> userIdOf(const std::any& param) {
  if (const auto* i = std::any_cast<int32_t>(&param)) return *i;
  if (const auto* j = std::any_cast<Json>(&param); j && j->is_number_integer()) return j->get<int32_t>();
  return std::nullopt;
}

}  // namespace

void SocketBaseModel::modelDestroyPkg(const std::string&, const std::any& p) { run(ConfirmEventSlots::slots().modelDestroyPkg, p); }
void SocketBaseModel::toPolough(const std::string&, const std::any& p) { run(ConfirmEventSlots::slots().toPolough, p); }
void SocketBaseModel::buyLand(const std::string&, const std::any& p) { run(ConfirmEventSlots::slots().buyLand, p); }
void SocketBaseModel::moneyTreeGet(const std::string&, const std::any& p) { run(ConfirmEventSlots::slots().moneyTreeGet, p); }
void SocketBaseModel::sendHongbao(const std::string&, const std::any& p) { run(ConfirmEventSlots::slots().sendHongbao, p); }
void SocketBaseModel::quitAnswerGame(const std::string&, const std::any& p) { run(ConfirmEventSlots::slots().quitAnswerGame, p); }
void SocketBaseModel::quitDiceGame(const std::string&, const std::any& p) { run(ConfirmEventSlots::slots().quitDiceGame, p); }
void SocketBaseModel::quitDrawGame(const std::string&, const std::any& p) { run(ConfirmEventSlots::slots().quitDrawGame, p); }
void SocketBaseModel::quitMaJGame(const std::string&, const std::any& p) { run(ConfirmEventSlots::slots().quitMaJGame, p); }
void SocketBaseModel::quitTugGame(const std::string&, const std::any& p) { run(ConfirmEventSlots::slots().quitTugGame, p); }

void SocketBaseModel::lookTugOfWar(const std::string&, const std::any& param) {
  Json desk;
  if (const auto* j = std::any_cast<Json>(&param))
    desk = *j;
  else if (const auto* s = std::any_cast<std::string>(&param))
    desk = *s;
  else if (const auto* i = std::any_cast<int32_t>(&param))
    desk = *i;
  Json body{{"desk_id", desk}, {"pass", ""}};
  if (auto* net = NetworkManager::GetInstance()) net->SendPacket("rv", Message("rv", std::move(body), 0), 20);
}

// The family panel may have closed while the dialog was open: its requests need its family id.
void SocketBaseModel::disMissGang(const std::string&, const std::any&) {
  if (familyOpen() && ConfirmEventSlots::slots().dismissGang) ConfirmEventSlots::slots().dismissGang();
}

// The room's interface stays as it is: a kick leaves the panel open, and a leave closes the panel,
// which shows it again.
void SocketBaseModel::quitGang(const std::string&, const std::any& param) {
  const auto id = userIdOf(param);
  if (!id || !familyOpen() || !ConfirmEventSlots::slots().quitGangHttp) return;
  ConfirmEventSlots::slots().quitGangHttp(*id);
}

void SocketBaseModel::transferGang(const std::string&, const std::any&) {
  if (familyOpen() && ConfirmEventSlots::slots().tranferGang) ConfirmEventSlots::slots().tranferGang();
}

void SocketBaseModel::treasureToNext(const std::string&, const std::any&) {
  if (HttpTool* http = HttpTool::GetInstance())
    http->Post("/invoke/treasurehunt/enter_next", {{"Token", BaseData::uuid}, {"chance", 0}},
               [](const std::optional<std::string>& reply) { MazeMove::xunbaoCallBack(reply); });
}

}  // namespace lumivale
