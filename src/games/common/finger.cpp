/*
 * Runs the hand choice popup. The opener keeps the opponent's id, and the popup's three buttons
 * lead to sendFinger, which reads that id at the moment of the tap, sends the "tc" message and
 * closes the popup. The panel is registered as a template built in code.
 */
#include "games/common/finger.h"

#include "core/net/send_message_simple.h"
#include "farm/activities/activity_parts.h"
#include "ui/prefabs.h"

namespace lumivale {

// Hand 3 against user 42 gives {"finger":3,"user_id": 42}.
std::string finger::challengeText(int32_t hand, int32_t opponent) {
  // The server reads this exact text: no blank after the first colon, one after the second.
  return "{\"finger\":" + std::to_string(hand) + ",\"user_id\": " + std::to_string(opponent) + "}";
}

void FingerOpener::OpenFinger(int32_t opponent) {
  // Stored before the check for an open popup, so a new opponent replaces the old one even while
  // the popup is showing, and the next hand goes against the new one.
  userid = opponent;
  if (!FingerCtrl::Instance.get()) activity::OpenTemplate(gameObject(), FingerCtrl::kPanel, &FingerCtrl::RegisterPanel);
}

void FingerCtrl::sendFingerShiTou() { sendFinger(finger::kRock); }
void FingerCtrl::sendFingerjian() { sendFinger(finger::kScissors); }
void FingerCtrl::sendFingerbu() { sendFinger(finger::kPaper); }

void FingerCtrl::sendFinger(int32_t hand) {
  const FingerOpener* opener = FingerOpener::Instance.get();
  if (opener) SendMessageSimple::getInstance()->sendMessage("tc", finger::challengeText(hand, opener->userid));
  // Closes the popup even when no opener exists and nothing was sent.
  last();
}

void FingerCtrl::last() { InventorySystem::closeDialog(gameObject()); }

void FingerCtrl::RegisterPanel() {
  // Lets repeated calls register the panel just once.
  if (ui::Prefabs::Has(kPanel)) return;
  ui::Prefabs::Register(kPanel, [](engine::GameObject& root) {
    InventorySystem::MakeDialogRoot(root, {760, 420});
    auto* ctrl = root.AddComponent<FingerCtrl>();
    activity::Title(root, "猜拳", 150);
    activity::PanelButton(root, "BtnShiTou", "石头", {-230, 10}, ctrl, &FingerCtrl::sendFingerShiTou, {200, 120});
    activity::PanelButton(root, "BtnJian", "剪刀", {0, 10}, ctrl, &FingerCtrl::sendFingerjian, {200, 120});
    activity::PanelButton(root, "BtnBu", "布", {230, 10}, ctrl, &FingerCtrl::sendFingerbu, {200, 120});
    activity::PanelButton(root, "BtnClose", "关闭", {0, -140}, ctrl, &FingerCtrl::last, {200, 70});
  });
}

}  // namespace lumivale
