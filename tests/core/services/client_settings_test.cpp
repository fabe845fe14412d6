/*
 * Loads a settings file and applies its platform to the engine. Both loadFile and applyPlatform
 * return an error text, or nothing on success, so EXPECT_FALSE means it worked.
 */
#include "core/services/client_settings.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <unistd.h>

#include "engine/application.h"

namespace lumivale {
namespace {

class ClientSettingsPlatformTest : public ::testing::Test {
 protected:
  void TearDown() override {
    // The platform is process-wide and has to be put back for later tests.
    engine::Application::setPlatform(engine::RuntimePlatform::Desktop);
    std::filesystem::remove(file);
  }
  std::optional<std::string> load(const std::string& json) {
    std::ofstream(file) << json;
    return settings.loadFile(file.string());
  }
  std::filesystem::path file =
      std::filesystem::temp_directory_path() / ("lumivale-settings-" + std::to_string(::getpid()) + ".json");
  ClientSettings settings;
};

TEST_F(ClientSettingsPlatformTest, SettingsFileChoosesThePlatformAndAnUnknownOneIsRefused) {
  EXPECT_EQ(settings.platform, "desktop");
  ASSERT_FALSE(load(R"({"platform":"android"})"));
  EXPECT_FALSE(settings.applyPlatform());
  EXPECT_TRUE(engine::Application::isAndroid());

  // Loading accepts any string; the unknown name is refused when it is applied.
  ASSERT_FALSE(load(R"({"platform":"iphone"})"));
  auto error = settings.applyPlatform();
  ASSERT_TRUE(error);
  EXPECT_NE(error->find("iphone"), std::string::npos);
  EXPECT_TRUE(engine::Application::isAndroid()) << "a refused value changes nothing";

  // A number in place of a string already fails in loadFile, before anything is applied.
  EXPECT_TRUE(load(R"({"platform":1})"));
  settings.platform = "desktop";
  EXPECT_FALSE(settings.applyPlatform());
  EXPECT_TRUE(engine::Application::isDesktop());
}

}  // namespace
}  // namespace lumivale
