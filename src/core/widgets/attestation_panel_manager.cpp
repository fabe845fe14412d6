/*
 * Awake claims the shared Instance through ClaimSingleInstance; Start then shows a white toast and
 * builds nothing else.
 */
#include "core/widgets/attestation_panel_manager.h"

#include "core/dialogs/result_tips.h"
#include "core/dialogs/rich_text.h"
#include "core/dialogs/single_instance.h"

namespace lumivale {

void AttestationPanelManager::Awake() { ClaimSingleInstance(Instance, this); }

void AttestationPanelManager::Start() {
  ResultTips::ShowToastUI("功能开发中,敬请期待！", nullptr, RichText::HexColor::White);
}

}  // namespace lumivale
