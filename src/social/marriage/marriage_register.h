#pragma once
// The marriage features at boot: their scene components, panel templates, keyboard rows and the
// slots they fill.

namespace lumivale {

void RegisterMarriage();

}  // namespace lumivale
