// The sandbox's web interface and static files, with its game socket: the same token is the same
// user on both, scene replies carry the profiles and worn items the web interface gives, and the
// real client logs in, loads its items and pictures and meets another player.

#include <gtest/gtest.h>

#include "core/services/client_settings.h"
#include "commands/socket_base_model.h"
#include "core/state/base_data.h"
#include "core/web/global_vars.h"
#include "core/web/http_helper.h"
#include "core/state/user.h"
#include "engine/application.h"
#include "engine/debug_log.h"
#include "engine/game_object.h"
#include "sandbox_server.h"
#include "support/client_fixture.h"
#include "support/web_test_server.h"
#include "support/wire_peer.h"
#include "support/offline.h"

namespace lumivale::testing {
namespace {

using Json = nlohmann::ordered_json;

// An empty behaviour, needed only because User::LoadItems takes an owner.
struct Owner : engine::Behaviour {};

// Port 0 asks the system for a free port, for the socket here and for the web interface below. The
// real numbers are known only once start() has succeeded, so callers read them back through
// socketPort() and webPort().
sandbox::SandboxServer::Options sandboxOptions() {
  sandbox::SandboxServer::Options o{"127.0.0.1", 0, {}};
  o.webPort = 0;
  o.staticFolder = ClientSettings::defaultAssetsFolder() + "/sandbox/files";
  return o;
}

// Tests here speak to the sandbox directly, with raw socket peers and plain form posts and no
// client running. Each test gets its own server, so users and scenes do not carry over.
class WebSandboxTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // start() returns an empty optional on success.
    ASSERT_EQ(sandbox.start(), std::nullopt);
    ASSERT_NE(sandbox.webPort(), 0);
    ClientSettings s;
    s.webPort = sandbox.webPort();
    // Web calls and static files share one port, so both hosts are pointed at it. This has to
    // follow start(), because the port does not exist before.
    s.resHost = "127.0.0.1:" + std::to_string(sandbox.webPort());
    GlobalVars::apply(s);
  }
  // GlobalVars is static and outlives the fixture. Without this, later tests would be aimed at a
  // server that has stopped.
  void TearDown() override { GlobalVars::apply(testing::offlineSettings()); }
  // Takes a path without a host; the root comes from the GlobalVars that SetUp filled in.
  static Json post(const std::string& path, const WebForm& form) {
    return HttpHelper::GetJsonDataFromResponse(HttpHelper::CreatePostHttpResponse(path, form, 5));
  }
  sandbox::SandboxServer sandbox{sandboxOptions()};
  engine::LogCapture log;
};

TEST_F(WebSandboxTest, ATokenIsTheSameUserOnTheSocketAndTheWeb) {
  WirePeer peer(sandbox.socketPort());
  const int32_t id = peer.login("tok-a");
  const Json self = post("/invoke/user/get_self_info", {{"Token", "tok-a"}});
  EXPECT_EQ(self.at("user_id"), id);
  for (const char* key : {"nickname", "sex", "money", "gold", "special_type", "admin_level", "vip_type", "dress_effects",
                          "honor", "talk_box_color", "sign"})
    EXPECT_TRUE(self.contains(key)) << key;

  // A token the web sees first is the user its login will be.
  const Json early = post("/invoke/user/get_self_info", {{"Token", "tok-b"}});
  // The order is reversed for this token: the web request creates the user, and the later login
  // must find that one instead of making a second.
  WirePeer later(sandbox.socketPort());
  EXPECT_EQ(later.login("tok-b"), early.at("user_id").get<int32_t>());
  EXPECT_NE(early.at("user_id"), id);

  // An empty token and a missing one both give a reply with an error field.
  EXPECT_TRUE(post("/invoke/user/get_self_info", {{"Token", ""}}).contains("error"));
  EXPECT_TRUE(post("/invoke/item/find_items", {{"status", 1}}).contains("error"));
}

TEST_F(WebSandboxTest, SceneRepliesListTheWornItemsTheWebGivesAndAnswerTheFollowUps) {
  WirePeer a(sandbox.socketPort()), b(sandbox.socketPort());
  const int32_t idA = a.login("a");
  b.login("b");
  a.send("bc", Json{{"scene_id", 3}, {"pos_x", "0"}, {"pos_y", "0"}, {"pos_z", "0"}});
  // Player a must be in the scene before b enters. Only then does b's reply list a, and only then
  // is a there to hear b arrive.
  ASSERT_TRUE(a.expect("bc"));
  b.send("bc", Json{{"scene_id", 3}, {"pos_x", "0"}, {"pos_y", "0"}, {"pos_z", "0"}});
  auto reply = b.expect("bc");
  ASSERT_TRUE(reply);
  const Json worn = post("/invoke/item/find_items", {{"Token", "a"}, {"status", 1}, {"otherid", 0}}).at("item_list");
  EXPECT_EQ(worn.size(), 4u);
  // Without this flag the loop would pass silently if a were not in the list at all.
  bool listed = false;
  for (const auto& u : reply->at("users"))
    if (u.at("user_id") == idA) {
      listed = true;
      // The socket and the web must give the same list, so the whole JSON value is compared and
      // not just its size.
      EXPECT_EQ(u.at("item_list"), worn);
      EXPECT_EQ(u.at("nickname"), post("/invoke/user/get_self_info", {{"Token", "a"}}).at("nickname"));
    }
  EXPECT_TRUE(listed);
  // Here a learns of b's arrival, with b's items nested one level deeper, under item_map.
  auto arrival = a.expect("bd");
  ASSERT_TRUE(arrival);
  EXPECT_EQ(arrival->at("item_map").at("item_list").size(), 4u);

  b.send("wc", Json::object());
  auto tables = b.expect("wc");
  ASSERT_TRUE(tables);
  EXPECT_TRUE(tables->at("game_info").is_array());
  b.send("hd", Json::object());
  auto pickups = b.expect("hd");
  ASSERT_TRUE(pickups);
  EXPECT_EQ(pickups->at("scene_id"), 3);
  // An envelope, a chest box and two mining spots, each for a while.
  ASSERT_EQ(pickups->at("items").size(), 4u);
  // Types run from 1 to 4 in list order, so type 3 is expected at index 2.
  for (int type = 1; type <= 4; ++type) {
    const Json& item = pickups->at("items").at(static_cast<size_t>(type - 1));
    EXPECT_EQ(item.at("type"), type);
    EXPECT_GT(item.at("remain").get<int>(), 0);
    EXPECT_FALSE(item.at("rand_str").get<std::string>().empty());
  }
  // The same query with status 2 in place of 1 also gives four items for this user.
  EXPECT_EQ(post("/invoke/item/find_items", {{"Token", "a"}, {"status", 2}, {"otherid", 0}}).at("item_list").size(), 4u);
}

