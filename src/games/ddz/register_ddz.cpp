/*
 * Registers the DDZ openers and templates, then fills the tap slot with a handler that looks up
 * the opener on each tap and does nothing if there is none.
 */
#include "games/ddz/register_ddz.h"

#include "engine/component_registry.h"
#include "games/ddz/ddz_opener.h"
#include "games/ddz/ddz_table.h"
#include "scene/walking/tap_openers.h"

namespace lumivale {

void registerDDZ() {
  engine::ComponentRegistry::Register<DDZGameOpener>("DDZGameOpener");
  engine::ComponentRegistry::Register<DDZSelectBaseOpener>("DDZSelectBaseOpener");
  RegisterDDZTemplates();
  TapOpeners::slots().enterDDZTable = [](engine::GameObject& table) {
    if (DDZGameOpener* opener = DDZGameOpener::Instance.get()) opener->enterGameTable(table);
  };
}

}  // namespace lumivale
