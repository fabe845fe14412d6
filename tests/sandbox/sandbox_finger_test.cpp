// The sandbox's finger guessing on loopback: a challenge reaches the opponent, whose hand settles
// it for the whole scene; a simulated player answers by itself after a second or two and now and
// then challenges a user.

#include <gtest/gtest.h>

#include <chrono>
#include <optional>

#include "sandbox_finger.h"
#include "sandbox_loopback.h"
#include "support/wire_peer.h"

namespace lumivale::testing {
namespace {

using Json = nlohmann::ordered_json;
using namespace std::chrono_literals;

struct SandboxFingerTest : SandboxLoopbackTest {
  void TearDown() override {
    server.reset();
    sandbox::SandboxFinger::firstChallenge = 30s;
  }
  // A simulated player of the scene, as the scene announces it.
  int32_t someBot(WirePeer& peer) {
    if (entered)
      for (const Json& u : entered->value("users", Json::array()))
        if (u.value("user_id", 0) > 0) return u.value("user_id", 0);
    auto arrival = peer.expect("bd", 5s);
    return arrival ? arrival->value("user_id", 0) : 0;
  }
};

TEST_F(SandboxFingerTest, AChallengeReachesTheOpponentWhoseHandSettlesItForTheScene) {
  start();
  WirePeer ann(server->socketPort()), bo(server->socketPort());
  const int32_t annId = enter(ann, "ann"), boId = enter(bo, "bo");
  ASSERT_GT(annId, 0);
  ASSERT_GT(boId, 0);
  ann.send("tc", Json{{"finger", 2}, {"user_id", boId}});
  const auto challenge = bo.expect("tc");
  ASSERT_TRUE(challenge.has_value());
  EXPECT_EQ(*challenge, (Json{{"user_id", annId}}));
  bo.send("tc", Json{{"finger", 3}, {"user_id", annId}});
  for (WirePeer* p : {&ann, &bo}) {
    const auto td = p->expect("td");
    ASSERT_TRUE(td.has_value());
    EXPECT_EQ(td->value("from_finger", 0), 2);
    EXPECT_EQ(td->value("from_user_id", 0), annId);
    EXPECT_EQ(td->value("user_id", 0), boId);
    EXPECT_EQ(td->value("finger", 0), 3);
  }
  // Settled once: the same hand again is a new challenge, not a second outcome.
  bo.send("tc", Json{{"finger", 1}, {"user_id", annId}});
  EXPECT_TRUE(ann.expect("tc").has_value());
  EXPECT_FALSE(ann.expect("td", 500ms).has_value());

  const struct {
    Json body;
    const char* error;
  } refused[] = {{Json{{"finger", 4}, {"user_id", boId}}, "出拳无效"},
                 {Json{{"finger", 1}, {"user_id", annId}}, "对方不在线"},
                 {Json{{"finger", 1}, {"user_id", 2999999}}, "对方不在线"}};
  for (const auto& r : refused) {
    ann.send("tc", r.body);
    const auto reply = ann.expect("tc");
    ASSERT_TRUE(reply.has_value());
    EXPECT_EQ(reply->value("error", ""), r.error) << r.body.dump();
  }
}

TEST_F(SandboxFingerTest, ASimulatedPlayerAnswersAfterOneToTwoSecondsAndChallengesAUserByItself) {
  sandbox::SandboxFinger::firstChallenge = 3s;
  start(2);
  WirePeer me(server->socketPort());
  const int32_t id = enter(me, "me");
  ASSERT_GT(id, 0);
  const int32_t bot = someBot(me);
  ASSERT_GT(bot, 0);
  const auto sent = std::chrono::steady_clock::now();
  me.send("tc", Json{{"finger", 1}, {"user_id", bot}});
  const auto td = me.expect("td", 5s);
  ASSERT_TRUE(td.has_value());
  const auto waited = std::chrono::steady_clock::now() - sent;
  EXPECT_GE(waited, 700ms);
  EXPECT_LE(waited, 3500ms);
  EXPECT_EQ(td->value("from_user_id", 0), id);
  EXPECT_EQ(td->value("from_finger", 0), 1);
  EXPECT_EQ(td->value("user_id", 0), bot);
  EXPECT_GE(td->value("finger", 0), 1);
  EXPECT_LE(td->value("finger", 0), 3);

  // A simulated player's own challenge, answered by the user.
  const auto challenge = me.expect("tc", 8s);
  ASSERT_TRUE(challenge.has_value());
  const int32_t challenger = challenge->value("user_id", 0);
  EXPECT_NE(challenger, id);
  me.send("tc", Json{{"finger", 2}, {"user_id", challenger}});
  const auto outcome = me.expect("td", 5s);
  ASSERT_TRUE(outcome.has_value());
  EXPECT_EQ(outcome->value("from_user_id", 0), challenger);
  EXPECT_EQ(outcome->value("user_id", 0), id);
  EXPECT_EQ(outcome->value("finger", 0), 2);
}

}  // namespace
}  // namespace lumivale::testing
