// One client that sends positions which are not numbers must not empty the room for the others: a
// client entering the packaged room after it still sees every player there, the poisoner included.

#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "room_fixture.h"
#include "support/scripted_game_server.h"
#include "support/wire_peer.h"

namespace lumivale {
namespace {

class PoisonedRoomTest : public testing::RoomFixture {
 protected:
  int32_t inRoom(testing::WirePeer& peer, const std::string& token, const char* x) {
    const int32_t id = peer.login(token);
    peer.send("bc", {{"scene_id", 1001}, {"pos_x", x}, {"pos_y", "0"}, {"pos_z", "4"}});
    EXPECT_TRUE(peer.expect("bc").has_value());
    return id;
  }
};

TEST_F(PoisonedRoomTest, AClientEnteringAfterNonFiniteWalksStillSeesEveryPlayer) {
  testing::WirePeer poisoner(sandbox.socketPort()), bystander(sandbox.socketPort());
  const int32_t bad = inRoom(poisoner, "poisoner", "-2.5");
  const int32_t good = inRoom(bystander, "bystander", "2.5");
  ASSERT_GE(bad, 2000000);
  ASSERT_GE(good, 2000000);
  const std::pair<const char*, const char*> poisoned[] = {
      {"ca", R"({"speed":1,"path":[{"x":0,"y":0,"z":4},{"x":"nan","y":0,"z":"inf"}]})"},
      {"cb", R"({"pos":{"x":"inf","y":0,"z":0},"route":{"x":0,"y":0,"z":1},"action":"sit"})"},
      {"bf", R"({"status":0,"pos_x":"nan","pos_y":0,"pos_z":0})"}};
  for (const auto& [cmd, body] : poisoned) poisoner.sendRaw(testing::ScriptedGameServer::frame(cmd, body));

  enterRoom();
  ASSERT_TRUE(runUntilAnswered([&] { return avatarOf(bad) && avatarOf(good); }, 15)) << lastLog();
  EXPECT_EQ(logCount("body check failed"), 0u) << lastLog();
  const glm::vec3 at = avatarOf(bad)->transform().position();
  EXPECT_FLOAT_EQ(at.x, -2.5f);
  EXPECT_FLOAT_EQ(at.z, 4.0f);
}

}  // namespace
}  // namespace lumivale
