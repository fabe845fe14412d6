// The executable as a host process drives it: host calls written to its standard input, its own
// calls read from its standard output, its log from standard error. Each run plays against its own
// in-process sandbox on free loopback ports.

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "client_process.h"
#include "platform/image_codec.h"

namespace lumivale {
namespace {

using namespace std::chrono_literals;
using testing::ClientProcess;

constexpr bool kStdout = true;
constexpr bool kStderr = false;
const std::string kRoomShown = R"({"host":"controlRoomUIShow","args":[2]})";

TEST(LumivalePipes, AndroidCallsItsHostOnStandardOutputAndTheNewerSceneRequestWins) {
  ClientProcess client({"--platform", "android"});
  ASSERT_TRUE(client.waitFor(kStdout, kRoomShown)) << "the first scene is entered";
  ASSERT_TRUE(client.waitFor(kStderr, R"("bc" into scene 1001)"));

  // Two requests half a second apart: the first is still counting its 100 frames.
  client.load(R"({"sceneName":"shinei","jump":1,"sid":"1001","pos_x":"0","pos_y":"0","pos_z":"0"})");
  ASSERT_TRUE(client.waitFor(kStderr, R"(Load: {"sceneName":"shinei")", 2));
  std::this_thread::sleep_for(500ms);
  client.load(R"({"sceneName":"outScene","jump":1,"sid":"1002","pos_x":"1","pos_y":"0","pos_z":"2"})");
  ASSERT_TRUE(client.waitFor(kStderr, R"("bc" into scene 1002)"));
  EXPECT_EQ(client.count(kStderr, R"("shinei" given up for a newer request)"), 1u);
  ASSERT_TRUE(client.waitFor(kStdout, kRoomShown, 2));

  // A third request after it enters its scene too.
  client.load(R"({"sceneName":"shinei","jump":1,"sid":"1003","pos_x":"0","pos_y":"0","pos_z":"0"})");
  ASSERT_TRUE(client.waitFor(kStderr, R"("bc" into scene 1003)"));
  ASSERT_TRUE(client.waitFor(kStdout, kRoomShown, 3));
  EXPECT_EQ(client.count(kStderr, R"("bc" into scene 1001)"), 1u) << "the superseded request never entered";

  // Every line on standard output is a host call; the main activity started once.
  const auto lines = client.stdoutLines();
  for (const auto& line : lines) {
    const auto call = nlohmann::json::parse(line, nullptr, false);
    EXPECT_TRUE(call.is_object() && call["host"].is_string() && call["args"].is_array()) << line;
  }
  EXPECT_EQ(client.count(kStdout, R"({"host":"startActivity","args":["main"]})"), 1u);
  EXPECT_EQ(client.count(kStdout, "\"startActivity\""), 1u);
}

TEST(LumivalePipes, PublicChatComesBackThroughTheSandboxAsABubbleAndAHostCall) {
  ClientProcess client({"--platform", "android", "--log-level", "debug"});
  ASSERT_TRUE(client.waitFor(kStdout, kRoomShown));
  // In the room, with the own avatar, and past the room's scene reply (its follow-up "wc" has come
  // back; the first "wc" answers the login's reply, before the start-up screen enters the room).
  ASSERT_TRUE(client.waitFor(kStderr, "SpawnPointHero: own avatar"));
  ASSERT_TRUE(client.waitFor(kStderr, R"("bc" into scene 1001)"));
  ASSERT_TRUE(client.waitFor(kStderr, "msgID==wc", 2));
  client.write(nlohmann::json{{"object", "BaseData"},
                              {"method", "sendPubMsg"},
                              {"arg", R"({"receiver_id":0,"sender_nickname":"me","receiver_nickname":"","word":"hi [ff0000]all","msgType":0})"}}
                   .dump());
  ASSERT_TRUE(client.waitFor(kStdout, R"({"host":"receivePubMsg","args":[0,)"));
  EXPECT_EQ(client.count(kStdout, R"("hi [ff0000]all",)"), 1u) << "the host gets the word as it came";
  // The bubble over the own avatar shows the words without the user's colour code.
  ASSERT_TRUE(client.waitFor(kStderr, "bubble over"));
  EXPECT_EQ(client.count(kStderr, " colour  0  hi all."), 1u);

  client.write(R"({"object":"BaseData","method":"sendFace","arg":"5"})");
  ASSERT_TRUE(client.waitFor(kStderr, "face over"));
}

TEST(LumivalePipes, RefusedLoginReachesTheHostAsShowError) {
  ClientProcess client({"--platform", "android", "--token", "refused:x"});
  ASSERT_TRUE(client.waitFor(kStdout, R"({"host":"showError","args":["x"]})"));
}

TEST(LumivalePipes, OnTheDesktopARefusedLoginEndsTheRunWithTheReason) {
  ClientProcess client({"--token", "refused:no such user"});
  EXPECT_EQ(client.waitForExit(), 3);
  EXPECT_EQ(client.count(kStderr, "lumivale: the server refused the login: no such user"), 1u);
  EXPECT_TRUE(client.stdoutLines().empty());
}

TEST(LumivalePipes, DesktopWritesNothingOnStandardOutput) {
  ClientProcess client({});
  ASSERT_TRUE(client.waitFor(kStderr, R"("bc" into scene 1001)"));
  // What goes wrong is told on standard error only.
  client.load("not json");
  ASSERT_TRUE(client.waitFor(kStderr, "Load: scene description dropped"));
  EXPECT_TRUE(client.stdoutLines().empty());
}

TEST(LumivalePipes, AssetsWithoutTheScenesSayWhatIsMissingAndWhereAndExitNonZero) {
  const auto empty = std::filesystem::temp_directory_path() / ("lumivale-no-assets-" + std::to_string(::getpid()));
  std::filesystem::create_directories(empty / "scenes");
  ClientProcess client({"--assets", empty.string()});
  const std::string said = "no start.json, shinei.json in " + (empty / "scenes").string();
  ASSERT_TRUE(client.waitFor(kStderr, said, 1, 20s));
  EXPECT_EQ(client.waitForExit(std::chrono::seconds(20)), 1);
  EXPECT_EQ(client.count(kStderr, "cannot be loaded"), 0u) << "said before anything is tried";
  std::filesystem::remove_all(empty);
}

// A picture the client wrote, read back, with its pixels looked up in screen points (origin at the
// lower-left corner, as input lines give them).
struct Capture {
  platform::Image image;
  std::array<uint8_t, 4> at(int x, int y) const {
    const size_t i = (static_cast<size_t>(image.height - 1 - y) * static_cast<size_t>(image.width) + static_cast<size_t>(x)) * 4;
    return {image.rgba[i], image.rgba[i + 1], image.rgba[i + 2], image.rgba[i + 3]};
  }
  bool white(int x, int y) const {
    const auto c = at(x, y);
    return c[0] > 240 && c[1] > 240 && c[2] > 240;
  }
  // Sampled pixels that differ from the lower-left corner's.
  size_t otherThanCorner() const {
    size_t other = 0;
    for (int y = 0; y < image.height; y += 4)
      for (int x = 0; x < image.width; x += 4) other += at(x, y) != at(0, 0);
    return other;
  }
};

Capture readCapture(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  auto picture = platform::decodeImage(bytes);
  EXPECT_TRUE(picture) << file << ": " << picture.error();
  if (!picture) return {};
  EXPECT_EQ(picture->width, 1080);
  EXPECT_EQ(picture->height, 1920);
  return {std::move(picture.value())};
}

std::filesystem::path captureFile(const std::string& name) {
  return std::filesystem::temp_directory_path() / ("lumivale-" + name + "-" + std::to_string(::getpid()) + ".png");
}

// Runs the client until the first room is entered, then `inRoom`, then quits; answers the screen
// (--capture) and the main camera alone (--capture-scene) as written at quit.
template <class InRoom>
std::pair<Capture, Capture> capturedAtQuit(InRoom&& inRoom) {
  const auto screen = captureFile("screen"), scene = captureFile("scene");
  ClientProcess client({"--capture", screen.string(), "--capture-scene", scene.string()});
  EXPECT_TRUE(client.waitFor(kStderr, R"("bc" into scene 1001)"));
  inRoom(client);
  EXPECT_EQ(client.quit(), 0);
  EXPECT_TRUE(client.waitFor(kStderr, "captured the screen into"));
  EXPECT_TRUE(client.waitFor(kStderr, "captured the main camera into"));
  std::pair<Capture, Capture> pictures{readCapture(screen), readCapture(scene)};
  std::filesystem::remove(screen);
  std::filesystem::remove(scene);
  return pictures;
}

TEST(LumivalePipes, CaptureAtQuitDrawsTheBottomBarOverTheRoomAndTheSceneCaptureTheRoomAlone) {
  // The own avatar is built once its bundles are loaded; give it a moment before quitting.
  const auto [screen, scene] = capturedAtQuit([](ClientProcess&) { std::this_thread::sleep_for(1500ms); });
  EXPECT_GT(scene.otherThanCorner(), 50u) << "the avatar shows in the capture";
  EXPECT_GT(screen.otherThanCorner(), scene.otherThanCorner()) << "the plate and the bar are drawn over it";
  // The bottom bar's buttons "人数" and "坐骑" (150 x 90 at y 80) over the room, not in the scene.
  for (int x : {40, 160, 920, 1040}) {
    EXPECT_TRUE(screen.white(x, 50)) << x;
    EXPECT_FALSE(scene.white(x, 50)) << x;
  }
  // The label's dark glyphs inside the white button.
  size_t ink = 0;
  for (int y = 60; y < 100; ++y)
    for (int x = 60; x < 140; ++x) ink += screen.at(x, y)[0] < 128;
  EXPECT_GT(ink, 30u) << "\"人数\" is written on its button";
}

TEST(LumivalePipes, WithTheBagOpenTheCapturesShowTheBagOverWhatItsViewCameraSees) {
  // The bag turns the main camera off and shows the room through view cameras of its own.
  const auto [screen, scene] = capturedAtQuit([](ClientProcess& client) {
    std::this_thread::sleep_for(1000ms);
    client.write(R"({"object":"BaseData","method":"guide","arg":"1004"})");
    std::this_thread::sleep_for(2500ms);
  });
  EXPECT_GT(scene.otherThanCorner(), 50u) << "the room shows through the bag's view camera";
  // The bag's panel covers the middle of the screen, its cells in the colours of their pictures.
  EXPECT_TRUE(screen.white(540, 1500));
  EXPECT_FALSE(scene.white(540, 1500));
}

TEST(LumivalePipes, ACaptureLineTakesAPictureAtThatMomentOfTheRun) {
  const auto before = captureFile("before-menu"), open = captureFile("menu-open");
  ClientProcess client({});
  ASSERT_TRUE(client.waitFor(kStderr, R"("bc" into scene 1001)"));
  std::this_thread::sleep_for(1500ms);
  client.write(R"({"input":"capture","file":")" + before.string() + R"("})");
  ASSERT_TRUE(client.waitFor(kStderr, "captured the screen into " + before.string()));
  // The own menu opens on a tap on the own avatar.
  client.write(R"({"input":"tap","x":540,"y":800})");
  ASSERT_TRUE(client.waitFor(kStderr, "Prefabs/MyMenu"));
  client.write(R"({"input":"capture","file":")" + open.string() + R"("})");
  ASSERT_TRUE(client.waitFor(kStderr, "captured the screen into " + open.string()));
  client.write(R"({"input":"capture"})");
  EXPECT_TRUE(client.waitFor(kStderr, "input line skipped: \"file\" must name the picture to write"));
  const Capture a = readCapture(before), b = readCapture(open);
  // The menu's panel lies over the avatar's middle, which showed the room before.
  EXPECT_FALSE(a.white(540, 1100));
  EXPECT_TRUE(b.white(540, 1100));
  EXPECT_TRUE(a.white(100, 50)) << "the bottom bar is in both";
  EXPECT_TRUE(b.white(100, 50));
  std::filesystem::remove(before);
  std::filesystem::remove(open);
}

}  // namespace
}  // namespace lumivale
