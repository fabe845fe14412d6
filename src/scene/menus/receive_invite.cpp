/*
 * Shows an invitation with two answers and sends the chosen one back. openDialog makes sure a
 * dialog exists and reports whether it does, after which init can set its text. Both buttons lead
 * to answer, which sends "hj" at most once for a dialog and then closes it. Closing unregisters
 * the dialog before the popup goes, so the opener can already create the next one.
 */
#include "scene/menus/receive_invite.h"

#include "core/dialogs/popup.h"
#include "core/dialogs/popup_opener.h"
#include "core/dialogs/single_instance.h"
#include "core/net/send_message_simple.h"
#include "core/log/log4u.h"
#include "scene/walking/player_controler.h"
#include "scene/menus/room_view.h"
#include "ui/prefabs.h"
#include "ui/rect_transform.h"
#include "ui/widgets.h"

namespace lumivale {
namespace {

void buildPanel(engine::GameObject& root) {
  ui::RectTransform::Of(root).setSizeDelta({760, 420});
  root.AddComponent<ui::Image>();
  Pavoni::Popup::MakePopup(root, {0, 0, 0, 0.6f}, 0.25f);
  ui::Text* label = ui::Widgets::Label(&root, "Tips", {}, {680, 220}, {0, 60});
  label->setFontSize(30);
  auto* dialog = root.AddComponent<ReceiveInvite>();
  dialog->label_tips = label;
  engine::Ref<ReceiveInvite> ref = dialog;
  ui::Widgets::MakeButton(&root, "BtnAgree", "同意", {240, 90}, {-170, -140})->onClick.AddListener([ref] {
    if (ReceiveInvite* d = ref.get()) d->Btn_Agree();
  });
  ui::Widgets::MakeButton(&root, "BtnReject", "拒绝", {240, 90}, {170, -140})->onClick.AddListener([ref] {
    if (ReceiveInvite* d = ref.get()) d->Btn_Reject();
  });
}

}  // namespace

void ReceiveInvite::RegisterPanels() {
  if (!ui::Prefabs::Has(kPanel)) ui::Prefabs::Register(kPanel, buildPanel);
}

void ReceiveInvite::Awake() { ClaimSingleInstance(Instance, this); }

void ReceiveInvite::OnDestroy() {
  // After close the reference may already point to a newer dialog, which must stay registered when
  // this one is destroyed.
  if (Instance.get() == this) Instance.reset();
}

void ReceiveInvite::init(const std::string& tips) {
  if (ui::Text* t = label_tips.get()) t->setText(tips);
  Log4U::LogInfo("ReceiveInvite: " + tips);
}

// The field says reject, so agreeing sends {"reject": 0} and rejecting sends {"reject": 1}.
void ReceiveInvite::answer(int reject) {
  if (answered_) return;  // a second tap while it closes
  answered_ = true;
  SendMessageSimple::getInstance()->sendMessage("hj", "{\"reject\": " + std::to_string(reject) + "}");
  close();
}

void ReceiveInvite::Btn_Agree() { answer(0); }
void ReceiveInvite::Btn_Reject() { answer(1); }

void ReceiveInvite::close() {
  // Closing takes a moment; an invitation that comes meanwhile gets a dialog of its own instead
  // of the text of one that is going.
  if (Instance.get() == this) Instance.reset();
  // Runs for either answer, as both go through close.
  SelfPlayerController::enablePlayer();
  if (auto* popup = gameObject().GetComponent<Pavoni::Popup>()) popup->Close();
}

void ReceiveOpener::Awake() { ClaimSingleInstance(Instance, this); }

bool ReceiveOpener::openDialog() {
  // A dialog still waiting for its answer is reused, so init replaces its text instead of a second
  // dialog appearing.
  if (!ReceiveInvite::Instance.get()) {
    ReceiveInvite::RegisterPanels();
    OpenPanelPopup(gameObject(), ReceiveInvite::kPanel);
  }
  if (ReceiveInvite::Instance.get()) Log4U::LogInfo("ReceiveInvite: an invitation to ride together");
  // Read again after opening: false means that no dialog came up and there is nothing to set a
  // text on.
  return ReceiveInvite::Instance.get() != nullptr;
}

}  // namespace lumivale
