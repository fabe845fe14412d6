/*
 * Runs TcpClient against real loopback sockets and checks what its connect, read, write and close
 * calls report. Tests of an established connection build a Connected, which starts the connect,
 * accepts it on the listener and waits for the Completion; tests of an unfinished connect use
 * HangingServer. The callback runs on the client's thread while the test waits on the future, so
 * Completion is where the two threads meet. Bytes, closes and resets arrive asynchronously, hence
 * the polling with waitFor before the assertions that depend on them.
 */
#include "platform/tcp_client.h"

#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <thread>
#include <vector>

#include "platform/frame_codec.h"
#include "platform/loopback.h"

namespace lumivale::platform {
namespace {

using namespace std::chrono_literals;
using testing::Listener;
using testing::Peer;
using testing::waitFor;

constexpr int kReceiveBuffer = 81900;

// Records the completion the way the connection code uses it: once, from the client's thread.
struct Completion {
  std::atomic<int> calls{0};
  std::atomic<bool> sawTrue{false};
  std::promise<bool> promise;
  // Must stay below promise: members are initialized in declaration order, and this one takes its
  // future from it.
  std::future<bool> result = promise.get_future();
  // Not atomic: it is written before set_value, so a test may read it once result is ready.
  std::thread::id thread;

  // The lambda captures this, so the Completion must stay at its address for as long as the
  // callback can still run.
  TcpClient::ConnectCallback callback() {
    return [this](bool connected) {
      thread = std::this_thread::get_id();
      if (connected) sawTrue = true;
      // Only the first call fulfils the promise, since a second set_value would throw on the
      // client's thread. Further calls still raise the count, which lets the tests detect a
      // duplicate.
      if (calls++ == 0) promise.set_value(connected);
    };
  }
  // False means either a timeout or a failed connect. get() uses up the future, so call this once,
  // and not together with result.get().
  bool wait() { return result.wait_for(5s) == std::future_status::ready && result.get(); }
};

std::string text(const std::vector<std::uint8_t>& bytes) { return {bytes.begin(), bytes.end()}; }

// A client connected to a listener, and the server side of the connection.
struct Connected {
  Listener listener;
  TcpClient client;
  Completion completion;
  Peer peer;

