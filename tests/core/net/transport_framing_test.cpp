// Frames between the scripted game server and the client, on a real loopback socket: the login's
// exact bytes, which replies are accepted, every waiting command read in order in one engine frame
// within the frame's receive budget, split and joined segments, frames larger than the socket's
// receive buffer, the number rules of received bodies, malformed frames and heads.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "commands/socket_base_model.h"
#include "core/state/base_data.h"
#include "core/bus/message.h"
#include "core/bus/message_dispatcher.h"
#include "core/bus/message_handler.h"
#include "core/net/network_manager.h"
#include "platform/byte_reader.h"
#include "support/client_fixture.h"

namespace lumivale::testing {
namespace {

using Bytes = platform::Bytes;

Bytes join(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

Bytes slice(const Bytes& b, size_t from, size_t to) {
  return Bytes(b.begin() + static_cast<long>(from), b.begin() + static_cast<long>(to));
}

// A clock that moves on by a fixed step each time the receive step looks at it.
std::chrono::steady_clock::time_point g_fakeNow;
std::chrono::microseconds g_fakeStep{0};
std::chrono::steady_clock::time_point fakeClock() { return g_fakeNow += g_fakeStep; }
int g_clockReads = 0;
// Time passes per command taken, whatever the reads: the socket bumps it by the step.
std::chrono::steady_clock::time_point countingClock() {
  ++g_clockReads;
  return g_fakeNow;
}

class TransportFramingTest : public ClientFixture {
 protected:
  // Time stands still while commands are read unless a test moves it: what is read in one frame
  // must not depend on how fast the machine is.
  void SetUp() override {
    ClientFixture::SetUp();
    g_fakeStep = std::chrono::microseconds(0);
    NetworkManager::receiveClock = &fakeClock;
  }

  static const Json& body(const std::any& param) { return std::any_cast<const Message&>(param).body(); }

  // The bus events of several types in the one order they were delivered in: (type, body).
  const std::vector<std::pair<std::string, Json>>& listenInOrder(std::initializer_list<const char*> types) {
    auto* bus = MessageDispatcher::GetInstance();
    static const char key = 0;
    for (const char* type : types)
      bus->RegisterMessageHandler(type, MessageHandler::Of(&order_, &key, "order", [this](const std::string& t, const std::any& p) {
                                    order_.emplace_back(t, body(p));
                                  }));
    return order_;
  }

 private:
  std::vector<std::pair<std::string, Json>> order_;
};

// Offers at most one receive buffer's worth at a time, refilled as it is taken, as the system does
// while the peer keeps sending.
struct RefillingSocket {
  Bytes bytes;
  size_t taken = 0;
  size_t window = NetworkManager::kReceiveBufferBytes;
  size_t available() const { return std::min(window, bytes.size() - taken); }
  platform::TcpResult read(std::span<uint8_t> out) {
    if (out.size() > available()) return {platform::TcpStatus::failed, "not available"};
    std::copy_n(bytes.begin() + static_cast<long>(taken), out.size(), out.begin());
    taken += out.size();
    return {};
  }
};

TEST_F(TransportFramingTest, FirstLoginFrameHasTheExactBytes) {
  startAndLogIn();
  const auto logins = server.framesOf("bz");
  ASSERT_EQ(logins.size(), 1u);
  EXPECT_EQ(server.framesOn(0).front().cmd, "bz");
  const std::string json = R"({"type":0,"uuid":"tok-3f9a-77","from":"","source":""})";
  Bytes expected = {0x00, 0x00, 0x00, 0x3b, 0x0a, 0x02, 'b', 'z', 0x12, 0x35};
  expected.insert(expected.end(), json.begin(), json.end());
  EXPECT_EQ(logins[0].bytes, expected);
  EXPECT_FALSE(server.garbled(0));
}

struct TokenCase {
  const char* token;
  const char* uuidMember;
};

constexpr const char* kTokenNames[] = {"QuoteAndBackslash", "Chinese", "Long"};
void PrintTo(const TokenCase& c, std::ostream* os) { *os << c.token; }

class LoginTokenTest : public ClientFixture, public ::testing::WithParamInterface<TokenCase> {};

TEST_P(LoginTokenTest, TokenGoesOutAsAJsonString) {
  BaseData::uuid = GetParam().token;
  startAndLogIn();
  const std::string json = std::string(R"({"type":0,)") + GetParam().uuidMember + R"(,"from":"","source":""})";
  EXPECT_EQ(server.framesOf("bz").at(0).bytes, ScriptedGameServer::frame("bz", json));
}

INSTANTIATE_TEST_SUITE_P(Tokens, LoginTokenTest,
                         ::testing::Values(TokenCase{R"(a"b\c)", R"("uuid":"a\"b\\c")"},
                                           TokenCase{"令牌7", R"("uuid":"令牌7")"},
                                           // Long enough for a two-byte length in the record.
                                           TokenCase{"0123456789012345678901234567890123456789012345678901234567"
                                                     "89012345678901234567890123456789",
                                                     R"("uuid":"01234567890123456789012345678901234567890123456789)"
                                                     R"(0123456789012345678901234567890123456789")"}),
                         [](const ::testing::TestParamInfo<TokenCase>& p) { return std::string(kTokenNames[p.index]); });

TEST_F(TransportFramingTest, RepliesAreAcceptedOnlyAfterTheClientSentTheirCode) {
  BaseData::uuid.reset();  // no login: "bz" is not sent
  startClient();
  ASSERT_TRUE(runUntil([&] { return server.connectionCount() == 1 && network()->client->connected(); }));
  const auto& heartbeats = listen("ae");

  server.pushFrame("bz", R"({"user_id":2000001})");
  server.pushFrame("ae", "{}");
  ASSERT_TRUE(waitForDecoded("ae"));
  engine.stepFrames(3);
  EXPECT_EQ(logCount("msgID==bz"), 1u);
  EXPECT_EQ(logCount("args==bz"), 0u);
  EXPECT_EQ(logCount("args==ae"), 0u);
  EXPECT_FALSE(SocketBaseModel::isFinshLogin);
  EXPECT_TRUE(server.framesOf("bc").empty());

  // The first heartbeat makes "ae" an accepted code for good.
  ASSERT_TRUE(waitForFrames("ae", 1));
  for (int i = 0; i < 2; ++i) server.pushFrame("ae", "{}");
  ASSERT_TRUE(waitForDecoded("ae", 3));
  engine.stepFrames(2);
  EXPECT_EQ(heartbeats.size(), 2u);
}

TEST_F(TransportFramingTest, TwoFramesInOneSegmentAreHandledInOrderInTheSameFrame) {
  startAndLogIn();
  const auto& order = listenInOrder({"ca", "cb"});
  server.push(join({ScriptedGameServer::frame("cb", R"({"sender_id":2000009,"action":"sit"})"),
                    ScriptedGameServer::frame("ca", R"({"sender_id":2000009})")}));
  engine.step(kFrame);
  ASSERT_EQ(order.size(), 2u);
  EXPECT_EQ(order[0].first, "cb");
  EXPECT_EQ(order[0].second["action"], "sit");
  EXPECT_EQ(order[1].first, "ca");
  EXPECT_EQ(order[1].second, Json::parse(R"({"sender_id":2000009})"));
}

TEST_F(TransportFramingTest, BodySplitAcrossSegmentsIsReadInTheFrameItsLastByteArrives) {
  startAndLogIn();
  const auto& walks = listen("ca");
  const Bytes frame =
      ScriptedGameServer::frame("ca", R"({"sender_id":2000009,"speed":1,"path":[{"x":"1.5","y":"0","z":"2"}]})");
  // Half a head, the rest of the head with part of the body, all but the last byte, the last byte.
  const size_t cuts[] = {2, 20, frame.size() - 1, frame.size()};
  size_t sent = 0;
  for (size_t cut : cuts) {
    server.push(slice(frame, sent, cut));
    sent = cut;
    engine.stepFrames(cut == frame.size() ? 1 : 3);
    EXPECT_EQ(walks.size(), cut == frame.size() ? 1u : 0u) << "after " << cut << " of " << frame.size() << " bytes";
  }
  ASSERT_EQ(walks.size(), 1u);
  EXPECT_EQ(body(walks[0])["path"][0]["x"], "1.5");
}

TEST_F(TransportFramingTest, ReceivedNumbersFollowTheRules) {
  startAndLogIn();
  const auto& walks = listen("ca");
  struct Case {
    const char* json;
    bool read;
    bool isDouble;
  };
  const Case cases[] = {
      {R"({"v":3000000000})", false, false},   {R"({"v":3000000000.0})", true, true},
      {R"({"v":2147483647})", true, false},    {R"({"v":-2147483648})", true, false},
      {R"({"v":2147483648})", false, false},   {R"({"v":3e9})", true, true},
      {R"({"v":[1,{"w":-2147483649}]})", false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.json);
    const size_t before = walks.size();
    const size_t refusals = logCount("Invalid JSON string");
    server.pushFrame("ca", c.json);
    engine.stepFrames(2);
    ASSERT_EQ(walks.size(), before + (c.read ? 1 : 0));
    EXPECT_EQ(logCount("Invalid JSON string"), refusals + (c.read ? 0 : 1));
    if (!c.read) continue;
    const Json& v = body(walks.back())["v"];
    EXPECT_EQ(v.is_number_float(), c.isDouble);
    EXPECT_EQ(v, Json::parse(c.json)["v"]);
  }
}

TEST_F(TransportFramingTest, MalformedFramesAreDroppedAndReadingGoesOn) {
  startAndLogIn();
  const auto& walks = listen("ca");
  const Bytes good = ScriptedGameServer::frame("ca", R"({"n":1})");
  const Bytes garbage = {0x00, 0x00, 0x00, 0x03, 0xff, 0xff, 0xff};
  const Bytes cases[] = {
      ScriptedGameServer::head(0),                   // an empty record
      garbage,                                       // not a record
      ScriptedGameServer::frame("ca", "{\"n\":"),    // a body that is not JSON
      ScriptedGameServer::frame("ca", "[1,2]"),      // a body that is not an object
      ScriptedGameServer::frame("ca", ""),           // no body at all
  };
  for (const auto& bad : cases) {
    const size_t before = walks.size();
    const size_t decoded = logCount("msgID==ca");
    server.push(join({bad, good}));
    // The bad frame is dropped and the good one behind it read in the same frame.
    engine.step(kFrame);
    EXPECT_EQ(logCount("msgID==ca"), decoded + 1);
    EXPECT_EQ(walks.size(), before + 1);
  }
  EXPECT_EQ(server.connectionCount(), 1u);
}

TEST_F(TransportFramingTest, EveryWaitingCommandIsReadInOrderInOneFrame) {
  startAndLogIn();
  const auto& walks = listen("ca");
  Bytes burst;
  for (int i = 0; i < 20; ++i) burst = join({burst, ScriptedGameServer::frame("ca", R"({"i":)" + std::to_string(i) + "}")});
  server.push(burst);
  engine.step(kFrame);
  ASSERT_EQ(walks.size(), 20u);
  for (int i = 0; i < 20; ++i) EXPECT_EQ(body(walks[static_cast<size_t>(i)])["i"], i);
}

TEST_F(TransportFramingTest, WhatTheBudgetLeavesIsReadInTheNextFrames) {
  startAndLogIn();
  const auto& walks = listen("ca");
  // 0.8 ms a command against 2 ms: three commands a frame.
  NetworkManager::receiveClock = &fakeClock;
  g_fakeStep = std::chrono::microseconds(800);
  Bytes burst;
  for (int i = 0; i < 10; ++i) burst = join({burst, ScriptedGameServer::frame("ca", R"({"i":)" + std::to_string(i) + "}")});
  server.push(burst);
  for (size_t expected : {3u, 6u, 9u, 10u, 10u}) {
    engine.step(kFrame);
    EXPECT_EQ(walks.size(), expected);
  }
  for (int i = 0; i < 10; ++i) EXPECT_EQ(body(walks[static_cast<size_t>(i)])["i"], i);

  // A budget of nothing still takes one command a frame.
  NetworkManager::receiveBudget = std::chrono::microseconds(0);
  server.push(burst);
  engine.step(kFrame);
  EXPECT_EQ(walks.size(), 11u);
  engine.step(kFrame);
  EXPECT_EQ(walks.size(), 12u);
}

TEST_F(TransportFramingTest, AFrameLargerThanTheReceiveBufferIsReadInOneFrame) {
  startAndLogIn();
  const auto& walks = listen("ca");
  const std::string text(400 * 1024, 'x');
  RefillingSocket socket{join({ScriptedGameServer::frame("ca", R"({"n":1})"),
                               ScriptedGameServer::frame("ca", R"({"text":")" + text + R"("})"),
                               ScriptedGameServer::frame("ca", R"({"n":3})")})};
  network()->receive(socket);
  EXPECT_EQ(socket.taken, socket.bytes.size());
  engine.step(kFrame);
  ASSERT_EQ(walks.size(), 3u);
  EXPECT_EQ(body(walks[1])["text"], text);
  EXPECT_EQ(body(walks[2])["n"], 3);
}

// Offers one frame at a time and lets the fake time pass for each, as if each command cost `cost`.
struct TimedSocket {
  RefillingSocket inner;
  std::chrono::microseconds cost;
  size_t available() const { return inner.available(); }
  platform::TcpResult read(std::span<uint8_t> out) {
    g_fakeNow += cost;
    return inner.read(out);
  }
};

TEST_F(TransportFramingTest, CheapCommandsReadTheClockSeldomAndCostlyOnesStillStopAtTheBudget) {
  startAndLogIn();
  const auto& walks = listen("ca");
  NetworkManager::receiveClock = &countingClock;
  Bytes burst;
  for (int i = 10; i < 74; ++i) burst = join({burst, ScriptedGameServer::frame("ca", R"({"i":)" + std::to_string(i) + "}")});
  const size_t frameBytes = burst.size() / 64;

  // 1 us a command against 2 ms: all 64 in one frame, the clock read far less than once each.
  g_clockReads = 0;
  TimedSocket cheap{RefillingSocket{burst, 0, frameBytes}, std::chrono::microseconds(1)};
  network()->receive(cheap);
  engine.step(kFrame);
  ASSERT_EQ(walks.size(), 64u);
  EXPECT_LE(g_clockReads, 64 / 8 + 4);
  for (int i = 0; i < 64; ++i) EXPECT_EQ(body(walks[static_cast<size_t>(i)])["i"], i + 10);

  // 300 us a command against 2 ms: the budget is spent at the 7th, as with a read after each.
  TimedSocket costly{RefillingSocket{burst, 0, frameBytes}, std::chrono::microseconds(300)};
  network()->receive(costly);
  engine.step(kFrame);
  EXPECT_EQ(walks.size(), 64u + 7u);

  // Cheap commands first, then costly ones: the stride learnt from the cheap ones overruns the
  // budget by a few commands at most.
  Bytes mixed;
  for (int i = 10; i < 74; ++i) mixed = join({mixed, ScriptedGameServer::frame("ca", R"({"i":)" + std::to_string(i) + "}")});
  struct ChangingSocket {
    RefillingSocket inner;
    int reads = 0;
    size_t available() const { return inner.available(); }
    platform::TcpResult read(std::span<uint8_t> out) {
      g_fakeNow += std::chrono::microseconds(++reads <= 8 ? 1 : 300);
      return inner.read(out);
    }
  };
  ChangingSocket changing{RefillingSocket{mixed, 0, frameBytes}};
  const auto before = walks.size();
  network()->receive(changing);
  engine.step(kFrame);
  EXPECT_GE(walks.size() - before, 8u + 6u);
  EXPECT_LE(walks.size() - before, 8u + 7u + NetworkManager::kMaxCommandsPerCheck);
}

class BudgetSettingTest : public TransportFramingTest {
 protected:
  ClientSettings settings() const override {
    ClientSettings s = TransportFramingTest::settings();
    s.receiveBudgetMs = 0.5;
    return s;
  }
};

TEST_F(BudgetSettingTest, TheBudgetComesFromTheSettings) {
  startAndLogIn();
  EXPECT_EQ(NetworkManager::receiveBudget, std::chrono::microseconds(500));
  const auto& walks = listen("ca");
  NetworkManager::receiveClock = &fakeClock;
  g_fakeStep = std::chrono::microseconds(200);
  for (int i = 0; i < 5; ++i) server.pushFrame("ca", "{}");
  engine.step(kFrame);
  EXPECT_EQ(walks.size(), 3u);
}

class BadHeadTest : public TransportFramingTest, public ::testing::WithParamInterface<int32_t> {};

TEST_P(BadHeadTest, ClosesTheConnectionAndTheWatchReconnects) {
  startAndLogIn();
  server.push(ScriptedGameServer::head(GetParam()));
  ASSERT_TRUE(runUntil([&] { return !server.open(0); }, 1));
  EXPECT_EQ(logCount("Bad frame head"), 1u);
  // The watch notices the closed client within two of its ticks, and the new connection logs in.
  ASSERT_TRUE(waitForFrames("bz", 2, 11));
  EXPECT_EQ(server.connectionCount(), 2u);
  EXPECT_EQ(server.framesOn(1).front().cmd, "bz");
  // Reading starts afresh on the new connection.
  const auto& walks = listen("ca");
  server.pushFrame("ca", "{}");
  engine.stepFrames(2);
  EXPECT_EQ(walks.size(), 1u);
}

TEST_F(TransportFramingTest, CommandsBeforeABadHeadInOneReadAreStillDeliveredInOrder) {
  startAndLogIn();
  const auto& walks = listen("ca");
  server.push(join({ScriptedGameServer::frame("ca", R"({"i":1})"), ScriptedGameServer::frame("ca", R"({"i":2})"),
                    ScriptedGameServer::head(-1)}));
  ASSERT_TRUE(runUntil([&] { return !server.open(0); }, 1));
  engine.stepFrames(2);
  ASSERT_EQ(walks.size(), 2u);
  EXPECT_EQ(body(walks[0])["i"], 1);
  EXPECT_EQ(body(walks[1])["i"], 2);
  EXPECT_EQ(logCount("Bad frame head"), 1u);
}

INSTANTIATE_TEST_SUITE_P(Heads, BadHeadTest,
                         ::testing::Values(-1, INT32_MIN, FrameReader::kMaxBodyBytes + 1, INT32_MAX));

}  // namespace
}  // namespace lumivale::testing
