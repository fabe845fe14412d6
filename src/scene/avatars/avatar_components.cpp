/*
 * Enters the avatar types in the engine's component registry by name: two by their type alone, the
 * two bars through their own FromScene functions. SpawnPointHero and AvatarDecorations are then
 * asked to register what they bring themselves.
 */
#include "scene/avatars/avatar_components.h"

#include "scene/decorations/avatar_decoration.h"
#include "engine/component_registry.h"
#include "scene/decorations/caiquan_bar.h"
#include "scene/decorations/flower_bar.h"
#include "scene/avatars/player_property.h"
#include "scene/avatars/spawn_point_hero.h"

namespace lumivale {

void AvatarComponents::registerAll() {
  engine::ComponentRegistry::Register<PlayerProperty>("PlayerProperty");
  engine::ComponentRegistry::Register<SpawnPointHero>("SpawnPointHero");
  engine::ComponentRegistry::Register("FlowerBar", &FlowerBar::FromScene);
  engine::ComponentRegistry::Register("CaiquanBar", &CaiquanBar::FromScene);
  SpawnPointHero::registerFeatures();
  AvatarDecorations::registerAll();
}

}  // namespace lumivale
