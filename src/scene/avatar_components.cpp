#include "scene/avatar_components.h"

#include "engine/component_registry.h"
#include "scene/caiquan_bar.h"
#include "scene/character_animation_dungeon.h"
#include "scene/flower_bar.h"
#include "scene/player_controler.h"
#include "scene/player_property.h"
#include "scene/spawn_point_hero.h"

namespace lumivale {

void AvatarComponents::registerAll() {
  engine::ComponentRegistry::Register<PlayerProperty>("PlayerProperty");
  engine::ComponentRegistry::Register<SpawnPointHero>("SpawnPointHero");
  engine::ComponentRegistry::Register<FlowerBar>("FlowerBar");
  engine::ComponentRegistry::Register<CaiquanBar>("CaiquanBar");
  SpawnPointHero::registerFeatures();
  // The own avatar walks by the local player controller and reports the joystick's runs.
  auto& own = SpawnPointHero::Features::slots();
  own.addPlayerControler = [](engine::GameObject& avatar) {
    if (!avatar.GetComponent<PlayerControler>()) avatar.AddComponent<PlayerControler>();
  };
  own.addCharacterAnimationDungeon = [](engine::GameObject& avatar) {
    if (!avatar.GetComponent<CharacterAnimationDungeon>()) avatar.AddComponent<CharacterAnimationDungeon>();
  };
}

}  // namespace lumivale
