#include "core/dialogs/tips_opener.h"

#include "core/dialogs/result_tips.h"
#include "core/dialogs/single_instance.h"

namespace lumivale {

void TipsOpener::Awake() {
  // The dialog it opens is made by name: its panel must be known before the first request.
  if (ClaimSingleInstance(Instance, this)) ResultTips::RegisterPanels();
}

}  // namespace lumivale
