/*
 * Checks how User::LoadItems turns the server's item list into items, using a local web server
 * that answers with prepared replies. The request and the parsing are over when the call returns,
 * while pictures arrive later through tasks that run on the owner and need the engine to step.
 * Settings, token, data folder, platform and host bridge are process-wide, so SetUp points them at
 * this test and TearDown puts them back. The last test covers a User record fresh from its
 * constructor.
 */
#include "core/state/user.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "core/state/base_data.h"
#include "core/services/client_settings.h"
#include "core/web/global_vars.h"
#include "core/host/host_message.h"
#include "core/web/http_helper.h"
#include "engine/application.h"
#include "engine/debug_log.h"
#include "engine/engine.h"
#include "engine/game_object.h"
#include "platform/host_bridge.h"
#include "support/web_test_server.h"
#include "support/offline.h"

namespace lumivale {
namespace {

namespace fs = std::filesystem;
using testing::WebTestServer;

// An empty behaviour, there only to give the picture tasks an object to run on.
struct Owner : engine::Behaviour {};

class UserTest : public ::testing::Test {
 protected:
  void SetUp() override {
    GlobalVars::apply(web.pointSettings(ClientSettings{}));
    // This is the value the request sends as "Token".
    BaseData::uuid = "tok-1";
    cache_ = fs::temp_directory_path() / ("lumivale_user_test_" + std::to_string(::getpid()));
    previousData_ = engine::Application::persistentDataPath();
    engine::Application::setPersistentDataPath(cache_.string());
    owner = engine::GameObject::Create("owner")->AddComponent<Owner>();
  }
  void TearDown() override {
    engine::Application::setPersistentDataPath(previousData_);
    engine::Application::setPlatform(engine::RuntimePlatform::Desktop);
    // A test may register a host that lives on its own stack, so the pointer must not be kept
    // beyond the test.
    HostMessage::setBridge(nullptr);
    fs::remove_all(cache_);
    BaseData::resetStatics();
    User::resetStatics();
    // Keeps later tests in this process from calling the port of a server that is gone.
    GlobalVars::apply(testing::offlineSettings());
  }
  std::vector<ProdutItemPtr> load(int32_t status, const std::string& list) {
    // The reply has to be queued first, because LoadItems waits for the answer before it returns.
    web.answerOnce("/invoke/item/find_items", R"({"item_list":)" + list + "}");
    return User::LoadItems(owner, status);
  }
  static std::vector<int32_t> ids(const std::vector<ProdutItemPtr>& items) {
    std::vector<int32_t> out;
    for (const auto& i : items) out.push_back(i->item_id);
    return out;
  }

