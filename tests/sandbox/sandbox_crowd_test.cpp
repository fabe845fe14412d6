// A crowd in one scene, on loopback: enough players that their queues are written in rounds by the
// writer threads and the server's own. Every walk must reach every other player whole and in the
// order it was sent, also while players leave in the middle of the rounds.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "sandbox_server.h"
#include "support/wire_peer.h"

namespace lumivale::testing {
namespace {

using Json = nlohmann::ordered_json;
using namespace std::chrono_literals;

Json walk(int seq) {
  return Json{{"speed", 1},
              {"path", Json::array({Json{{"x", seq}, {"y", 0}, {"z", 1}}, Json{{"x", 2}, {"y", 0}, {"z", -1}}})},
              {"seq", seq},
              {"note", std::string(static_cast<size_t>(200 + 37 * seq), 'w')}};
}

struct Crowd {
  explicit Crowd(sandbox::SandboxServer::Options options) : server(std::move(options)) {}
  sandbox::SandboxServer server;
  std::vector<std::unique_ptr<WirePeer>> peers;
  std::vector<int32_t> ids;
};

void fill(Crowd& crowd, int players) {
  for (int i = 0; i < players; ++i) {
    auto peer = std::make_unique<WirePeer>(crowd.server.socketPort());
    const int32_t id = peer->login("crowd-" + std::to_string(i));
    ASSERT_GT(id, 0);
    peer->send("bc", Json{{"scene_id", 7}, {"pos_x", "0"}, {"pos_y", "0"}, {"pos_z", "0"}});
    ASSERT_TRUE(peer->expect("bc").has_value());
    crowd.peers.push_back(std::move(peer));
    crowd.ids.push_back(id);
  }
}

// The walks a peer receives in a round, by sender: their "seq" in the order they came.
std::map<int32_t, std::vector<int>> receiveWalks(WirePeer& peer, size_t count) {
  std::map<int32_t, std::vector<int>> got;
  for (size_t n = 0; n < count;) {
    auto frame = peer.next(10s);
    if (!frame) break;
    if (frame->cmd != "ca") continue;
    const int seq = frame->body.value("seq", -1);
    EXPECT_EQ(frame->body.value("note", std::string()), walk(seq)["note"]);
    got[frame->body.value("sender_id", 0)].push_back(seq);
    ++n;
  }
  return got;
}

TEST(SandboxCrowdTest, EveryWalkOfACrowdReachesEveryOtherPlayerWholeAndInOrderWhilePlayersLeave) {
  sandbox::SandboxServer::Options options;
  options.socketPort = 0;
  options.webPort = 0;
  options.writerThreads = 3;
  Crowd crowd(options);
  ASSERT_EQ(crowd.server.start(), std::nullopt);
  constexpr int kPlayers = 90, kRounds = 4, kWalks = 3;
  fill(crowd, kPlayers);
  ASSERT_FALSE(HasFailure());

  // Each round every player still there sends its walks at once, then reads the others'. After
  // the second round, every tenth player is gone without a word.
  std::vector<bool> present(kPlayers, true);
  int seq = 0;
  for (int round = 0; round < kRounds; ++round, seq += kWalks) {
    if (round == 2)
      for (int i = 0; i < kPlayers; i += 10) {
        crowd.peers[static_cast<size_t>(i)]->close();
        present[static_cast<size_t>(i)] = false;
      }
    size_t senders = 0;
    for (int i = 0; i < kPlayers; ++i) {
      if (!present[static_cast<size_t>(i)]) continue;
      ++senders;
      for (int w = 0; w < kWalks; ++w) crowd.peers[static_cast<size_t>(i)]->send("ca", walk(seq + w));
    }
    std::vector<int> expected;
    for (int w = 0; w < kWalks; ++w) expected.push_back(seq + w);
    for (int i = 0; i < kPlayers; ++i) {
      if (!present[static_cast<size_t>(i)]) continue;
      const auto got = receiveWalks(*crowd.peers[static_cast<size_t>(i)], (senders - 1) * kWalks);
      ASSERT_EQ(got.size(), senders - 1) << "round " << round << " player " << i;
      for (const auto& [sender, seqs] : got) {
        EXPECT_NE(sender, crowd.ids[static_cast<size_t>(i)]);
        EXPECT_EQ(seqs, expected) << "round " << round << " from " << sender << " to player " << i;
      }
    }
  }
  const size_t left = static_cast<size_t>(std::count(present.begin(), present.end(), true));
  for (int i = 0; i < 50 && crowd.server.sessionCount() != left; ++i) std::this_thread::sleep_for(20ms);
  EXPECT_EQ(crowd.server.sessionCount(), left);
}

}  // namespace
}  // namespace lumivale::testing
