// Connecting, logging in and the heartbeat, against the scripted game server on the simulated clock.

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "core/state/base_data.h"
#include "core/bus/e_model_message.h"
#include "core/services/game_root.h"
#include "core/bus/message_dispatcher.h"
#include "core/net/network_manager.h"
#include "core/net/send_message_simple.h"
#include "support/client_fixture.h"

namespace lumivale::testing {
namespace {

class ConnectionLoginTest : public ClientFixture {};

TEST_F(ConnectionLoginTest, ConnectsOnceAndLogsInOnceWithTheHostsToken) {
  startAndLogIn();
  EXPECT_TRUE(GameRoot::isConnected);
  EXPECT_EQ(logCount("Client Running..."), 1u);
  EXPECT_EQ(logCount("Begin Connect..."), 1u);
  EXPECT_EQ(logCount("Have Connected..."), 1u);
  EXPECT_EQ(logCount("OnSocketConnected  start..."), 1u);
  EXPECT_EQ(logCount("OnSocketConnected end..."), 1u);
  // The attempt is waited out, then the loop only watches: no second attempt, no second login.
  engine.advance(20);
  EXPECT_EQ(logCount("Begin Connect..."), 1u);
  EXPECT_EQ(logCount("Client Connect Time Out..."), 0u);
  EXPECT_EQ(server.connectionCount(), 1u);
  EXPECT_EQ(server.framesOf("bz").size(), 1u);
}

TEST_F(ConnectionLoginTest, HeartbeatGoesOutAtFiveFifteenAndTwentyFiveSeconds) {
  startAndLogIn();
  ASSERT_TRUE(waitForFrames("ae", 3, 30));
  const auto beats = server.framesOf("ae");
  const double expected[] = {5, 15, 25};
  for (size_t i = 0; i < 3; ++i) {
    // The services start in the second frame and the server sees a frame one frame after it went
    // out: a few frames of slack, no more.
    EXPECT_NEAR(beats[i].time, expected[i], 4 * kFrame) << "heartbeat " << i;
    EXPECT_EQ(beats[i].body, "{}");
  }
}

TEST_F(ConnectionLoginTest, WithoutATokenNoLoginGoesOutUntilTheNextConnection) {
  BaseData::uuid.reset();
  startClient();
  ASSERT_TRUE(runUntil([&] { return logCount("OnSocketConnected end...") == 1; }));
  BaseData::uuid = kToken;
  engine.advance(3);
  EXPECT_TRUE(server.framesOf("bz").empty());
  // The next "sc" (here the watch's reconnection after a loss) sends it.
  server.closeConnection();
  ASSERT_TRUE(waitForFrames("bz", 1, 11));
  EXPECT_EQ(server.framesOf("bz")[0].connection, 1u);
}

TEST_F(ConnectionLoginTest, TheServersOwnScDoesNotLogIn) {
  BaseData::uuid.reset();
  startClient();
  ASSERT_TRUE(runUntil([&] { return logCount("OnSocketConnected end...") == 1; }));
  BaseData::uuid = kToken;
  // The client sends "sc" in the marriage flow, after which the server's "sc" is accepted.
  SendMessageSimple::getInstance()->sendMessage("sc", R"({"to_id":2000002})");
  const auto& notices = listen("sc");
  server.pushFrame("sc", R"({"groom":2000001,"bride":2000002,"groom_nickname":"甲","bride_nickname":"乙"})");
  ASSERT_TRUE(waitForDecoded("sc"));
  engine.stepFrames(3);
  ASSERT_EQ(notices.size(), 1u);
  EXPECT_TRUE(server.framesOf("bz").empty());
  EXPECT_EQ(logCount("OnSocketConnected  start..."), 1u);
}

TEST_F(ConnectionLoginTest, FirstConnectionAfterFailedAttemptsLogsInOnce) {
  server.stopListening();
  startClient();
  engine.advance(7);
  EXPECT_GE(logCount("Client Connect Time Out..."), 2u);
  server.listenAgain();
  ASSERT_TRUE(waitForFrames("bz", 1, 5));
  engine.advance(3);
  EXPECT_EQ(server.connectionCount(), 1u);
  EXPECT_EQ(server.framesOf("bz").size(), 1u);
}

TEST_F(ConnectionLoginTest, ServerDownAtStartRetriesEveryThreeSecondsAndToastsFromTheFifthFailedBeat) {
  server.stopListening();
  startClient();
  addCanvas();
  const auto attempts = timesWhen([&] { return logCount("Begin Connect..."); }, 44.9);
  ASSERT_GE(attempts.size(), 14u);
  for (size_t i = 1; i < attempts.size(); ++i)
    EXPECT_NEAR(attempts[i] - attempts[i - 1], 3.0, 2 * kFrame) << "attempt " << i;
  EXPECT_EQ(logCount("Client Connect Time Out..."), attempts.size() - 1);
  // The four heartbeats so far failed silently; the loop itself never toasts while connecting.
  EXPECT_TRUE(host.callsTo("showError").empty());

  const auto toasts = timesWhen([&] { return toastCount("网络连接中，请稍候！"); }, 20);
  ASSERT_EQ(toasts.size(), 2u);
  EXPECT_NEAR(toasts[0], 45, 4 * kFrame);
  EXPECT_NEAR(toasts[1], 55, 4 * kFrame);
  EXPECT_EQ(toastCount("网络连接超时，正在重连..."), 0u);
}

TEST_F(ConnectionLoginTest, ReleaseEndsTheLoopSoANewInitRunsOnlyOne) {
  server.stopListening();
  startClient();
  engine.advance(1);
  NetworkManager* nm = network();
  nm->Release();
  nm->Init();
  // A second "sd" while a loop runs (the reconnect dialog) replaces that loop too.
  MessageDispatcher::GetInstance()->DispatchMessageAsync(EModelMessage::SOCKET_DISCONNECTED);
  const auto attempts = timesWhen([&] { return logCount("Begin Connect..."); }, 9.5);
  ASSERT_EQ(attempts.size(), 4u);
  for (size_t i = 1; i < attempts.size(); ++i) EXPECT_NEAR(attempts[i] - attempts[i - 1], 3.0, 2 * kFrame);
}

class UnusablePortTest : public ClientFixture {
 protected:
  ClientSettings settings() const override {
    ClientSettings s = ClientFixture::settings();
    s.socketPort = 0;
    return s;
  }
};

TEST_F(UnusablePortTest, AnAttemptThatCannotStartIsRetriedInTheNextFrame) {
  startClient();
  // The services and the loop start in the first frame, the first attempt comes in the second,
  // then one attempt a frame: never a spin within one frame.
  engine.stepFrames(12);
  EXPECT_EQ(logCount("Begin Connect..."), 11u);
  EXPECT_EQ(logCount("Exception start..."), 11u);
  EXPECT_EQ(logCount("socket port 0 is out of range"), 11u);
  EXPECT_EQ(logCount("Exception end..."), 11u);
  EXPECT_EQ(logCount("Have Connected..."), 0u);
  EXPECT_EQ(server.connectionCount(), 0u);
}

}  // namespace
}  // namespace lumivale::testing
