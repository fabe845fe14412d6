/*
 * Checks how the client's services come up and go down. ClientBoot::boot creates the root object
 * with GameRoot and the message dispatcher, and the next engine step adds the other services as
 * components of the same object. GameRoot keeps a release list that grows with each new singleton
 * and is run backwards on quit. The tests therefore depend on how many frames have been stepped
 * before they look.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "commands/socket_base_model.h"
#include "app/boot/client_boot.h"
#include "core/services/game_root.h"
#include "core/net/heart_beat_connection.h"
#include "core/web/http_tool.h"
#include "core/bus/message_dispatcher.h"
#include "core/net/network_manager.h"
#include "scene/players/singleton_common.h"
#include "support/offline.h"

namespace lumivale {
namespace {

// Release() adds names here, so the order can still be read after the quit; SetUp empties it
// because it outlives a single test.
std::vector<std::string> g_released;

struct FirstExtra : Singleton<FirstExtra> {
  void Release() override { g_released.push_back("FirstExtra"); }
};
// Records during Init whether the dispatcher could already be reached, which a service may need
// when it registers handlers.
struct SecondExtra : Singleton<SecondExtra> {
  bool dispatcherSeenInInit = false;
  void Init() override { dispatcherSeenInInit = MessageDispatcher::GetInstance() != nullptr; }
  void Release() override { g_released.push_back("SecondExtra"); }
};

class StartupTest : public ::testing::Test {
 protected:
  // No frame is stepped here, so a test starts with the dispatcher as the one service present.
  void SetUp() override {
    g_released.clear();
    ClientBoot::boot(engine, testing::offlineSettings());
  }
  engine::GameObject& root() { return GameRoot::_rootObj->gameObject(); }
  std::vector<std::string> serviceOrder() {
    std::vector<std::string> out;
    for (size_t i = 0; i < root().componentCount(); ++i) out.push_back(root().componentAt(i)->typeName());
    return out;
  }
  engine::Engine engine;
};

TEST_F(StartupTest, DispatcherInFrameOneOtherServicesInFrameTwoInOrder) {
  ASSERT_TRUE(GameRoot::_rootObj);
  EXPECT_EQ(root().scene(), &engine.persistentScene());
  EXPECT_NE(MessageDispatcher::GetInstance(), nullptr);
  EXPECT_EQ(serviceOrder(), (std::vector<std::string>{"Transform", "GameRoot", "MessageDispatcher"}));
  // The list counts services, not components: Transform and GameRoot are not in it. The five
  // services of the next frame bring it to 6.
  EXPECT_EQ(GameRoot::_singletonReleaseList.size(), 1u);

  engine.step(1.0 / 60);
  EXPECT_EQ(serviceOrder(), (std::vector<std::string>{"Transform", "GameRoot", "MessageDispatcher", "SocketBaseModel",
                                                      "NetworkManager", "HeartBeatConnection", "SingletonCommon",
                                                      "HttpTool"}));
  EXPECT_NE(SocketBaseModel::GetInstance(), nullptr);
  EXPECT_NE(NetworkManager::GetInstance(), nullptr);
  EXPECT_NE(HeartBeatConnection::GetInstance(), nullptr);
  EXPECT_NE(SingletonCommon::GetInstance(), nullptr);
  EXPECT_NE(HttpTool::GetInstance(), nullptr);
  EXPECT_EQ(GameRoot::_singletonReleaseList.size(), 6u);

  // The services stay across scene loads.
  engine.loadScene("shinei");
  engine.step(1.0 / 60);
  EXPECT_NE(HttpTool::GetInstance(), nullptr);
}

TEST_F(StartupTest, GetSingletonCreatesOnFirstCallAndReturnsOnSecond) {
  engine.step(1.0 / 60);
  // The call that creates the singleton still returns null, so a caller must be ready for that and
  // ask again.
  EXPECT_EQ(GameRoot::GetSingleton<FirstExtra>(), nullptr);
  FirstExtra* created = GameRoot::GetSingleton<FirstExtra>();
  ASSERT_NE(created, nullptr);
  EXPECT_EQ(FirstExtra::GetInstance(), created);
  // Adding again adds no component and queues no second release.
  const size_t releases = GameRoot::_singletonReleaseList.size();
  GameRoot::AddSingleton<FirstExtra>();
  EXPECT_EQ(root().GetComponents<FirstExtra>().size(), 1u);
  EXPECT_EQ(GameRoot::_singletonReleaseList.size(), releases);
}

TEST_F(StartupTest, FirstInstanceWins) {
  engine.step(1.0 / 60);
  GameRoot::AddSingleton<FirstExtra>();
  FirstExtra* first = FirstExtra::GetInstance();
  auto* other = engine::GameObject::Create("other")->AddComponent<FirstExtra>();
  // A second component can exist, but SetInstance keeps the instance already set.
  FirstExtra::SetInstance(other);
  EXPECT_EQ(FirstExtra::GetInstance(), first);
}

TEST_F(StartupTest, QuitRunsReleasesInReverseCreationOrder) {
  engine.step(1.0 / 60);
  GameRoot::AddSingleton<FirstExtra>();
  GameRoot::AddSingleton<SecondExtra>();
  EXPECT_TRUE(SecondExtra::GetInstance()->dispatcherSeenInInit);
  // Six services from startup plus the two added here.
  EXPECT_EQ(GameRoot::_singletonReleaseList.size(), 8u);
  engine.quit();
  // SecondExtra was added last and is released first, so a service can still use those created
  // before it while it shuts down.
  EXPECT_EQ(g_released, (std::vector<std::string>{"SecondExtra", "FirstExtra"}));
}

TEST_F(StartupTest, LaterRootAddsNothingAndItsExtraPumpDeliversEachEventOnce) {
  engine.step(1.0 / 60);
  const auto before = serviceOrder();
  // The later root lands in the active scene, not the persistent one, and must not take over
  // _rootObj.
  auto* later = engine::GameObject::Create("GameRoot")->AddComponent<GameRoot>();
  EXPECT_NE(GameRoot::_rootObj.get(), later);
  EXPECT_EQ(later->gameObject().scene(), &engine.activeScene());

  auto* bus = MessageDispatcher::GetInstance();
  int delivered = 0;
  static const char key = 0;
  bus->RegisterMessageHandler("x", MessageHandler::Of(&delivered, &key, "count",
                                                      [&](const std::string&, const std::any&) { ++delivered; }));
  bus->DispatchMessageAsync("x");
  bus->DispatchMessageAsync("x");
  // The two queued events are delivered during the steps. Three frames with two roots alive leave
  // room for a repeat, so a count of exactly 2 shows that an event leaves the queue once
  // delivered.
  engine.stepFrames(3);
  EXPECT_EQ(delivered, 2);
  EXPECT_EQ(serviceOrder(), before);
}

}  // namespace
}  // namespace lumivale
