/*
 * Brings the client up: settings go into globals and engine paths, stale temporary files are
 * cleared from the data folder, and the first scene is built. Before that scene loads,
 * registerSceneComponents ties the component names found in scene files to the code that creates
 * them. Some entries also read parameters from the scene file, and a few hooks between subsystems
 * are set at the same point.
 */
#include "core/services/client_boot.h"

#include "core/loading/life.h"
#include "core/state/base_data.h"
#include "core/dialogs/popup_opener.h"
#include "core/dialogs/tips_opener.h"
#include "core/services/game_root.h"
#include "core/host/keyboard_router.h"
#include "core/net/network_manager.h"
#include "core/web/global_vars.h"
#include "core/web/web_network_manager.h"
#include "engine/application.h"
#include "engine/component_registry.h"
#include "engine/game_object.h"
#include "inventory/bag_scene_manager.h"
#include "scene/avatar_components.h"
#include "scene/character_generator.h"
#include "scene/remote_player_components.h"
#include "scene/action_panel_setup.h"
#include "scene/walking_scene_components.h"
#include "scene/animation_manager.h"
#include "ui/interface_scene_components.h"

namespace lumivale {

// The log level and the platform are not applied here; ClientSettings::applyLogLevel and
// applyPlatform do that and report bad names.
void ClientBoot::applySettings(const ClientSettings& settings) {
  GlobalVars::apply(settings);
  engine::Application::setPersistentDataPath(settings.dataFolder);
  engine::Application::setDataPath(settings.assetsFolder);
  engine::Application::setStreamingAssetsPath(settings.bundlesFolder);
  // The setting is in milliseconds and becomes microseconds: 2 gives 2000, and zero or less gives
  // 0.
  NetworkManager::receiveBudget = settings.receiveBudget();
}

namespace {
// The pictures of the loading overlay are named in the scene file.
std::vector<std::string> pictureNames(const nlohmann::json& params, const char* key) {
  std::vector<std::string> names;
  // A missing key or a value that is no array gives an empty list. Entries that are not texts are
  // skipped, so later names move up: ["a", 5, "b"] yields two names, with "b" at index 1.
  if (auto it = params.find(key); it != params.end() && it->is_array())
    for (const auto& n : *it)
      if (n.is_string()) names.push_back(n.get<std::string>());
  return names;
}
}  // namespace

void ClientBoot::registerSceneComponents() {
  engine::ComponentRegistry::Register<GameRoot>("GameRoot");
  engine::ComponentRegistry::Register("BaseData", [](engine::GameObject& go, const nlohmann::json& params) {
    auto* data = go.AddComponent<BaseData>();
    data->img = pictureNames(params, "img");
    data->animations = pictureNames(params, "animations");
    return static_cast<engine::Component*>(data);
  });
  engine::ComponentRegistry::Register("AnimationManager", &AnimationManager::FromScene);
  ui::RegisterInterfaceSceneComponents();
  // The room's canvas opens the confirm dialog.
  engine::ComponentRegistry::Register<TipsOpener>("TipsOpener");
  engine::ComponentRegistry::Register("PopupOpener", [](engine::GameObject& go, const nlohmann::json& params) {
    auto* opener = go.AddComponent<Pavoni::PopupOpener>();
    // Without a text under this key the opener keeps its default popupPrefab.
    if (auto it = params.find("popupPrefab"); params.is_object() && it != params.end() && it->is_string())
      opener->popupPrefab = it->get<std::string>();
    return static_cast<engine::Component*>(opener);
  });
  engine::ComponentRegistry::Register("Life", &Life::FromScene);
  engine::ComponentRegistry::Register("bg", &bg::FromScene);
  Life::registerHostEntries();
  Life::elementsReady = &CharacterGenerator::ReadyToUse;
  BaseData::registerHostEntries();
  KeyboardRouter::registerCoreEntries();
  AvatarComponents::registerAll();
  RegisterWalkingSceneComponents();
  RemotePlayerComponents::registerAll();
  BagSceneManager::RegisterComponent();
  RegisterScenePanels();
}

void ClientBoot::buildFirstScene(engine::Engine& engine) {
  // Has to come before the load, which creates components by the names registered here.
  registerSceneComponents();
  if (!engine.loadSceneNow(kFirstScene)) {
    // Without the packaged first scene the client still needs its root to run at all.
    engine.replaceActiveScene(kFirstScene);
    // GameRoot::Awake makes this object persistent and starts the task that creates the services
    // one frame later. No BaseData is added on this path.
    engine::GameObject::Create("GameRoot")->AddComponent<GameRoot>();
  }
}

void ClientBoot::boot(engine::Engine& engine, const ClientSettings& settings) {
  applySettings(settings);
  // Done before the first scene is built, and so ahead of any download that the scene's components
  // start.
  WebNetworkManager::RemoveStaleTemporaryFiles(settings.dataFolder);
  buildFirstScene(engine);
}

}  // namespace lumivale
