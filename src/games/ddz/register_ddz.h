#pragma once

namespace lumivale {

// The Dou Di Zhu table: its scene components (the openers every room holds), its templates and the
// tap on a table.
void registerDDZ();

}  // namespace lumivale
