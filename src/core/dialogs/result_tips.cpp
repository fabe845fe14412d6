/*
 * Shows toasts, a busy panel that blocks touches, item dialogs and the confirm dialog. Panels are
 * opened through openPanel, which remembers the latest one in g_toast; the busy panel and its
 * background have handles of their own, so that DestroryGToast can close them first. Item dialogs
 * come from a table the features fill, looked up by resource name. The confirm dialog keeps an
 * event id and parameter from init and posts them on the bus when confirmed.
 */
#include "core/dialogs/result_tips.h"

#include "core/bus/e_model_message.h"
#include "core/host/host_message.h"
#include "core/bus/message_dispatcher.h"
#include "core/dialogs/popup.h"
#include "core/dialogs/rich_text.h"
#include "core/dialogs/single_instance.h"
#include "engine/debug_log.h"
#include "engine/transform.h"
#include "ui/image.h"
#include "ui/prefabs.h"

namespace lumivale {

namespace {

// The event is only queued here; its handlers run from the bus's pump, not inside this call.
void post(const std::string& eventId, std::any parameter) {
  if (MessageDispatcher* bus = MessageDispatcher::GetInstance()) {
    bus->DispatchMessageAsync(eventId, std::move(parameter));
    return;
  }
  engine::Debug::LogWarning("ResultTips: no bus for \"" + eventId + "\"");
}

}  // namespace

void ResultTips::ShowToastUI(const std::string& str, engine::Transform*, const std::string&) {
  // The host's error display is the toast; HostMessage turns it into a warning on the desktop.
  HostMessage::showError(str);
}

// An object marked for destruction can still be reached through its handle, so the handle alone
// does not show that a panel is open.
engine::GameObject* ResultTips::live(const engine::Ref<engine::GameObject>& ref) {
  engine::GameObject* go = ref.get();
  return go && !go->pendingDestroy() ? go : nullptr;
}

engine::GameObject* ResultTips::openPanel(std::string_view resource, engine::Transform* trans) {
  RegisterPanels();
  engine::GameObject* panel = ui::Prefabs::Instantiate(resource, trans ? &trans->gameObject() : nullptr);
  if (!panel) return nullptr;
  panel->transform().setLocalScale({1, 1, 1});
  panel->transform().setLocalPosition({0, 0, 0});
  // Takes over from an earlier panel without closing it. A busy panel is held both here and in
  // m_busyPanel.
  g_toast = panel;
  return panel;
}

void ResultTips::removeBusyPanel() {
  if (engine::GameObject* panel = live(m_busyPanel)) engine::GameObject::Destroy(panel);
  m_busyPanel.reset();
  if (engine::GameObject* bg = live(m_background)) {
    if (auto* image = bg->GetComponent<ui::Image>()) image->CrossFadeAlpha(0, 0.2f, false);
    engine::GameObject::Destroy(bg);
  }
  m_background.reset();
}

void ResultTips::ShowToastUINoDestrory(const std::string& str, engine::Transform* trans, const std::string& hexColor) {
  // Only one busy panel is tracked: a first one left behind with its background would block every
  // touch until the scene ends.
  removeBusyPanel();
  engine::GameObject* panel = openPanel(kBusyPanel, trans);
  // Leaves before the background is made, so touches are not blocked without a panel to show for
  // it.
  if (!panel) return;
  m_busyPanel = panel;
  if (engine::GameObject* label = panel->FindChild("Text"))
    if (auto* text = label->GetComponent<ui::Text>()) text->setText(RichText::HexColor::GetColorText(str, hexColor));
  // The last child of the canvas: over everything made before it, the busy panel included.
  engine::GameObject* bg = Pavoni::Popup::CreateModalBackground(backgroundColor);
  if (auto* image = bg->GetComponent<ui::Image>()) {
    // Starts clear and fades in over one second; a panel removed sooner never shows the full
    // colour.
    image->SetAlpha(0);
    image->CrossFadeAlpha(1, 1, false);
  }
  m_background = bg;
}

void ResultTips::DestroryGToast() {
  // The busy panel first: an item dialog opened while a request ran is not the request's to close.
  if (live(m_busyPanel)) {
    removeBusyPanel();
    return;
  }
  if (engine::GameObject* panel = live(g_toast)) engine::GameObject::Destroy(panel);
  // The background hangs on the canvas, not under the panel, so it can remain when the panel was
  // destroyed along with its parent.
  removeBusyPanel();
}

void ResultTips::openItemDialog(const char* resource, engine::Transform* trans, const std::any& opened) {
  const auto it = itemDialogs().find(resource);
  if (it == itemDialogs().end()) {
    engine::Debug::LogWarning(std::string("ResultTips: no feature opens \"") + resource + "\"");
    return;
  }
  const ItemDialog& dialog = it->second;
  // A dialog registered without isOpen may be opened several times over.
  if (dialog.isOpen && dialog.isOpen()) return;
  engine::GameObject* panel = openPanel(resource, trans);
  if (panel && dialog.fill) dialog.fill(*panel, opened);
}

void ResultTips::ShowChangeGoldUI(engine::Transform* trans, int32_t itemid) {
  // The value travels as an int32_t, and any_cast needs the exact type: a dialog registered for
  // another integer type would open but only log a warning instead of being filled.
  openItemDialog(kChangeGoldPanel, trans, itemid);
}

void ResultTips::ShowClothVertify(engine::Transform* trans, const std::shared_ptr<ClothItemData>& itemData) {
  // A null item still opens the dialog, because the parameter then holds an empty shared_ptr,
  // which the cast accepts; the fill receives null.
  openItemDialog(kClothVertifyPanel, trans, itemData);
}

void ResultTips::ShowClothRevert(engine::Transform* trans, const std::shared_ptr<ClothItemData>& itemData) {
  openItemDialog(kClothRevertPanel, trans, itemData);
}

void ResultTips::ShowClothBaoMing(engine::Transform* trans, const std::shared_ptr<ClothItemData>& itemData) {
  // Here a null item opens nothing.
  if (itemData) openItemDialog(kClothBaomingPanel, trans, itemData);
}

void ResultTips::ShowClothBuy(engine::Transform* trans, const std::shared_ptr<ClothItemData>& itemData) {
  openItemDialog(kClothBuyPanel, trans, itemData);
}

void ResultTips::ShowClothJuBao(engine::Transform* trans, const std::shared_ptr<ClothItemData>& itemData) {
  if (itemData) openItemDialog(kClothJuBaoPanel, trans, itemData);
}

void ResultTips::ShowClothJuBaoList(engine::Transform* trans, const std::shared_ptr<ClothItemData>& itemData) {
  if (itemData) openItemDialog(kClothJuBaoListPanel, trans, itemData);
}

void ResultTips::ShowClothJuBaoInfo(engine::Transform* trans, const ClothReportData& reportData) {
  // The fill runs before this returns, so the record is lent, not copied.
  openItemDialog(kClothJuBaoInfoPanel, trans, &reportData);
}

void ResultTips::Awake() { ClaimSingleInstance(Instance, this); }

void ResultTips::init(const std::string& tips, ResultMessageType type) {
  if (auto* text = label_tips.get()) text->setText(tips);
  // The dialog may be reused, so an earlier request's event is dropped; confirming this one only
  // closes it.
  func.clear();
  param.reset();
  // Posted as the dialog is set up, without waiting for the confirm button.
  if (type == ResultMessageType::Reconnect) post(EModelMessage::SOCKET_DISCONNECTED, {});
}

void ResultTips::init(const std::string& tips, const std::string& eventId, std::any parameter) {
  if (auto* text = label_tips.get()) text->setText(tips);
  // An empty id makes confirming the same as closing.
  func = eventId;
  param = std::move(parameter);
}

void ResultTips::btn_confirm() {
  // Has to come before close, which clears both the id and the parameter.
  if (!func.empty()) post(func, param);
  close();
}

void ResultTips::btn_close() { close(); }

void ResultTips::close() {
  // A closing dialog takes no more requests: the next one opens a fresh dialog.
  if (Instance.get() == this) Instance.reset();
  // The panel stays for the length of its closing animation; with the id cleared, a second tap on
  // confirm posts nothing.
  func.clear();
  param.reset();
  if (auto* popup = gameObject().GetComponent<Pavoni::Popup>()) {
    popup->Close();
    return;
  }
  engine::GameObject::Destroy(&gameObject());
}

}  // namespace lumivale
