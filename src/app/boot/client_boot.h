#pragma once
// The composition root: boots the client as the packaged first scene does (the settings, then the
// first scene with the persistent root), and before that registers what every subsystem puts into
// the scenes and fills the slots by which one subsystem calls another. The executable and the test
// fixture both start the client through here.

#include <optional>
#include <string>

#include "core/services/client_settings.h"
#include "engine/engine.h"

namespace lumivale {

class ClientBoot {
 public:
  static constexpr const char* kFirstScene = "start";
  // The room the desktop player enters first.
  static constexpr const char* kFirstRoomScene = "shinei";
  // What the executable cannot run without: the first scene and the first room in the packaged
  // resources. Nothing when both are there, else which are missing and the folder looked in.
  static std::optional<std::string> missingScenes(const ClientSettings& settings);
  // Applies the settings to the client's globals and builds the first scene.
  static void boot(engine::Engine& engine, const ClientSettings& settings);
  static void applySettings(const ClientSettings& settings);
  static void buildFirstScene(engine::Engine& engine);
  // The components that scene files name, the services the root creates and every slot filled.
  static void registerSceneComponents();
  // What core calls of the subsystems above it (the root's services, the bus's command table, the
  // popups' registry, the loading screen's stages); part of the above.
  static void fillSlots();
};

}  // namespace lumivale
