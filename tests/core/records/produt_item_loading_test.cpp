// The item record against a web test server: category names, and its pictures through the
// packaged pictures, plain downloads and the download cache.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "core/services/client_settings.h"
#include "core/web/global_vars.h"
#include "core/web/jm.h"
#include "engine/application.h"
#include "engine/debug_log.h"
#include "engine/engine.h"
#include "engine/game_object.h"
#include "core/records/produt_item.h"
#include "platform/image_codec.h"
#include "support/web_test_server.h"
#include "support/offline.h"

namespace lumivale {
namespace {

namespace fs = std::filesystem;
using testing::WebTestServer;

// A bare component, needed because run() starts its coroutine on a component of a game object.
struct Owner : engine::Behaviour {};

// Makes a square picture of one opaque grey, so a test can tell by a single pixel which source a
// texture came from: png(40) is 2x2 with four pixels of 40, 40, 40, 255. The size serves as a
// second mark where the shade is not enough.
platform::Bytes png(uint8_t shade, int size = 2) {
  platform::Image image{size, size, {}};
  for (int i = 0; i < size * size; ++i) image.rgba.insert(image.rgba.end(), {shade, shade, shade, 255});
  return platform::encodePng(image).value();
}

// Gives the tests a web server, an engine and two fresh folders, one standing for the packaged
// pictures and one for the download cache. A test puts pictures on the server or in the packaged
// folder, builds a record with item(), drives its load with run(), then looks at the pixels and
// the request counts.
class ProdutItemLoadingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    GlobalVars::apply(web.pointSettings(ClientSettings{}));
    // The process id keeps test processes that run at the same time out of each other's folders;
    // clearing the folder first drops what an earlier run with the same id left, which would
    // otherwise count as cached.
    root_ = fs::temp_directory_path() / ("lumivale_item_loading_" + std::to_string(::getpid()));
    fs::remove_all(root_);
    fs::create_directories(root_ / "packaged");
    // Both paths are process-wide, so the old values are kept for TearDown to put back.
    previousData_ = engine::Application::persistentDataPath();
    previousAssets_ = engine::Application::dataPath();
    engine::Application::setPersistentDataPath((root_ / "cache").string());
    engine::Application::setDataPath((root_ / "packaged").string());
    owner_ = engine::GameObject::Create("owner")->AddComponent<Owner>();
  }
  // Undoes the global changes. Category names are held in statics that outlive the fixture, so
  // without the reset the next test would get them without sending a request.
  void TearDown() override {
    engine::Application::setPersistentDataPath(previousData_);
    engine::Application::setDataPath(previousAssets_);
    ProdutItem::resetStatics();
    GlobalVars::apply(testing::offlineSettings());
    fs::remove_all(root_);
  }
  // The name may hold folders, as in "Prop/hair", which are created first because ofstream does
  // not make them. The stream is a temporary that closes at the end of the statement, so the file
  // is complete when a load looks for it.
  void package(const std::string& name, const platform::Bytes& bytes) {
    fs::create_directories((root_ / "packaged" / name).parent_path());
    std::ofstream(root_ / "packaged" / (name + ".png"), std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }
  // Sets just the fields that decide where the pictures come from; the other fields keep the
  // record's defaults.
  static ProdutItemPtr item(int32_t id, int32_t fma, int32_t fm, int32_t diy, std::string sp) {
    auto i = std::make_shared<ProdutItem>();
    i->item_id = id;
    i->fma_id = fma;
    i->fm_id = fm;
    i->is_diy = diy;
    i->sp_id = std::move(sp);
    return i;
  }
  // Runs a load task until it has ended: the task owns the record's reference while it runs.
  void run(engine::Task task) {
    // The flag is shared because the coroutine and the waiting predicate both use it. The lambda
    // captures nothing and takes the task and the flag as parameters: parameters are moved into
    // the coroutine's frame, while captures would die with the temporary lambda at its first
    // suspension.
    auto done = std::make_shared<bool>(false);
    owner_->StartCoroutine([](engine::Task inner, std::shared_ptr<bool> flag) -> engine::Task {
      co_await inner;
      *flag = true;
    }(std::move(task), done));
    // A failed ASSERT here ends run() but not the calling test, which goes on to its own checks.
    ASSERT_TRUE(testing::stepUntilDone(engine_, [&] { return *done; }));
  }
  static engine::Color32 grey(uint8_t v) { return {v, v, v, 255}; }

  // Members are destroyed in reverse order, so the server outlives the engine.
  WebTestServer web;
  engine::Engine engine_;
  engine::LogCapture log_;
  Owner* owner_ = nullptr;
  fs::path root_;
  std::string previousData_, previousAssets_;
};

TEST_F(ProdutItemLoadingTest, CategoryNamesAreFetchedOnceWithoutAnyField) {
  // The third entry has a name but no id, for the lookup of 0 below.
  web.answer("/invoke/function/get_item_category", R"({"list":[{"id":101,"name":"上衣"},{"id":804,"name":"坐骑"},{"name":"无号"}]})");
  EXPECT_EQ(ProdutItem::getType(101), "上衣");
  EXPECT_EQ(ProdutItem::getType(804), "坐骑");
  EXPECT_EQ(ProdutItem::getType(0), "无号");  // a missing id reads as 0
  EXPECT_EQ(ProdutItem::getType(555), "");
  // Four lookups, one of them for an unknown id, led to a single request with an empty body.
  const auto sent = web.requestsTo("/invoke/function/get_item_category");
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].body, "");
}

