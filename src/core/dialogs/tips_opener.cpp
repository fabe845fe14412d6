#include "core/dialogs/tips_opener.h"

#include "core/dialogs/popup_opener.h"
#include "core/dialogs/result_tips.h"
#include "core/dialogs/single_instance.h"

namespace lumivale {

void TipsOpener::Awake() {
  // The dialog it opens is made by name: its panel must be known before the first request.
  if (ClaimSingleInstance(Instance, this)) ResultTips::RegisterPanels();
}

ResultTips* TipsOpener::confirmDialog() {
  if (!ResultTips::Instance.get())
    if (TipsOpener* opener = Instance.get())
      if (auto* popups = opener->gameObject().GetComponent<Pavoni::PopupOpener>()) popups->OpenPopup();
  return ResultTips::Instance.get();
}

}  // namespace lumivale
