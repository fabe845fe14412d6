// Positions that are not numbers, on loopback: "nan", "inf", 1e999 and 1e308 (past a float) in a walk, a seat, a status
// report or a scene entry are refused whole. The others never hear them, and whoever enters later
// gets a scene entry of numbers only for every player, the sender's last good place included.

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "support/sandbox_scene_fixture.h"
#include "support/scripted_game_server.h"

namespace lumivale::testing {
namespace {

using namespace std::chrono_literals;

struct SandboxPoisonTest : SandboxSceneFixture {
  // A body as raw text: JSON itself cannot spell an infinite number, a server's parser can read one.
  static void sendText(WirePeer& peer, std::string_view cmd, std::string_view body) {
    peer.sendRaw(ScriptedGameServer::frame(cmd, std::string(body)));
  }
  // Refused by the world, or already by the body reader (a number past a double).
  size_t refusals() { return logged("dropped"); }
};

TEST_F(SandboxPoisonTest, NonFiniteWalksSeatsAndReportsAreRefusedAndANewcomerSeesEveryPlayerInNumbers) {
  WirePeer poisoner(server->socketPort()), watcher(server->socketPort());
  const int32_t bad = enter(poisoner, "poisoner", nullptr, "1.5", "-2");
  ASSERT_GT(bad, 0);
  ASSERT_GT(enter(watcher, "watcher"), 0);
  // A good walk first: the poisoner's place is (4, 0, 5) from here on.
  poisoner.send("ca", Json{{"speed", 1}, {"path", Json::array({Json{{"x", 1.5}, {"y", 0}, {"z", -2}}, Json{{"x", 4}, {"y", 0}, {"z", 5}}})}});
  ASSERT_TRUE(watcher.expect("ca").has_value());

  const std::vector<std::pair<std::string, std::string>> poisoned = {
      {"ca", R"({"speed":1,"path":[{"x":0,"y":0,"z":0},{"x":"nan","y":0,"z":0}]})"},
      {"ca", R"({"speed":1,"path":[{"x":"inf","y":0,"z":0},{"x":1,"y":0,"z":1}]})"},
      {"ca", R"({"speed":1,"path":[{"x":0,"y":0,"z":0},{"x":1e999,"y":0,"z":0}]})"},
      {"ca", R"({"speed":1,"path":[{"x":0,"y":0,"z":0},{"x":1,"y":"-infinity","z":0}]})"},
      {"ca", R"({"speed":1,"path":[{"x":0,"y":0,"z":0},{"x":"1e308","y":0,"z":0}]})"},
      {"ca", R"({"speed":1,"path":[{"x":0,"y":0,"z":0},{"x":0,"y":0,"z":3.5e38}]})"},
      {"cb", R"({"pos":{"x":1,"y":0,"z":"NaN"},"route":{"x":0,"y":0,"z":1},"action":"sit"})"},
      {"cb", R"({"pos":{"x":1,"y":0,"z":1},"route":{"x":-1e999,"y":0,"z":1},"action":"sit"})"},
      {"bf", R"({"status":1,"pos_x":"inf","pos_y":0,"pos_z":0})"},
      {"bf", R"({"status":1,"pos_x":1,"pos_y":0,"pos_z":1,"action":{"route_x":"nan","route_y":0,"route_z":0}})"},
      {"bf", R"({"pos_x":"1.0e999"})"},
  };
  for (const auto& [cmd, body] : poisoned) sendText(poisoner, cmd, body);
  // A scene entry at a non-number is refused too: the poisoner stays where it was.
  sendText(poisoner, "bc", R"({"scene_id":3,"pos_x":"nan","pos_y":0,"pos_z":0})");
  // The watcher hears none of it: the next frame from the poisoner is this good walk.
  poisoner.send("ca", Json{{"speed", 1}, {"tag", "good"}, {"path", Json::array({Json{{"x", 4}, {"y", 0}, {"z", 5}}, Json{{"x", 4}, {"y", 0}, {"z", 5}}})}});
  const auto next = watcher.next(5s);
  ASSERT_TRUE(next.has_value());
  EXPECT_EQ(next->cmd, "ca");
  EXPECT_EQ(next->body.value("tag", ""), "good") << next->body.dump();
  EXPECT_EQ(refusals(), poisoned.size() + 1);

  // A newcomer sees both players, every coordinate a number, the poisoner at its last good place.
  WirePeer newcomer(server->socketPort());
  Json users;
  ASSERT_GT(enter(newcomer, "newcomer", &users), 0);
  ASSERT_EQ(users.size(), 3u) << users.dump();
  for (const auto& u : users) {
    for (const char* key : {"pos_x", "pos_y", "pos_z"}) EXPECT_TRUE(u[key].is_number()) << u.dump();
    for (const char* key : {"route_x", "route_y", "route_z"}) EXPECT_TRUE(u["action"][key].is_number()) << u.dump();
    if (u.value("user_id", 0) == bad) {
      EXPECT_EQ(u["pos_x"], 4);
      EXPECT_EQ(u["pos_z"], 5);
      EXPECT_FALSE(u["action"].contains("t")) << "the refused seat left no posture";
    }
  }
}

}  // namespace
}  // namespace lumivale::testing
