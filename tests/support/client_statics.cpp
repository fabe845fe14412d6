#include "support/client_statics.h"

#include "commands/socket_base_model.h"
#include "core/base_data.h"
#include "core/default_emoji_provider.h"
#include "core/game_setting.h"
#include "core/game_root.h"
#include "core/host_message.h"
#include "core/jm.h"
#include "core/user.h"
#include "inventory/produt_item.h"
#include "engine/application.h"

namespace lumivale::testing {

void resetClientStatics() {
  BaseData::resetStatics();
  SocketBaseModel::isFinshLogin = false;
  GameRoot::isConnected = false;
  HostMessage::setBridge(nullptr);
  User::resetStatics();
  ProdutItem::resetStatics();
  JM::resetRestorer();
  DefaultEmojiProvider::ResetInstance();
  SystemCursor::Reset();
  engine::Application::setPlatform(engine::RuntimePlatform::Desktop);
}

}  // namespace lumivale::testing
