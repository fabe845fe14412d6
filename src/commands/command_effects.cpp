/*
 * Holds one shared set of display slots, created on first use.
 */
#include "commands/command_effects.h"

namespace lumivale {

CommandEffects& CommandEffects::slots() {
  static CommandEffects effects;
  return effects;
}

void CommandEffects::reset() { slots() = CommandEffects{}; }

}  // namespace lumivale
