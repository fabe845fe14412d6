// The executable as a host process drives it: host calls written to its standard input, its own
// calls read from its standard output, its log from standard error. Each run plays against its own
// in-process sandbox on free loopback ports.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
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

// Runs the client until the first room is entered, then `inRoom`, then quits and answers how many
// sampled pixels of the capture differ from its corner's (the background).
template <class InRoom>
size_t capturedSomethingOtherThanBackground(InRoom&& inRoom) {
  const auto file = std::filesystem::temp_directory_path() / ("lumivale-capture-" + std::to_string(::getpid()) + ".png");
  ClientProcess client({"--capture", file.string()});
  EXPECT_TRUE(client.waitFor(kStderr, R"("bc" into scene 1001)"));
  inRoom(client);
  EXPECT_EQ(client.quit(), 0);
  EXPECT_TRUE(client.waitFor(kStderr, "captured the main camera"));
  std::ifstream in(file, std::ios::binary);
  const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::filesystem::remove(file);
  auto picture = platform::decodeImage(bytes);
  EXPECT_TRUE(picture) << picture.error();
  if (!picture) return 0;
  const auto pixel = [&](int x, int y) {
    const size_t at = (static_cast<size_t>(y) * picture->width + x) * 4;
    return std::vector<uint8_t>(picture->rgba.begin() + at, picture->rgba.begin() + at + 4);
  };
  const auto background = pixel(0, 0);
  size_t other = 0;
  for (int y = 0; y < picture->height; y += 4)
    for (int x = 0; x < picture->width; x += 4) other += pixel(x, y) != background;
  return other;
}

TEST(LumivalePipes, CaptureWritesWhatTheMainCameraSeesAtQuit) {
  // The own avatar is built once its bundles are loaded; give it a moment before quitting.
  EXPECT_GT(capturedSomethingOtherThanBackground([](ClientProcess&) { std::this_thread::sleep_for(1500ms); }), 50u)
      << "the avatar shows in the capture";
}

TEST(LumivalePipes, WithTheBagOpenTheCaptureShowsWhatItsViewCameraSees) {
  // The bag turns the main camera off and shows the room through view cameras of its own.
  EXPECT_GT(capturedSomethingOtherThanBackground([](ClientProcess& client) {
              std::this_thread::sleep_for(1000ms);
              client.write(R"({"object":"BaseData","method":"guide","arg":"1004"})");
              std::this_thread::sleep_for(2500ms);
            }),
            50u)
      << "the room shows through the bag's view camera";
}

}  // namespace
}  // namespace lumivale
