// The client's own cost of one frame in a room with 50, 200 and 500 other players walking, each
// receiving a walk report ("ca") every second to a point a few metres away (decoded from its text as the transport does, then
// dispatched by the bus), next to the same client's frame in an empty room. Per-avatar cost is
// printed to show the growth is no faster than linear. In one room the crowd grows denser with the
// count, and each walker gives way to more neighbours (up to the crowd's six); a second run keeps
// the density of 500 in 60 x 60 m (the floor grows with the count, up to 1,000 players) to show the
// client's own cost per avatar apart from that.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <random>
#include <string>

#include "bench/ratio_main.h"
#include "commands/socket_base_model.h"
#include "core/bus/message_dispatcher.h"
#include "app/boot/client_boot.h"
#include "core/state/user.h"
#include "engine/debug_log.h"
#include "engine/engine.h"
#include "engine/nav_mesh.h"
#include "engine/transform.h"
#include "platform/json_body.h"
#include "scene/players/singleton_common.h"
#include "scene/players/spawner_on_line_player.h"
#include "support/offline.h"

namespace {

using namespace lumivale;

constexpr double kFrame = 1.0 / 60;
constexpr float kRoomHalf = 30;  // the room's floor is 60 x 60

struct Room {
  engine::Engine engine;
  std::mt19937 random{7};
  int players = 0;
  long long frame = 0;
  float kHalf = kRoomHalf;

  // `sameDensity`: the floor holds the count at the density of 500 players in the room.
  Room(int n, bool sameDensity) : players(n) {
    if (sameDensity) kHalf = std::max(4.0f, kRoomHalf * std::sqrt(static_cast<float>(n) / 500.0f));
    engine::Debug::SetConsoleThreshold(engine::LogChannel::Error);
    // No server: the walk reports are handed to the bus directly.
    ClientSettings settings = lumivale::testing::offlineSettings();
    settings.logLevel = "error";
    settings.applyLogLevel();
    ClientBoot::boot(engine, settings);
    engine.stepFrames(5);
    engine::GroundDescription ground;
    ground.vertices = {{-kHalf, 0, -kHalf}, {kHalf, 0, -kHalf}, {kHalf, 0, kHalf}, {-kHalf, 0, kHalf}};
    ground.triangles = {{0, 2, 1}, {0, 3, 2}};
    engine::NavMesh::Build(ground);
    engine::GameObject::Create("SpawnerOnLinePlayer")->AddComponent<SpawnerOnLinePlayer>();
    SocketBaseModel* model = SocketBaseModel::GetInstance();
    model->scene_id = 1;
    // The room's players stand 2 m apart in rows of 25; a grown floor spreads them over all of it.
    const int columns = sameDensity ? std::max(1, static_cast<int>(std::ceil(std::sqrt(static_cast<float>(n))))) : 25;
    const float spacing = sameDensity ? (2 * kHalf - 2) / static_cast<float>(columns) : 2.0f;
    const float start = sameDensity ? -kHalf + 1 + spacing / 2 : -24.0f;
    for (int i = 0; i < n; ++i) {
      User u;
      u.user_id = 3000000 + i;
      u.sex = i % 2;
      u.nickname = "p" + std::to_string(i);
      u.pos_x = static_cast<float>(i % columns) * spacing + start;
      u.pos_z = static_cast<float>(i / columns) * spacing + start;
      model->getListPlayers().emplace(u.user_id, std::move(u));
    }
    SingletonCommon* registry = SingletonCommon::GetInstance();
    for (int f = 0; f < 600 && static_cast<int>(registry->onLinePlayerDic.size()) < n; ++f) engine.step(kFrame);
    if (static_cast<int>(registry->onLinePlayerDic.size()) < n) std::fprintf(stderr, "only %zu avatars built\n", registry->onLinePlayerDic.size());
    // Everyone under way before the measure starts.
    for (int f = 0; f < 120; ++f) frameWithReports();
  }

  // A tap walk of a few metres from where the avatar is now, as players walk about a room.
  std::string report(int i) {
    std::uniform_real_distribution<float> step(-3, 3);
    glm::vec3 from(0.0f);
    if (engine::GameObject* a = SingletonCommon::GetInstance()->getGameObjById(3000000 + i).get())
      from = a->transform().position();
    const float x = std::clamp(from.x + step(random), -kHalf + 1, kHalf - 1);
    const float z = std::clamp(from.z + step(random), -kHalf + 1, kHalf - 1);
    char text[200];
    std::snprintf(text, sizeof text,
                  R"({"sender_id":%d,"speed":1,"path":[{"x":"%.2f","y":"0","z":"%.2f"},{"x":"%.2f","y":"0","z":"%.2f"}]})",
                  3000000 + i, from.x, from.z, x, z);
    return text;
  }

  // A frame in which a sixtieth of the players report a walk: each one once a second.
  void frameWithReports() {
    MessageDispatcher* bus = MessageDispatcher::GetInstance();
    for (int i = static_cast<int>(frame % 60); i < players; i += 60) {
      auto body = platform::parseBody(report(i));
      bus->DispatchMessageAsync("ca", Message("ca", std::move(*body), 0));
    }
    ++frame;
    engine.step(kFrame);
  }
};

void BM_RoomFrame(benchmark::State& state) {
  Room room(static_cast<int>(state.range(0)), false);
  for (auto _ : state) room.frameWithReports();
  state.counters["avatars"] = static_cast<double>(state.range(0));
}
BENCHMARK(BM_RoomFrame)->Arg(0)->Arg(50)->Arg(200)->Arg(500)->Unit(benchmark::kMicrosecond);

void BM_SameDensityFrame(benchmark::State& state) {
  Room room(static_cast<int>(state.range(0)), true);
  for (auto _ : state) room.frameWithReports();
  state.counters["avatars"] = static_cast<double>(state.range(0));
}
BENCHMARK(BM_SameDensityFrame)->Arg(50)->Arg(200)->Arg(500)->Arg(1000)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  return lumivale::bench::runWithRatios(argc, argv,
                                        {{"BM_RoomFrame/50", "BM_RoomFrame/0"},
                                         {"BM_RoomFrame/200", "BM_RoomFrame/0"},
                                         {"BM_RoomFrame/500", "BM_RoomFrame/0"},
                                         {"BM_RoomFrame/500", "BM_RoomFrame/50"},
                                         {"BM_SameDensityFrame/500", "BM_SameDensityFrame/50"},
                                         {"BM_SameDensityFrame/1000", "BM_SameDensityFrame/50"}},
                                        // The cost per avatar at 1,000 as a multiple of that at 50.
                                        {{"BM_SameDensityFrame/1000", "BM_SameDensityFrame/50", 50.0 / 1000}});
}
