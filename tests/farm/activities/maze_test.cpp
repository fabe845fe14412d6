// The treasure maze: a level's packaged layout placed one object a frame, the maze NPC's level and
// move-on, the treasure box's reward and claim, and where each move leads on Android and on a
// desktop player.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "commands/maze_move.h"
#include "core/state/base_data.h"
#include "engine/application.h"
#include "engine/game_object.h"
#include "engine/transform.h"
#include "farm/activities/activity_fixture.h"
#include "farm/activities/maze/treasure_popups.h"
#include "farm/activities/maze/treasure_room.h"
#include "scene/walking/tap_openers.h"
#include "support/ui_driver.h"

namespace lumivale {
namespace {

// The popups are found by the names their copies get when they are opened, hence the "(Clone)" at
// the end.
constexpr const char* kNpc = "Canvas/TreasureNpcPanel(Clone)";
constexpr const char* kBox = "Canvas/TreasureBoxPanel(Clone)";

// Adds the steps the maze tests share: reading what the host was told, opening the NPC's popup
// with a given level, and pressing a button until its answer has been handled.
class MazeTest : public testing::ActivityFixture {
 protected:
  // The first argument of each call, in call order. It must hold a text, or std::get throws;
  // `reloadScene`, which takes a number, cannot be read this way.
  std::vector<std::string> hostTexts(const char* method) const {
    std::vector<std::string> out;
    for (const auto* call : host.callsTo(method)) out.push_back(std::get<std::string>(call->args.at(0)));
    return out;
  }
  // The reply is set before the opener runs, because opening asks for the level at once. The wait
  // counts from the requests already made, so the helper can be used again and again in one test,
  // provided the popup is closed in between.
  TreasureNpcManager* openNpc(const std::string& levelReply) {
    web.answer("/invoke/treasurehunt/get_Level", levelReply);
    const size_t asked = web.count("/invoke/treasurehunt/get_Level");
    TapOpeners::slots().openTreasureNpc();
    EXPECT_TRUE(waitForWeb("/invoke/treasurehunt/get_Level", asked + 1));
    settle();
    return TreasureNpcManager::Instance.get();
  }
  // Presses `button` of the popup at `panel` and waits for `path`'s answer.
  void press(const std::string& panel, const char* button, const char* path) {
    // Counted before the click, so an earlier answer from the same path does not end the wait.
    const size_t before = web.count(path);
    ASSERT_TRUE(uitest::Click(panel + "/" + button));
    ASSERT_TRUE(waitForWeb(path, before + 1));
    settle();
  }
};

// Feeds the layout reader a mix of good and broken records, watches the placing frame by frame,
// then lets the loader fetch a packaged level itself.
TEST_F(MazeTest, ALevelsLayoutIsPlacedOneObjectAFrameAndBadRecordsCostOnlyThemselves) {
  auto* root = engine::GameObject::Create("MazeRoot");
  root->AddComponent<createxunbaoobj>();
  // The position is put in as raw JSON, so a record can be given a broken one; rotation and scale
  // are well formed in all of them.
  const auto rec = [](const std::string& name, const std::string& pos) {
    return R"({"obj_name":")" + name + R"(","obj_pos":)" + pos +
           R"(,"obj_rotation":{"x":"0","y":"90","z":"0"},"obj_scale":{"x":"1","y":"2","z":"1"}})";
  };
  const std::string at = R"({"x":"1.5","y":"0","z":"-4.25"})";
  // Of the eight records four are taken: the first NPC, NoSuchObject, the box and the door. A
  // number in place of a text, a missing y, a name with a path in it and a missing name each drop
  // their own record, and the ones behind them are still read.
  const std::string layout = "[" + rec("TreasureNpc", at) + "," +
                             rec("TreasureNpc", R"({"x":1.5,"y":"0","z":"0"})") + "," +  // a number, not a text
                             rec("TreasureNpc", R"({"x":"1.5","z":"0"})") + "," +        // no y
                             rec("../TreasureBox", at) + "," +                           // not a resource name
                             rec("NoSuchObject", at) + "," +                             // not packaged
                             R"({"obj_pos":{"x":"1","y":"0","z":"1"}},)" +               // nothing else
                             rec("TreasureBox", R"({"x":"-2","y":"0","z":"3"})") + "," +
                             rec("TreasureDoor", R"({"x":"0","y":"0","z":"7.5"})") + "]";
  BaseData::xunbaoobs.push_back(nullptr);  // left from an earlier level: emptied first
  // With no scene id the loader stays idle, so nothing but the layout given here is placed.
  BaseData::sceneid = 0;
  BaseData::xunbaoroom = true;
  TreasureRoom::initTreasureRoom();
  EXPECT_TRUE(BaseData::xunbaoobs.empty());
  // Four, although only three can be placed: reading does not check whether an object is packaged,
  // and that shows only at placing.
  EXPECT_EQ(TreasureRoom::ParseTreasureJson(layout), 4);
  EXPECT_EQ(TreasureRoom::ParseTreasureJson(""), 0);
  EXPECT_EQ(TreasureRoom::ParseTreasureJson("{\"obj_name\":\"TreasureNpc\"}"), 0);
  // Still four after the two unusable texts, so a failed read does not empty the list.
  ASSERT_EQ(BaseData::xunbaoobs.size(), 4u);
  std::vector<size_t> placed;
  // Six frames for four records, to see that the count stays put once the list is used up.
  for (int frame = 0; frame < 6; ++frame) {
    engine.step(kFrame);
    placed.push_back(root->childCount());
  }
  // One a frame; the frame of the record whose object is not packaged places nothing.
  EXPECT_EQ(placed, (std::vector<size_t>{1, 1, 2, 3, 3, 3}));
  engine::GameObject* npc = root->child(0);
  EXPECT_EQ(npc->tag(), "TreasureNpc");
  EXPECT_EQ(npc->transform().position(), glm::vec3(1.5f, 0, -4.25f));
  // Compared with a tolerance, as the angle is worked out from the stored rotation and need not
  // come back as exactly 90.
  EXPECT_NEAR(npc->transform().eulerAngles().y, 90, 1e-3);
  EXPECT_EQ(npc->transform().localScale(), glm::vec3(1, 2, 1));
  EXPECT_EQ(root->child(1)->tag(), "TreasureBox");
  EXPECT_EQ(root->child(2)->tag(), "TreasureDoor");

  // The loader waits for a scene id, then reads that level's packaged layout.
  for (auto* child : {root->child(0), root->child(1), root->child(2)})
    engine::GameObject::Destroy(child);
  engine.stepFrames(5);
  EXPECT_EQ(root->childCount(), 0u);
  BaseData::sceneid = 7000003;
  // Twelve frames are enough for seven objects at one a frame, with some to spare for reading the
  // layout.
  engine.stepFrames(12);
  EXPECT_EQ(root->childCount(), 7u) << "the NPC, the box, the door and four torches";
  EXPECT_NE(engine::GameObject::FindWithTag("TreasureDoor"), nullptr);
}

// Each reply opens the popup afresh. Levels 2 and 6 are the ends of the range that shows the
// move-on panel, 1 and 7 their neighbours outside it, and an error counts as level 0.
TEST_F(MazeTest, TheNpcOffersTheMoveOnOnlyOnLevelsTwoToSix) {
  const struct {
    const char* reply;
    const char* shown;
    bool moveOn;
  } cases[] = {{R"({"level":0})", "0", false}, {R"({"level":1})", "1", false}, {R"({"level":2})", "2", true},
               {R"({"level":6})", "6", true},  {R"({"level":7})", "7", false}, {R"({"error":"您不在迷宫中"})", "0", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.reply);
    TreasureNpcManager* npc = openNpc(c.reply);
    ASSERT_NE(npc, nullptr);
    EXPECT_EQ(uitest::Read(std::string(kNpc) + "/level_Text"), c.shown);
    EXPECT_EQ(npc->enter_panel->activeSelf(), c.moveOn);
    EXPECT_EQ(formOf("/invoke/treasurehunt/get_Level"), (std::vector<std::pair<std::string, std::string>>{{"Token", kToken}}));
    // A second tap while it is open opens no second popup and asks nothing.
    const size_t asked = web.count("/invoke/treasurehunt/get_Level");
    TapOpeners::slots().openTreasureNpc();
    settle();
    EXPECT_EQ(web.count("/invoke/treasurehunt/get_Level"), asked);
    ASSERT_TRUE(uitest::Click(std::string(kNpc) + "/BtnClose"));
    // The popup must be gone before the next reply is tried: while it is open the opener asks
    // nothing, and `openNpc` would wait for a request that does not come.
    ASSERT_TRUE(runUntil([] { return !TreasureNpcManager::Instance.get(); }, 2));
  }
  EXPECT_EQ(toastCount("您不在迷宫中"), 1u);
}

// On Android the move is handed to the host as a reload; on the desktop the client loads the scene
// itself. Replies that cannot be used in full must lead to neither.
TEST_F(MazeTest, TheNpcsMoveOnLeadsWhereTheServerSaysOnAndroidAndOnTheDesktop) {
  ASSERT_NE(openNpc(R"({"level":2})"), nullptr);
  const std::string next = std::string(kNpc) + "/enter_panel";
  web.answerOnce("/invoke/treasurehunt/enter_next", R"({"scene_id":"7000012","level":3})");
  press(next, "BtnNext", "/invoke/treasurehunt/enter_next");
  EXPECT_EQ(formOf("/invoke/treasurehunt/enter_next"),
            (std::vector<std::pair<std::string, std::string>>{{"Token", kToken}, {"chance", "1"}}));
  EXPECT_EQ(hostTexts("receiveSysMsg"), std::vector<std::string>{"您被传送到第3层"});
  ASSERT_EQ(host.count("reloadScene"), 1u);
  // The server sends the scene id as text, and the host gets it as a 32-bit number.
  EXPECT_EQ(host.last("reloadScene")->args, std::vector<platform::HostArg>{int32_t{7000012}});

  // Refused or without a whole scene id: nothing moves.
  for (const char* reply : {R"({"error":"机会已用完"})", R"({"scene_id":"7000012x","level":3})",
                            R"({"scene_id":" 7000012","level":3})", R"({"scene_id":7000012,"level":3})",
                            R"({"scene_id":"7000012","level":"3"})"}) {
    web.answerOnce("/invoke/treasurehunt/enter_next", reply);
    press(next, "BtnNext", "/invoke/treasurehunt/enter_next");
  }
  EXPECT_EQ(toastCount("机会已用完"), 1u);
  EXPECT_EQ(host.count("reloadScene"), 1u);

  engine::Application::setPlatform(engine::RuntimePlatform::Desktop);
  web.answerOnce("/invoke/treasurehunt/enter_next", R"({"scene_id":"7000012","level":3})");
  press(next, "BtnNext", "/invoke/treasurehunt/enter_next");
  // The desktop loads scene 7000000 and passes the level's own id along as `sid`. The host counts
  // below stay at one, showing that the host was left out of this move.
  EXPECT_EQ(logCount(R"(Load: {"sceneName":"7000000","jump":1,"sid":"7000012","room_ownerid":-100,"pos_x":"0","pos_y":"0","pos_z":"0"})"), 1u);
  EXPECT_EQ(host.count("reloadScene"), 1u);
  EXPECT_EQ(host.count("receiveSysMsg"), 1u);
}

// Shows the reward, then claims three times in one open popup: refused, moved to the next level on
// Android, and led out of the maze on the desktop.
TEST_F(MazeTest, TheBoxShowsItsRewardAndItsClaimNoticesAndReloadsOrLoadsTheNextPlace) {
  web.answer("/invoke/treasurehunt/show_reward", R"({"info":"第3层的宝箱里有玫瑰花×3"})");
  TapOpeners::slots().openTreasureBox();
  ASSERT_TRUE(waitForWeb("/invoke/treasurehunt/show_reward"));
  settle();
  ASSERT_NE(TreasureBoxManager::Instance.get(), nullptr);
  EXPECT_EQ(uitest::Read(std::string(kBox) + "/msgText"), "第3层的宝箱里有玫瑰花×3");

  web.answerOnce("/invoke/treasurehunt/get_reward", R"({"error":"这一层的宝箱已经打开过了"})");
  press(kBox, "BtnOk", "/invoke/treasurehunt/get_reward");
  EXPECT_EQ(toastCount("这一层的宝箱已经打开过了"), 1u);
  EXPECT_EQ(host.count("reloadScene"), 0u);

  web.answerOnce("/invoke/treasurehunt/get_reward", R"({"scene_id":"7000004","message":"恭喜获得玫瑰花×3，前往第4层","level":4})");
  // Remembers where this claim's calls start, so that the list below holds them alone and their
  // order can be checked.
  const size_t callsBefore = host.calls().size();
  press(kBox, "BtnOk", "/invoke/treasurehunt/get_reward");
  EXPECT_EQ(formOf("/invoke/treasurehunt/get_reward"), (std::vector<std::pair<std::string, std::string>>{{"Token", kToken}}));
  ASSERT_EQ(host.count("reloadScene"), 1u);
  // The message as the host's notice, then the reload.
  std::vector<std::string> calls;
  for (size_t i = callsBefore; i < host.calls().size(); ++i) calls.push_back(host.calls()[i].method);
  EXPECT_EQ(calls, (std::vector<std::string>{"showError", "reloadScene"}));
  EXPECT_EQ(hostTexts("showError").back(), "恭喜获得玫瑰花×3，前往第4层");
  EXPECT_EQ(host.last("reloadScene")->args, std::vector<platform::HostArg>{int32_t{7000004}});
  // The claim gives its message through `showError`, unlike the NPC's move-on, which uses
  // `receiveSysMsg`.
  EXPECT_EQ(host.count("receiveSysMsg"), 0u);

  engine::Application::setPlatform(engine::RuntimePlatform::Desktop);
  web.answerOnce("/invoke/treasurehunt/get_reward", R"({"scene_id":"8000007","message":"恭喜获得玫瑰花×7，您已走出迷宫","level":0})");
  press(kBox, "BtnOk", "/invoke/treasurehunt/get_reward");
  // Level 0 leads out of the maze. The scene is then loaded under its own id with a fixed starting
  // place, where a maze level gets the shared scene 7000000 and zeros.
  EXPECT_EQ(logCount(R"(Load: {"sceneName":"8000007","jump":1,"sid":"8000007","pos_x":"13.97","pos_y":"10","pos_z":"-46"})"), 1u);
  EXPECT_EQ(logCount("恭喜获得玫瑰花×7"), 0u) << "a desktop player is not shown the message";
}

}  // namespace
}  // namespace lumivale
