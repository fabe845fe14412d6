// The executable as a host process drives it: host calls written to its standard input, its own
// calls read from its standard output, its log from standard error. Each run plays against its own
// in-process sandbox on free loopback ports.

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/image_codec.h"
#include "support/web_test_server.h"

namespace lumivale {
namespace {

using namespace std::chrono_literals;

// A loopback port nobody listens on, for the run's own sandbox.
uint16_t freePort() { return testing::WebTestServer::closedPort(); }

// One run of `lumivale` with its three standard streams on pipes.
class ClientProcess {
 public:
  explicit ClientProcess(std::vector<std::string> extra) {
    data_ = std::filesystem::temp_directory_path() / ("lumivale-pipes-" + std::to_string(::getpid()) + "-" +
                                                       std::to_string(counter_++));
    std::filesystem::create_directories(data_);
    std::vector<std::string> args{LUMIVALE_EXE, "--seconds", "60", "--data", data_.string()};
    const uint16_t socketPort = freePort();
    uint16_t webPort = freePort();
    while (webPort == socketPort) webPort = freePort();
    args.insert(args.end(), {"--port", std::to_string(socketPort), "--web-port", std::to_string(webPort), "--res-host",
                             "127.0.0.1:" + std::to_string(webPort)});
    args.insert(args.end(), extra.begin(), extra.end());

    int in[2], out[2], err[2];
    if (::pipe(in) != 0 || ::pipe(out) != 0 || ::pipe(err) != 0) throw std::runtime_error("pipe");
    pid_ = ::fork();
    if (pid_ == 0) {
      ::dup2(in[0], STDIN_FILENO);
      ::dup2(out[1], STDOUT_FILENO);
      ::dup2(err[1], STDERR_FILENO);
      for (int fd : {in[0], in[1], out[0], out[1], err[0], err[1]}) ::close(fd);
      std::vector<char*> argv;
      for (auto& a : args) argv.push_back(a.data());
      argv.push_back(nullptr);
      ::execv(argv[0], argv.data());
      ::_exit(127);
    }
    ::close(in[0]);
    ::close(out[1]);
    ::close(err[1]);
    stdin_ = in[1];
    readers_.emplace_back([this, fd = out[0]] { readLines(fd, out_); });
    readers_.emplace_back([this, fd = err[0]] { readLines(fd, err_); });
  }
  ~ClientProcess() {
    if (stdin_ >= 0) ::close(stdin_);
    if (pid_ > 0) {
      ::kill(pid_, SIGTERM);
      ::waitpid(pid_, nullptr, 0);
    }
    for (auto& t : readers_) t.join();
    std::error_code ignored;
    std::filesystem::remove_all(data_, ignored);
  }

  // Asks the client to quit, as a signal from the host would, and answers its exit status.
  int quit() {
    int status = -1;
    if (pid_ > 0) {
      ::kill(pid_, SIGTERM);
      ::waitpid(pid_, &status, 0);
      pid_ = -1;
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  const std::filesystem::path& dataFolder() const { return data_; }

  void write(const std::string& line) {
    const std::string text = line + "\n";
    ASSERT_EQ(::write(stdin_, text.data(), text.size()), static_cast<ssize_t>(text.size()));
  }
  // Host calls into the client: Load with a scene description.
  void load(const std::string& description) {
    write(nlohmann::json{{"object", "BaseData"}, {"method", "Load"}, {"arg", description}}.dump());
  }

  // Waits (real time) until `count` lines of the stream hold `fragment`.
  bool waitFor(bool onStdout, const std::string& fragment, size_t count = 1, std::chrono::seconds limit = 20s) {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, limit, [&] { return countLocked(onStdout ? out_ : err_, fragment) >= count; });
  }
  size_t count(bool onStdout, const std::string& fragment) {
    std::lock_guard lock(mutex_);
    return countLocked(onStdout ? out_ : err_, fragment);
  }
  std::vector<std::string> stdoutLines() {
    std::lock_guard lock(mutex_);
    return out_;
  }

 private:
  static size_t countLocked(const std::vector<std::string>& lines, const std::string& fragment) {
    size_t n = 0;
    for (const auto& l : lines) n += l.find(fragment) != std::string::npos;
    return n;
  }
  void readLines(int fd, std::vector<std::string>& into) {
    std::string pending;
    char buf[4096];
    ssize_t n;
    while ((n = ::read(fd, buf, sizeof buf)) > 0) {
      pending.append(buf, static_cast<size_t>(n));
      size_t end;
      while ((end = pending.find('\n')) != std::string::npos) {
        {
          std::lock_guard lock(mutex_);
          into.push_back(pending.substr(0, end));
        }
        changed_.notify_all();
        pending.erase(0, end + 1);
      }
    }
    ::close(fd);
  }

  static inline int counter_ = 0;
  std::filesystem::path data_;
  pid_t pid_ = -1;
  int stdin_ = -1;
  std::vector<std::thread> readers_;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<std::string> out_, err_;
};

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

TEST(LumivalePipes, DesktopWritesNothingOnStandardOutput) {
  ClientProcess client({});
  ASSERT_TRUE(client.waitFor(kStderr, R"("bc" into scene 1001)"));
  // What goes wrong is told on standard error only.
  client.load("not json");
  ASSERT_TRUE(client.waitFor(kStderr, "Load: scene description dropped"));
  EXPECT_TRUE(client.stdoutLines().empty());
}

TEST(LumivalePipes, CaptureWritesWhatTheMainCameraSeesAtQuit) {
  const auto file = std::filesystem::temp_directory_path() / ("lumivale-capture-" + std::to_string(::getpid()) + ".png");
  ClientProcess client({"--capture", file.string()});
  ASSERT_TRUE(client.waitFor(kStderr, R"("bc" into scene 1001)"));
  // The own avatar is built once its bundles are loaded; give it a moment before quitting.
  std::this_thread::sleep_for(1500ms);
  ASSERT_EQ(client.quit(), 0);
  ASSERT_TRUE(client.waitFor(kStderr, "captured the main camera"));
  std::ifstream in(file, std::ios::binary);
  const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::filesystem::remove(file);
  auto picture = platform::decodeImage(bytes);
  ASSERT_TRUE(picture) << picture.error();
  // The background fills the corner; the avatar in the middle of the view is something else.
  const auto pixel = [&](int x, int y) {
    const size_t at = (static_cast<size_t>(y) * picture->width + x) * 4;
    return std::vector<uint8_t>(picture->rgba.begin() + at, picture->rgba.begin() + at + 4);
  };
  const auto background = pixel(0, 0);
  size_t other = 0;
  for (int y = 0; y < picture->height; y += 4)
    for (int x = 0; x < picture->width; x += 4) other += pixel(x, y) != background;
  EXPECT_GT(other, 50u) << "the avatar shows in the capture";
}

}  // namespace
}  // namespace lumivale
