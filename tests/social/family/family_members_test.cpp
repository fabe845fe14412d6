// Managing the members from the family panel: a member must be chosen first, the confirmed
// requests carry the right member and family, and what the user sees after each answer.

#include <gtest/gtest.h>

#include "core/dialogs/result_tips.h"
#include "core/state/user.h"
#include "social/family/family_manager.h"
#include "social/family/family_popups.h"
#include "social/family/family_fixture.h"
#include "support/ui_driver.h"

namespace lumivale {
namespace {

using Form = std::vector<std::pair<std::string, std::string>>;

// Drives the member operations of the family panel against a scripted web server and compares the
// forms sent, the toasts and the user's record. Before each test the own family is opened with the
// user as leader (post 10), Ann as an ordinary member (post 0) and Bob as an elder (post 8). A
// test scripts the server's answer first, then triggers the operation, confirms the question if
// one is asked, and waits for the request. Counters are read before the action, because opening
// the panel has already sent requests and made host calls of its own.
class FamilyMembersTest : public testing::FamilyFixture {
 protected:
  // The base SetUp comes first because openOwnFamily works with what it prepares. A fatal failure
  // inside a helper only ends that helper, so the ASSERT_NO_FATAL_FAILURE wrapper is what makes
  // SetUp itself fail and keeps the test body from running without a panel.
  void SetUp() override {
    FamilyFixture::SetUp();
    ASSERT_NO_FATAL_FAILURE(openOwnFamily(10, {member(kOwnId, "me", 10), member(21, "Ann", 0), member(22, "Bob", 8)}));
  }
  static bool press(const std::string& button) {
    return uitest::Click(uitest::FindPath("Canvas/FamilyPanel(Clone)/" + button));
  }
  FamilyManager* panel() const { return FamilyManager::Instance.get(); }
};

TEST_F(FamilyMembersTest, WithNobodyChosenEveryMemberButtonAsksForAMemberAndSendsNothing) {
  const size_t before = web.requests().size();
  // The leader's buttons are disabled until a member is chosen; the operations check anyway.
  panel()->kickOff();
  panel()->promote();
  panel()->revoke();
  panel()->changeName();
  panel()->transfer();
  // Gives a wrongly sent request time to arrive; comparing the count at once could miss it.
  settle();
  EXPECT_EQ(toastCount("请先选择成员！"), 5u);
  EXPECT_EQ(ResultTips::Instance.get(), nullptr) << "no question asked";
  EXPECT_EQ(FamilyChgTitle::Instance.get(), nullptr);
  EXPECT_EQ(web.requests().size(), before);
}

TEST_F(FamilyMembersTest, AKickAsksAboutTheMemberSendsTheirIdReloadsThePageAndLeavesTheRoomHidden) {
  selectMember(21);
  ASSERT_TRUE(press("manager_obj/Btn_KickOff"));
  EXPECT_EQ(question(), "确定将\"Ann\"踢出家族？");
  web.answer("/invoke/gang/quit", "{}");
  // Both baselines are read before the confirmation: the reload is then the request numbered pages
  // + 1, and a call that showed the room again would raise the second count.
  const size_t pages = web.count("/invoke/gang/members");
  const size_t shown = hostCalls("controlRoomUIShow", {int32_t{0}});
  ASSERT_NO_FATAL_FAILURE(confirmDialog());
  ASSERT_TRUE(waitForWeb("/invoke/gang/quit"));
  // Leaving and kicking share this address, so user_id is what tells them apart: 21 here, the
  // user's own id when leaving. The form is compared as an ordered list, so the order of the
  // fields counts too.
  EXPECT_EQ(formOf("/invoke/gang/quit"), (Form{{"Token", kToken}, {"user_id", "21"}, {"gang_id", "4567"}}));
  ASSERT_TRUE(waitForWeb("/invoke/gang/members", pages + 1)) << "the page shown comes again";
  EXPECT_NE(panel(), nullptr);
  EXPECT_EQ(hostCalls("controlRoomUIShow", {int32_t{0}}), shown) << "the panel is still open over the room";
  // The kick succeeded through the same address as leaving, yet the user's own membership must
  // stay untouched.
  EXPECT_EQ(User::instance->gang_id, 4567);

  // A refused kick is shown, and the page comes again all the same.
  web.answer("/invoke/gang/quit", R"({"error":"权限不足"})");
  selectMember(22);
  press("manager_obj/Btn_KickOff");
  ASSERT_NO_FATAL_FAILURE(confirmDialog());
  ASSERT_TRUE(waitForWeb("/invoke/gang/members", pages + 2));
  EXPECT_EQ(toastCount("权限不足"), 1u);
}

TEST_F(FamilyMembersTest, LeavingSendsTheOwnIdAndOnSuccessTheUserHasNoFamilyAndThePanelCloses) {
  panel()->quitGang();
  EXPECT_EQ(question(), "您确定退出家族？");
  // Closing the question without confirming sends nothing.
  ASSERT_TRUE(uitest::Click(ResultTips::Instance->gameObject().FindChild("BtnClose")));
  settle(1);
  // Zero can be expected outright, since nothing in this test has confirmed a departure yet.
  EXPECT_EQ(web.count("/invoke/gang/quit"), 0u);

  web.answer("/invoke/gang/quit", "{}");
  panel()->quitGang();
  const size_t shown = hostCalls("controlRoomUIShow", {int32_t{0}});
  ASSERT_NO_FATAL_FAILURE(confirmDialog());
  ASSERT_TRUE(waitForWeb("/invoke/gang/quit"));
  EXPECT_EQ(formOf("/invoke/gang/quit")[1], (std::pair<std::string, std::string>{"user_id", "12"}));
  // The answer clears the user's record and closes the panel; the extra settling lets the panel
  // disappear before Instance is read.
  settle(1);
  EXPECT_EQ(panel(), nullptr);
  EXPECT_EQ(User::instance->gang_id, 0);
  EXPECT_EQ(User::instance->gang_name, "");
  EXPECT_EQ(hostCalls("controlRoomUIShow", {int32_t{0}}), shown + 1) << "the room comes back with the panel gone";
}

TEST_F(FamilyMembersTest, TheLeadershipGoesToTheMemberNamedInTheQuestionAndThePanelFollowsTheNewPost) {
  // Choosing oneself is refused before the question, so a toast appears and no dialog opens.
  selectMember(kOwnId);
  panel()->transfer();
  EXPECT_EQ(toastCount("不能转让家族给自己！"), 1u);
  EXPECT_EQ(ResultTips::Instance.get(), nullptr);

  selectMember(21);
  ASSERT_TRUE(press("manager_obj/Btn_Transfer"));
  EXPECT_EQ(question(), "转让家族需要扣除家族5000贡献，您确定要转让家族给Ann？");
  // Another member tapped while the question is open does not change who was asked about.
  selectMember(22);
  web.answer("/invoke/gang/power_transfer", "{}");
  // The transfer's own answer carries no post. The panel learns its new post by asking for the
  // family header again, so that answer is changed to post 0 before the confirmation.
  web.answer("/invoke/gang/my_gang", myGang(4567, 0).dump());
  const size_t headers = web.count("/invoke/gang/my_gang");
  ASSERT_NO_FATAL_FAILURE(confirmDialog());
  ASSERT_TRUE(waitForWeb("/invoke/gang/power_transfer"));
  // The id is 21 although 22 is selected by now: the operation keeps the member it asked about
  // instead of reading the selection again on confirmation.
  EXPECT_EQ(formOf("/invoke/gang/power_transfer"), (Form{{"Token", kToken}, {"to_user", "21"}}));
  ASSERT_TRUE(waitForWeb("/invoke/gang/my_gang", headers + 1));
  EXPECT_EQ(panel()->my_post, 0);
  // Post 10 showed manager_obj; with post 0 the panel swaps it for member_obj without being
  // reopened.
  EXPECT_FALSE(uitest::FindPath("Canvas/FamilyPanel(Clone)/manager_obj")->activeSelf());
  EXPECT_TRUE(uitest::FindPath("Canvas/FamilyPanel(Clone)/member_obj")->activeSelf());
}

TEST_F(FamilyMembersTest, DisbandingClosesThePanelAndLeavesTheUserWithoutAFamily) {
  // The refusal is tried first because a successful disbanding closes the panel and would leave
  // nothing to press.
  web.answer("/invoke/gang/disband", R"({"error":"解散失败"})");
  ASSERT_TRUE(press("manager_obj/BtnDismiss"));
  EXPECT_EQ(question(), "家族解散后将无法恢复，您确定解散家族？");
  ASSERT_NO_FATAL_FAILURE(confirmDialog());
  ASSERT_TRUE(waitForWeb("/invoke/gang/disband"));
  EXPECT_EQ(formOf("/invoke/gang/disband"), (Form{{"Token", kToken}, {"gang_id", "4567"}}));
  EXPECT_EQ(toastCount("解散失败"), 1u);
  EXPECT_NE(panel(), nullptr) << "refused: the family is still there";

  web.answer("/invoke/gang/disband", "{}");
  press("manager_obj/BtnDismiss");
  ASSERT_NO_FATAL_FAILURE(confirmDialog());
  // The refused request was the first, so the accepted one is the second.
  ASSERT_TRUE(waitForWeb("/invoke/gang/disband", 2));
  settle(1);
  EXPECT_EQ(panel(), nullptr);
  EXPECT_EQ(User::instance->gang_id, 0);
}

TEST_F(FamilyMembersTest, PromotingAndRevokingSwitchTheButtonsOnlyWhenTheServerAgrees) {
  selectMember(21);
  web.answer("/invoke/gang/organize_post", R"({"error":"长老已满"})");
  const size_t pages = web.count("/invoke/gang/members");
  ASSERT_TRUE(press("manager_obj/Btn_Promote"));
  // Changing a post asks no question: the request follows the press directly, with no dialog to
  // confirm.
  ASSERT_TRUE(waitForWeb("/invoke/gang/organize_post"));
  // Promotion sends post 8, the elder's; revoking later sends post 0 to the same address.
  EXPECT_EQ(formOf("/invoke/gang/organize_post"),
            (Form{{"Token", kToken}, {"gang_id", "4567"}, {"user_id", "21"}, {"post", "8"}}));
  // The page is loaded again even after a refusal, so the buttons checked next must still match
  // Ann's post 0.
  ASSERT_TRUE(waitForWeb("/invoke/gang/members", pages + 1));
  EXPECT_EQ(toastCount("长老已满"), 1u);
  EXPECT_TRUE(panel()->Btn_Promote->gameObject().activeSelf()) << "refused: still an ordinary member";
  EXPECT_FALSE(panel()->Btn_Revoke->gameObject().activeSelf());

  web.answer("/invoke/gang/organize_post", "{}");
  press("manager_obj/Btn_Promote");
  ASSERT_TRUE(waitForWeb("/invoke/gang/organize_post", 2));
  // Promote and Revoke replace each other: once Ann holds post 8, only Revoke is offered.
  EXPECT_FALSE(panel()->Btn_Promote->gameObject().activeSelf());
  EXPECT_TRUE(panel()->Btn_Revoke->gameObject().activeSelf());
  EXPECT_TRUE(panel()->Btn_Revoke->interactable());
  // The press on Revoke below depends on this, as nobody is selected again in between.
  EXPECT_EQ(panel()->selectItemData->user_id, 21) << "the selection stays";

  press("manager_obj/Btn_Revoke");
  ASSERT_TRUE(waitForWeb("/invoke/gang/organize_post", 3));
  // Index 3 is the post, after Token, gang_id and user_id.
  EXPECT_EQ(formOf("/invoke/gang/organize_post")[3], (std::pair<std::string, std::string>{"post", "0"}));
  EXPECT_TRUE(panel()->Btn_Promote->gameObject().activeSelf());
}

TEST_F(FamilyMembersTest, TheTitlePopupNamesTheMemberAndItsChangeReloadsThePage) {
  selectMember(21);
  ASSERT_TRUE(press("manager_obj/Btn_ChangeTile"));
  FamilyChgTitle* popup = FamilyChgTitle::Instance.get();
  ASSERT_NE(popup, nullptr);
  EXPECT_EQ(uitest::Read("Canvas/FamilyChgTitlePanel(Clone)/userName_text"), "Ann");
  // The popup carries its own copy of the member and family ids, and its form below is expected to
  // hold the same two.
  EXPECT_EQ(popup->user_id, 21);
  EXPECT_EQ(popup->gang_id, 4567);
  // Nothing has been typed yet, so OK only asks for a title and the popup stays usable for the
  // second attempt.
  uitest::Click(uitest::FindPath("Canvas/FamilyChgTitlePanel(Clone)/BtnOk"));
  EXPECT_EQ(toastCount("请输入修改的称谓！"), 1u);

  // The success toast takes its words from the answer's content field.
  web.answer("/invoke/gang/title", R"({"content":"修改成功"})");
  const size_t pages = web.count("/invoke/gang/members");
  ASSERT_TRUE(uitest::Type("Canvas/FamilyChgTitlePanel(Clone)/title_text", "军师"));
  uitest::Click(uitest::FindPath("Canvas/FamilyChgTitlePanel(Clone)/BtnOk"));
  ASSERT_TRUE(waitForWeb("/invoke/gang/title"));
  EXPECT_EQ(formOf("/invoke/gang/title"), (Form{{"Token", kToken}, {"gang_id", "4567"}, {"user_id", "21"}, {"title", "军师"}}));
  EXPECT_EQ(toastCount("修改成功"), 1u);
  ASSERT_TRUE(waitForWeb("/invoke/gang/members", pages + 1));
  settle(1);
  EXPECT_EQ(FamilyChgTitle::Instance.get(), nullptr);
}

}  // namespace
}  // namespace lumivale
