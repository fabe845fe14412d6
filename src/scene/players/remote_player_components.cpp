/*
 * Ties three component types to names in the engine's ComponentRegistry; the names are string
 * literals, so renaming a class leaves the name it is registered under unchanged.
 */
#include "scene/players/remote_player_components.h"

#include "engine/component_registry.h"
#include "scene/walking/double_player_controler.h"
#include "scene/players/net_player_controler.h"
#include "scene/players/spawner_on_line_player.h"

namespace lumivale {

void RemotePlayerComponents::registerAll() {
  engine::ComponentRegistry::Register<SpawnerOnLinePlayer>("SpawnerOnLinePlayer");
  engine::ComponentRegistry::Register<NetPlayerControler>("NetPlayerControler");
  engine::ComponentRegistry::Register<DoublePlayerControler>("DoublePlayerControler");
}

}  // namespace lumivale
