#include "engine/component_registry.h"

#include <map>

#include "engine/animation.h"
#include "engine/audio.h"
#include "engine/builtin_components.h"
#include "engine/debug_log.h"
#include "engine/game_object.h"
#include "engine/particle_system.h"

namespace lumivale::engine {
namespace {
using Table = std::map<std::string, ComponentRegistry::Factory, std::less<>>;
// The engine's own components are known to every scene file.
Table builtIns() {
  Table t;
  t["Animation"] = &Animation::FromScene;
  t["AudioSource"] = &AudioSource::FromScene;
  t["ParticleSystem"] = &ParticleSystem::FromScene;
  return t;
}
Table& table() {
  static Table t = builtIns();
  // The cameras, colliders and navigation register themselves here (a plain flag: registering
  // comes back to this function).
  static bool registered = false;
  if (!registered) {
    registered = true;
    RegisterBuiltinComponents();
  }
  return t;
}
}  // namespace

void ComponentRegistry::Register(std::string typeName, Factory factory) { table()[std::move(typeName)] = std::move(factory); }

bool ComponentRegistry::Has(std::string_view typeName) { return table().find(typeName) != table().end(); }

Component* ComponentRegistry::Create(std::string_view typeName, GameObject& object, const nlohmann::json& params) {
  auto it = table().find(typeName);
  if (it == table().end()) {
    Debug::LogError("scene: unknown component \"" + std::string(typeName) + "\" on \"" + object.name() + "\"");
    return nullptr;
  }
  return it->second(object, params);
}

}  // namespace lumivale::engine
