/*
 * Wires up the marriage features by registering the two heart components directly, calling each
 * other feature's own register function and filling the slot that opens the marriage panel.
 */
#include "social/marriage/marriage_register.h"

#include "engine/component_registry.h"
#include "scene/walking/tap_openers.h"
#include "social/marriage/hongbao_valid.h"
#include "social/marriage/marry_board.h"
#include "social/marriage/marry_gifts.h"
#include "social/marriage/marry_hearts.h"
#include "social/marriage/marry_menu.h"
#include "social/marriage/marry_wedding.h"

namespace lumivale {

void RegisterMarriage() {
  engine::ComponentRegistry::Register<MarryHeartCtr>("MarryHeartCtr");
  engine::ComponentRegistry::Register<MasterHeartCtr>("MasterHeartCtr");
  RegisterMarriageMenu();
  RegisterMarriageBoard();
  RegisterWedding();
  RegisterWeddingPanels();
  RegisterHongbaoValid();
  TapOpeners::slots().openMarryPanel = [] {
    // The opener is looked up at each call, so the slot does nothing while none exists.
    if (MarryPanelOpener* opener = MarryPanelOpener::Instance.get()) opener->openGrid();
  };
}

}  // namespace lumivale
