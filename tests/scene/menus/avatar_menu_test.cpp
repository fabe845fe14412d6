// The menus on avatars, opened by taps as the tap dispatch opens them, against a scripted web
// interface and recording host.

#include <algorithm>

#include "core/state/base_data.h"
#include "support/panel_fixture.h"
#include "scene/panels/action_panel.h"
#include "scene/panels/double_action_panel.h"
#include "scene/menus/interaction_menu.h"
#include "scene/menus/interaction_menu_opener.h"
#include "scene/menus/my_menu.h"
#include "scene/avatars/player_property.h"
#include "scene/players/singleton_common.h"
#include "scene/walking/tap_openers.h"
#include "support/ui_driver.h"

namespace lumivale {
namespace {

// Drives the two avatar menus through the slots a tap calls and checks what leaves the client:
// forms posted to the web interface, frames sent to the server, calls made on the host. The
// fixture creates both openers and registers one avatar under id 5300 before a test starts. A test
// queues a friendship reply and taps with tapOn, presses a button, then reads the recorded
// traffic. The menu is a single instance that ignores taps while open, so a test that opens it
// again waits for the earlier one to close.
constexpr const char* kCheck = "/invoke/friend/checkIsFriend";
constexpr const char* kAdd = "/invoke/friend/add_friend";
constexpr const char* kTask = "/invoke/task/finish_task";
constexpr const char* kMenu = "Canvas/InteractionMenu(Clone)";
constexpr int32_t kOther = 5300;

class AvatarMenuTest : public testing::PanelFixture {
 protected:
  void SetUp() override {
    PanelFixture::SetUp();
    engine::GameObject::Create("InteractionMenuOpener")->AddComponent<InteractionMenuOpener>();
    engine::GameObject::Create("MyMenuOpener")->AddComponent<MyMenuOpener>();
    other = avatar("tom", kOther, "Tom");
    engine.step(kFrame);
  }
  // The opener instances and the task list are static and would carry over into the next test, so
  // they are cleared here, before the base fixture takes the scene down.
  void TearDown() override {
    InteractionMenuOpener::Instance.reset();
    MyMenuOpener::Instance.reset();
    BaseData::taskList.clear();
    PanelFixture::TearDown();
  }
  // The id goes both into the PlayerProperty and into the registry; the two must agree, because
  // the tests expect the tapped object and the id sent in frames to name the same player.
  engine::GameObject* avatar(const char* name, int32_t id, const char* nickname) {
    auto* go = engine::GameObject::Create(name);
    go->setTag("OnlinePlayer");
    auto* p = go->AddComponent<PlayerProperty>();
    p->user_id = id;
    p->nickname = nickname;
    SingletonCommon::GetInstance()->RegisterOnlineObj(id, go);
    return go;
  }
  // Needs the menu closed, since a tap on an open menu sends no request and the wait would fail.
  // The reply is queued before the tap so that it is ready when the request arrives. Counting with
  // checks makes the second tap of a test wait for request number 2 instead of being satisfied by
  // the first.
  void tapOn(engine::GameObject& target, const char* isFriend = R"({"is_friend":0})") {
    web.answerOnce(kCheck, isFriend);
    TapOpeners::slots().openInteractionMenu(target);
    ASSERT_TRUE(waitForWeb(kCheck, ++checks));
  }
  // Takes the part of the button's name after "Btn_", so "hug" clicks
  // Canvas/InteractionMenu(Clone)/Btn_hug.
  void press(const char* op) { ASSERT_TRUE(uitest::Click(std::string(kMenu) + "/Btn_" + op)); }
  // Closing takes some frames, so this polls until the instance is gone and returns false if that
  // does not happen within the limit.
  bool menuClosed() {
    return runUntil([] { return InteractionMenuCtl::Instance.get() == nullptr; }, 2);
  }
  engine::GameObject* other = nullptr;
  size_t checks = 0;
};

TEST_F(AvatarMenuTest, TappingAPlayerChecksFriendshipAndShowsTheIdAndFollowButton) {
  tapOn(*other);
  EXPECT_EQ(formOf(kCheck), (std::vector<std::pair<std::string, std::string>>{{"Token", kToken}, {"user_id", "5300"}}));
  EXPECT_EQ(uitest::Read(std::string(kMenu) + "/IdText"), "ID:5300");
  EXPECT_TRUE(uitest::FindPath(std::string(kMenu) + "/Btn_addFriend")->activeSelf());
  EXPECT_FALSE(uitest::FindPath(std::string(kMenu) + "/Btn_delFriend")->activeSelf());
  // A second avatar tapped while the menu is open does nothing.
  engine::GameObject* ann = avatar("ann", 5400, "Ann");
  TapOpeners::slots().openInteractionMenu(*ann);
  // Gives a second friendship request time to show up; without the pause the count of 1 could be
  // read too early to prove anything.
  settle(0.3);
  EXPECT_EQ(web.count(kCheck), 1u);
  EXPECT_EQ(InteractionMenuOpener::Instance->target.get(), other);
}

// Covers the states beside 0: state 1 offers only unfollowing, state 2 offers both buttons, and a
// reply without is_friend behaves like 0 and offers only following.
TEST_F(AvatarMenuTest, FriendStatesShowTheirButtonAndOthersLeaveTheLayout) {
  const struct {
    const char* reply;
    bool follow, unfollow;
  } cases[] = {{R"({"is_friend":1})", false, true}, {R"({"is_friend":2})", true, true}, {R"({})", true, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.reply);
    tapOn(*other, c.reply);
    EXPECT_EQ(uitest::FindPath(std::string(kMenu) + "/Btn_addFriend")->activeSelf(), c.follow);
    EXPECT_EQ(uitest::FindPath(std::string(kMenu) + "/Btn_delFriend")->activeSelf(), c.unfollow);
    press("addBlack");  // stays open
    // Host calls pile up over the three rounds, so the newest one is the one this press caused.
    EXPECT_EQ(host.callsTo("banUser").back()->args[0], platform::HostArg(kOther));
    // Blocking leaves the menu open, so it is closed by hand; the next round's tap would otherwise
    // be ignored.
    InteractionMenuCtl::Instance->last();
    ASSERT_TRUE(menuClosed());
  }
}

TEST_F(AvatarMenuTest, GreetingSendsTaFinishesTheTaskOnceAndTellsTheHost) {
  // Task 1010 is open at the start. The first greeting reports it as "tid" and takes it off the
  // list, so the second greeting still sends "ta" but posts no further task request.
  BaseData::taskList = {1010};
  web.answer(kTask, R"({"name":"打个招呼"})");
  tapOn(*other);
  press("doo");
  ASSERT_TRUE(waitForFrames("ta", 1));
  EXPECT_EQ(bodies("ta")[0].dump(), R"({"user_id":5300})");
  EXPECT_EQ(formOf(kTask), (std::vector<std::pair<std::string, std::string>>{{"Token", kToken}, {"tid", "1010"}}));
  EXPECT_EQ(toastCount("恭喜您完成任务：打个招呼"), 1u);
  ASSERT_EQ(host.callsTo("nextGuide").size(), 1u);
  EXPECT_EQ(host.callsTo("nextGuide")[0]->args[0], platform::HostArg(kOther));
  EXPECT_TRUE(BaseData::taskList.empty());
  ASSERT_TRUE(menuClosed());

  tapOn(*other);
  press("doo");
  // Frames are counted from the start of the test, so the second greeting is number 2.
  ASSERT_TRUE(waitForFrames("ta", 2));
  EXPECT_EQ(web.count(kTask), 1u);
}

// A full reply is passed to the host in the order id, nickname, sex, online, level, vip type. A
// reply with nothing but the user id counts as a failure: it gives a toast, and the number of host
// calls stays at 1.
TEST_F(AvatarMenuTest, FollowingTellsTheHostOrSaysItFailed) {
  web.answerOnce(kAdd, R"({"user_id":5300,"nickname":"Tom","sex":1,"online":true,"level":7,"vip_type":2})");
  tapOn(*other);
  press("addFriend");
  EXPECT_EQ(formOf(kAdd), (std::vector<std::pair<std::string, std::string>>{
                              {"Token", kToken}, {"user_id", "5300"}, {"add_type", "1"}}));
  ASSERT_EQ(host.callsTo("followUser").size(), 1u);
  EXPECT_EQ(host.callsTo("followUser")[0]->args,
            (std::vector<platform::HostArg>{kOther, std::string("Tom"), 1, true, 7, 2}));
  ASSERT_TRUE(menuClosed());

  web.answerOnce(kAdd, R"({"user_id":5300})");
  tapOn(*other);
  press("addFriend");
  EXPECT_EQ(toastCount(InteractionMenuCtl::kFollowFailed), 1u);
  EXPECT_EQ(host.callsTo("followUser").size(), 1u);
}

TEST_F(AvatarMenuTest, DiceHugAndGettingOffSendTheirCommands) {
  // Pairs the own user with 5500, an id other than the tapped 5300. That shows "cg" names the
  // partner on the mount while the dice and the hug name the tapped avatar.
  SingletonCommon::GetInstance()->RegisterTogePlayerObj(kOwnId, 5500, engine::GameObject::Create("mount"));
  const struct {
    const char* op;
    const char* code;
    const char* body;
  } cases[] = {{"sendDice", "tb", R"({"user_id":5300})"}, {"hug", "hi", R"({"to_id":5300})"},
               {"downPlayer", "cg", R"({"to_id":5500})"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.op);
    tapOn(*other);
    press(c.op);
    ASSERT_TRUE(waitForFrames(c.code, 1));
    EXPECT_EQ(bodies(c.code)[0].dump(), c.body);
    ASSERT_TRUE(menuClosed());
  }
}

TEST_F(AvatarMenuTest, TheTwoPersonButtonOpensThatPanelForTheTarget) {
  web.answer("/invoke/item/find_items", R"({"item_list":[]})");
  tapOn(*other);
  press("openDoublePanel");
  ASSERT_NE(InventorySystem::DoubleActionItemGrid::Instance.get(), nullptr);
  // The panel must take over the id of the tapped avatar, as the menu that knew it closes right
  // after.
  EXPECT_EQ(InventorySystem::DoubleActionItemGrid::Instance->to_id, kOther);
  ASSERT_TRUE(menuClosed());
}

TEST_F(AvatarMenuTest, TheOwnMenuOpensTheActionPanelOnItsTabAndPassesNoMailTarget) {
  web.answer("/invoke/item/find_items", R"({"item_list":[]})");
  // The fixture creates only the menu openers, so the action panel's opener is added here, and its
  // static instance is reset at the end of the test.
  engine::GameObject::Create("ActionOpener")->AddComponent<ActionOpener>();
  TapOpeners::slots().openMyMenu();
  ASSERT_TRUE(uitest::Click("Canvas/MyMenu(Clone)/Btn_riding"));
  ASSERT_NE(InventorySystem::ActionItemGrid::Instance.get(), nullptr);
  EXPECT_EQ(InventorySystem::ActionItemGrid::Instance->currentType, InventorySystem::ActionItemType::Riding);
  // The own menu has to be gone before it is opened a second time, so that the next click lands on
  // a new one.
  ASSERT_TRUE(runUntil([] { return MyMenuPanal::Instance.get() == nullptr; }, 2));
  TapOpeners::slots().openMyMenu();
  ASSERT_TRUE(uitest::Click("Canvas/MyMenu(Clone)/Btn_fastMail"));
  ASSERT_EQ(host.callsTo("showExpress").size(), 1u);
  // Mail started from the own menu has no addressee, which the host sees as id 0 and an empty
  // name.
  EXPECT_EQ(host.callsTo("showExpress")[0]->args, (std::vector<platform::HostArg>{0, std::string()}));
  ActionOpener::Instance.reset();
}

}  // namespace
}  // namespace lumivale
