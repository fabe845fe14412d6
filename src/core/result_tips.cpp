#include "core/result_tips.h"

#include "core/host_message.h"

namespace lumivale {

void ResultTips::ShowToastUI(const std::string& str, engine::Transform*, const std::string&) {
  // The host's error display is the toast; HostMessage turns it into a warning on the desktop.
  HostMessage::showError(str);
}

}  // namespace lumivale
