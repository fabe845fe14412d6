/*
 * Runs the whole client inside the test on a simulated clock, with a recording host and a scripted
 * socket server. A hook at the start of each engine frame finishes a pending connection and then
 * polls the server, so network traffic advances in step with the frames. SetUp must come before
 * startClient, which boots with the virtual settings(); a test then steps the engine through the
 * wait functions. Their limits are simulated seconds, so a wait can be over in far less real time.
 */
#include "support/client_fixture.h"

#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <thread>
#include <variant>

#include "commands/socket_base_model.h"
#include "core/state/base_data.h"
#include "app/boot/client_boot.h"
#include "core/services/game_root.h"
#include "core/host/host_message.h"
#include "core/bus/message_dispatcher.h"
#include "core/bus/message_handler.h"
#include "core/net/network_manager.h"
#include "engine/application.h"
#include "engine/game_object.h"
#include "support/client_statics.h"
#include "support/offline.h"

namespace lumivale::testing {
namespace {

// Downloaded pictures go to a folder of the test program's own, not into the working directory.
const std::filesystem::path& dataFolder() {
  // The process id keeps test programs running side by side out of each other's folder. The path
  // is worked out once, and the folder itself is removed after each test.
  static const std::filesystem::path path =
      std::filesystem::temp_directory_path() / ("lumivale_client_data_" + std::to_string(::getpid()));
  return path;
}

}  // namespace

void ClientFixture::SetUp() {
  // Statics outlive a test within one process, so they are reset before this test's bridge and
  // token go in.
  resetClientStatics();
  engine::Application::setPlatform(engine::RuntimePlatform::Android);
  HostMessage::setBridge(&host);
  BaseData::uuid = kToken;
  // The order matters: a connection completed first can be served by the poll in the same frame.
  engine.addFrameStartHook([this] {
    awaitConnectCompletion();
    server.poll();
  });
}

void ClientFixture::TearDown() {
  resetClientStatics();
  std::error_code ignored;
  // The overload with an error code does not throw, so a folder that was never created or cannot
  // be removed does not fail the test.
  std::filesystem::remove_all(dataFolder(), ignored);
}

ClientSettings ClientFixture::settings() const {
  // The web and file addresses refuse unless a fixture points them at a server of its own.
  ClientSettings s = offlineSettings();
  s.socketPort = server.port();
  s.dataFolder = dataFolder().string();
  return s;
}

void ClientFixture::startClient() { ClientBoot::boot(engine, settings()); }

void ClientFixture::startAndLogIn() {
  startClient();
  // The login frame proves that the client has connected and spoken. On failure only this function
  // returns, so callers that cannot go on must check for it.
  ASSERT_TRUE(waitForFrames("bz", 1)) << "the client never logged in";
}

bool ClientFixture::runUntil(const std::function<bool()>& predicate, double limitSeconds) {
  return engine.runUntil(predicate, limitSeconds, kFrame);
}

bool ClientFixture::runUntilAnswered(const std::function<bool()>& predicate, double limitSeconds) {
  return engine.runUntil(
      [&] {
        // The predicate comes first, so nothing is slept once it holds. Otherwise each frame gives
        // 1 ms of real time for an answer from outside the simulated clock; without it, the limit
        // could pass before a reply arrives.
        if (predicate()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return false;
      },
      limitSeconds, kFrame);
}

bool ClientFixture::waitForFrames(std::string_view cmd, size_t count, double limitSeconds) {
  // Counts the frames since the server started, not since this call, so a second frame of the same
  // code needs a count of 2.
  return runUntil([&] { return server.framesOf(cmd).size() >= count; }, limitSeconds);
}

bool ClientFixture::waitForDecoded(std::string_view cmd, size_t count, double limitSeconds) {
  // The client's own log line shows that a pushed frame was decoded, which merely having sent it
  // would not.
  const std::string line = "msgID==" + std::string(cmd);
  return runUntil([&] { return log.count(line) >= count; }, limitSeconds);
}

std::vector<double> ClientFixture::timesWhen(const std::function<size_t()>& counter, double seconds) {
  std::vector<double> times;
  // Only increases after this call are recorded. If the counter jumps from 2 to 4 within one
  // frame, that frame's time is entered twice.
  size_t seen = counter();
  const double end = engine.time() + seconds;
  // The small margin absorbs rounding in the summed frame times, which could otherwise add one
  // step too many.
  while (engine.time() + 1e-9 < end) {
    engine.step(kFrame);
    for (size_t now = counter(); seen < now; ++seen) times.push_back(engine.time());
  }
  return times;
}

void ClientFixture::awaitConnectCompletion() const {
  const NetworkManager* nm = network();
  if (!nm) return;
  // Waits on the real clock while simulated time stands still, so a slow connection does not use
  // up frames. After 5 s it gives up without an error, and the caller's own wait then fails.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (nm->connectPending() && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::microseconds(100));
}

NetworkManager* ClientFixture::network() const {
  // Before the boot there is no root object, so callers must be ready for null.
  GameRoot* root = GameRoot::_rootObj.get();
  return root ? root->gameObject().GetComponent<NetworkManager>() : nullptr;
}

SocketBaseModel* ClientFixture::model() const {
  GameRoot* root = GameRoot::_rootObj.get();
  return root ? root->gameObject().GetComponent<SocketBaseModel>() : nullptr;
}

const std::deque<std::any>& ClientFixture::listen(const std::string& type) {
  // The handler and the caller both keep a reference to this element, so later listen() calls must
  // not move it.
  auto& sink = listened_.emplace_back();
  auto* bus = MessageDispatcher::GetInstance();
  EXPECT_NE(bus, nullptr) << "listen() needs the bus: start the client and step a frame first";
  if (bus) {
    static const char key = 0;
    bus->RegisterMessageHandler(type, MessageHandler::Of(&sink, &key, "test listener",
                                                         [&sink](const std::string&, const std::any& p) {
                                                           sink.push_back(p);
                                                         }));
  }
  return sink;
}

size_t ClientFixture::toastCount(std::string_view text) const {
  size_t n = 0;
  // Counts from the start of the test, so a repeated toast raises the total. Only a call with a
  // single argument equal to the whole text matches; the type is checked first because std::get
  // throws on any other.
  for (const auto* call : host.callsTo("showError"))
    if (call->args.size() == 1 && std::get_if<std::string>(&call->args[0]) &&
        std::get<std::string>(call->args[0]) == text)
      ++n;
  return n;
}

engine::GameObject* ClientFixture::addCanvas() { return engine::GameObject::Create("Canvas"); }

}  // namespace lumivale::testing
