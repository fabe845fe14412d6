// Renaming the family, inviting by id, an invitation received over the socket and its answer,
// and the family's other pushes ("Db" to the inviter, "Dd" to a member whose post changed).

#include <gtest/gtest.h>

#include <map>

#include "core/state/user.h"
#include "inventory/items/tool_tip_setting.h"
#include "social/family/family_manager.h"
#include "social/family/family_popups.h"
#include "social/family/family_fixture.h"
#include "support/ui_driver.h"

namespace lumivale {
namespace {

using Form = std::vector<std::pair<std::string, std::string>>;

// Uses the fixture as it is: the user starts without a family, and each test sets gang_id or opens
// a family where it needs one.
class FamilyInvitationsTest : public testing::FamilyFixture {};

TEST_F(FamilyInvitationsTest, RenamingNeedsAFamilyAndANameAndTheFamilyIsCalledSoAfterwards) {
  const auto& open = InventorySystem::ItemUseSlots::slots().openFamilyRename;
  ASSERT_TRUE(open);
  open();
  const std::string popup = "Canvas/FamilyChgNamePanel(Clone)";
  // The name is valid here, so the toast below can only come from the missing family, which is
  // checked before the input.
  ASSERT_TRUE(uitest::Type(popup + "/name_text", "新名"));
  uitest::Click(uitest::FindPath(popup + "/BtnOk"));
  EXPECT_EQ(toastCount("您还没有家族，不能修改家族名！"), 1u) << "whatever the input holds";

  // Set on the user alone, with no family panel open: the rename takes its gang_id from there, as
  // the form below shows.
  User::instance->gang_id = 4567;
  uitest::Type(popup + "/name_text", "");
  uitest::Click(uitest::FindPath(popup + "/BtnOk"));
  EXPECT_EQ(toastCount("请输入修改的名称！"), 1u);
  settle();
  EXPECT_EQ(web.count("/invoke/gang/rename"), 0u);

  web.answer("/invoke/gang/rename", R"({"content":"改名成功"})");
  // Markup in the name is neither stripped nor escaped on its way: the request and the user's
  // gang_name both hold it exactly as typed.
  uitest::Type(popup + "/name_text", "<color=red>新名</color>");
  uitest::Click(uitest::FindPath(popup + "/BtnOk"));
  ASSERT_TRUE(waitForWeb("/invoke/gang/rename"));
  EXPECT_EQ(formOf("/invoke/gang/rename"), (Form{{"Token", kToken}, {"gang_id", "4567"}, {"name", "<color=red>新名</color>"}}));
  EXPECT_EQ(toastCount("改名成功"), 1u);
  EXPECT_EQ(User::instance->gang_name, "<color=red>新名</color>");
  settle(1);
  EXPECT_EQ(FamilyChgName::Instance.get(), nullptr);

  // Without "content" nothing is said.
  open();
  web.answer("/invoke/gang/rename", "{}");
  // Counts showError calls of whatever text, so an unexpected message would be noticed as well.
  const size_t toasts = host.callsTo("showError").size();
  uitest::Type(popup + "/name_text", "再改");
  uitest::Click(uitest::FindPath(popup + "/BtnOk"));
  ASSERT_TRUE(waitForWeb("/invoke/gang/rename", 2));
  EXPECT_EQ(host.callsTo("showError").size(), toasts);
}

TEST_F(FamilyInvitationsTest, AnInvitationSendsOnlyTheInvitedId) {
  // Post 10 is the leader's, and the invite button is reached under manager_obj. The donate tests,
  // with post 0, use member_obj.
  ASSERT_NO_FATAL_FAILURE(openOwnFamily(10, {member(kOwnId, "me", 10)}));
  uitest::Click(uitest::FindPath("Canvas/FamilyPanel(Clone)/manager_obj/BtnInvite"));
  ASSERT_NE(FamilyInviteManager::Instance.get(), nullptr);
  const std::string popup = "Canvas/FamilyInvitePanel(Clone)";
  uitest::Click(uitest::FindPath(popup + "/ID_text"));
  // The id input asks the host for an "int" keyboard, where the family's name asks for "string".
  EXPECT_EQ(hostCalls("openKeyboard", {int32_t{0}, std::string("FamilyInviteManager"), std::string("id_info"),
                                       std::string("int"), std::string()}),
            1u);
  // Tapped with the input still empty. The single "Da" frame counted below also shows that this
  // tap sent nothing.
  uitest::Click(uitest::FindPath(popup + "/BtnInvite"));
  EXPECT_EQ(toastCount("请输入邀请的ID!"), 1u);
  ASSERT_TRUE(uitest::Type(popup + "/ID_text", "321"));
  uitest::Click(uitest::FindPath(popup + "/BtnInvite"));
  ASSERT_TRUE(waitForFrames("Da", 1));
  ASSERT_EQ(bodies("Da").size(), 1u);
  // The whole body is compared: the typed "321" goes out as a number, with nothing beside it.
  EXPECT_EQ(bodies("Da")[0], (Json{{"to_user", 321}}));
  settle(1);
  EXPECT_EQ(FamilyInviteManager::Instance.get(), nullptr);
}

TEST_F(FamilyInvitationsTest, AReceivedInvitationIsAnsweredAndAnAgreementJoinsTheFamilyAtOnce) {
  ASSERT_NO_FATAL_FAILURE(push("Da", Json{{"gang_id", 34}, {"gang_name", "F"}, {"from_user", 7}, {"from_user_name", "Ann"}}));
  ASSERT_NE(FamilyReceiveInvite::Instance.get(), nullptr);
  const std::string popup = "Canvas/FamilyReceiveInvitePanel(Clone)";
  EXPECT_EQ(uitest::Read(popup + "/userName_txt"), "Ann");
  EXPECT_EQ(uitest::Read(popup + "/tip_txt"), "邀请你加入\"F\"家族。您是否同意?");
  // A second invitation replaces the first in the same popup.
  ASSERT_NO_FATAL_FAILURE(push("Da", Json{{"gang_id", 35}, {"gang_name", "G"}, {"from_user", 8}, {"from_user_name", "Bob"}}));
  EXPECT_EQ(uitest::Read(popup + "/userName_txt"), "Bob");
  // The id has to change along with the shown name, or an agreement would join the family of the
  // first invitation.
  EXPECT_EQ(FamilyReceiveInvite::Instance->gang_id, 35);

  EXPECT_EQ(uitest::ScreenCenter(*uitest::FindPath(popup + "/BtnAgree")), glm::vec2(400, 820)) << "as the README says";
  EXPECT_EQ(uitest::ScreenCenter(*uitest::FindPath(popup + "/BtnRefuse")), glm::vec2(680, 820));
  ASSERT_TRUE(uitest::Click(uitest::FindPath(popup + "/BtnRefuse")));
  ASSERT_TRUE(waitForFrames("Db", 1));
  // The answer carries the choice alone, 0 to refuse and 1 to agree, without a family or an
  // inviter.
  EXPECT_EQ(bodies("Db").back(), (Json{{"answer", 0}}));
  EXPECT_EQ(User::instance->gang_id, 0) << "refusing changes nothing";
  // Lets the refused popup close, so the next push opens a new one.
  settle(1);

  ASSERT_NO_FATAL_FAILURE(push("Da", Json{{"gang_id", 34}, {"gang_name", "F"}, {"from_user", 7}, {"from_user_name", "Ann"}}));
  ASSERT_TRUE(uitest::Click(uitest::FindPath(popup + "/BtnAgree")));
  // Frames add up over the test: the refusal was the first "Db", the agreement is the second.
  ASSERT_TRUE(waitForFrames("Db", 2));
  EXPECT_EQ(bodies("Db").back(), (Json{{"answer", 1}}));
  // The family comes from the body of the last invitation. No web answer is scripted for it in
  // this test, so the user is changed as soon as the agreement is sent.
  EXPECT_EQ(User::instance->gang_id, 34);
  EXPECT_EQ(User::instance->gang_name, "F");

  // A body that lacks a member opens nothing.
  settle(1);
  // "from_user_name" is left out. The earlier popup has had time to close, so a null Instance
  // means that this push opened none.
  ASSERT_NO_FATAL_FAILURE(push("Da", Json{{"gang_id", 34}, {"gang_name", "F"}, {"from_user", 7}}));
  EXPECT_EQ(FamilyReceiveInvite::Instance.get(), nullptr);
}

TEST_F(FamilyInvitationsTest, TheInviterAndAMemberWhosePostChangedAreToldAndOtherValuesSayNothing) {
  // A complete body; the variants below copy it and change the answer only.
  const Json answer{{"answer", 1}, {"gang_id", 34}, {"gang_name", "F"}, {"to_user", 9}, {"to_user_name", "Ann"}};
  ASSERT_NO_FATAL_FAILURE(push("Db", answer));
  EXPECT_EQ(toastCount("Ann同意加入\"F\"家族！"), 1u);
  Json refused = answer;
  refused["answer"] = 0;
  ASSERT_NO_FATAL_FAILURE(push("Db", refused));
  EXPECT_EQ(toastCount("Ann拒绝加入\"F\"家族！"), 1u);
  // Rising from post 0 to 8 and falling back from 8 to 0 are the two changes that are announced.
  ASSERT_NO_FATAL_FAILURE(push("Dd", Json{{"new_post", 8}, {"old_post", 0}}));
  EXPECT_EQ(toastCount("您被提升为家族长老！"), 1u);
  ASSERT_NO_FATAL_FAILURE(push("Dd", Json{{"new_post", 0}, {"old_post", 8}}));
  EXPECT_EQ(toastCount("您被撤销了家族长老的身份！"), 1u);

  // Taken once before the four pushes below. They are checked together at the end, so a failure
  // there does not tell which of them spoke.
  const size_t toasts = host.callsTo("showError").size();
  Json strange = answer;
  strange["answer"] = 2;
  ASSERT_NO_FATAL_FAILURE(push("Db", strange));
  // A change from 0 to 10 is well formed, but it is not one of the announced pairs.
  ASSERT_NO_FATAL_FAILURE(push("Dd", Json{{"new_post", 10}, {"old_post", 0}}));
  ASSERT_NO_FATAL_FAILURE(push("Dd", Json{{"new_post", 8}}));  // "old_post" missing: nothing
  // "gang_id" and "to_user" are missing. The toast's text needs neither of them, yet an incomplete
  // body is still dropped as a whole.
  ASSERT_NO_FATAL_FAILURE(push("Db", Json{{"answer", 1}, {"gang_name", "F"}, {"to_user_name", "Ann"}}));
  EXPECT_EQ(host.callsTo("showError").size(), toasts);
}

}  // namespace
}  // namespace lumivale
