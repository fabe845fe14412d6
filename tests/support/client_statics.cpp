/*
 * Puts static state of the client back to fixed values so that what one test leaves behind does
 * not reach the next. Classes with a reset function clear their own state, and loose public
 * statics are assigned directly. Nothing is returned or checked.
 */
#include "support/client_statics.h"

#include "commands/command_effects.h"
#include "commands/pickup_slots.h"
#include "commands/socket_base_model.h"
#include "core/loading/life.h"
#include "core/loading/loading_pictures.h"
#include "core/state/base_data.h"
#include "core/emoji/default_emoji_provider.h"
#include "core/widgets/game_setting.h"
#include "core/services/game_root.h"
#include "core/host/host_message.h"
#include "core/net/network_manager.h"
#include "core/services/client_settings.h"
#include "core/web/jm.h"
#include "core/state/user.h"
#include "core/records/produt_item.h"
#include "engine/application.h"
#include "engine/asset_bundle.h"
#include "engine/audio.h"
#include "engine/particle_system.h"
#include "engine/resources.h"
#include "farm/land/farm_data_manager.h"
#include "games/tug/tug_of_war_slots.h"
#include "inventory/bag/bag_scene_manager.h"
#include "inventory/bag/bag_slots.h"
#include "inventory/rooms/room_loading.h"
#include "scene/avatars/character_generator.h"
#include "scene/avatars/spawn_point_hero.h"

namespace lumivale::testing {

void resetClientStatics() {
  BaseData::resetStatics();
  SocketBaseModel::isFinshLogin = false;
  GameRoot::isConnected = false;
  // A host in a test fixture dies with that fixture, so the static bridge is cleared rather than
  // left pointing at it.
  HostMessage::setBridge(nullptr);
  User::resetStatics();
  ProdutItem::resetStatics();
  JM::resetRestorer();
  DefaultEmojiProvider::ResetInstance();
  SystemCursor::Reset();
  // The client fixture runs as Android; tests that choose no platform get Desktop again.
  engine::Application::setPlatform(engine::RuntimePlatform::Desktop);
  LoadingPictures::reset();
  Life::elementsReady = nullptr;
  CommandEffects::reset();
  CharacterGenerator::resetStatics();
  SpawnPointHero::resetStatics();
  engine::AssetBundle::resetStatics();
  engine::Resources::resetStatics();
  engine::AudioClip::resetStatics();
  engine::Audio::resetStatics();
  engine::ParticleSystem::resetStatics();
  FarmDataManager::resetStatics();
  InventorySystem::BagSlots::reset();
  RoomLoading::resetStatics();
  PickupSlots::reset();
  TugOfWarSlots::reset();
  BagSceneManager::isAdd = false;
  BagSceneManager::isDrag = false;
  // Taken from freshly built default settings, so the number is not repeated here and follows a
  // changed default.
  NetworkManager::receiveBudget = ClientSettings{}.receiveBudget();
  // Brings back real time after a test that put its own clock in this place.
  NetworkManager::receiveClock = &std::chrono::steady_clock::now;
}

}  // namespace lumivale::testing
