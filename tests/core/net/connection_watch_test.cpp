// The connection watch: a lost connection is noticed on game time, toasted while an interface
// exists, reconnected and logged in again, once per connection, without the token in any log line.

#include <gtest/gtest.h>

#include <string>

#include "core/services/game_root.h"
#include "core/net/network_manager.h"
#include "support/client_fixture.h"

namespace lumivale::testing {
namespace {

class ConnectionWatchTest : public ClientFixture, public ::testing::WithParamInterface<bool> {};

TEST_P(ConnectionWatchTest, ServerClosingTheSocketGivesAToastANewConnectionAndANewLogin) {
  const bool withCanvas = GetParam();
  startAndLogIn();
  if (withCanvas) addCanvas();
  // Past the attempt's own three seconds: the loop is watching now (a loss during the attempt is a
  // failed attempt, retried without a toast).
  engine.advance(NetworkManager::CONNECT_TIME_OUT + 0.5);
  const double lost = engine.time();
  server.closeConnection();

  const auto toasts = timesWhen([&] { return toastCount("网络连接超时，正在重连..."); }, 10.5);
  ASSERT_TRUE(waitForFrames("bz", 2, 2));

  if (withCanvas) {
    ASSERT_EQ(toasts.size(), 1u);
    EXPECT_GE(toasts[0] - lost, 5 - kFrame);
    EXPECT_LE(toasts[0] - lost, 10 + 2 * kFrame);
  } else {
    EXPECT_TRUE(toasts.empty());
  }
  ASSERT_EQ(server.connectionCount(), 2u);
  const auto logins = server.framesOf("bz");
  ASSERT_EQ(logins.size(), 2u);
  EXPECT_EQ(logins[0].connection, 0u);
  EXPECT_EQ(logins[1].connection, 1u);
  EXPECT_EQ(logins[1].bytes, logins[0].bytes);
  EXPECT_EQ(logCount("Client Close..."), 0u);  // the client it closed had already lost its socket
  EXPECT_TRUE(GameRoot::isConnected);

  // Healthy again: watched, not reconnected.
  engine.advance(20);
  EXPECT_EQ(server.connectionCount(), 2u);
  EXPECT_EQ(server.framesOf("bz").size(), 2u);
  for (const auto& line : log.lines()) EXPECT_EQ(line.text.find(kToken), std::string::npos) << line.text;
}

INSTANTIATE_TEST_SUITE_P(Canvas, ConnectionWatchTest, ::testing::Bool());

}  // namespace
}  // namespace lumivale::testing
