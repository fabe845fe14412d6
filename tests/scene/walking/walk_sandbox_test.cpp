// The walk end to end: the client against the sandbox server in the packaged room, its own avatar
// built from the packaged set, taps at screen points of the room's main camera; another player in
// the room hears the walk and the seat taken.

#include <gtest/gtest.h>

#include "commands/socket_base_model.h"
#include "core/host/host_entry.h"
#include "core/state/user.h"
#include "engine/camera.h"
#include "engine/input.h"
#include "engine/nav_mesh_agent.h"
#include "scene/walking/player_controler.h"
#include "scene/avatars/spawn_point_hero.h"
#include "support/sandbox_client_fixture.h"
#include "support/wire_peer.h"

namespace lumivale {
namespace {

using State = ControlAnimationState;

class WalkSandboxTest : public testing::SandboxClientFixture {
 protected:
  engine::GameObject* ownAvatar() const {
    return SpawnPointHero::instance.get() ? SpawnPointHero::instance.get()->getPlayer() : nullptr;
  }
  void tapAt(glm::vec3 world) {
    engine::Camera* cam = engine::Camera::main();
    ASSERT_NE(cam, nullptr);
    engine::Input::Tap(glm::vec2(cam->WorldToScreenPoint(world)), 0.1);
  }
};

TEST_F(WalkSandboxTest, ATapInThePackagedRoomWalksTheOwnAvatarAndTheRoomHearsIt) {
  testing::WirePeer other(sandbox.socketPort());
  ASSERT_GE(other.login("other-player"), 2000000);
  other.send("bc", {{"scene_id", 1001}, {"pos_x", "0"}, {"pos_y", "0"}, {"pos_z", "0"}});
  ASSERT_TRUE(other.expect("bc").has_value());

  startClient();
  ASSERT_TRUE(runUntilAnswered([&] { return SocketBaseModel::isFinshLogin; }, 5));
  // The signed-in user as the web interface would hand it over, dressed from the packaged set.
  auto user = std::make_shared<User>();
  user->user_id = 2000001;
  user->nickname = "游客";
  user->sex = 1;
  for (const char* sp : {"hair", "top", "bottom", "shoes"}) {
    auto item = std::make_shared<ProdutItem>();
    item->sp_id = sp;
    user->itemList.push_back(item);
  }
  User::instance = user;
  ASSERT_TRUE(HostEntry::Call(
      "BaseData", "Load", R"({"sceneName":"shinei","jump":1,"sid":"1001","pos_x":"0","pos_y":"0","pos_z":"0"})"));
  ASSERT_TRUE(runUntilAnswered(
      [&] { return model()->scene_id == 1001 && ownAvatar() && engine.activeScene().name() == "shinei"; }, 10));
  engine::GameObject* avatar = ownAvatar();
  auto* controler = avatar->GetComponent<PlayerControler>();
  ASSERT_NE(controler, nullptr) << "the spawner gives the own avatar its controller";
  engine.advance(0.5);
  ASSERT_TRUE(other.expect("bd").has_value());

  const glm::vec3 target(-3, 0, 2);
  tapAt(target);
  ASSERT_TRUE(runUntilAnswered([&] { return controler->ctrlAnimState == State::Walk; }, 2));
  auto walk = other.expect("ca");
  ASSERT_TRUE(walk.has_value()) << "the sandbox relays the walk";
  const auto& end = (*walk)["path"][1];
  EXPECT_NEAR(end["x"].get<double>(), target.x, 0.05);
  EXPECT_NEAR(end["z"].get<double>(), target.z, 0.05);
  EXPECT_EQ((*walk)["speed"], 1);
  ASSERT_TRUE(runUntilAnswered(
      [&] { return controler->ctrlAnimState == State::Idle && !controler->agent.get()->enabled(); }, 10));
  EXPECT_NEAR(glm::distance(avatar->transform().position(), target), 0, 0.1) << "walked there on the mesh";

  // The room's sofa: the avatar walks over, sits 0.5 in front of it facing its way, the room hears it.
  engine::GameObject* sofa = engine::GameObject::Find("Sofa_1");
  ASSERT_NE(sofa, nullptr);
  tapAt(sofa->transform().position() + glm::vec3(0, 0.5f, 0));
  ASSERT_TRUE(runUntilAnswered(
      [&] { return controler->ctrlAnimState == State::Sit || controler->ctrlAnimState == State::Sit_Chair_Idle; }, 10));
  auto sat = other.expect("cb");
  ASSERT_TRUE(sat.has_value());
  EXPECT_EQ((*sat)["action"], "sit");
  const glm::vec3 seat = sofa->transform().position() + sofa->transform().forward() * 0.5f;
  EXPECT_NEAR((*sat)["pos"]["x"].get<double>(), seat.x, 1e-3);
  EXPECT_NEAR((*sat)["pos"]["z"].get<double>(), seat.z, 1e-3);
  EXPECT_NEAR(avatar->transform().eulerAngles().y, sofa->transform().eulerAngles().y, 1e-3);
}

}  // namespace
}  // namespace lumivale
