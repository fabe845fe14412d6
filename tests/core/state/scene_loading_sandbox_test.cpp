// A scene change end to end: the client against the sandbox server, another player already in the
// room the host sends the client to.

#include <chrono>

#include "commands/socket_base_model.h"
#include "core/state/base_data.h"
#include "core/host/host_entry.h"
#include "sandbox_server.h"
#include "support/sandbox_client_fixture.h"
#include "support/wire_peer.h"

namespace lumivale {
namespace {

using SceneLoadingSandboxTest = testing::SandboxClientFixture;

TEST_F(SceneLoadingSandboxTest, HostRequestLoadsTheRoomAndThePlayersThereSeeTheClientArrive) {
  testing::WirePeer other(sandbox.socketPort());
  ASSERT_GE(other.login("other-player"), 2000000);
  other.send("bc", {{"scene_id", 1002}, {"pos_x", "0"}, {"pos_y", "0"}, {"pos_z", "0"}});
  ASSERT_TRUE(other.expect("bc").has_value());

  startClient();
  ASSERT_TRUE(runUntilAnswered([&] { return SocketBaseModel::isFinshLogin; }, 5));
  ASSERT_TRUE(HostEntry::Call(
      "BaseData", "Load", R"({"sceneName":"outScene","jump":1,"sid":"1002","pos_x":"2","pos_y":"0","pos_z":"3"})"));
  // The reply to the client's "bc" names the room it entered.
  ASSERT_TRUE(runUntilAnswered([&] { return model()->scene_id == 1002; }, 5));
  EXPECT_EQ(engine.activeScene().name(), "outScene");

  auto arrived = other.expect("bd");
  ASSERT_TRUE(arrived.has_value());
  EXPECT_EQ((*arrived)["pos_x"], 2.0);
  EXPECT_EQ((*arrived)["pos_z"], 3.0);
}

}  // namespace
}  // namespace lumivale
