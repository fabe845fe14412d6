// Shared rides in the sandbox, on loopback: a player who comes into the scene later must see a pair
// that rides together as a pair, and a ride that ended (got off, or a rider left) must be gone from
// what the newcomers see and must not keep the other rider from riding again.

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>

#include "support/sandbox_scene_fixture.h"

namespace lumivale::testing {
namespace {

using namespace std::chrono_literals;

struct SandboxRideTest : SandboxSceneFixture {
  // A newcomer's view of one player: its "bc" entry, or null when it is not there.
  Json entryOf(int32_t user, const std::string& token) {
    WirePeer newcomer(server->socketPort());
    Json users;
    if (enter(newcomer, token, &users) == 0) return Json{{"entered", false}};
    for (const auto& u : users)
      if (u.value("user_id", 0) == user) return u;
    return nullptr;
  }

  // `inviter` asks `invited` to ride together; the invited agrees and the scene is told.
  void rideTogether(WirePeer& inviter, int32_t inviterId, WirePeer& invited, int32_t invitedId) {
    inviter.send("hi", Json{{"to_id", invitedId}});
    const auto invitation = invited.expect("hi");
    ASSERT_TRUE(invitation.has_value());
    EXPECT_EQ(invitation->value("send_id", 0), inviterId);
    invited.send("hj", Json{{"reject", 0}});
    const auto started = inviter.expect("hq");
    ASSERT_TRUE(started.has_value());
    EXPECT_EQ(started->value("send_id", 0), inviterId);
    EXPECT_EQ(started->value("to_id", 0), invitedId);
    ASSERT_TRUE(invited.expect("hq").has_value());
  }

};

TEST_F(SandboxRideTest, ANewcomerSeesThePairInTheDriversEntryUntilTheyGetOffOrOneLeaves) {
  WirePeer driver(server->socketPort()), passenger(server->socketPort());
  const int32_t driverId = enter(driver, "driver");
  const int32_t passengerId = enter(passenger, "passenger");
  ASSERT_GT(driverId, 0);
  ASSERT_GT(passengerId, 0);
  rideTogether(driver, driverId, passenger, passengerId);

  const Json shared = entryOf(driverId, "first newcomer");
  ASSERT_TRUE(shared.is_object()) << shared.dump();
  EXPECT_EQ(shared.value("is_drive", 0), 1);
  EXPECT_EQ(shared.value("send_id", 0), driverId);
  EXPECT_EQ(shared.value("to_id", 0), passengerId);
  EXPECT_EQ(shared.value("ride_sp_id", ""), "ye2");
  const Json sitting = entryOf(passengerId, "second newcomer");
  ASSERT_TRUE(sitting.is_object()) << sitting.dump();
  EXPECT_FALSE(sitting.contains("is_drive")) << sitting.dump();

  // Getting off ends it for both.
  passenger.send("cg", Json::object());
  ASSERT_TRUE(driver.expect("cg").has_value());
  const Json walking = entryOf(driverId, "third newcomer");
  ASSERT_TRUE(walking.is_object()) << walking.dump();
  EXPECT_FALSE(walking.contains("is_drive")) << walking.dump();

  // Together again, then the driver leaves: the passenger walks and may ride with someone else.
  rideTogether(driver, driverId, passenger, passengerId);
  driver.close();
  ASSERT_TRUE(passenger.expect("be").has_value());
  const Json left = entryOf(passengerId, "fourth newcomer");
  ASSERT_TRUE(left.is_object()) << left.dump();
  EXPECT_FALSE(left.contains("is_drive")) << left.dump();
  EXPECT_TRUE(entryOf(driverId, "fifth newcomer").is_null());

  WirePeer other(server->socketPort());
  const int32_t otherId = enter(other, "other");
  ASSERT_GT(otherId, 0);
  rideTogether(other, otherId, passenger, passengerId);
  const Json again = entryOf(otherId, "sixth newcomer");
  EXPECT_EQ(again.value("to_id", 0), passengerId) << again.dump();
}

}  // namespace
}  // namespace lumivale::testing
