// The sandbox game server: logins, scenes and relays seen from raw clients, and the real client
// connecting, logging in, entering its scene and keeping alive against it.

#include <gtest/gtest.h>

#include <set>

#include "commands/socket_base_model.h"
#include "core/net/network_manager.h"
#include "sandbox_server.h"
#include "support/client_fixture.h"
#include "support/sandbox_client_fixture.h"
#include "support/wire_peer.h"

namespace lumivale::testing {
namespace {

using Json = nlohmann::ordered_json;
using namespace std::chrono_literals;

// Gives each test its own server, so user ids and scenes do not carry over. A failed start is
// fatal in SetUp, which keeps the test body from running.
class SandboxTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(sandbox.start(), std::nullopt); }
  // Port 0 lets the system choose a free port, which is why the peers ask socketPort() for it
  // after the start.
  sandbox::SandboxServer sandbox{{"127.0.0.1", 0, {}}};
};

TEST_F(SandboxTest, AnyTokenLogsInWithOneUserIdPerToken) {
  WirePeer a(sandbox.socketPort()), b(sandbox.socketPort());
  const int32_t first = a.login("token-a");
  const int32_t second = b.login("token-b");
  EXPECT_GE(first, 2000000);
  EXPECT_GE(second, 2000000);
  EXPECT_NE(first, second);

  // The same token again, on a new connection: the same id, and the older connection is logged out.
  WirePeer again(sandbox.socketPort());
  EXPECT_EQ(again.login("token-a"), first);
  // The older peer must get the "ib" notice before its socket closes.
  EXPECT_TRUE(a.expect("ib").has_value());
  EXPECT_TRUE(a.closedByServer());

  WirePeer empty(sandbox.socketPort());
  // An empty uuid is refused under the same "bz" code a login is answered with, so the error
  // member is what tells the two apart.
  empty.send("bz", Json{{"type", 0}, {"uuid", ""}, {"from", ""}, {"source", ""}});
  auto refused = empty.expect("bz");
  ASSERT_TRUE(refused.has_value());
  EXPECT_TRUE(refused->contains("error"));

  // Taking over the login must leave the newer connection working, so its heartbeat still gets an
  // answer.
  again.send("ae", Json::object());
  EXPECT_TRUE(again.expect("ae").has_value());
}

