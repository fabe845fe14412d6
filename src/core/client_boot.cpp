/*
 * Brings the client from its settings to a running first scene. The settings go in first, so the
 * data folders are set before the scene is loaded; then the root component is registered and the
 * scene loaded, or replaced by one holding a bare GameRoot when loading fails.
 */
#include "core/client_boot.h"

#include "core/game_root.h"
#include "core/global_vars.h"
#include "engine/application.h"
#include "engine/component_registry.h"
#include "engine/game_object.h"

namespace lumivale {

void ClientBoot::applySettings(const ClientSettings& settings) {
  GlobalVars::apply(settings);
  engine::Application::setPersistentDataPath(settings.dataFolder);
  engine::Application::setDataPath(settings.assetsFolder);
}

void ClientBoot::registerSceneComponents() {
  engine::ComponentRegistry::Register<GameRoot>("GameRoot");
}

void ClientBoot::buildFirstScene(engine::Engine& engine) {
  // Must precede the load, so that a scene naming "GameRoot" finds its type registered.
  registerSceneComponents();
  if (!engine.loadSceneNow(kFirstScene)) {
    // Without the packaged first scene the client still needs its root to run at all.
    engine.replaceActiveScene(kFirstScene);
    engine::GameObject::Create("GameRoot")->AddComponent<GameRoot>();
  }
}

void ClientBoot::boot(engine::Engine& engine, const ClientSettings& settings) {
  applySettings(settings);
  buildFirstScene(engine);
}

}  // namespace lumivale
