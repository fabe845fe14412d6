#pragma once
// Boots the client as the packaged first scene does: the settings, then the first scene with the
// persistent root. The executable and the test fixture both start the client through here.

#include "core/services/client_settings.h"
#include "engine/engine.h"

namespace lumivale {

class ClientBoot {
 public:
  static constexpr const char* kFirstScene = "start";
  // Applies the settings to the client's globals and builds the first scene.
  static void boot(engine::Engine& engine, const ClientSettings& settings);
  static void applySettings(const ClientSettings& settings);
  static void buildFirstScene(engine::Engine& engine);
  // The components that scene files name.
  static void registerSceneComponents();
};

}  // namespace lumivale
