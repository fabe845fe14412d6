/*
 * Binds the remote-player behaviours to string names in the engine's component registry;
 * registerAll has to run before those names are looked up there.
 */
#include "scene/remote_player_components.h"

#include "engine/component_registry.h"
#include "scene/double_player_controler.h"
#include "scene/net_player_controler.h"
#include "scene/spawner_on_line_player.h"

namespace lumivale {

void RemotePlayerComponents::registerAll() {
  engine::ComponentRegistry::Register<SpawnerOnLinePlayer>("SpawnerOnLinePlayer");
  engine::ComponentRegistry::Register<NetPlayerControler>("NetPlayerControler");
  engine::ComponentRegistry::Register<DoublePlayerControler>("DoublePlayerControler");
}

}  // namespace lumivale
