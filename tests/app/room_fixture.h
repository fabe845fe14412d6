#pragma once
// The client booted as the executable boots it, against an embedded sandbox whose game socket and
// web interface both run on free loopback ports, in a packaged room: taps at the screen points of
// the room's main camera and of the interface's widgets.

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <regex>
#include <string>
#include <vector>
#include <thread>

#include "core/services/client_settings.h"
#include "client_process.h"
#include "commands/socket_base_model.h"
#include "core/host/host_entry.h"
#include "core/state/user.h"
#include "engine/camera.h"
#include "engine/input.h"
#include "engine/physics.h"
#include "sandbox_server.h"
#include "scene/players/singleton_common.h"
#include "scene/avatars/spawn_point_hero.h"
#include "scene/menus/down_riding.h"
#include "inventory/bag/item_grid.h"
#include "inventory/items/tool_tip_setting.h"
#include "scene/panels/action_panel.h"
#include "support/bag_fixture.h"
#include "support/ui_driver.h"
#include "support/client_fixture.h"

namespace lumivale::testing {

class RoomFixture : public ClientFixture {
 protected:
  void SetUp() override {
    ClientFixture::SetUp();
    ASSERT_EQ(sandbox.start(), std::nullopt);
    ASSERT_NE(sandbox.webPort(), 0);
  }
  ClientSettings settings() const override {
    ClientSettings s = ClientFixture::settings();
    s.socketPort = sandbox.socketPort();
    s.webPort = sandbox.webPort();
    s.resHost = "127.0.0.1:" + std::to_string(sandbox.webPort());
    return s;
  }
  static sandbox::SandboxServer::Options options() {
    sandbox::SandboxServer::Options o;
    o.socketPort = 0;
    o.webPort = 0;
    o.staticFolder = ClientSettings::defaultAssetsFolder() + "/sandbox/files";
    return o;
  }

