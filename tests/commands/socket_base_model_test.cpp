// The command table, the body check and the login reply, driven by frames from the scripted game
// server.

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <utility>

#include <set>
#include <sstream>
#include <string>
#include <variant>
#include <vector>

#include "commands/socket_base_model.h"
#include "core/state/base_data.h"
#include "core/bus/e_model_message.h"
#include "core/bus/message_dispatcher.h"
#include "engine/application.h"
#include "support/client_fixture.h"

namespace lumivale::testing {
namespace {

using Args = std::vector<platform::HostArg>;

// Written out again here, not taken from the client's table, so that an edit of either shows.
constexpr const char* kServerCodes =
    "aw bz bf bc bi hh bd ca cb be bw bp by tu tb tc td ta tg de da dg di ja jb dr dm bs hi hj hq cg hm hn dh ia ib "
    "sa sb sc ti it ho Oa Ob Oc Ot Od Oj Oh Of Oz Og wc Os xc xt xa xd xi xq xj xn xw iw ih in pA la lc ld le lh lr "
    "ls lk ly lp lg ka kc kd kf kg ki kj kx km kt ra rb rc rd re rr rf rg rk ro rv ma mb mc md mg mk me mz mi my mt "
    "mA mj hy cf se sg sh si sl sk hb sj vm jt hd he eh el im ij lu hf ej ga gn br bq sr qx qy qz Da Db Dd dG dv hs "
    "hr fx fy fu fw ff fv fr fz fi bk qe qf qg qh qi qj ql";
// Neighbouring literals are joined without a separator, so every piece but the last ends in a
// space; without it the last word of one line would fuse with the first of the next, and the
// counts checked below would fail.
constexpr const char* kConfirmEvents =
    "md_destroy_cloth_pkg bg_destroy_cloth_pkg farm_plough farm_buyland moneytreeget marry_hongbao qanswer qdice "
    "qdraw qmj open_bg_grid look_tugofgame dismiss_gang quit_gang transfer_gang Treasure_ToNext";

// Splits at whitespace with operator>>, so runs of blanks give no empty words and a blank text
// gives an empty list.
std::vector<std::string> words(const char* text) {
  std::istringstream in(text);
  std::vector<std::string> out;
  for (std::string w; in >> w;) out.push_back(w);
  return out;
}

class SocketBaseModelTest : public ClientFixture {
 protected:
  // Pushes a frame and steps until the bus has delivered it.
  void deliver(const std::string& cmd, const std::string& body) {
    // The count is taken before the push, so a line left by an earlier delivery of the same
    // command cannot end the wait. A failed ASSERT returns from this helper alone; the calling
    // test goes on.
    const size_t before = logCount("args==" + cmd);
    server.pushFrame(cmd, body);
    ASSERT_TRUE(runUntil([&] { return logCount("args==" + cmd) > before; }, 1)) << cmd << " " << body;
  }
};

// Counts the handlers of each code through the bus, which drops a registration equal to one it
// holds; registering the whole table again must therefore leave the counts as they were.
TEST_F(SocketBaseModelTest, EveryCodeAndEventHasExactlyOneHandlerAfterAnyNumberOfRegistrations) {
  startClient();
  engine.step(kFrame);
  engine.step(kFrame);
  auto* bus = MessageDispatcher::GetInstance();
  const auto codes = words(kServerCodes);
  const auto events = words(kConfirmEvents);
  // The vector's size catches a lost word and the set's size a repeated one. Either would make the
  // loop below check less than the full table.
  ASSERT_EQ(codes.size(), 166u);
  ASSERT_EQ(std::set<std::string>(codes.begin(), codes.end()).size(), 166u);
  ASSERT_EQ(events.size(), 16u);
  // Round 0 looks at the table as start-up left it, round 1 at the table after reRegister() ran at
  // the end of round 0.
  for (int round = 0; round < 2; ++round) {
    for (const auto& code : codes)
      // "sc" is also the transport's connected event.
      EXPECT_EQ(bus->handlerCount(code), code == "sc" ? 2u : 1u) << code;
    for (const auto& event : events) EXPECT_EQ(bus->handlerCount(event), 1u) << event;
    // Two names that must stay without a handler; a type nobody registered counts 0.
    EXPECT_EQ(bus->handlerCount("qddz"), 0u);
    EXPECT_EQ(bus->handlerCount("look_mjgame"), 0u);
    model()->reRegister();
  }
}

TEST_F(SocketBaseModelTest, TheLocalConnectedEventPassesTheModelAndLogsIn) {
  startAndLogIn();
  // The model's handler is registered first and stops at the body check; the transport logs in.
  EXPECT_GE(logCount("kHandler==0:SocketBaseModel::OnReceivesc"), 1u);
  EXPECT_GE(logCount("kHandler==1:NetworkManager::OnSocketConnected"), 1u);
  EXPECT_EQ(server.framesOf("bz").size(), 1u);
  EXPECT_TRUE(host.calls().empty());
  EXPECT_FALSE(log.contains(engine::LogChannel::Warning, "Error="));
}

// The log and the host's calls are not cleared between the cases, so the table holds running
// totals. Android makes the single host call and no warning, Desktop adds the single warning, and
// IPhonePlayer adds neither: 1/0, 1/1, 1/1.
TEST_F(SocketBaseModelTest, AnErrorBodyIsShownByTheHostOnAndroidAndLoggedOnTheDesktop) {
  startAndLogIn();
  struct Case {
    engine::RuntimePlatform platform;
    size_t hostCalls;
    size_t warnings;
  };
  const Case cases[] = {{engine::RuntimePlatform::Android, 1, 0},
                        {engine::RuntimePlatform::Desktop, 1, 1},
                        {engine::RuntimePlatform::IPhonePlayer, 1, 1}};
  for (const auto& c : cases) {
    engine::Application::setPlatform(c.platform);
    deliver("ca", R"({"error":"余额不足","sender_id":2000001})");
    EXPECT_EQ(host.count("showError"), c.hostCalls);
    EXPECT_EQ(log.count("Error=余额不足"), c.warnings);
  }
  EXPECT_EQ(host.last("showError")->args, (Args{std::string("余额不足")}));
}

// 1999999 is one below the lowest id accepted in the next test, 2000000, so the two tests pin the
// limit from both sides.
TEST_F(SocketBaseModelTest, ALoginReplyBelowTheFirstUserIdIsReportedToTheHost) {
  startAndLogIn();
  deliver("bz", R"({"user_id":1999999})");
  ASSERT_EQ(host.count("loginInOther"), 1u);
  EXPECT_EQ(host.last("loginInOther")->args, (Args{std::string("bz")}));
  EXPECT_FALSE(SocketBaseModel::isFinshLogin);
  // Two more frames give an entry request time to go out before its absence is checked.
  engine.stepFrames(2);
  EXPECT_TRUE(server.framesOf("bc").empty());

  // "ib" ends in the same host call, with its own code as the argument in place of "bz".
  deliver("ib", "{}");
  EXPECT_EQ(host.last("loginInOther")->args, (Args{std::string("ib")}));
}

// Repeats the accepted login forty times and reads every "bc" the client sends in answer, because
// two of its members are random.
TEST_F(SocketBaseModelTest, AnAcceptedLoginEntersTheSceneHeldByBaseData) {
  BaseData::sceneid = 7000000;
  startAndLogIn();
  std::set<std::string> xs, zs;
  for (int i = 0; i < 40; ++i) {
    deliver("bz", R"({"user_id":2000000})");
    // Sent frames pile up on the server, so round i waits for frame i + 1 and back() is the newest
    // one.
    ASSERT_TRUE(waitForFrames("bc", static_cast<size_t>(i + 1), 1));
    const auto entry = Json::parse(server.framesOf("bc").back().body);
    ASSERT_EQ(entry.size(), 4u);
    // Walks the members in the order they were sent, which makes the order part of the check:
    // sorted by name, "scene_id" would come last, not first. Each ++it moves to the next key and
    // the line after it reads that key's value.
    auto it = entry.begin();
    EXPECT_EQ(it.key(), "scene_id");
    EXPECT_EQ(*it, 7000000);
    EXPECT_EQ((++it).key(), "pos_x");
    // The positions are sent as text, so they are collected as strings and "pos_y" is compared
    // with "0", not 0.
    xs.insert(it->get<std::string>());
    EXPECT_EQ((++it).key(), "pos_y");
    EXPECT_EQ(*it, "0");
    EXPECT_EQ((++it).key(), "pos_z");
    zs.insert(it->get<std::string>());
  }
  EXPECT_TRUE(SocketBaseModel::isFinshLogin);
  // Each offset is -1 or 0 at random: over forty entries both turn up.
  EXPECT_EQ(xs, (std::set<std::string>{"-1", "0"}));
  EXPECT_EQ(zs, (std::set<std::string>{"-1", "0"}));
  EXPECT_TRUE(host.calls().empty());
  // Once "bc" has been sent, its replies are accepted.
  deliver("bc", R"({"scene_id":7000000,"users":[]})");
}

// Four ways to miss an integer id: a real with a whole value, digits in quotes, a misspelt key and
// null. Only the misspelt key counts as missing; null is present but of the wrong kind.
TEST_F(SocketBaseModelTest, ALoginReplyWithoutAUsableUserIdEndsTheHandlerWithItsLogLine) {
  startAndLogIn();
  // The line stays as it always was; the reason, member and kind expected, goes beside it.
  const std::pair<const char*, const char*> bodies[] = {
      {R"({"user_id":2000001.0})", R"("user_id" is not a 32-bit integer)"},
      {R"({"user_id":"2000001"})", R"("user_id" is not a 32-bit integer)"},
      {R"({"userid":2000001})", R"("user_id" is missing (a 32-bit integer expected))"},
      {R"({"user_id":null})", R"("user_id" is not a 32-bit integer)"}};
  for (const auto& [b, reason] : bodies) {
    // Cleared for each body, so the counts of 1 belong to this delivery.
    log.clear();
    deliver("bz", b);
    EXPECT_EQ(logCount("bz:网络连接超时！"), 1u) << b;
    EXPECT_EQ(logCount(reason), 1u) << b;
    const auto lines = log.lines();
    // Finds the failure line by position, since the reason has to stand on the very next line of
    // the log.
    const auto failure = std::find_if(lines.begin(), lines.end(), [](const auto& l) { return l.text.find("bz:网络连接超时！") != std::string::npos; });
    ASSERT_NE(failure, lines.end());
    // The line itself holds the code and the words only, as before.
    EXPECT_TRUE(failure->text.ends_with(" bz:网络连接超时！ ")) << failure->text;
    ASSERT_NE(std::next(failure), lines.end());
    EXPECT_NE(std::next(failure)->text.find(std::string("bz body check failed:  ") + reason), std::string::npos) << std::next(failure)->text;
  }
  // None of the four bodies may have finished the login, asked for a scene or reached the host.
  engine.stepFrames(2);
  EXPECT_FALSE(SocketBaseModel::isFinshLogin);
  EXPECT_TRUE(server.framesOf("bc").empty());
  EXPECT_TRUE(host.calls().empty());
}

}  // namespace
}  // namespace lumivale::testing
