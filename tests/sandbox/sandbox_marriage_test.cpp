// The sandbox's courtship on loopback: a proposal reaches its target, whose answer marries the
// two before their scene (or tells the proposer no), a divorce is told to the scene, and the
// simulated players agree to a proposal and marry among themselves.

#include <gtest/gtest.h>

#include <httplib.h>

#include <chrono>
#include <optional>
#include <string>

#include "support/sandbox_scene_fixture.h"

namespace lumivale::testing {
namespace {

using namespace std::chrono_literals;

// Peers talk to the server over its socket port, while account state is read back over its web
// port. A marriage can so be checked twice: in the frames that reach the scene and in what the
// server then reports about a user.
class SandboxMarriageTest : public SandboxSceneFixture {
 protected:
  // The user's last captcha code, from the sandbox's log line.
  Json selfInfo(const std::string& token) {
    // The name a peer entered with serves as its token here. A failed request gives a null Json
    // and an unreadable body a discarded one, as parse is told not to throw; value() on either
    // throws, which fails the calling test.
    httplib::Client web("127.0.0.1", server->webPort());
    auto res = web.Post("/invoke/user/get_self_info", "Token=" + token, "application/x-www-form-urlencoded");
    return res ? Json::parse(res->body, nullptr, false) : Json();
  }
};

// The count has to stand in options before the base SetUp runs. The test on this fixture relies on
// four simulated players: it looks for its partner within four ids of its own.
class SandboxMarriageBotsTest : public SandboxMarriageTest {
 protected:
  void SetUp() override {
    options.botsPerScene = 4;
    SandboxMarriageTest::SetUp();
  }
};

// Ann proposes, bo answers, and cy is the bystander who must hear the wedding and the divorce. The
// steps build on each other: the refusal leaves both free for the second proposal, and only that
// marriage makes cy's proposal fail and the divorce possible.
TEST_F(SandboxMarriageTest, AnAnswerMarriesTheTwoBeforeTheirSceneOrTellsTheProposerNo) {
  WirePeer ann(server->socketPort()), bo(server->socketPort()), cy(server->socketPort());
  const int32_t annId = enter(ann, "ann"), boId = enter(bo, "bo"), cyId = enter(cy, "cy");
  ASSERT_TRUE(annId > 0 && boId > 0 && cyId > 0);
  ann.send("se", Json{{"user_id", boId}, {"message", "hi"}, {"marriage_type", "hm2"}});
  auto asked = bo.expect("se");
  ASSERT_TRUE(asked.has_value());
  // The id changes meaning on the way: ann sends the target's id, and bo receives the proposer's.
  EXPECT_EQ(asked->value("user_id", 0), annId);
  EXPECT_EQ(asked->value("message", ""), "hi");
  EXPECT_EQ(asked->value("marriage_type", ""), "hm2");
  bo.send("sc", Json{{"user_id", annId}, {"answer", 0}, {"marriage_type", "hm2"}});
  auto no = ann.expect("sb");
  ASSERT_TRUE(no.has_value());
  EXPECT_EQ(no->value("user_id", 0), boId);

  ann.send("se", Json{{"user_id", boId}, {"message", "again"}, {"marriage_type", "hm2"}});
  ASSERT_TRUE(bo.expect("se"));
  bo.send("sc", Json{{"user_id", annId}, {"answer", 1}, {"marriage_type", "hm2"}});
  for (WirePeer* p : {&ann, &bo, &cy}) {
    auto married = p->expect("sc");
    ASSERT_TRUE(married.has_value());
    auto wedding = p->expect("sg");
    ASSERT_TRUE(wedding.has_value());
    EXPECT_EQ(wedding->value("marriage_type", ""), "hm2");
    // Which of the two is groom is left open, so the ids are compared as a set. The same id in
    // both fields would shrink the set to one element and fail.
    EXPECT_EQ(std::set<int32_t>({wedding->value("groom", 0), wedding->value("bride", 0)}), std::set<int32_t>({annId, boId}));
  }
  EXPECT_EQ(selfInfo("ann").value("consort_id", 0), boId);
  // Married: no second marriage, and a proposal to either is refused.
  cy.send("se", Json{{"user_id", annId}, {"message", ""}, {"marriage_type", ""}});
  auto refused = cy.expect("se");
  ASSERT_TRUE(refused.has_value());
  // The refusal comes back to the proposer under the proposal's own command, so the error key is
  // what tells them apart.
  EXPECT_TRUE(refused->contains("error"));

  bo.send("sl", Json::object());
  auto divorce = cy.expect("sl");
  ASSERT_TRUE(divorce.has_value());
  // The one who ends the marriage comes first. Either partner may do it: here it is bo, who did
  // not propose.
  EXPECT_EQ(*divorce, (Json{{"user_id", boId}, {"user2_id", annId}}));
  // The default is -1 so that a missing field cannot pass for the 0 of an unmarried user.
  EXPECT_EQ(selfInfo("ann").value("consort_id", -1), 0);
}

TEST_F(SandboxMarriageBotsTest, SimulatedPlayersAgreeAfterTwoSecondsAndMarryAmongThemselves) {
  WirePeer me(server->socketPort());
  const int32_t id = enter(me, "me");
  ASSERT_GT(id, 0);
  // The bots' own wedding, 15 s after the first client came.
  const auto start = std::chrono::steady_clock::now();
  auto wedding = me.expect("sg", 25s);
  ASSERT_TRUE(wedding.has_value());
  // The clock starts after enter() has returned, a little later than the server's own count, hence
  // 14 s as the lower bound for a wedding due at 15 s.
  EXPECT_GE(std::chrono::steady_clock::now() - start, 14s);
  me.send("so", Json::object());
  // A simulated player of the other sex who is not married agrees.
  std::set<int32_t> married{wedding->value("groom", 0), wedding->value("bride", 0)};
  // Odd and even ids stand for the two sexes, and the simulated players may have ids above or
  // below this one. With id 5 and a wedding of 6 and 7, 6 is married, 7 has the same parity and 8
  // is chosen. Zero means that nobody was found.
  int32_t target = 0;
  for (int32_t other = id + 1; other <= id + 4 && !target; ++other)
    if (!married.count(other) && other % 2 != id % 2) target = other;
  for (int32_t other = id - 4; other < id && !target; ++other)
    if (other > 0 && !married.count(other) && other % 2 != id % 2) target = other;
  ASSERT_GT(target, 0);
  const auto asked = std::chrono::steady_clock::now();
  me.send("se", Json{{"user_id", target}, {"message", "m"}, {"marriage_type", "hm3"}});
  auto mine = me.expect("sg", 5s);
  ASSERT_TRUE(mine.has_value());
  // Measured from just before the send; 1.5 s leaves some slack below the two seconds of the
  // answer's delay.
  EXPECT_GE(std::chrono::steady_clock::now() - asked, 1500ms);
  EXPECT_EQ(mine->value("marriage_type", ""), "hm3");
}

TEST_F(SandboxMarriageTest, ThrownEnvelopesGoToTheSceneAndTheRightCodeClaimsOne) {
  WirePeer ann(server->socketPort()), bo(server->socketPort());
  const int32_t annId = enter(ann, "ann"), boId = enter(bo, "bo");
  ASSERT_TRUE(annId > 0 && boId > 0);
  ann.send("sh", Json{{"sp_id", "lw1"}, {"amount", 3}});
  auto gift = bo.expect("sh");
  ASSERT_TRUE(gift.has_value());
  // The whole object is compared: the scene is told who threw what and for how long to show it,
  // but not the amount.
  EXPECT_EQ(*gift, (Json{{"user_id", annId}, {"sp_id", "lw1"}, {"show_time", 5}}));
  ann.send("si", Json{{"sp_id", "hb1"}, {"amount", 1}});
  auto thrown = bo.expect("si");
  ASSERT_TRUE(thrown.has_value());
  const Json items = thrown->value("items", Json::array());
  // One thrown item becomes ten envelopes, each claimed by its own key. The size is asserted
  // because indexing a const Json past its end is undefined.
  ASSERT_EQ(items.size(), 10u);
  EXPECT_EQ(items[0].value("remain", 0), 60);
  const std::string key = items[0].value("rand_str", "");
  // Bo's code is drawn with his captcha picture.
  httplib::Client web("127.0.0.1", server->webPort());
  ASSERT_TRUE(web.Get("/invoke/main/captcha?Token=bo"));
  const std::string code = captchaCode(boId);
  ASSERT_EQ(code.size(), 4u);
  // The wrong code is picked against the real one, so it cannot be right by chance: "0000", or
  // "1111" when the real code is "0000".
  bo.send("hb", Json{{"Token", "bo"}, {"captcha", code == "0000" ? "1111" : "0000"}, {"rand_str", key}});
  auto wrong = bo.expect("hb");
  ASSERT_TRUE(wrong.has_value());
  EXPECT_EQ(wrong->value("content", ""), "验证码错误");
  EXPECT_EQ(wrong->value("rand_str", "?"), "") << "nothing is removed";
  // A wrong try uses up neither the code nor the envelope: both are sent again without a new
  // picture.
  bo.send("hb", Json{{"Token", "bo"}, {"captcha", code}, {"rand_str", key}});
  for (WirePeer* p : {&ann, &bo}) {
    auto taken = p->expect("hb");
    ASSERT_TRUE(taken.has_value());
    EXPECT_EQ(*taken, (Json{{"user_id", boId}, {"rand_str", key}, {"content", "恭喜你抢到了8金币"}}));
  }
}

}  // namespace
}  // namespace lumivale::testing