TEST_F(ProdutItemLoadingTest, NoNamesAfterAnErrorOrNoAnswerSoTheNextAskTriesAgain) {
  // The error answers one request; the next lookup has to send another to reach the list set
  // below, which makes the count 2.
  web.answerOnce("/invoke/function/get_item_category", R"({"error":"busy"})");
  EXPECT_EQ(ProdutItem::getType(101), "");
  web.answer("/invoke/function/get_item_category", R"({"list":[{"id":101,"name":"上衣"}]})");
  EXPECT_EQ(ProdutItem::getType(101), "上衣");
  EXPECT_EQ(web.count("/invoke/function/get_item_category"), 2u);

  // Without this the names fetched above would still answer for 101 and the refusing port would
  // not be tried.
  ProdutItem::resetStatics();
  ClientSettings s;
  s.webPort = testing::refusingPort();
  GlobalVars::apply(s);
  EXPECT_EQ(ProdutItem::getType(101), "");
}

TEST_F(ProdutItemLoadingTest, ASystemTextureOnceCachedIsNeverFetchedAgain) {
  // With all source ids at 0 the picture is named by sp_id, and loadImage asks for the .css form.
  web.serveFile("/res/product/item/0/top.css", png(40));
  auto first = item(1, 0, 0, 0, "top");
  first->make_date = "2999-01-01 00:00:00";  // not a version for system items
  run(first->loadImage());
  ASSERT_TRUE(first->texture);
  EXPECT_EQ(first->texture->GetPixel(0, 0), grey(40));

  // The server now holds another shade, so still reading 40 shows the cached copy was used. The
  // second record has a different item_id but the same sp_id, hence the same cache entry.
  web.serveFile("/res/product/item/0/top.css", png(41));
  auto second = item(2, 0, 0, 0, "top");
  run(second->loadImage());
  ASSERT_TRUE(second->texture);
  EXPECT_EQ(second->texture->GetPixel(0, 0), grey(40));
  EXPECT_EQ(web.count("/res/product/item/0/top.css"), 1u);
}

TEST_F(ProdutItemLoadingTest, APlayerMadeTextureIsFetchedAgainForANewerMakeDate) {
  // The folder before the file name is the item id divided by 1000: 1234 gives 1.
  const std::string path = "/resources/item_user/0/1/1234.css";
  web.serveFile(path, png(50));
  auto made = item(1234, 0, 0, 1, "top");
  made->make_date = "2016-11-08 10:00:00";
  run(made->loadImage());
  ASSERT_TRUE(made->texture);
  EXPECT_EQ(web.count(path), 1u);
  // The make date lies in 2016 and the cached file was written just now, so no second request goes
  // out.
  run(made->loadImage());
  EXPECT_EQ(web.count(path), 1u);  // the copy is newer than the make date

  web.serveFile(path, png(51));
  // A date far in the future is later than the cached file, which forces a fetch and replaces
  // shade 50 with 51.
  made->make_date = "2999-01-01 00:00:00";
  run(made->loadImage());
  EXPECT_EQ(web.count(path), 2u);
  EXPECT_EQ(made->texture->GetPixel(0, 0), grey(51));
}