// Runs the real client against the sandbox, with a raw peer as the second player. The sandbox is a
// member and starts in SetUp, so its ports are ready before a test body calls startClient().
class ClientAgainstWebSandboxTest : public ClientFixture {
 protected:
  void SetUp() override {
    ClientFixture::SetUp();
    ASSERT_EQ(sandbox.start(), std::nullopt);
    // The process id keeps test processes running side by side out of each other's cache. The
    // folder is emptied first, because an id can be reused and old pictures would hide a failed
    // download.
    cache_ = std::filesystem::temp_directory_path() / ("lumivale_web_sandbox_" + std::to_string(::getpid()));
    std::filesystem::remove_all(cache_);
  }
  void TearDown() override {
    std::filesystem::remove_all(cache_);
    ClientFixture::TearDown();
  }
  // The ports are read from the running sandbox, so the answer is useful only after start() has
  // succeeded.
  ClientSettings settings() const override {
    ClientSettings s = ClientFixture::settings();
    s.socketPort = sandbox.socketPort();
    s.webPort = sandbox.webPort();
    s.resHost = "127.0.0.1:" + std::to_string(sandbox.webPort());
    s.dataFolder = cache_.string();
    return s;
  }
  sandbox::SandboxServer sandbox{sandboxOptions()};
  std::filesystem::path cache_;
};

TEST_F(ClientAgainstWebSandboxTest, TheClientLoadsItsItemsAndMeetsAPlayerWithHisClothes) {
  WirePeer other(sandbox.socketPort());
  const int32_t otherId = other.login("other");
  other.send("bc", Json{{"scene_id", 5}, {"pos_x", "1"}, {"pos_y", "0"}, {"pos_z", "1"}});
  // Waiting for the reply makes sure the other player is already in scene 5 when the client comes
  // in.
  ASSERT_TRUE(other.expect("bc"));

  // Set before the client starts, so that it enters the scene where the other player stands.
  BaseData::sceneid = 5;
  startClient();
  // What the token handler does: the own record, then the worn items with their pictures.
  const Json self = HttpHelper::GetJsonDataFromResponse(
      HttpHelper::CreatePostHttpResponse("/invoke/user/get_self_info", {{"Token", BaseData::uuid}}, 5));
  User::instance = std::make_shared<User>();
  User::instance->user_id = self.at("user_id").get<int32_t>();
  auto* owner = engine::GameObject::Create("owner")->AddComponent<Owner>();
  // The four items are returned at once, but their pictures arrive later, while frames run. That
  // is why sp is waited for below.
  const auto worn = User::LoadItems(owner, 1);
  ASSERT_EQ(worn.size(), 4u);
  ASSERT_TRUE(runUntilAnswered([&] {
    // One wait covers three things that finish in no fixed order: every item's picture, the login,
    // and the other player's entry in the list.
    for (const auto& item : worn)
      if (!item->sp) return false;
    return SocketBaseModel::isFinshLogin && model()->getListPlayers().contains(otherId);
  }));
  EXPECT_EQ(worn[0]->sp->texture()->width(), 16);

  const User& met = model()->getListPlayers().at(otherId);
  EXPECT_EQ(met.itemList.size(), 4u);
  // The position was sent as the text "1" and must arrive as the number 1.
  EXPECT_FLOAT_EQ(met.pos_x, 1.0f);
  // The client's own user is kept out of the list of other players.
  EXPECT_FALSE(model()->getListPlayers().contains(User::instance->user_id));
  // The other player hears the client arrive and its first status.
  auto arrival = other.expect("bd");
  ASSERT_TRUE(arrival);
  EXPECT_EQ(arrival->at("user_id"), User::instance->user_id);
  auto status = other.expect("bf");
  ASSERT_TRUE(status);
  // The whole object is compared, so an additional field would fail the test too.
  EXPECT_EQ(*status, (Json{{"user_id", User::instance->user_id}, {"status", 0}}));
}

}  // namespace
}  // namespace lumivale::testing