TEST_F(SandboxTest, PlayersMeetInTheirSceneAndHearEachOthersMovesAndDepartures) {
  WirePeer a(sandbox.socketPort()), b(sandbox.socketPort()), elsewhere(sandbox.socketPort());
  const int32_t idA = a.login("a");
  const int32_t idB = b.login("b");
  elsewhere.login("c");
  // Waiting for this reply settles the third peer in scene 9 before anything happens in scene 5;
  // otherwise its silence at the end would prove little.
  elsewhere.send("bc", Json{{"scene_id", 9}, {"pos_x", "0"}, {"pos_y", "0"}, {"pos_z", "0"}});
  ASSERT_TRUE(elsewhere.expect("bc").has_value());

  a.send("bc", Json{{"scene_id", 5}, {"pos_x", "-1"}, {"pos_y", "0"}, {"pos_z", "0"}});
  auto alone = a.expect("bc");
  ASSERT_TRUE(alone.has_value());
  EXPECT_EQ((*alone)["scene_id"], 5);
  ASSERT_EQ((*alone)["users"].size(), 1u);
  EXPECT_EQ((*alone)["users"][0]["user_id"], idA);
  // Positions go out as strings and come back as numbers: "-1" is listed as -1.
  EXPECT_EQ((*alone)["users"][0]["pos_x"], -1);

  b.send("bc", Json{{"scene_id", 5}, {"pos_x", "0"}, {"pos_y", "0"}, {"pos_z", "-1"}});
  auto both = b.expect("bc");
  ASSERT_TRUE(both.has_value());
  std::set<int32_t> listed;
  for (const auto& u : (*both)["users"]) {
    listed.insert(u["user_id"].get<int32_t>());
    for (const char* key : {"sex", "nickname", "status", "pos_x", "pos_y", "pos_z", "special_type", "admin_level",
                            "vip_type", "dress_effects", "honor", "talk_box_color", "level", "sign", "item_list"})
      EXPECT_TRUE(u.contains(key)) << key;
  }
  EXPECT_EQ(listed, (std::set<int32_t>{idA, idB}));
  auto arrival = a.expect("bd");
  ASSERT_TRUE(arrival.has_value());
  EXPECT_EQ((*arrival)["user_id"], idB);
  // The arrival notice nests the list under item_map, while a user in the "bc" reply carries
  // item_list directly.
  EXPECT_TRUE((*arrival)["item_map"]["item_list"].is_array());

  const Json walk = {{"speed", 1.0}, {"path", {{{"x", 0.0}, {"y", 0.0}, {"z", -1.0}}, {{"x", 2.5}, {"y", 0.0}, {"z", 3.0}}}}};
  b.send("ca", walk);
  auto relayed = a.expect("ca");
  ASSERT_TRUE(relayed.has_value());
  EXPECT_EQ((*relayed)["sender_id"], idB);
  // The relay adds sender_id and must pass the path on unchanged, number for number.
  EXPECT_EQ((*relayed)["path"], walk["path"]);
  b.send("bf", Json{{"status", 6}});
  auto status = a.expect("bf");
  ASSERT_TRUE(status.has_value());
  // A status names its sender as user_id, not sender_id as walks and actions do. Comparing the
  // whole body also rules out extra members.
  EXPECT_EQ(*status, (Json{{"user_id", idB}, {"status", 6}}));
  b.send("hm", Json{{"sp_id", "yc3"}});
  EXPECT_EQ((*a.expect("hm"))["sender_id"], idB);
  // The sender hears its own action, but not its own walk or status.
  auto own = b.next();
  ASSERT_TRUE(own.has_value());
  // next() takes whatever frame is waiting first, so an echoed "ca" or "bf", both sent before
  // "hm", would show up here instead.
  EXPECT_EQ(own->cmd, "hm");

  // A later arrival sees where B walked to.
  WirePeer late(sandbox.socketPort());
  late.login("late");
  late.send("bc", Json{{"scene_id", 5}, {"pos_x", "0"}, {"pos_y", "0"}, {"pos_z", "0"}});
  auto seen = late.expect("bc");
  ASSERT_TRUE(seen.has_value());
  for (const auto& u : (*seen)["users"])
    if (u["user_id"] == idB) {
      // B entered at x 0; 2.5 is the x of the last point of its path, so the server has to store
      // where a walk ends and not merely relay it.
      EXPECT_EQ(u["pos_x"], 2.5);
      EXPECT_EQ(u["status"], 6);
    }

  b.close();
  auto gone = a.expect("be");
  ASSERT_TRUE(gone.has_value());
  EXPECT_EQ((*gone)["user_id"], idB);
  // The other scene heard nothing of scene 5.
  EXPECT_FALSE(elsewhere.next(100ms).has_value());
}

TEST_F(SandboxTest, ABadFrameHeadEndsThatConnectionOnly) {
  WirePeer bad(sandbox.socketPort()), good(sandbox.socketPort());
  // The head announces a body of -5 bytes. The good peer is already connected at this point and
  // logs in only afterwards, which shows that neither the server nor its other connections went
  // down with the bad one.
  bad.sendRaw(ScriptedGameServer::head(-5));
  EXPECT_TRUE(bad.closedByServer());
  EXPECT_GE(good.login("still-here"), 2000000);
}

using ClientAgainstSandboxTest = SandboxClientFixture;

TEST_F(ClientAgainstSandboxTest, ConnectsLogsInEntersItsSceneAndStaysUp) {
  startClient();
  // Both are needed: the flag shows that the login was answered, the log line that the scene reply
  // was accepted.
  ASSERT_TRUE(runUntilAnswered([&] { return SocketBaseModel::isFinshLogin && logCount("args==bc") > 0; }, 5));
  // The first heartbeat goes out about five seconds after the start, so ten leave room for its
  // answer.
  ASSERT_TRUE(runUntilAnswered([&] { return logCount("args==ae") > 0; }, 10));
  engine.advance(30);
  // Thirty more seconds span further heartbeats and watch ticks; a single attempt in the log means
  // that the watch never had to reconnect.
  EXPECT_EQ(logCount("Begin Connect..."), 1u);
  EXPECT_TRUE(network()->_isKeepAlive);
  // The scene reply hands the host its room list; nothing else went to the host.
  EXPECT_GE(host.count("getRoomUserList"), 1u);
  // Comparing totals allows the room list to be handed over more than once but fails on a call of
  // another kind, such as an error toast.
  EXPECT_EQ(host.calls().size(), host.count("getRoomUserList"));
}

}  // namespace
}  // namespace lumivale::testing
