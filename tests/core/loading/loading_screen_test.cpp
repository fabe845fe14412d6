// The start-up screen, the scene-loading overlay and the busy panel's wheel, against the scripted
// game server on the simulated clock; what the screens drew is read from the drawing pass.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "commands/socket_base_model.h"
#include "app/boot/client_boot.h"
#include "core/dialogs/result_tips.h"
#include "core/dialogs/spinning_loading_bar_2.h"
#include "core/host/host_entry.h"
#include "core/loading/life.h"
#include "core/services/game_root.h"
#include "core/state/base_data.h"
#include "core/state/user.h"
#include "engine/immediate_gui.h"
#include "engine/screen.h"
#include "support/client_fixture.h"
#include "ui/prefabs.h"

namespace lumivale::testing {
namespace {

using engine::GUI;
using engine::GUIDrawing;

std::vector<GUIDrawing> drawnBy(const std::string& type) {
  std::vector<GUIDrawing> out;
  for (const auto& d : GUI::drawn())
    if (d.by == type) out.push_back(d);
  return out;
}

// The percentage a screen shows, or nothing when it shows none.
std::optional<std::string> percentShown(const std::string& type) {
  for (const auto& d : drawnBy(type))
    if (d.kind == GUIDrawing::Kind::Label && !d.text.empty() && d.text.back() == '%') return d.text;
  return std::nullopt;
}

class LoadingScreenTest : public ClientFixture {
 protected:
  float loading() const { return BaseData::loading; }
  // Game seconds until the bar reaches `value`.
  double secondsUntil(float value, double limit = 20) {
    const double start = engine.time();
    EXPECT_TRUE(runUntil([&] { return loading() >= value; }, limit)) << "the bar never reached " << value;
    return engine.time() - start;
  }
};

TEST_F(LoadingScreenTest, WithoutAConnectionTheBarStaysAtZero) {
  server.stopListening();
  startClient();
  engine.advance(3);
  EXPECT_EQ(loading(), 0);
  EXPECT_EQ(percentShown("Life"), "0%");
  // The background lies under the bar, and the overlay of BaseData waits for a scene request.
  const auto& drawn = GUI::drawn();
  ASSERT_GE(drawn.size(), 2u);
  EXPECT_EQ(drawn.front().by, "bg");
  ASSERT_NE(drawn.front().style.background, nullptr);
  EXPECT_EQ(drawn.front().style.background->name(), "Loading/loading_bg_1");  // the request's picture
  EXPECT_TRUE(drawnBy("BaseData").empty());
  // Without a picture for the request, the background's own.
  BaseData::instance->img.clear();
  engine.stepFrames(1);
  ASSERT_NE(GUI::drawn().front().style.background, nullptr);
  EXPECT_EQ(GUI::drawn().front().style.background->name(), "Loading/start_bg");
}

TEST_F(LoadingScreenTest, TheBarCreepsUpToEachStageThenRunsToTheEndAndLoadsTheFirstRoom) {
  startAndLogIn();
  ASSERT_TRUE(GameRoot::isConnected);
  // The element database of the packaged set, held back until the test lets it through.
  ASSERT_TRUE(Life::elementsReady);
  bool ready = false;
  Life::elementsReady = [&, real = Life::elementsReady] { return ready && real(); };
  // Connected, not logged in: held at 20.
  EXPECT_NEAR(secondsUntil(20), 1.0, 0.1);
  engine.advance(2);
  EXPECT_NEAR(loading(), 20, 0.34);
  EXPECT_EQ(percentShown("Life"), "20%");

  // The login reply: on to 40, where it waits for the avatar elements.
  server.pushFrame("bz", R"({"user_id":2000001})");
  ASSERT_TRUE(runUntil([] { return SocketBaseModel::isFinshLogin; }));
  EXPECT_NEAR(secondsUntil(40), 1.0, 0.1);
  engine.advance(2);
  EXPECT_NEAR(loading(), 40, 0.34);
  // Elements ready: on to 60, where it waits for the own avatar (no user record yet).
  ready = true;
  EXPECT_NEAR(secondsUntil(60), 1.0, 0.1);
  engine.advance(1);
  EXPECT_NEAR(loading(), 60, 0.34);
  EXPECT_EQ(engine::GameObject::FindWithTag("Player"), nullptr);

  // What the bar draws on the way: the fill grows with the value, the label shows its whole part.
  const float W = static_cast<float>(engine::Screen::width());
  const float H = static_cast<float>(engine::Screen::height());
  const auto bar = drawnBy("Life");
  ASSERT_EQ(bar.size(), 5u);
  EXPECT_EQ(bar[0].rect, (engine::GUIRect{0, 0, W, H}));
  EXPECT_EQ(bar[0].style.background, nullptr);
  ASSERT_NE(bar[1].texture, nullptr);
  EXPECT_EQ(bar[1].texture->name(), "Loading/load_white");
  const float wW = static_cast<float>(bar[1].texture->width());
  const float hW = static_cast<float>(bar[1].texture->height());
  EXPECT_EQ(bar[1].rect, (engine::GUIRect{0.45f * W - 0.2f * wW, 0.8f * H - 0.1f * hW, 0.5f * wW, hW}));
  EXPECT_EQ(bar[2].texture->name(), "Loading/load_yellow");
  EXPECT_NEAR(bar[2].rect.width, loading() * static_cast<float>(bar[2].texture->width()) / 100 * 0.5f, 1e-3);
  EXPECT_EQ(bar[3].text, "加载中.......");
  EXPECT_EQ(bar[3].style.fontSize, 20);
  EXPECT_EQ(bar[3].style.alignment, engine::GUIAnchor::MiddleCenter);
  EXPECT_EQ(bar[3].style.textColor, glm::vec4(0, 0, 1, 1));
  EXPECT_EQ(bar[4].text, std::to_string(static_cast<int>(loading())) + "%");
  EXPECT_EQ(bar[4].style.fontSize, 30);
  EXPECT_EQ(bar[4].rect, (engine::GUIRect{0.45f * W + 200, 0.8f * H - 50, 100, 100}));

  // The user's record arrives and the own avatar is built from the packaged set: past 80 and on
  // to 100 at 20 points a second, then the plain load of the first room.
  auto user = std::make_shared<User>();
  user->user_id = 2000001;
  user->nickname = "小明";
  user->sex = 1;
  User::instance = user;
  ASSERT_TRUE(runUntil([] { return engine::GameObject::FindWithTag("Player") != nullptr; }, 5));
  EXPECT_NEAR(secondsUntil(100), 2.0, 0.1);
  EXPECT_EQ(engine.activeScene().name(), "start");
  engine.stepFrames(2);
  EXPECT_EQ(engine.activeScene().name(), "shinei");
  EXPECT_EQ(engine::GameObject::Find("Life"), nullptr);
  EXPECT_FALSE(percentShown("Life"));
  EXPECT_NE(engine::GameObject::FindWithTag("Player"), nullptr);  // the avatar came along
  for (const char* line : {"start-up stage  connected  at  0%", "start-up stage  logged in  at  20%",
                           "start-up stage  avatar elements ready  at  40%", "start-up stage  own avatar built  at  60%",
                           "start-up at  100%, loading  shinei"})
    EXPECT_EQ(logCount(line), 1u) << line;
}

TEST_F(LoadingScreenTest, TheSceneOverlayShowsTheLoadFromOneToAHundred) {
  startAndLogIn();
  engine.stepFrames(2);
  EXPECT_TRUE(drawnBy("BaseData").empty());  // progress 0: no request yet
  ASSERT_TRUE(HostEntry::Call(BaseData::kObjectName, "Load",
                              R"({"sceneName":"shinei","jump":1,"sid":"1001","pos_x":"0","pos_y":"0","pos_z":"0"})"));
  std::vector<int> shown;
  bool overStartScreen = false;
  for (int frame = 0; frame < 400 && !BaseData::instance->isLoadScenceFinish; ++frame) {
    engine.step(kFrame);
    if (auto p = percentShown("BaseData")) shown.push_back(std::stoi(*p));
    // While the start-up screen is still up, the overlay lies over it, not hidden under its picture.
    const auto drawn = GUI::drawn();
    if (!drawnBy("BaseData").empty() && drawn.front().by == "bg") {
      ASSERT_EQ(drawn.back().by, "BaseData") << "frame " << frame;
      overStartScreen = true;
    }
  }
  EXPECT_TRUE(overStartScreen);
  ASSERT_TRUE(BaseData::instance->isLoadScenceFinish);
  ASSERT_FALSE(shown.empty());
  EXPECT_EQ(shown.front(), 1);
  EXPECT_EQ(shown.back(), 100);
  for (size_t i = 1; i < shown.size(); ++i) EXPECT_LE(shown[i] - shown[i - 1], 1) << "at " << i;
  EXPECT_TRUE(std::is_sorted(shown.begin(), shown.end()));
  engine.stepFrames(1);
  EXPECT_TRUE(drawnBy("BaseData").empty());  // finished: no overlay

  // While it showed: the request's picture over the screen, the bar, its fill and the texts.
  BaseData& data = *BaseData::instance.get();
  data.isLoadScenceFinish = false;
  data.progress = 37;
  engine.stepFrames(1);
  const auto overlay = drawnBy("BaseData");
  ASSERT_EQ(overlay.size(), 5u);
  const int W = engine::Screen::width();
  const float H = static_cast<float>(engine::Screen::height());
  ASSERT_NE(overlay[0].style.background, nullptr);
  EXPECT_EQ(overlay[0].style.background->name(), data.img[static_cast<size_t>(data.imgNum)]);
  EXPECT_EQ(overlay[1].texture->name(), "Loading/progress_bar");
  const float h1 = static_cast<float>(overlay[2].texture->height());
  EXPECT_EQ(overlay[1].rect, (engine::GUIRect{0, 0.9f * H - 0.1f * h1, static_cast<float>(W), h1}));
  EXPECT_EQ(overlay[2].texture->name(), "Loading/progress_fill");
  EXPECT_EQ(overlay[2].rect.width, static_cast<float>(W * 37 / 100));
  EXPECT_EQ(overlay[3].text, "加载中.......");
  EXPECT_EQ(overlay[3].style.textColor, glm::vec4(1, 1, 0.6156863f, 1));
  EXPECT_EQ(overlay[4].text, "37%");
  EXPECT_EQ(overlay[4].rect, (engine::GUIRect{static_cast<float>(W) - 100, 0.9f * H - 10, 100, 100}));
}

TEST_F(LoadingScreenTest, TheHostsLoginGoesOutOnlyUntilTheLoginIsAccepted) {
  startAndLogIn();
  ASSERT_TRUE(HostEntry::Call("Life", "login", ""));
  ASSERT_TRUE(waitForFrames("bz", 2));
  const auto logins = server.framesOf("bz");
  EXPECT_EQ(logins[1].body, logins[0].body);
  server.pushFrame("bz", R"({"user_id":2000001})");
  ASSERT_TRUE(runUntil([] { return SocketBaseModel::isFinshLogin; }));
  ASSERT_TRUE(HostEntry::Call("Life", "login", ""));
  engine.advance(1);
  EXPECT_EQ(server.framesOf("bz").size(), 2u);
  // Without a token nothing goes out either.
  SocketBaseModel::isFinshLogin = false;
  BaseData::uuid = "";
  ASSERT_TRUE(HostEntry::Call("Life", "login", ""));
  engine.advance(1);
  EXPECT_EQ(server.framesOf("bz").size(), 2u);
}

// Life on its own: every stage reached in one frame, and the end without a room to load.
class LifeTest : public ::testing::Test {
 protected:
  void SetUp() override { ClientBoot::fillSlots(); }
  void TearDown() override {
    GameRoot::isConnected = false;
    SocketBaseModel::isFinshLogin = false;
    Life::elementsReady = nullptr;
    BaseData::loading = 0;
    BaseData::loadName = "shinei";
  }
  engine::LogCapture log;
  engine::Engine engine;
};

TEST_F(LifeTest, EveryStageAtOnceAddsFourStepsInOneFrame) {
  auto* life = engine::GameObject::Create("Life")->AddComponent<Life>();
  engine::GameObject::Create("hero")->setTag("Player");
  GameRoot::isConnected = true;
  SocketBaseModel::isFinshLogin = true;
  Life::elementsReady = [] { return true; };
  engine.step(0.05);
  EXPECT_FLOAT_EQ(BaseData::loading, 4 * 20 * 0.05f);
  EXPECT_TRUE(life->isFinish);
  // From here the stages no longer matter. Frames of 0.035 s add 0.7 points: the bar passes 100
  // instead of landing on it (at exactly 100 it is still drawn).
  GameRoot::isConnected = false;
  BaseData::loadName.clear();
  engine.advance(4.48, 0.035);
  EXPECT_NEAR(BaseData::loading, 4 + 128 * 0.7f, 0.01);
  EXPECT_EQ(percentShown("Life"), "93%");
  engine.advance(0.35, 0.035);
  EXPECT_GT(BaseData::loading, 100);
  // No room to load: the start-up screen stays, drawing only its empty full-screen label.
  const float end = BaseData::loading;
  engine.advance(1, 0.035);
  EXPECT_EQ(BaseData::loading, end);
  EXPECT_EQ(engine.activeScene().name(), "Untitled");
  EXPECT_NE(engine::GameObject::Find("Life"), nullptr);
  ASSERT_EQ(drawnBy("Life").size(), 1u);
  EXPECT_EQ(drawnBy("Life")[0].text, "");
}

TEST_F(LifeTest, ARoomThatCannotBeLoadedIsTriedOnce) {
  engine.setSceneSource([](const std::string&, std::string& error) -> std::optional<engine::SceneDescription> {
    error = "no such scene";
    return std::nullopt;
  });
  engine::GameObject::Create("Life")->AddComponent<Life>();
  BaseData::loading = 100;
  engine::LogCapture log;
  engine.stepFrames(10);
  EXPECT_EQ(log.count("no such scene"), 1u);
}

TEST(SpinningLoadingBar2, TurnsOnRealTimeAndCatchesUp) {
  engine::Engine engine;
  engine.setTimeScale(0);  // the game paused: the wheel still turns
  engine::GameObject* wheel = engine::GameObject::Create("SpinningLoadingBar");
  engine::GameObject* overlay = engine::GameObject::Create("Overlay", wheel);
  auto* bar = wheel->AddComponent<SpinningLoadingBar_2>();
  EXPECT_EQ(bar->rotations[1], glm::vec3(0, 0, 30));
  EXPECT_EQ(bar->rotations[11], glm::vec3(0, 0, 330));
  // Real time 0.04 when it starts: the first step is due at 0.14.
  engine.step(0.04);
  EXPECT_EQ(bar->cachedTransform.get(), &overlay->transform());
  engine.step(0.05);
  EXPECT_EQ(bar->index, 0);
  engine.step(0.06);
  EXPECT_EQ(bar->index, 11);  // clockwise: down from 0 to 11
  EXPECT_NEAR(overlay->transform().localEulerAngles().z, 330, 1e-3);
  engine.step(0.35);  // a slow frame (real time 0.50): the steps due at 0.24, 0.34 and 0.44 at once
  EXPECT_EQ(bar->index, 8);
  EXPECT_NEAR(overlay->transform().localEulerAngles().z, 240, 1e-3);
  EXPECT_EQ(wheel->transform().localEulerAngles(), glm::vec3(0));

  // Counter-clockwise, turning the whole object: starts at 0.51, one step in each 0.1 s frame.
  engine::GameObject* jiggly = engine::GameObject::Create("Jiggly");
  auto* whole = jiggly->AddComponent<SpinningLoadingBar_2>();
  whole->jigglyMovement = true;
  whole->clockwise = false;
  engine.step(0.01);
  engine.step(0.05);
  EXPECT_EQ(whole->index, 0);
  engine.stepFrames(13, 0.1);
  EXPECT_EQ(whole->index, 1);  // 13 steps up, modulo 12
  EXPECT_NEAR(jiggly->transform().localEulerAngles().z, 30, 1e-3);

  // A stall of weeks (the real-time clock beyond what a float steps by 0.1) neither hangs the
  // frame nor stops the wheel.
  engine.step(3.0e6);
  const float due = bar->nextFrameTime;
  EXPECT_GT(due, 3.0e6f);
  const int32_t before = bar->index;
  engine.step(1.0);
  EXPECT_NE(bar->index, before);
  EXPECT_GT(bar->nextFrameTime, due);

  // The busy panel carries one on its wheel.
  ResultTips::RegisterPanels();
  engine::GameObject* panel = ui::Prefabs::Instantiate(ResultTips::kBusyPanel);
  ASSERT_NE(panel, nullptr);
  EXPECT_NE(panel->FindChild("SpinningLoadingBar")->GetComponent<SpinningLoadingBar_2>(), nullptr);
}

}  // namespace
}  // namespace lumivale::testing
