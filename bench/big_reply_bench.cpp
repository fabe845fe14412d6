// A scene reply "bc" listing 5,000 players (entries as the sandbox writes them, their four worn
// items with the members the client reads) arriving at a booted client in a room: the frame that
// reads and handles it and every frame after it are timed until all 5,000 avatars stand in the
// scene. Then the same reply comes again (a re-entry: every avatar is destroyed and built anew).
// Prints, for each, the longest frame, the frames and the seconds until all were spawned, and the
// longest frame as a multiple of the 50 ms a frame may hold at most and of one 60 fps frame.
//
//   bench_big_reply_bench [--players N]

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "bench/receiving_client.h"
#include "bench/scene_entry.h"
#include "commands/socket_base_model.h"
#include "engine/nav_mesh.h"
#include "platform/json_body.h"
#include "scene/players/singleton_common.h"
#include "scene/players/spawner_on_line_player.h"

namespace {

using namespace lumivale;
using Clock = std::chrono::steady_clock;

std::string roomReply(int players, float half) {
  std::string users = "[";
  const int columns = 80;
  const float spacing = (2 * half - 2) / columns;
  for (int i = 0; i < players; ++i) {
    Json entry = bench::sceneEntry(2000100 + i, -half + 1 + spacing * static_cast<float>(i % columns),
                                   -half + 1 + spacing * static_cast<float>(i / columns));
    // The worn items with the members a scene entry's items are read for, so that the reply fits in
    // one frame (4 MB).
    Json items = Json::array();
    for (const Json& item : entry["item_list"])
      items.push_back(Json{{"id", item["id"]}, {"fma_id", 0}, {"fm_id", 0}, {"sp_id", item["sp_id"]}, {"is_diy", 0},
                           {"duration", 0}, {"max_duration", 0}});
    entry["item_list"] = std::move(items);
    if (i > 0) users += ',';
    users += platform::writeCompactJson(entry).value();
  }
  return "{\"scene_id\":1,\"users\":" + users + "]}";
}

struct Run {
  double longestMs = 0;
  double firstMs = 0;
  long frames = 0;
  double seconds = 0;
  size_t spawned = 0;
};

Run spawnAll(bench::ReceivingClient& client, const platform::Bytes& frame, size_t players) {
  Run run;
  bench::MemorySource source;
  source.add(frame);
  SingletonCommon* registry = SingletonCommon::GetInstance();
  const auto start = Clock::now();
  // The reply's frame first; then frames until every player stands in the scene (60 s at most).
  for (long f = 0; f < 3600; ++f) {
    const auto before = Clock::now();
    client.frame(source);
    const double ms = std::chrono::duration<double, std::milli>(Clock::now() - before).count();
    if (f == 0) run.firstMs = ms;
    run.longestMs = std::max(run.longestMs, ms);
    ++run.frames;
    // A reply's avatars are new objects: the old ones are gone the frame the reply is handled.
    if (f > 0 && registry->onLinePlayerDic.size() >= players) break;
  }
  run.seconds = std::chrono::duration<double>(Clock::now() - start).count();
  run.spawned = registry->onLinePlayerDic.size();
  return run;
}

void print(const char* what, const Run& r) {
  std::printf("%-28s longest frame %8.1f ms (reply's frame %7.1f ms), %ld frames, %.2f s, %zu spawned\n", what,
              r.longestMs, r.firstMs, r.frames, r.seconds, r.spawned);
  std::printf("ratio %s longest frame / 50 ms = %.2f\n", what, r.longestMs / 50);
  std::printf("ratio %s longest frame / 60 fps frame = %.2f\n", what, r.longestMs / (1000.0 / 60));
}

}  // namespace

int main(int argc, char** argv) {
  int players = 5000;
  for (int i = 1; i + 1 < argc; ++i)
    if (std::strcmp(argv[i], "--players") == 0) players = std::max(1, std::atoi(argv[i + 1]));
  testing::ScriptedGameServer server;
  bench::ReceivingClient client(&server);
  if (!client.connected()) {
    std::fprintf(stderr, "the client did not connect\n");
    return 1;
  }
  const float half = 100;
  engine::GroundDescription ground;
  ground.vertices = {{-half, 0, -half}, {half, 0, -half}, {half, 0, half}, {-half, 0, half}};
  ground.triangles = {{0, 2, 1}, {0, 3, 2}};
  engine::NavMesh::Build(ground);
  engine::GameObject::Create("SpawnerOnLinePlayer")->AddComponent<SpawnerOnLinePlayer>();
  const std::string body = roomReply(players, half);
  const platform::Bytes frame = testing::ScriptedGameServer::frame("bc", body);
  std::printf("reply of %d players: %.0f KB\n", players, static_cast<double>(body.size()) / 1024);

  SocketBaseModel::GetInstance()->enterScence(1);
  print("first reply", spawnAll(client, frame, static_cast<size_t>(players)));
  SocketBaseModel::GetInstance()->enterScence(1);
  print("the same reply again", spawnAll(client, frame, static_cast<size_t>(players)));
  server.poll();
  return 0;
}
