/*
 * Holds the template bodies behind the candidate panels: building the dialog, sending the chosen
 * ids, closing, and opening through an opener. MakeCandidatePanel has to fill `rows` before
 * anything else works, since the list, the prop id and the ids sent all live there.
 */
#pragma once
// The templates of candidate_list.h.

#include "core/bus/message.h"
#include "core/net/network_manager.h"
#include "inventory/items/count_dialog.h"
#include "scene/menus/room_view.h"
#include "social/family/family_panel_parts.h"

namespace lumivale {

template <class Self>
void CandidatePanel<Self>::sendChosen(const char* code) {
  CandidateRows* r = rows.get();
  if (!r) return;
  Json body = Json::object();
  body["item_id"] = r->item_id;
  body["user_ids"] = r->userIds();
  if (NetworkManager* net = NetworkManager::GetInstance()) net->SendPacket(code, Message(code, std::move(body), 0), 20);
  closePanel();
}

template <class Self>
void CandidatePanel<Self>::closePanel() {
  InventorySystem::closeDialog(this->gameObject());
}

template <class Self>
void MakeCandidatePanel(engine::GameObject& root, Self* panel, const std::string& title, bool voteRows,
                        const std::string& pictureDefault, const std::string& goName, const std::string& goLabel,
                        void (Self::*go)()) {
  InventorySystem::MakeDialogRoot(root, {560, 760});
  familyparts::Title(root, title, 330);
  panel->rows = CandidateRows::Make(root, voteRows, pictureDefault);
  familyparts::PanelButton(root, goName, goLabel, {-130, -300}, panel, go, {220, 80});
  // closePanel belongs to the CandidatePanel base, so its pointer type names that class; the cast
  // makes the target match it.
  familyparts::PanelButton(root, "BtnClose", "关闭", {130, -300}, static_cast<CandidatePanel<Self>*>(panel),
                           &CandidatePanel<Self>::closePanel, {220, 80});
}

template <class Panel, class Opener>
Panel* OpenPropPanel() {
  Opener* opener = Opener::Instance.get();
  if (!Panel::Instance.get() && opener) {
    // Registered before the popup asks for the panel by name; the panels' RegisterPanel returns at
    // once when that name is already known.
    Panel::RegisterPanel();
    OpenPanelPopup(opener->gameObject(), Panel::kPanel);
  }
  // Read again, because the popup may just have created the instance; without an opener it is
  // still null.
  return Panel::Instance.get();
}

}  // namespace lumivale
