// Composed dances in the sandbox, on loopback: the composer's form (the clips as one text joined by
// ",") reaches the whole scene as the list of clips, the dancer included; the bots send that form.

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "composed_dance.h"
#include "sandbox_server.h"
#include "support/wire_peer.h"

namespace lumivale::testing {
namespace {

using Json = nlohmann::ordered_json;

TEST(SandboxDanceTest, TheComposersTextOfClipsReachesTheSceneAsItsListOfClips) {
  sandbox::SandboxServer::Options options;
  options.socketPort = 0;
  options.webPort = 0;
  sandbox::SandboxServer server(options);
  ASSERT_EQ(server.start(), std::nullopt);
  WirePeer dancer(server.socketPort()), watcher(server.socketPort());
  const int32_t dancerId = dancer.login("dancer");
  watcher.login("watcher");
  for (WirePeer* p : {&dancer, &watcher}) {
    p->send("bc", Json{{"scene_id", 3}, {"pos_x", "0"}, {"pos_y", "0"}, {"pos_z", "0"}});
    ASSERT_TRUE(p->expect("bc").has_value());
  }
  dancer.send("hy", Json{{"actions", "boy_dance_1,boy_dance_3,boy_dance_1"}});
  for (WirePeer* p : {&watcher, &dancer}) {
    const auto heard = p->expect("hy");
    ASSERT_TRUE(heard.has_value());
    EXPECT_EQ((*heard)["sender_id"], dancerId);
    EXPECT_EQ((*heard)["action_list"], (Json{"boy_dance_1", "boy_dance_3", "boy_dance_1"}));
  }
  // A list, or a text without clips, is no composed dance: nothing reaches the scene.
  dancer.send("hy", Json{{"actions", Json{"boy_dance_1"}}});
  dancer.send("hy", Json{{"actions", ","}});
  dancer.send("hy", Json{{"actions", "boy_dance_2"}});
  const auto next = watcher.expect("hy");
  ASSERT_TRUE(next.has_value());
  EXPECT_EQ((*next)["action_list"], (Json{"boy_dance_2"})) << "the two bad ones were dropped";
}

TEST(SandboxDanceTest, WhatTheBotsSendReadsBackAsTheirClips) {
  const Json body = sandbox::ComposedDance::request({"jump", "flip"});
  EXPECT_EQ(body, (Json{{"actions", "jump,flip"}}));
  EXPECT_EQ(sandbox::ComposedDance::actionList(body), (Json{"jump", "flip"}));
  EXPECT_EQ(sandbox::ComposedDance::actionList(Json{{"actions", "a,,b,"}}), (Json{"a", "b"}));
  EXPECT_FALSE(sandbox::ComposedDance::actionList(Json::object()).has_value());
}

}  // namespace
}  // namespace lumivale::testing
