#include "core/tips_opener.h"

#include "core/single_instance.h"

namespace lumivale {

void TipsOpener::Awake() { ClaimSingleInstance(Instance, this); }

}  // namespace lumivale
