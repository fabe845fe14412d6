/*
 * Sends the join and stake messages of a mahjong table and opens or closes the panels around them.
 * A tap on a table first sends the join request, then opens the game panel if no controller is
 * live, and hides the room's bar. The stake chooser sends one stake or, when its countdown runs
 * out, has the live controller leave the table.
 */
#include "games/mahjong/mj_opener.h"

#include "core/bus/message.h"
#include "core/dialogs/bottom.h"
#include "core/log/log4u.h"
#include "core/net/network_manager.h"
#include "core/records/obj_property.h"
#include "engine/time.h"
#include "games/mahjong/mj_manager.h"
#include "inventory/items/count_dialog.h"
#include "scene/menus/room_view.h"
#include "ui/text.h"

namespace lumivale {

namespace {

void send(const std::string& code, Json body) {
  if (NetworkManager* net = NetworkManager::GetInstance()) net->SendPacket(code, Message(code, std::move(body), 0), 20);
}

}  // namespace

void MaJiangGameOpener::enterGameTable(engine::GameObject& table) {
  const ObjProperty* p = table.GetComponent<ObjProperty>();
  if (!p) {
    // No record, no seat id: asking for seat "0-0-1" would join a table nobody tapped.
    Log4U::LogWarning("mahjong table without its record:", table.name());
    return;
  }
  send("ma", Json{{"seat", p->seatId(1)}, {"pass", ""}});
  // A live controller means its panel is already up: a second tap sends the request again but
  // stacks no second panel.
  if (!MahJong::MaJiangManager::live()) {
    RegisterMahjongTemplates();
    OpenPanelPopup(gameObject(), MahJong::MaJiangManager::kPanel);
  }
  hideOprUI();
}

void MaJiangGameOpener::showOprUI() {
  if (engine::GameObject* bar = bottomBtn.get()) bar->SetActive(true);
  Bottom::showMicOrNot(0);
}

void MaJiangGameOpener::hideOprUI() {
  if (engine::GameObject* bar = bottomBtn.get()) bar->SetActive(false);
  Bottom::showMicOrNot(3);
}

void MaJiangBaseOpener::open() {
  RegisterMahjongTemplates();
  OpenPanelPopup(gameObject(), kPanel);
}

void MaJiangBase::choseBase(int32_t baseNum) {
  // close() sets closed_ at once, so a second tap or a later frame's countdown sends nothing more.
  if (closed_) return;
  send("mD", Json{{"fan", baseNum}});
  close();
}

void MaJiangBase::close() {
  closed_ = true;
  InventorySystem::closeDialog(gameObject());
}

void MaJiangBase::Update() {
  if (closed_) return;
  readytime -= static_cast<float>(engine::Time::deltaTime());
  // The cast drops the fraction, so 9.98 shows as 9; the clamp keeps a long last frame from
  // showing a number below 0.
  if (ui::Text* t = timeText.get()) t->setText(std::to_string(static_cast<int>(std::max(readytime, 0.0f))));
  if (readytime > 0) return;
  // Nobody chose a stake in time: the table is left.
  if (MahJong::MaJiangManager* m = MahJong::MaJiangManager::live()) m->leaveGame();
  close();
}

}  // namespace lumivale
