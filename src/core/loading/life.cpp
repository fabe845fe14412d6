/*
 * Advances the shared BaseData::loading each frame, draws it as a bar, and asks the engine for the
 * first scene once it reaches 100. Life::Update passes its gates in a fixed order (connection,
 * login, elements, player object) and returns at the first one not met, which is what holds the
 * bar. The reached method only logs progress. The backdrop is drawn separately by bg, which looks
 * up the requested picture at each draw and relies on the LoadingPictures cache for that.
 */
#include "core/loading/life.h"

#include <cmath>
#include <string>

#include <nlohmann/json.hpp>

#include "core/host/host_entry.h"
#include "core/loading/loading_pictures.h"
#include "core/log/log4u.h"
#include "core/net/network_manager.h"
#include "core/services/game_root.h"
#include "core/state/base_data.h"
#include "engine/debug_log.h"
#include "engine/engine.h"
#include "engine/game_object.h"
#include "engine/immediate_gui.h"
#include "engine/screen.h"
#include "engine/time.h"

namespace lumivale {
namespace {
constexpr glm::vec4 kBlue{0.0f, 0.0f, 1.0f, 1.0f};

// Null when params is not an object, or the key is absent or not a string, so a scene may leave
// pictures out.
std::shared_ptr<const engine::Texture2D> picture(const nlohmann::json& params, const char* key) {
  if (!params.is_object()) return nullptr;
  auto it = params.find(key);
  if (it == params.end() || !it->is_string()) return nullptr;
  return LoadingPictures::Get(it->get<std::string>());
}

engine::GUIRect fullScreen() {
  return {0, 0, static_cast<float>(engine::Screen::width()), static_cast<float>(engine::Screen::height())};
}
}  // namespace

void Life::Update() {
  float& loading = BaseData::loading;
  if (loading >= 100) {
    if (BaseData::loadName.empty() || loadFailed_) return;
    // With no current engine nothing is marked as failed, so the next frame tries again.
    engine::Engine* engine = engine::Engine::current();
    reached(Stage::Done);
    // A scene that cannot be read is reported once; the screen stays.
    if (engine && !engine->loadScene(BaseData::loadName)) loadFailed_ = true;
    return;
  }
  const float step = kPointsPerSecond * static_cast<float>(engine::Time::deltaTime());
  if (isFinish) {
    loading += step;
    return;
  }
  if (!GameRoot::isConnected) return;
  reached(Stage::Connected);
  // Each cap is tested before the step is added, so the bar can pass it by less than one step.
  // Steps add up within a frame: at 10 with the login accepted, both this one and the next run,
  // and the bar moves at 40 points a second.
  if (loading < 20) loading += step;
  if (!loggedIn || !loggedIn()) return;
  reached(Stage::LoggedIn);
  if (loading < 40) loading += step;
  if (!elementsReady || !elementsReady()) return;
  reached(Stage::ElementsReady);
  if (loading < 60) loading += step;
  if (!engine::GameObject::FindWithTag("Player")) return;
  reached(Stage::AvatarBuilt);
  if (loading < 80) loading += step;
  // From the next frame on the gates are skipped, so a dropped connection no longer holds the bar.
  isFinish = true;
}

void Life::reached(Stage stage) {
  // Update calls this every frame; the enum's order lets a stage through once and never an earlier
  // one after it.
  if (stage <= reported_) return;
  reported_ = stage;
  static constexpr const char* kNames[] = {"", "connected", "logged in", "avatar elements ready", "own avatar built",
                                           "done"};
  const int shown = static_cast<int>(std::floor(BaseData::loading));
  if (stage == Stage::Done)
    Log4U::LogInfo("Life: start-up at", std::to_string(shown) + "%, loading", BaseData::loadName);
  else
    Log4U::LogInfo("Life: start-up stage", kNames[static_cast<int>(stage)], "at", std::to_string(shown) + "%");
}

void Life::OnGUI() {
  engine::GUI::Label(fullScreen(), "");
  const float loading = BaseData::loading;
  // The last step can overshoot 100, and then only the empty label is drawn.
  if (loading > 100) return;
  const float W = static_cast<float>(engine::Screen::width());
  const float H = static_cast<float>(engine::Screen::height());
  const float wW = load_white ? static_cast<float>(load_white->width()) : 0.0f;
  const float hW = load_white ? static_cast<float>(load_white->height()) : 0.0f;
  const float wY = load_yellow ? static_cast<float>(load_yellow->width()) : 0.0f;
  const float x = 0.45f * W - 0.2f * wW;
  const float y = 0.8f * H - 0.1f * hW;
  engine::GUI::DrawTexture({x, y, 0.5f * wY, hW}, load_white);
  // The width follows the percentage: at 40 with a fill picture 800 wide, 40 * 800 / 100 * 0.5 =
  // 160 of the frame's 400.
  engine::GUI::DrawTexture({x, y, loading * wY / 100 * 0.5f, hW}, load_yellow);
  engine::GUIStyle text;
  text.fontSize = 20;
  text.alignment = engine::GUIAnchor::MiddleCenter;
  text.textColor = kBlue;
  engine::GUI::Label({0.45f * W + 50, 0.8f * H + 5, 100, 100}, kLoadingText, text);
  text.fontSize = 30;
  engine::GUI::Label({0.45f * W + 200, 0.8f * H - 50, 100, 100},
                     std::to_string(static_cast<int>(std::floor(loading))) + "%", text);
}

void Life::login() {
  if (!BaseData::uuid || BaseData::uuid->empty()) return;
  // A second "bz" on a session that is logged in already would be taken for a new login.
  if (loggedIn && loggedIn()) {
    engine::Debug::Log("Life.login: logged in already, no \"bz\" sent");
    return;
  }
  NetworkManager::sendLoginCommand();
}

engine::Component* Life::FromScene(engine::GameObject& object, const nlohmann::json& params) {
  auto* life = object.AddComponent<Life>();
  life->load_white = picture(params, "load_white");
  life->load_yellow = picture(params, "load_yellow");
  return life;
}

void Life::registerHostEntries() { HostEntry::Register<Life>("login", &Life::login); }

void bg::OnGUI() {
  std::shared_ptr<const engine::Texture2D> background;
  if (BaseData* data = BaseData::instance.get())
    if (const std::string* name = data->getTexture2D()) background = LoadingPictures::Get(*name);
  // Covers both a request without a picture and a picture that could not be read.
  if (!background) background = img;
  engine::GUIStyle style;
  style.background = background;
  engine::GUI::Label(fullScreen(), "", style);
}

engine::Component* bg::FromScene(engine::GameObject& object, const nlohmann::json& params) {
  auto* b = object.AddComponent<bg>();
  b->img = picture(params, "img");
  return b;
}

}  // namespace lumivale
