#pragma once
// The global state on its own: the persistent BaseData object as the first scene carries it, the
// packaged scenes, no services.

#include <gtest/gtest.h>

#include "core/services/client_settings.h"
#include "core/state/base_data.h"
#include "app/boot/client_boot.h"
#include "engine/application.h"
#include "engine/debug_log.h"
#include "engine/engine.h"

namespace lumivale::testing {

class BaseDataFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Application::setDataPath(ClientSettings::defaultAssetsFolder());
    engine::Application::setPlatform(engine::RuntimePlatform::Desktop);
    ClientBoot::registerSceneComponents();
    data = engine::GameObject::Create(BaseData::kObjectName)->AddComponent<BaseData>();
    data->img = {"a", "b", "c"};
    frame();
  }
  void frame() { engine.step(1.0 / 60); }
  std::string activeScene() { return engine.activeScene().name(); }

  engine::LogCapture log;
  engine::Engine engine;
  BaseData* data = nullptr;
};

}  // namespace lumivale::testing
