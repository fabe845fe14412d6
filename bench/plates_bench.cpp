// A crowded room: one frame with 500 avatars that walk, each with its name plate, microphone
// icon, shadow and a chat bubble facing the camera, next to the same frame with the avatars alone.

#include <string>
#include <vector>

#include <glm/gtc/quaternion.hpp>

#include "bench/ratio_main.h"
#include "bench/stroll.h"
#include "engine/camera.h"
#include "engine/debug_log.h"
#include "engine/engine.h"
#include "scene/decorations/avatar_decoration.h"
#include "scene/avatars/player_property.h"
#include "scene/decorations/say_random_things.h"
#include "scene/decorations/speech_bubble.h"
#include "scene/decorations/status_bar.h"
#include "scene/decorations/title_bar.h"
#include "support/client_statics.h"

namespace lumivale {
namespace {

// The grid below is 25 wide, so this count fills 20 rows.
constexpr int kAvatars = 500;
constexpr double kFrame = 1.0 / 60;

using bench::Stroll;

// Both benchmarks build the same walking crowd and differ only in `decorated`, so their ratio
// shows what the decorations add. The statics are reset on entry and again at the end, so neither
// run inherits state from the other.
void crowd(benchmark::State& state, bool decorated) {
  engine::Debug::SetConsoleThreshold(engine::LogChannel::Error);
  testing::resetClientStatics();
  AvatarDecorations::registerAll();
  engine::Engine engine;
  engine::GameObject* cam = engine::GameObject::Create("Main Camera");
  cam->setTag("MainCamera");
  cam->transform().setPosition({0, 12, -30});
  // A pitch of 25 degrees about x, converted because glm builds the quaternion from angles in
  // radians.
  cam->transform().setRotation(glm::quat(glm::radians(glm::vec3(25, 0, 0))));
  cam->AddComponent<engine::Camera>();
  auto* bubbles = engine::GameObject::Create("SpeechBubbleManager")->AddComponent<TallmastTools::UI::SpeechBubbleManager>();
  bubbles->_prefabs = {{TallmastTools::UI::SpeechBubbleManager::SpeechbubbleType::NORMAL, "SpeechBubbles/Normal"}};
  // Must follow the assignment of _prefabs, so that the tables are made from the list just set.
  bubbles->RebuildTables();

  std::vector<engine::GameObject*> avatars;
  for (int i = 0; i < kAvatars; ++i) {
    engine::GameObject* a = engine::GameObject::Create("Player" + std::to_string(i));
    // Columns are 1.5 apart, and so are rows: avatar 26 stands at x 1.5, z 1.5, and the last, 499,
    // at x 36, z 28.5.
    a->transform().setPosition({float(i % 25) * 1.5f, 0, float(i / 25) * 1.5f});
    auto* pp = a->AddComponent<PlayerProperty>();
    // The remainders mix the plates: avatar 3 has honor 1003, avatar 4 none; every fifth has a
    // sign and every seventh a gang name. The properties are filled in before the decorations are
    // added.
    pp->user_id = 2000000 + i;
    pp->nickname = "玩家" + std::to_string(i);
    pp->sex = i % 2;
    pp->vip_type = i % 4;
    pp->honor = i % 3 == 0 ? 1000 + i : 0;
    pp->sign = i % 5 == 0 ? "签名" : "";
    pp->gang_name = i % 7 == 0 ? "家族" : "";
    a->AddComponent<Stroll>()->phase = float(i);
    if (decorated) {
      a->AddComponent<TitleBar>();
      a->AddComponent<StatusBar>();
      a->AddComponent<ShadowFake>();
      // Talking on its own is switched off, so the bubbles come from the explicit calls below.
      a->AddComponent<TallmastDevelopment::Demos::SayRandomThingsBehaviour>()->doTalkOnYourOwn = false;
    }
    avatars.push_back(a);
  }
  // The new components get one frame before the microphone and bubble calls use them.
  engine.step(kFrame);
  if (decorated)
    for (auto* a : avatars) {
      // Since 2000000 divides by 8, avatar i passes i % 8 to its bubble, 0 to 7 in turn. The
      // bubble's offset is 2.8 up from the avatar.
      a->GetComponent<StatusBar>()->ShowMicStatus();
      // Long enough to outlast the measurement.
      bubbles->AddSpeechBubble(*a, "大家好，欢迎来到\r\n我的房间.", TallmastTools::UI::SpeechBubbleManager::SpeechbubbleType::NORMAL,
                               1e6f, a->GetComponent<PlayerProperty>()->user_id % 8, {0, 2.8f, 0});
    }
  // The first frame with the bubbles present is left out of the timing.
  engine.step(kFrame);
  for (auto _ : state) engine.step(kFrame);
  // Samples the first avatar: without its plate the decorated run would measure too little, so it
  // is marked failed and gives no ratio.
  if (decorated && !avatars.front()->GetComponent<TitleBar>()->titleGo) state.SkipWithError("no plate");
  // Runs while the local engine is still alive; the engine is destroyed only on return.
  testing::resetClientStatics();
}

void BM_CrowdFrameWithPlatesAndBubbles(benchmark::State& state) { crowd(state, true); }
void BM_CrowdFrameAlone(benchmark::State& state) { crowd(state, false); }
BENCHMARK(BM_CrowdFrameWithPlatesAndBubbles)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CrowdFrameAlone)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace lumivale

int main(int argc, char** argv) {
  return lumivale::bench::runWithRatios(argc, argv, {{"BM_CrowdFrameWithPlatesAndBubbles", "BM_CrowdFrameAlone"}});
}