TEST_F(ProdutItemLoadingTest, ContainerTexturesAreRestoredAndOtherHeadersUsedAsDownloaded) {
  // The PNG is served inside the JM container. Its 3x3 size makes pixel (2, 2) the last one, so
  // the check covers the whole restored picture's extent.
  web.serveFile("/resources/item_design_official/0/7.css", JM::wrapDefault(png(60, 3)));
  auto official = item(1, 7, 0, 0, "top");
  run(official->loadImage());
  ASSERT_TRUE(official->texture);
  EXPECT_EQ(official->texture->width(), 3);
  EXPECT_EQ(official->texture->GetPixel(2, 2), grey(60));

  // An unhandled kind is no picture the decoder takes: the failure is logged, the texture stays.
  platform::Bytes alpha{0x00, 0x0A, 0xBC, 0xDE, 1, 2, 3};
  web.serveFile("/resources/item_design_official/0/8.css", alpha);
  auto other = item(2, 8, 0, 0, "top");
  // The record starts with a texture of its own, so comparing pointers afterwards shows that the
  // failed load neither cleared nor replaced it.
  auto before = engine::Texture2D::Create(1, 1);
  other->texture = before;
  run(other->loadImage());
  EXPECT_EQ(other->texture, before);
  EXPECT_TRUE(log_.contains(engine::LogChannel::Error, "test:"));
}

TEST_F(ProdutItemLoadingTest, IconsComeFromPackagedPicturesFirstElseFromTheirSource) {
  package("Prop/hair", png(70));
  package("House/12", png(71));
  // A system item looks for its packaged icon under Prop by sp_id, while an official design looks
  // under House by fma_id, here 12.
  auto system = item(1, 0, 0, 0, "hair");
  run(system->loadSprite());
  ASSERT_TRUE(system->sp);
  EXPECT_EQ(system->sp->texture()->GetPixel(0, 0), grey(70));
  EXPECT_EQ(system->sp->pivot(), glm::vec2(0.5f));
  auto packagedDesign = item(2, 12, 0, 0, "top");
  run(packagedDesign->loadSprite());
  ASSERT_TRUE(packagedDesign->sp);
  EXPECT_EQ(packagedDesign->sp->texture()->GetPixel(0, 0), grey(71));
  // Both icons came from the packaged folder, so the server has seen nothing so far.
  EXPECT_TRUE(web.requests().empty());

  // An official design without a packaged picture is downloaded every time, uncached.
  web.serveFile("/resources/item_design_official/0/13.htm", png(72));
  // Loading twice tells the two paths apart: two requests here without a cache, one for the
  // flea-market icon below.
  auto design = item(3, 13, 0, 0, "top");
  run(design->loadSprite());
  run(design->loadSprite());
  EXPECT_EQ(web.count("/resources/item_design_official/0/13.htm"), 2u);
  ASSERT_TRUE(design->sp);
  EXPECT_EQ(design->sp->texture()->GetPixel(0, 0), grey(72));

  // A flea-market icon goes through the cache.
  web.serveFile("/resources/item_flea_market/0/5.htm", png(73));
  auto market = item(4, 0, 5, 0, "top");
  run(market->loadSprite());
  run(market->loadSprite());
  EXPECT_EQ(web.count("/resources/item_flea_market/0/5.htm"), 1u);
  EXPECT_EQ(market->sp->texture()->GetPixel(0, 0), grey(73));
}

TEST_F(ProdutItemLoadingTest, AFailedDownloadLeavesThePicturesAsTheyWere) {
  // Nothing is packaged or served under this name, so both loads end in a failed download. The
  // sprite set beforehand must stay the same object and the empty texture must stay empty.
  auto missing = item(5, 0, 0, 0, "nothing");
  auto sprite = ui::Sprite::FromTexture(engine::Texture2D::Create(1, 1));
  missing->sp = sprite;
  run(missing->loadSprite());
  run(missing->loadImage());
  EXPECT_EQ(missing->sp, sprite);
  EXPECT_FALSE(missing->texture);
}

}  // namespace
}  // namespace lumivale