  // Logs in and enters the packaged room "shinei" (scene 1001) with the own avatar built.
  void enterRoom() {
    startClient();
    // What the host does first: the token, with which the client fetches the own record.
    ASSERT_TRUE(HostEntry::Call("BaseData", "ReceiveUuidFromAndroid", kToken));
    ASSERT_TRUE(runUntilAnswered([] { return SocketBaseModel::isFinshLogin && User::instance; }, 10));
    ASSERT_TRUE(HostEntry::Call(
        "BaseData", "Load", R"({"sceneName":"shinei","jump":1,"sid":"1001","pos_x":"0","pos_y":"0","pos_z":"0"})"));
    ASSERT_TRUE(runUntilAnswered(
        [&] { return model()->scene_id == 1001 && ownAvatar() && engine.activeScene().name() == "shinei"; }, 15));
    engine.advance(0.5);
  }
  engine::GameObject* ownAvatar() const {
    return SpawnPointHero::instance.get() ? SpawnPointHero::instance.get()->getPlayer() : nullptr;
  }
  int32_t ownId() const { return User::instance ? User::instance->user_id : 0; }
  engine::GameObject* avatarOf(int32_t userId) const {
    SingletonCommon* r = SingletonCommon::GetInstance();
    return r ? r->getGameObjById(userId).get() : nullptr;
  }
  // Frames at the pace of real time until the predicate holds: for what other processes and
  // threads do meanwhile (another client, avatar builds).
  bool inRealTime(const std::function<bool()>& predicate, double seconds = 60) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < end) {
      if (predicate()) return true;
      engine.step(kFrame);
      std::this_thread::sleep_for(std::chrono::milliseconds(15));
    }
    return predicate();
  }
  // The last log lines, for a failure's message.
  std::string lastLog(size_t n = 40) const {
    const auto lines = log.lines();
    std::string out;
    for (size_t i = lines.size() > n ? lines.size() - n : 0; i < lines.size(); ++i) out += lines[i].text + "\n";
    return out;
  }
  // The screen point of a world point, and whether a tap there reaches `object` first.
  glm::vec2 screenOf(glm::vec3 world) const { return glm::vec2(engine::Camera::main()->WorldToScreenPoint(world)); }
  bool reaches(glm::vec3 world, const engine::GameObject& object) const {
    engine::RaycastHit hit;
    const auto ray = engine::Camera::main()->ScreenPointToRay(glm::vec3(screenOf(world), 0));
    return engine::Physics::Raycast(ray, hit) && hit.gameObject() == &object;
  }
  // A tap on an avatar at chest height; fails when something else stands in the way.
  void tapAvatar(engine::GameObject& avatar) {
    const glm::vec3 at = avatar.transform().position() + glm::vec3(0, 1.0f, 0);
    ASSERT_TRUE(reaches(at, avatar)) << avatar.name() << " is hidden from the camera";
    engine::Input::Tap(screenOf(at), 0.1);
    engine.advance(0.3);
  }

  // A second client, the executable on pipes, in the same sandbox with a token of its own.
  std::unique_ptr<ClientProcess> secondClient(std::vector<std::string> extra = {}) {
    const std::string web = std::to_string(sandbox.webPort());
    std::vector<std::string> args{"--no-sandbox", "--port",    std::to_string(sandbox.socketPort()), "--web-port", web,
                                  "--res-host",   "127.0.0.1:" + web, "--token",                      "second-client"};
    args.insert(args.end(), extra.begin(), extra.end());
    return std::make_unique<ClientProcess>(std::move(args), false);
  }
  // The user id a client's log names once its own record is loaded; 0 before.
  static int32_t userOf(ClientProcess& client) {
    const std::regex loaded("own record loaded, user ([0-9]+)");
    for (const auto& line : client.stderrLines())
      if (std::smatch m; std::regex_search(line, m, loaded)) return std::stoi(m[1]);
    return 0;
  }

  // Gets on the bag's mount as a user does: the room view's riding button opens the riding tab,
  // a tap on the mount's cell (once its picture came) sends it.
  void getOnTheMount() {
    DownRiding* riding = DownRiding::Instance.get();
    ASSERT_NE(riding, nullptr);
    ASSERT_TRUE(uitest::Tap(riding->upGo.get()));
    ASSERT_NE(InventorySystem::ActionItemGrid::Instance.get(), nullptr);
    auto& cells = InventorySystem::ActionItemGrid::Instance->cells[InventorySystem::ActionItemType::Riding];
    ASSERT_TRUE(runUntilAnswered([&] { return !cells.empty() && cells[0].get() && cells[0]->itemid != 0; }, 5));
    ASSERT_TRUE(uitest::Tap(&cells[0]->gameObject()));
  }

  // Uses the bag's prop of the kind `spId` as a user does: the host's guide opens the bag, a tap
  // on the prop's cell shows its tooltip, "使用" uses it. Answers the prop's item id (0: a test
  // failure was recorded).
  int32_t useBagProp(const std::string& spId) {
    using InventorySystem::ItemGrid;
    using InventorySystem::ItemType;
    using InventorySystem::ToolTipSetting;
    EXPECT_TRUE(HostEntry::Call("BaseData", "guide", "1004"));
    const bool open = runUntilAnswered([] {
      return ItemGrid::Instance && !ItemGrid::Instance->allItemData[ItemType::Tool].empty() && ToolTipSetting::Instance;
    }, 15);
    EXPECT_TRUE(open) << lastLog();
    if (!open) return 0;
    int32_t prop = 0;
    for (const auto& [id, data] : ItemGrid::Instance->allItemData[ItemType::Tool])
      if (data.proItem && data.proItem->sp_id == spId) prop = id;
    EXPECT_NE(prop, 0) << "the sandbox's bag holds a " << spId;
    if (!prop || !testing::TapBagCell(ItemType::Tool, prop)) return 0;
    engine::GameObject* use = ToolTipSetting::Instance->toolTip->FindChild("BtnUse");
    EXPECT_TRUE(use && uitest::Click(use));
    return prop;
  }

  sandbox::SandboxServer sandbox{options()};
};

}  // namespace lumivale::testing
