#pragma once
// The start-up screen of the first scene: a progress bar (`BaseData::loading`, 0..100) that
// creeps at 20 points a second up to the cap of each start-up stage reached (connected 20, logged
// in 40, avatar elements ready 60, own avatar built 80), runs on to 100 once the own avatar
// exists, and then loads the first room (`BaseData::loadName`) with a plain load.

#include <functional>
#include <memory>

#include <nlohmann/json_fwd.hpp>

#include "engine/component.h"
#include "engine/texture.h"

namespace lumivale {

class Life : public engine::Behaviour {
 public:
  std::shared_ptr<const engine::Texture2D> load_white;   // the empty bar
  std::shared_ptr<const engine::Texture2D> load_yellow;  // its fill
  bool isFinish = false;  // the own avatar exists: the bar runs to the end

  // Whether the avatar element database is ready to use (`CharacterGenerator::ReadyToUse`, put in
  // by the client boot: core/loading does not reach into the scene). While it is empty the bar
  // holds at the login's cap.
  static inline std::function<bool()> elementsReady;
  // Whether the server has accepted the login (`SocketBaseModel::isFinshLogin`, put in by the client
  // boot likewise). While it is empty the bar holds at the connection's cap.
  static inline std::function<bool()> loggedIn;

  // The host may ask for the login again by name: "bz" with the host's token, unless the login
  // was accepted already.
  void login();

  static constexpr float kPointsPerSecond = 20;
  static constexpr const char* kLoadingText = "加载中.......";

  // Scene files: {"load_white": picture, "load_yellow": picture}.
  static engine::Component* FromScene(engine::GameObject& object, const nlohmann::json& params);
  static void registerHostEntries();

 protected:
  void Update() override;
  void OnGUI() override;

 private:
  // The start-up stages, for one log line each as they are reached.
  enum class Stage { None, Connected, LoggedIn, ElementsReady, AvatarBuilt, Done };
  void reached(Stage stage);

  bool loadFailed_ = false;
  Stage reported_ = Stage::None;
};

// The start-up screen's background: the loading picture of the current scene request, else `img`.
class bg : public engine::Behaviour {
 public:
  std::shared_ptr<const engine::Texture2D> img;

  // Scene files: {"img": picture}.
  static engine::Component* FromScene(engine::GameObject& object, const nlohmann::json& params);

 protected:
  void OnGUI() override;
};

}  // namespace lumivale