  // Declared before the engine and so destroyed after it: tasks still fetching pictures go before
  // their server does.
  WebTestServer web;
  engine::Engine engine;
  engine::LogCapture log;
  Owner* owner = nullptr;
  fs::path cache_;
  std::string previousData_;
};

TEST_F(UserTest, ItemsArePostedForWithTokenStatusAndOtherIdInOrder) {
  load(2, "[]");
  const auto sent = web.requestsTo("/invoke/item/find_items");
  ASSERT_EQ(sent.size(), 1u);
  // The form is a list of pairs, so order is checked too. otherid goes out as "0" although the
  // caller names none.
  EXPECT_EQ(sent[0].form, (std::vector<std::pair<std::string, std::string>>{{"Token", "tok-1"}, {"status", "2"}, {"otherid", "0"}}));
}

TEST_F(UserTest, RunOutItemsAreLeftOutOfTheWornListOnly) {
  const std::string list =
      R"([{"id":1,"sp_id":"hair","duration":-1,"max_duration":300},)"     // time-limited and run out
      R"({"id":2,"sp_id":"top","duration":-1,"max_duration":0},)"         // never limited
      R"({"id":3,"sp_id":"gj1","duration":-1,"custom_def":"[{\"id\":31,\"sp_id\":\"shoes\"}]"},)"
      R"({"id":4,"sp_id":"bottom","duration":150,"max_duration":300}])";
  // Status 1 drops item 1, with -1 of 300 left, and suit 3 together with its part 31, but keeps
  // item 2, whose maximum of 0 means no limit. Status 2 keeps them all, and part 31 stands where
  // its suit stood.
  EXPECT_EQ(ids(load(1, list)), (std::vector<int32_t>{2, 4}));
  EXPECT_EQ(ids(load(2, list)), (std::vector<int32_t>{1, 2, 31, 4}));
}

TEST_F(UserTest, ASuitGivesItsPartsInOrderWithDurationOneOfOne) {
  const auto items = load(1, R"([{"id":9,"sp_id":"bj1","make_date":"2016-11-08","custom_def":)"
                             R"("[{\"id\":91,\"sp_id\":\"top\",\"fm_id\":4},{\"id\":92,\"sp_id\":\"bottom\",\"fma_id\":6}]"}])");
  // The suit's own id, 9, does not appear; only its parts do, and they take over its make_date.
  ASSERT_EQ(ids(items), (std::vector<int32_t>{91, 92}));
  for (const auto& part : items) {
    EXPECT_EQ(part->duration, 1);
    EXPECT_EQ(part->max_duration, 1);
    EXPECT_EQ(part->make_date, "2016-11-08");
  }
  EXPECT_EQ(items[0]->sp_id, "top");
  EXPECT_EQ(items[0]->fm_id, 4);
  EXPECT_EQ(items[1]->fma_id, 6);
}

TEST_F(UserTest, APlayerMadeItemIsMarkedLoadedWhileItsPicturesAreStillComing) {
  const auto items = load(1, R"([{"id":5,"sp_id":"top","is_diy":1,"make_date":"2016-11-08 10:00:00"},{"id":6,"sp_id":"hair"}])");
  ASSERT_EQ(items.size(), 2u);
  // The flag is set before any picture has arrived, so it does not mean that the texture can be
  // used.
  EXPECT_TRUE(items[0]->isLoaded);
  EXPECT_FALSE(items[0]->texture);
  EXPECT_FALSE(items[1]->isLoaded);
  // Icons for both, the texture only for the player-made one; the tasks run on the owner.
  EXPECT_TRUE(testing::stepUntilDone(engine, [&] {
    return web.count("/resources/item_user/0/0/5.htm") == 1 && web.count("/resources/item_user/0/0/5.css") == 1 &&
           web.count("/res/product/item/0/hair.htm") == 1;
  }));
  engine::GameObject::Destroy(&owner->gameObject());
  engine.step(1.0 / 60);
}

TEST_F(UserTest, ErrorRepliesAndMissingListsGiveNoItems) {
  engine::Application::setPlatform(engine::RuntimePlatform::Android);
  platform::RecordingHost host;
  HostMessage::setBridge(&host);
  // An error reply is shown to the user through the host and comes back as an empty list, not as
  // an exception.
  web.answerOnce("/invoke/item/find_items", R"({"error":"请先登录"})");
  EXPECT_TRUE(User::LoadItems(owner, 1).empty());
  ASSERT_EQ(host.count("showError"), 1u);
  EXPECT_EQ(host.last("showError")->args, (std::vector<platform::HostArg>{std::string("请先登录")}));

  web.answerOnce("/invoke/item/find_items", R"({"items":[]})");
  EXPECT_TRUE(User::LoadItems(owner, 1).empty());
  // The list here is a string that merely looks like an array, and it counts as no list.
  web.answerOnce("/invoke/item/find_items", R"({"item_list":"[]"})");
  EXPECT_TRUE(User::LoadItems(owner, 1).empty());
}

TEST_F(UserTest, AnEntryThatCannotBeReadIsSkippedWithALogLine) {
  const auto items = load(2, R"([{"sp_id":"hair"},{"id":"7","sp_id":"top"},)"
                             R"({"id":8,"sp_id":"gj1","custom_def":"not json"},{"id":10,"sp_id":"shoes"}])");
  // Skipped are an entry without an id, one whose id is a string, and a suit whose parts are not
  // JSON. Each costs one log line, and the entries after them are still read.
  EXPECT_EQ(ids(items), (std::vector<int32_t>{10}));
  EXPECT_EQ(log.count("find_items: item entry skipped:"), 3u);
}

TEST_F(UserTest, NoAnswerReachesTheCaller) {
  ClientSettings s;
  s.webPort = testing::refusingPort();
  GlobalVars::apply(s);
  // Unlike an error reply, a refused connection throws, so callers can tell "no items" from "no
  // answer".
  EXPECT_THROW(User::LoadItems(owner, 1), HttpHelper::Failure);
}

TEST(UserRecord, CharacterIsBoyUnlessSexIsZero) {
  User user;
  // A new record has sex 0, which is why the default is "girl"; both 1 and 2 give "boy".
  EXPECT_EQ(user.getCharacter(), "girl");
  user.sex = 2;
  EXPECT_EQ(user.getCharacter(), "boy");
  user.sex = 1;
  EXPECT_EQ(user.getCharacter(), "boy");
  EXPECT_TRUE(user.masterList.empty());
  EXPECT_TRUE(user.itemList.empty());
  EXPECT_FALSE(user.isDriver);
}

}  // namespace
}  // namespace lumivale
