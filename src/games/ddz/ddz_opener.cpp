/*
 * Brings the player to a Dou Di Zhu table and away from it again. A tap sends the join request,
 * openPanel shows the table popup and hides the room's bottom bar, and leaveTable tells the
 * server, closes the popup and brings the bar back. MsgCenter::exists() stands for an open table,
 * so joining and opening do nothing while there is one.
 */
#include "games/ddz/ddz_opener.h"

#include "core/dialogs/bottom.h"
#include "core/dialogs/popup.h"
#include "core/dialogs/result_tips.h"
#include "core/dialogs/rich_text.h"
#include "core/log/log4u.h"
#include "core/net/network_manager.h"
#include "core/records/obj_property.h"
#include "core/state/user.h"
#include "games/bus/msg_center.h"
#include "games/ddz/ddz_table.h"
#include "inventory/items/count_dialog.h"
#include "scene/menus/room_view.h"
#include "ui/widgets.h"

namespace lumivale {

namespace ddz {

void send(const std::string& code, Json body) {
  // Without a network manager the command is dropped and the caller is not told.
  if (NetworkManager* net = NetworkManager::GetInstance()) net->SendPacket(code, Message(code, std::move(body), 0), 20);
}

void toast(const std::string& text) { ResultTips::ShowToastUI(text, nullptr, RichText::HexColor::White); }

int32_t ownUserId() { return User::instance ? User::instance->user_id : 0; }

int32_t mySeat() {
  DDZGameOpener* opener = DDZGameOpener::Instance.get();
  return opener ? opener->myseatId : 0;
}

void leaveTable(bool closeBasePopup) {
  send("kp", Json::object());
  if (MsgCenter* bus = MsgCenter::Instance.get()) {
    // Must be set before the dialog closes: DDZTableStay::OnDestroy sends "kp" itself unless it
    // finds this flag, and the server would get the command twice.
    if (auto* stay = bus->gameObject().GetComponent<DDZTableStay>()) stay->left = true;
    InventorySystem::closeDialog(bus->gameObject());
  }
  if (closeBasePopup)
    if (DDZSelectBase* base = DDZSelectBase::Instance.get()) base->close();
  if (DDZGameOpener* opener = DDZGameOpener::Instance.get()) opener->showOprUI();
}

}  // namespace ddz

void DDZGameOpener::enterGameTable(engine::GameObject& target) {
  if (MsgCenter::exists()) return;
  const ObjProperty* p = target.GetComponent<ObjProperty>();
  if (!p) {
    // No record, no seat id: asking for seat "0-0-1" would join a table nobody tapped.
    Log4U::LogWarning("Dou Di Zhu table without its record:", target.name());
    return;
  }
  Json body = Json::object();
  body["seat"] = p->seatId(1);
  body["pass"] = "";
  ddz::send("ka", std::move(body));
}

void DDZGameOpener::openPanel() {
  if (MsgCenter::exists()) return;
  RegisterDDZTemplates();
  OpenPanelPopup(gameObject(), kPanel);
  hideOprUI();
}

void DDZGameOpener::showOprUI() {
  if (engine::GameObject* bar = bottomBtn.get()) bar->SetActive(true);
  Bottom::showMicOrNot(0);
}

void DDZGameOpener::hideOprUI() {
  if (engine::GameObject* bar = bottomBtn.get()) bar->SetActive(false);
  Bottom::showMicOrNot(3);
}

void DDZSelectBaseOpener::open() {
  RegisterDDZTemplates();
  OpenPanelPopup(gameObject(), kPanel);
}

void DDZSelectBase::choseBase(int32_t baseNum) {
  // Posted locally, so the upper panel shows the base without waiting for an answer to "kD".
  MsgCenter::Post(AreaCode::UI, UIEvent::SET_FAN_NUM, baseNum);
  ddz::send("kD", Json{{"fan", baseNum}});
  close();
}

void DDZSelectBase::closeGame() {
  close();
  // The popup was closed just above, so leaveTable is told to leave it alone.
  if (MsgCenter::exists()) ddz::leaveTable(false);
}

void DDZSelectBase::close() { InventorySystem::closeDialog(gameObject()); }

}  // namespace lumivale
