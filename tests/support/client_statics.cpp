#include "support/client_statics.h"

#include "core/base_data.h"
#include "core/game_root.h"
#include "core/host_message.h"
#include "engine/application.h"

namespace lumivale::testing {

void resetClientStatics() {
  BaseData::resetStatics();
  GameRoot::isConnected = false;
  HostMessage::setBridge(nullptr);
  engine::Application::setPlatform(engine::RuntimePlatform::Desktop);
}

}  // namespace lumivale::testing
