// The treasure maze as a user walks it in the running client against the sandbox: each level's
// objects appear, the NPC tells the level and on the middle levels moves the user on, the door
// leads to the next level, the box gives its roses and leads on, and the last box leads out of
// the maze. On Android the host reloads the scene the client names (the test does what the host
// would); a desktop player loads it itself.

#include <gtest/gtest.h>

#include "room_fixture.h"
#include "commands/maze_move.h"
#include "core/dialogs/result_tips.h"
#include "core/state/base_data.h"
#include "engine/application.h"
#include "farm/activities/maze/treasure_popups.h"
#include "platform/http_client.h"
#include "platform/json_body.h"

namespace lumivale::testing {
namespace {

class MazeSandboxTest : public RoomFixture {
 protected:
  std::string web(const std::string& path, platform::FormFields fields = {}) {
    fields.insert(fields.begin(), {"Token", kToken});
    return platform::postForm("http://127.0.0.1:" + std::to_string(sandbox.webPort()) + path, fields, 5).body;
  }
  // Waits for the level's scene with its seven objects.
  void arrive(int32_t sceneId) {
    ASSERT_TRUE(runUntilAnswered(
        [&] {
          // The level's own scene: not the maze root of the level left.
          auto* root = engine::GameObject::Find("MazeRoot");
          return BaseData::sceneid == sceneId && engine.activeScene().name() == "7000000" && root &&
                 !(engine::Ref<engine::GameObject>(root) == lastRoot_) && root->childCount() == 7 && ownAvatar();
        },
        15))
        << lastLog();
    lastRoot_ = engine::GameObject::Find("MazeRoot");
    engine.advance(0.5);
  }
  // As a finger would: on the tagged object, which must be in sight.
  void tapThe(const char* tag) {
    engine::GameObject* object = engine::GameObject::FindWithTag(tag);
    ASSERT_NE(object, nullptr) << tag;
    const glm::vec3 at = object->transform().position() + glm::vec3(0, 0.5f, 0);
    ASSERT_TRUE(reaches(at, *object)) << tag << " is out of sight";
    engine::Input::Tap(screenOf(at), 0.1);
    engine.advance(0.3);
  }
  // The host's answer to reloadScene: the scene request the client asked for.
  void hostReloads(int32_t sceneId) {
    ASSERT_TRUE(runUntilAnswered([&] { return host.count("reloadScene") > reloads_; }, 5)) << lastLog();
    ++reloads_;
    ASSERT_EQ(host.last("reloadScene")->args, std::vector<platform::HostArg>{sceneId});
    ASSERT_TRUE(HostEntry::Call("BaseData", "Load", MazeMove::levelRequest(sceneId)));
    ASSERT_NO_FATAL_FAILURE(arrive(sceneId));
  }
  // The sandbox's bag entries of one kind.
  std::vector<Json> inBag(const std::string& sp) {
    std::vector<Json> out;
    auto lists = platform::parseJsonTree(web("/invoke/item/find_items", {{"status", "2"}}));
    if (!lists) return out;
    for (const char* key : {"item_list", "prop_item_list", "furniture_item_list"})
      for (const auto& e : (*lists)[key])
        if (e.value("sp_id", "") == sp) out.push_back(e);
    return out;
  }
  std::string lastSysMsg() const { return std::get<std::string>(host.last("receiveSysMsg")->args.at(0)); }
  size_t reloads_ = 0;
  engine::Ref<engine::GameObject> lastRoot_;
};

TEST_F(MazeSandboxTest, AUserWalksTheMazeThroughDoorNpcAndBoxesAndOutWithTheRoses) {
  enterRoom();
  // The ticket from the bag opens the first level.
  std::vector<int> roses;
  for (const auto& e : inBag("hua1")) roses.push_back(e.value("amount", 0));
  const auto tickets = inBag("wc03");
  ASSERT_FALSE(tickets.empty());
  const int32_t ticket = tickets[0].value("id", 0);
  ASSERT_NE(web("/invoke/treasurehunt/first_enter", {{"item_id", std::to_string(ticket)}}).find("7000001"), std::string::npos);
  ASSERT_TRUE(HostEntry::Call("BaseData", "Load", MazeMove::levelRequest(7000001)));
  ASSERT_NO_FATAL_FAILURE(arrive(7000001));

  // Level 1: the NPC tells the level and offers no move-on; the door leads on.
  ASSERT_NO_FATAL_FAILURE(tapThe("TreasureNpc"));
  ASSERT_TRUE(runUntilAnswered([] { return TreasureNpcManager::Instance.get() && TreasureNpcManager::Instance->level == 1; }, 5));
  engine.advance(0.2);
  EXPECT_EQ(uitest::Read("Canvas/TreasureNpcPanel(Clone)/level_Text"), "1");
  EXPECT_FALSE(TreasureNpcManager::Instance->enter_panel->activeSelf());
  ASSERT_TRUE(uitest::Tap("Canvas/TreasureNpcPanel(Clone)/BtnClose"));
  engine.advance(0.6);
  ASSERT_NO_FATAL_FAILURE(tapThe("TreasureDoor"));
  ASSERT_TRUE(ResultTips::Instance.get());
  EXPECT_EQ(ResultTips::Instance->label_tips->text(), "确认进入下一层？");
  ASSERT_TRUE(uitest::Tap(ResultTips::Instance->gameObject().FindChild("BtnOk")));
  ASSERT_NO_FATAL_FAILURE(hostReloads(7000002));
  EXPECT_EQ(lastSysMsg(), "您被传送到第2层");

  // Level 2: the NPC's move-on skips a level.
  ASSERT_NO_FATAL_FAILURE(tapThe("TreasureNpc"));
  ASSERT_TRUE(runUntilAnswered([] { return TreasureNpcManager::Instance.get() && TreasureNpcManager::Instance->level == 2; }, 5));
  engine.advance(0.2);
  ASSERT_TRUE(TreasureNpcManager::Instance->enter_panel->activeSelf());
  ASSERT_TRUE(uitest::Tap("Canvas/TreasureNpcPanel(Clone)/enter_panel/BtnNext"));
  ASSERT_NO_FATAL_FAILURE(hostReloads(7000004));
  EXPECT_EQ(lastSysMsg(), "您被传送到第4层");

  // Level 4: the box shows its roses; the claim notices and leads on.
  ASSERT_NO_FATAL_FAILURE(tapThe("TreasureBox"));
  ASSERT_TRUE(runUntilAnswered([] { return !uitest::Read("Canvas/TreasureBoxPanel(Clone)/msgText").empty(); }, 5));
  EXPECT_EQ(uitest::Read("Canvas/TreasureBoxPanel(Clone)/msgText"), "第4层的宝箱里有玫瑰花×4，领取后继续前进");
  ASSERT_TRUE(uitest::Tap("Canvas/TreasureBoxPanel(Clone)/BtnOk"));
  ASSERT_NO_FATAL_FAILURE(hostReloads(7000005));
  EXPECT_EQ(std::get<std::string>(host.last("showError")->args.at(0)), "恭喜获得玫瑰花×4，前往第5层");

  // A desktop player moves by itself: through the door, the NPC to the last level, and out by
  // its box.
  engine::Application::setPlatform(engine::RuntimePlatform::Desktop);
  ASSERT_NO_FATAL_FAILURE(tapThe("TreasureDoor"));
  ASSERT_TRUE(uitest::Tap(ResultTips::Instance->gameObject().FindChild("BtnOk")));
  ASSERT_NO_FATAL_FAILURE(arrive(7000006));
  ASSERT_NO_FATAL_FAILURE(tapThe("TreasureNpc"));
  ASSERT_TRUE(runUntilAnswered([] { return TreasureNpcManager::Instance.get() && TreasureNpcManager::Instance->level == 6; }, 5));
  engine.advance(0.2);
  ASSERT_TRUE(uitest::Tap("Canvas/TreasureNpcPanel(Clone)/enter_panel/BtnNext"));
  ASSERT_NO_FATAL_FAILURE(arrive(7000007));
  ASSERT_NO_FATAL_FAILURE(tapThe("TreasureBox"));
  ASSERT_TRUE(runUntilAnswered([] { return !uitest::Read("Canvas/TreasureBoxPanel(Clone)/msgText").empty(); }, 5));
  ASSERT_TRUE(uitest::Tap("Canvas/TreasureBoxPanel(Clone)/BtnOk"));
  ASSERT_TRUE(runUntilAnswered([&] { return engine.activeScene().name() == "8000007" && ownAvatar(); }, 15)) << lastLog();
  EXPECT_EQ(host.count("reloadScene"), reloads_);

  // The bag holds the roses of both boxes beside those it held.
  roses.insert(roses.end(), {4, 7});
  std::vector<int> now;
  for (const auto& e : inBag("hua1")) now.push_back(e.value("amount", 0));
  EXPECT_EQ(now, roses);
}

}  // namespace
}  // namespace lumivale::testing