  explicit Connected(std::chrono::milliseconds writeLimit = TcpClient::kDefaultWriteTimeLimit,
                     int receiveBuffer = kReceiveBuffer)
      : client(writeLimit) {
    // EXPECT rather than ASSERT, because the ASSERT macros return from the function and cannot be
    // used in a constructor. A failed setup is recorded and the test body still runs.
    EXPECT_TRUE(client.connectAsync("127.0.0.1", listener.port(), receiveBuffer, completion.callback()));
    peer = listener.accept();
    EXPECT_TRUE(completion.wait());
  }
};

TEST(TcpClient, ConnectCompletesOnTheClientsOwnThread) {
  Connected c;
  EXPECT_TRUE(c.peer.valid());
  EXPECT_TRUE(c.client.connected());
  EXPECT_EQ(c.completion.calls, 1);
  EXPECT_NE(c.completion.thread, std::this_thread::get_id());
  EXPECT_EQ(c.client.available(), 0u);
  EXPECT_TRUE(c.client.connected()) << "a quiet peer is not a closed one";
}

TEST(TcpClient, ConnectToClosedPortFailsPromptly) {
  TcpClient client;
  Completion completion;
  const auto start = std::chrono::steady_clock::now();
  // True here only means the attempt was started; the refusal arrives through the callback.
  ASSERT_TRUE(client.connectAsync("127.0.0.1", testing::closedPort(), kReceiveBuffer, completion.callback()));
  ASSERT_EQ(completion.result.wait_for(5s), std::future_status::ready);
  EXPECT_FALSE(completion.result.get());
  // A refused connect must be known well inside the connection code's 3-second attempt.
  EXPECT_LT(std::chrono::steady_clock::now() - start, 1500ms);
  EXPECT_FALSE(client.connected());
  // A connect that failed leaves the status failed; closed is what the client reports after its
  // own close().
  EXPECT_EQ(client.writeAll(std::vector<std::uint8_t>{1}).status, TcpStatus::failed);
}

// With a backlog of 0 and one connection already queued, the kernel drops further SYNs, so the
// next connect hangs: the state of an attempt the connection code gives up after 3 seconds.
struct HangingServer {
  Listener listener{0};
  Peer filler;
  HangingServer() {
    // This connect returns once the kernel has done the handshake. Nobody accepts it, so it keeps
    // its place in the queue while the test runs.
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr = testing::loopbackAddress(listener.port());
    ::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    filler = Peer{fd};
  }
};

TEST(TcpClient, CloseDuringConnectReportsFalseOnceAndNeverTrue) {
  HangingServer server;
  TcpClient client;
  Completion completion;
  ASSERT_TRUE(client.connectAsync("127.0.0.1", server.listener.port(), kReceiveBuffer, completion.callback()));
  EXPECT_FALSE(client.connected());
  EXPECT_TRUE(client.close());
  ASSERT_EQ(completion.result.wait_for(5s), std::future_status::ready);
  EXPECT_FALSE(completion.result.get());
  EXPECT_TRUE(client.close()) << "closing twice is harmless";
  EXPECT_EQ(client.writeAll(std::vector<std::uint8_t>{1}).status, TcpStatus::closed);
  // Checked after the second close(), so it covers a repeated callback from either one.
  EXPECT_EQ(completion.calls, 1);
  EXPECT_FALSE(completion.sawTrue);
}

TEST(TcpClient, CloseRacingTheCompletionNeverLetsTrueFollowIt) {
  // Each round makes at most one connection, so a backlog of 512 has room for all 200 even if
  // accept(0ms) finds none of them.
  Listener listener(512);
  // A plain int is enough: one client runs at a time, and the atomic calls, raised after it and
  // awaited below, orders the accesses.
  int connectedBeforeClose = 0;
  for (int i = 0; i < 200; ++i) {
    std::atomic<bool> closeReturned{false};
    std::atomic<bool> trueAfterClose{false};
    std::atomic<int> calls{0};
    {
      TcpClient client;
      ASSERT_TRUE(client.connectAsync("127.0.0.1", listener.port(), 0, [&](bool connected) {
        if (connected && closeReturned) trueAfterClose = true;
        if (connected) ++connectedBeforeClose;
        ++calls;
      }));
      // Close at a spread of moments, from before the resolve to after the completion; the
      // busy wait only varies the interleaving, nothing is asserted about time.
      const auto closeAt = std::chrono::steady_clock::now() + std::chrono::microseconds(i * 25);
      while (std::chrono::steady_clock::now() < closeAt) {
      }
      client.close();
      // Set only after close() has returned, so a true delivered while close() is still running is
      // allowed.
      closeReturned = true;
      ASSERT_TRUE(waitFor([&] { return calls == 1; }));
    }
    ASSERT_FALSE(trueAfterClose) << "iteration " << i;
    EXPECT_EQ(calls, 1);
    listener.accept(0ms);
  }
  EXPECT_GT(connectedBeforeClose, 0) << "the later rounds should close only after connecting";
}

TEST(TcpClient, DestroyingDuringConnectReturnsWithoutCallingBack) {
  HangingServer server;
  // Lives outside the client's scope, so the count can be read after the destructor. Unlike
  // close(), which reports false, destruction must not call back at all.
  Completion completion;
  const auto start = std::chrono::steady_clock::now();
  {
    TcpClient client;
    ASSERT_TRUE(client.connectAsync("127.0.0.1", server.listener.port(), 0, completion.callback()));
  }
  EXPECT_LT(std::chrono::steady_clock::now() - start, 2s);
  EXPECT_EQ(completion.calls, 0);
}

TEST(TcpClient, OneAttemptPerClient) {
  Connected c;
  Completion again;
  EXPECT_EQ(c.client.connectAsync("127.0.0.1", c.listener.port(), 0, again.callback()).status, TcpStatus::failed);
  c.client.close();
  // After close() the status changes from failed to closed, although the one attempt was used up
  // before. Both refusals come by return value, without a callback.
  EXPECT_EQ(c.client.connectAsync("127.0.0.1", c.listener.port(), 0, again.callback()).status, TcpStatus::closed);
  EXPECT_EQ(again.calls, 0);
}

TEST(TcpClient, FrameSplitAcrossSegmentsIsReadOnlyWhenWhole) {
  Connected c;
  auto frame = encodeFrame("ca", R"({"speed":3,"path":"1,2;3,4"})");
  ASSERT_TRUE(frame);
  const std::string wire(frame->begin(), frame->end());

  // Ten bytes are the 4-byte head and 6 bytes of the body, so the head can be read but the body
  // cannot yet.
  ASSERT_TRUE(c.peer.send(wire.substr(0, 10)));
  ASSERT_TRUE(waitFor([&] { return c.client.available() == 10; }));
  std::array<std::uint8_t, kFrameHeadBytes> head{};
  ASSERT_TRUE(c.client.read(head));
  const auto length = static_cast<std::size_t>(readFrameLength(head));
  ASSERT_EQ(length, wire.size() - kFrameHeadBytes);

  std::vector<std::uint8_t> body(length);
  // A read is all or nothing: with 6 bytes there and length wanted it fails without waiting, and
  // the connection stays up.
  const TcpResult early = c.client.read(body);
  EXPECT_EQ(early.status, TcpStatus::failed);
  EXPECT_EQ(c.client.available(), 6u) << "a refused read takes nothing";
  EXPECT_TRUE(c.client.connected());

  ASSERT_TRUE(c.peer.send(wire.substr(10)));
  ASSERT_TRUE(waitFor([&] { return c.client.available() == length; }));
  ASSERT_TRUE(c.client.read(body));
  auto record = decodeMsgData(body);
  ASSERT_TRUE(record) << record.error();
  EXPECT_EQ(record->cmd, "ca");
  EXPECT_EQ(record->body, R"({"speed":3,"path":"1,2;3,4"})");
}

TEST(TcpClient, WritesWholeFramesThePeerCanRead) {
  Connected c;
  auto first = encodeFrame("bz", R"({"type":0,"uuid":"t"})");
  auto second = encodeFrame("ae", "{}");
  ASSERT_TRUE(first && second);
  ASSERT_TRUE(c.client.writeAll(*first));
  ASSERT_TRUE(c.client.writeAll(*second));
  EXPECT_EQ(c.peer.receive(first->size() + second->size()), text(*first) + text(*second));
}

TEST(TcpClient, PeerCloseIsSeenAfterTheBytesSentBeforeIt) {
  Connected c;
  ASSERT_TRUE(c.peer.send("abc"));
  c.peer.close();
  // The peer's close may already have arrived too, but connected() has to stay true while these 3
  // bytes are unread.
  ASSERT_TRUE(waitFor([&] { return c.client.available() == 3; }));
  EXPECT_TRUE(c.client.connected());
  std::array<std::uint8_t, 3> got{};
  ASSERT_TRUE(c.client.read(got));
  EXPECT_EQ(std::string(got.begin(), got.end()), "abc");
  ASSERT_TRUE(waitFor([&] { return c.client.available() == 0 && !c.client.connected(); }));
  EXPECT_EQ(c.client.writeAll(std::vector<std::uint8_t>{1}).status, TcpStatus::failed);
}

TEST(TcpClient, WriteAfterPeerResetFailsAndDisconnects) {
  Connected c;
  c.peer.reset();
  const std::vector<std::uint8_t> frame(64, 0x2A);
  TcpResult last;
  // The reset reaches the client's socket asynchronously; the first write may still be accepted.
  ASSERT_TRUE(waitFor([&] { return !(last = c.client.writeAll(frame)).ok(); }));
  EXPECT_EQ(last.status, TcpStatus::failed);
  EXPECT_FALSE(last.error.empty());
  EXPECT_FALSE(c.client.connected());
}

TEST(TcpClient, WriteToAPeerThatStopsReadingTimesOut) {
  Connected c(200ms, 4096);
  // 64 MiB is far more than the socket buffers on both sides take, so the write must stall. The
  // peer stays open, which leaves the time limit as the only reason to fail.
  const std::vector<std::uint8_t> big(64u << 20, 0x55);
  const auto start = std::chrono::steady_clock::now();
  const TcpResult r = c.client.writeAll(big);
  const auto took = std::chrono::steady_clock::now() - start;
  EXPECT_EQ(r.status, TcpStatus::failed);
  EXPECT_EQ(r.error, "write timed out");
  EXPECT_GE(took, 200ms);
  EXPECT_LT(took, 3s);
  EXPECT_FALSE(c.client.connected()) << "a partly written frame leaves the stream unusable";
}

TEST(TcpClient, CallsAfterCloseReportClosed) {
  Connected c;
  ASSERT_TRUE(c.peer.send("xyz"));
  // With all 3 bytes known to be waiting, the zero and the closed status below show that close()
  // gives up unread data.
  ASSERT_TRUE(waitFor([&] { return c.client.available() == 3; }));
  EXPECT_TRUE(c.client.close());
  EXPECT_FALSE(c.client.connected());
  EXPECT_EQ(c.client.available(), 0u);
  std::array<std::uint8_t, 3> got{};
  EXPECT_EQ(c.client.read(got).status, TcpStatus::closed);
  EXPECT_EQ(c.client.writeAll(std::vector<std::uint8_t>{1}).status, TcpStatus::closed);
}

}  // namespace
}  // namespace lumivale::platform
