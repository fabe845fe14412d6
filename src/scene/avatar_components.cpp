/*
 * Registers four avatar component types under their string names, then calls the registration
 * functions of SpawnPointHero and AvatarDecorations, so that a single registerAll call covers the
 * whole group.
 */
#include "scene/avatar_components.h"

#include "scene/avatar_decoration.h"
#include "engine/component_registry.h"
#include "scene/caiquan_bar.h"
#include "scene/flower_bar.h"
#include "scene/player_property.h"
#include "scene/spawn_point_hero.h"

namespace lumivale {

void AvatarComponents::registerAll() {
  engine::ComponentRegistry::Register<PlayerProperty>("PlayerProperty");
  engine::ComponentRegistry::Register<SpawnPointHero>("SpawnPointHero");
  engine::ComponentRegistry::Register<FlowerBar>("FlowerBar");
  engine::ComponentRegistry::Register<CaiquanBar>("CaiquanBar");
  SpawnPointHero::registerFeatures();
  AvatarDecorations::registerAll();
}

}  // namespace lumivale
