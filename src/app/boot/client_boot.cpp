/*
 * Brings the client up in one pass: the settings go into process-wide statics, every subsystem
 * registers its components by name, and then the first scene is loaded, which draws on those
 * registrations. Nothing is kept in ClientBoot itself; all the state lives in statics of the
 * classes it calls. The order matters, since components and services may use the settings and
 * slots as soon as a scene creates them. The check for packaged scenes stands apart from this
 * path, and main runs it before boot.
 */
#include "app/boot/client_boot.h"

#include <filesystem>

#include "commands/socket_base_model.h"
#include "core/bus/message_dispatcher.h"
#include "core/dialogs/bottom.h"
#include "core/dialogs/popup.h"
#include "core/loading/life.h"
#include "core/net/heart_beat_connection.h"
#include "core/web/http_tool.h"
#include "core/state/base_data.h"
#include "core/dialogs/popup_opener.h"
#include "core/dialogs/tips_opener.h"
#include "core/services/game_root.h"
#include "core/host/keyboard_router.h"
#include "core/net/network_manager.h"
#include "core/web/global_vars.h"
#include "core/web/web_network_manager.h"
#include "core/widgets/ui_show_controller.h"
#include "engine/application.h"
#include "engine/component_registry.h"
#include "engine/game_object.h"
#include "farm/land/farm_land.h"
#include "inventory/bag/bag_scene_manager.h"
#include "inventory/items/change_gold_grid.h"
#include "inventory/rooms/register_rooms.h"
#include "scene/players/singleton_common.h"
#include "trade/designs/design_dialogs.h"
#include "trade/designs/register_designs.h"
#include "trade/selling/register_selling.h"
#include "trade/counters/register_counters.h"
#include "trade/mannequins/register_mannequins.h"
#include "trade/shops/register_shops.h"
#include "scene/avatars/avatar_components.h"
#include "scene/avatars/character_generator.h"
#include "scene/players/remote_player_components.h"
#include "scene/panels/action_panel_setup.h"
#include "scene/walking/walking_scene_components.h"
#include "social/family/family_register.h"
#include "farm/activities/register_activities.h"
#include "games/common/register_game_common.h"
#include "games/ddz/register_ddz.h"
#include "games/dice/register_dice.h"
#include "games/quiz/register_quiz.h"
#include "games/mahjong/register_mahjong.h"
#include "games/tug/register_tug.h"
#include "games/draw/register_draw.h"
#include "social/social_register.h"
#include "social/marriage/marriage_register.h"
#include "scene/avatars/animation_manager.h"
#include "ui/glyph_cache.h"
#include "ui/interface_scene_components.h"

