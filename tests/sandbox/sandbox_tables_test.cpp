// The sandbox's game tables as the rooms see them: "wc" lists every table of the scene with its game
// and its status, kept as players sit and get ready, and each change reaches the room.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <string>

#include "core/services/client_settings.h"
#include "sandbox_ddz.h"
#include "sandbox_server.h"
#include "sandbox_tables.h"
#include "support/wire_peer.h"

namespace lumivale::testing {
namespace {

using Json = nlohmann::ordered_json;
using namespace std::chrono_literals;

struct SandboxTablesTest : ::testing::Test {
  void SetUp() override {
    sandbox::SandboxDdz::joinDelay = 30000ms;
    options.socketPort = 0;
    options.webPort = 0;
    server.emplace(options);
    ASSERT_EQ(server->start(), std::nullopt);
  }
  void TearDown() override {
    server.reset();
    sandbox::SandboxDdz::joinDelay = 3000ms;
  }
  int32_t enter(WirePeer& peer, const std::string& token, int32_t scene) {
    const int32_t id = peer.login(token);
    peer.send("bc", Json{{"scene_id", scene}, {"pos_x", "0"}, {"pos_y", "0"}, {"pos_z", "0"}});
    return peer.expect("bc") ? id : 0;
  }
  // The scene's table list: desk id -> {game type (0: none), status}.
  static std::map<std::string, std::pair<int32_t, int32_t>> tables(WirePeer& peer, int32_t* sceneType = nullptr) {
    peer.send("wc", Json::object());
    std::map<std::string, std::pair<int32_t, int32_t>> out;
    auto body = peer.expect("wc");
    if (!body) return out;
    if (sceneType) *sceneType = body->value("scene_type", -1);
    for (const Json& e : (*body)["game_info"]) out[e.value("id", "")] = {e.value("game_type", 0), e.value("game_status_client", -1)};
    return out;
  }
  sandbox::SandboxServer::Options options;
  std::optional<sandbox::SandboxServer> server;
};

TEST_F(SandboxTablesTest, TheFirstRoomListsItsTablesAndTheirStatusFollowsThePlayers) {
  WirePeer ann(server->socketPort()), bo(server->socketPort());
  ASSERT_GT(enter(ann, "tables-ann", sandbox::SandboxTables::kFirstRoom), 0);
  int32_t sceneType = -1;
  auto listed = tables(ann, &sceneType);
  EXPECT_EQ(sceneType, 0);
  EXPECT_EQ(listed["3001-41"], (std::pair<int32_t, int32_t>{123, 1}));
  EXPECT_EQ(listed["3005-45"], (std::pair<int32_t, int32_t>{124, 1}));
  ASSERT_GT(enter(bo, "tables-bo", sandbox::SandboxTables::kFirstRoom), 0);
  // A user sits at the Dou Di Zhu table and gets ready: the room hears each change.
  ann.send("ka", Json{{"seat", "3005-45-1"}, {"pass", ""}});
  ASSERT_TRUE(ann.expect("ka"));
  ann.send("kb", Json{{"action", 1}});
  std::optional<Json> heard;
  for (int i = 0; i < 5 && (!heard || heard->value("game_status_client", 0) != 2); ++i) heard = bo.expect("kt");
  ASSERT_TRUE(heard);
  EXPECT_EQ(heard->value("game_status_client", 0), 2) << "one player ready";
  EXPECT_EQ(heard->value("desk_id", ""), "3005-45");
  // Who comes later reads it in the list.
  WirePeer cy(server->socketPort());
  ASSERT_GT(enter(cy, "tables-cy", sandbox::SandboxTables::kFirstRoom), 0);
  EXPECT_EQ(tables(cy)["3005-45"], (std::pair<int32_t, int32_t>{124, 2}));
  // Another scene knows only what is played there; a player's room is built after loading.
  WirePeer dee(server->socketPort());
  ASSERT_GT(enter(dee, "tables-dee", 2000123), 0);
  EXPECT_TRUE(tables(dee, &sceneType).empty());
  EXPECT_EQ(sceneType, 1);
}

TEST_F(SandboxTablesTest, TheFirstRoomsTablesAreTheTablesOfItsSceneFile) {
  const std::map<std::string, sandbox::TableGame> byTag{
      {"GameTable", sandbox::TableGame::Draw},   {"AnswerGameTable", sandbox::TableGame::Quiz},
      {"DiceGameTable", sandbox::TableGame::Dice}, {"DDZGameTable", sandbox::TableGame::Ddz},
      {"MJGameTable", sandbox::TableGame::Mahjong}, {"BHGame", sandbox::TableGame::Tug}};
  std::ifstream file(std::filesystem::path(ClientSettings{}.assetsFolder) / "scenes" / "shinei.json");
  ASSERT_TRUE(file);
  const Json scene = Json::parse(file);
  std::map<std::string, sandbox::TableGame> inScene;
  for (const Json& o : scene["objects"]) {
    auto game = byTag.find(o.value("tag", ""));
    if (game == byTag.end()) continue;
    for (const Json& c : o.value("components", Json::array()))
      if (c.value("type", "") == "ObjProperty")
        inScene[std::to_string(c.value("backup_fma_id", 0)) + "-" + std::to_string(c.value("item_id", 0))] = game->second;
  }
  std::map<std::string, sandbox::TableGame> seeded;
  for (const auto& s : sandbox::SandboxTables::firstRoomTables()) seeded[s.desk] = s.game;
  EXPECT_EQ(seeded, inScene);
}

}  // namespace
}  // namespace lumivale::testing
