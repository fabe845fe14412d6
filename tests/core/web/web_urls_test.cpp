/*
 * Checks how addresses and form values are put together before anything is sent. GlobalVars::apply
 * turns a ClientSettings into static URL strings, and the builders in GlobalVars and HttpHelper
 * join paths to them, so settings have to be applied before a URL is asked for. Asset bundle paths
 * depend instead on the platform and data path held by Application. Both are global state that
 * must be put back after a test.
 */
#include <gtest/gtest.h>

#include "core/services/client_settings.h"
#include "core/web/global_vars.h"
#include "core/web/http_helper.h"
#include "engine/application.h"
#include "support/offline.h"

namespace lumivale {
namespace {

// Restores the settings and the platform after each test. The data path is not covered, so a test
// that changes it restores it itself.
class WebUrlsTest : public ::testing::Test {
 protected:
  void TearDown() override {
    GlobalVars::apply(testing::offlineSettings());
    engine::Application::setPlatform(engine::RuntimePlatform::Desktop);
  }
};

TEST_F(WebUrlsTest, EveryRootIsBuiltFromTheSettings) {
  ClientSettings s;
  s.socketHost = "game.example";
  s.webHost = "web.example";
  s.webPort = 9400;
  s.resHost = "files.example";
  s.uuidCryptKey = "Ab1.cdefgh";
  GlobalVars::apply(s);

  EXPECT_EQ(GlobalVars::IPAddress, "game.example");
  EXPECT_EQ(GlobalVars::UUID_CRYPT_KEY, "Ab1.cdefgh");
  EXPECT_EQ(GlobalVars::webRoot, "http://web.example:9400");
  // The configured web port goes into the web root only. A resource host that needs a port carries
  // it in its own text.
  EXPECT_EQ(GlobalVars::resRoot, "http://files.example");
  EXPECT_EQ(GlobalVars::resDir, "http://files.example/res");
  EXPECT_EQ(GlobalVars::webDir, "http://files.example/resources");
  // This URL ends in a slash and the neighbouring folder URLs do not, which matters to code that
  // appends a file name.
  EXPECT_EQ(GlobalVars::jsonURL, "http://files.example/resources/house/");
  EXPECT_EQ(GlobalVars::upfileURL, "http://web.example:9400/invoke/upload/house_diy");
  EXPECT_EQ(GlobalVars::upfileCharacterURL, "http://web.example:9400/invoke/upload/mobile_character");
  EXPECT_EQ(GlobalVars::upfileFamilyImg, "http://web.example:9400/invoke/upload/gang_logo");
  EXPECT_EQ(GlobalVars::HourseImgAssetbundleBaseURL, "http://files.example/resources/item_user");
  EXPECT_EQ(HttpHelper::getResURL("product/item/0/a1.htm"), "http://files.example/res/product/item/0/a1.htm");
}

TEST_F(WebUrlsTest, BothWebResourceBuildersGiveTheSameUrl) {
  GlobalVars::apply(ClientSettings{});  // the defaults; nothing is fetched here
  // The empty path is included so that the builders must also agree on the bare folder.
  for (const char* path : {"user/2000/2000001.png", "", "house/7.set"}) {
    EXPECT_EQ(GlobalVars::getWebResURL(path), HttpHelper::getWebResURL(path));
    EXPECT_EQ(HttpHelper::getWebURL(path), HttpHelper::getWebResURL(path));
  }
  EXPECT_EQ(HttpHelper::getWebResURL("x.png"), "http://127.0.0.1:9301/resources/x.png");
}

TEST_F(WebUrlsTest, AssetBundlesLieWhereThePlatformKeepsThem) {
  // Saved because TearDown does not restore it. The checks below are EXPECTs, which carry on after
  // a failure, so the last line still puts it back.
  const std::string dataPath = engine::Application::dataPath();
  engine::Application::setDataPath("/app");
  engine::Application::setPlatform(engine::RuntimePlatform::Android);
  // On Android the data path is the package file itself, so assets are addressed inside it with
  // "!/".
  EXPECT_EQ(GlobalVars::AssetbundleBaseURL(), "jar:file:///app!/assets/");
  engine::Application::setPlatform(engine::RuntimePlatform::IPhonePlayer);
  EXPECT_EQ(GlobalVars::AssetbundleBaseURL(), "/app/Raw/");
  engine::Application::setPlatform(engine::RuntimePlatform::Desktop);
  EXPECT_EQ(GlobalVars::AssetbundleBaseURL(), "/app/StreamingAssets/");
  engine::Application::setDataPath(dataPath);
}

TEST(FormValue, IntegersInDecimalTextsUnchangedAbsentEmpty) {
  // The big value does not fit in 32 bits, so it would come out changed if it passed through an
  // int.
  const WebForm form{{"Token", std::string("t&k=1")}, {"status", 2}, {"otherid", 0}, {"big", int64_t{-3000000000}},
                     {"none", std::nullopt}, {"maybe", std::optional<int>(7)}, {"name", "小屋"}};
  // The fields keep their order, and "t&k=1" is not escaped at this stage. An absent value becomes
  // an empty field and is not dropped.
  const auto fields = HttpHelper::toFields(form);
  const platform::FormFields expected{{"Token", "t&k=1"}, {"status", "2"},  {"otherid", "0"},   {"big", "-3000000000"},
                                      {"none", ""},       {"maybe", "7"},   {"name", "小屋"}};
  EXPECT_EQ(fields, expected);
}

}  // namespace
}  // namespace lumivale