namespace lumivale {

// Needs no engine or scene, because it writes only statics. boot runs it first so that whatever
// the first scene creates already finds the folders, the font file and the receive budget in
// place.
void ClientBoot::applySettings(const ClientSettings& settings) {
  GlobalVars::apply(settings);
  engine::Application::setPersistentDataPath(settings.dataFolder);
  engine::Application::setDataPath(settings.assetsFolder);
  engine::Application::setStreamingAssetsPath(settings.bundlesFolder);
  ui::GlyphCache::SetFontFile(settings.fontFile);
  NetworkManager::receiveBudget = settings.receiveBudget();
}

namespace {
// The pictures of the loading overlay are named in the scene file.
std::vector<std::string> pictureNames(const nlohmann::json& params, const char* key) {
  std::vector<std::string> names;
  // A missing key, a value that is not an array, or params that are not an object (find then gives
  // end()) all yield an empty list. Entries that are not strings are dropped and the rest close
  // up: ["a", 3, "b"] gives a and b, so b moves to index 1.
  if (auto it = params.find(key); it != params.end() && it->is_array())
    for (const auto& n : *it)
      if (n.is_string()) names.push_back(n.get<std::string>());
  return names;
}
}  // namespace

// Only stores functions; no service is created here. Each slot is assigned, so a second call
// replaces the contents instead of adding the services twice.
void ClientBoot::fillSlots() {
  // The root creates the services in this order, after the bus.
  GameRoot::services = {&GameRoot::AddSingleton<SocketBaseModel>, &GameRoot::AddSingleton<NetworkManager>,
                        &GameRoot::AddSingleton<HeartBeatConnection>, &GameRoot::AddSingleton<SingletonCommon>,
                        &GameRoot::AddSingleton<HttpTool>};
  // The model is looked up at each call, not now, because the slots are filled before the root
  // creates the services. With no model the call does nothing.
  MessageDispatcher::registerMissingHandlers = [] {
    if (auto* model = SocketBaseModel::GetInstance()) model->reRegister();
  };
  // A popup added while there is no registry is not queued for later; the call is simply dropped.
  Pavoni::PopupRegistry::add = [](const std::string& name, Pavoni::Popup* popup) {
    if (SingletonCommon* registry = SingletonCommon::GetInstance()) registry->RegisterPopup(name, popup);
  };
  // The pointer goes along with the name, so the registry is told which popup is leaving and not
  // just what it was called.
  Pavoni::PopupRegistry::remove = [](const std::string& name, const Pavoni::Popup* popup) {
    if (SingletonCommon* registry = SingletonCommon::GetInstance()) registry->removePopup(name, popup);
  };
  // Wrapped in a lambda so that the flag is read at each call; storing its value here would freeze
  // the state from before login.
  Life::loggedIn = [] { return SocketBaseModel::isFinshLogin; };
  Life::elementsReady = &CharacterGenerator::ReadyToUse;
}

// Has to finish before a scene is loaded. The strings are the keys scene files use, so renaming
// one here means changing the scene files too.
void ClientBoot::registerSceneComponents() {
  fillSlots();
  ChangeGoldGrid::Register();
  RegisterDesignDialogs();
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
  // The room's bottom bar: panels hide the joystick and the host's room interface through it.
  engine::ComponentRegistry::Register<Bottom>("Bottom");
  engine::ComponentRegistry::Register<UIShowController>("UIShowController");
  engine::ComponentRegistry::Register("PopupOpener", [](engine::GameObject& go, const nlohmann::json& params) {
    auto* opener = go.AddComponent<Pavoni::PopupOpener>();
    // Without a string under popupPrefab the opener is still added and keeps its default;
    // {"popupPrefab": 5} counts as absent.
    if (auto it = params.find("popupPrefab"); params.is_object() && it != params.end() && it->is_string())
      opener->popupPrefab = it->get<std::string>();
    return static_cast<engine::Component*>(opener);
  });
  engine::ComponentRegistry::Register("Life", &Life::FromScene);
  engine::ComponentRegistry::Register("bg", &bg::FromScene);
  Life::registerHostEntries();
  // Must be done by the time boot returns: main then hands over the token through HostEntry,
  // addressed to BaseData::kObjectName.
  BaseData::registerHostEntries();
  KeyboardRouter::registerCoreEntries();
  AvatarComponents::registerAll();
  RegisterWalkingSceneComponents();
  RemotePlayerComponents::registerAll();
  BagSceneManager::RegisterComponent();
  RegisterScenePanels();
  RegisterFamilyPanels();
  RegisterActivities();
  registerFarmLand();
  RegisterSocialFeatures();
  RegisterMarriage();
  registerShops();
  registerRooms();
  registerSelling();
  registerDDZ();
  registerMahjong();
  registerGameCommon();
  registerDice();
  registerQuiz();
  registerTug();
  registerDrawGuess();
  registerDesigns();
  registerCounters();
  registerMannequins();
}

void ClientBoot::buildFirstScene(engine::Engine& engine) {
  registerSceneComponents();
  if (!engine.loadSceneNow(kFirstScene)) {
    // Without the packaged first scene the client still needs its root to run at all.
    engine.replaceActiveScene(kFirstScene);
    engine::GameObject::Create("GameRoot")->AddComponent<GameRoot>();
  }
}

std::optional<std::string> ClientBoot::missingScenes(const ClientSettings& settings) {
  const std::filesystem::path folder = std::filesystem::path(settings.assetsFolder) / "scenes";
  std::string missing;
  for (const char* scene : {kFirstScene, kFirstRoomScene}) {
    std::error_code ec;
    // The error_code overload does not throw, so a folder that cannot be read counts as a missing
    // scene.
    if (std::filesystem::is_regular_file(folder / (std::string(scene) + ".json"), ec)) continue;
    // The separator is added only after the first name: with both absent the text reads
    // "start.json, shinei.json".
    missing += (missing.empty() ? "" : ", ") + std::string(scene) + ".json";
  }
  if (missing.empty()) return std::nullopt;
  std::error_code ec;
  // A relative assets folder is shown as a full path, which tells the user where the search really
  // went; if that fails, the path is shown as configured.
  const auto shown = std::filesystem::absolute(folder, ec);
  return "the packaged scenes are missing: no " + missing + " in " + (ec ? folder : shown).string() +
         " (--assets names the folder that holds scenes/)";
}

void ClientBoot::boot(engine::Engine& engine, const ClientSettings& settings) {
  applySettings(settings);
  // Done before the first scene exists, so none of its components can have a file in progress in
  // the data folder yet.
  WebNetworkManager::RemoveStaleTemporaryFiles(settings.dataFolder);
  buildFirstScene(engine);
}

}  // namespace lumivale
