// The family panel as the user and the web interface see it: the own family or another, the
// header, the members page by page, the buttons each post gets, the notice and the emblem.

#include <gtest/gtest.h>

#include "core/host/host_entry.h"
#include "core/state/user.h"
#include "social/family/family_create.h"
#include "social/family/family_manager.h"
#include "social/family/family_fixture.h"
#include "support/ui_driver.h"
#include "ui/sprite.h"

namespace lumivale {
namespace {

// Opens the family panel through the bottom bar, through the host's calls or through the fixture,
// then reads the texts, buttons and pictures on screen and the requests that reached the scripted
// server. The header answer decides the family and the user's post, the post decides which group
// of buttons appears, and the selected member decides which of those can be pressed. Answers and
// picture files are put in place before the step that asks for them. Where a step is repeated,
// counts taken beforehand or running totals separate the new requests and host calls from the
// earlier ones.
constexpr const char* kPanel = "Canvas/FamilyPanel(Clone)";

class FamilyPanelTest : public testing::FamilyFixture {
 protected:
  static std::string at(const std::string& relative) { return std::string(kPanel) + "/" + relative; }
  // Looks at the whole hierarchy, so a button inside a hidden group counts as not shown even if it
  // is active itself. A path that finds nothing also gives false.
  bool shown(const std::string& relative) {
    engine::GameObject* go = uitest::FindPath(at(relative));
    return go && go->activeInHierarchy();
  }
  // Reads just the interactable flag, which says nothing about visibility; a button that may be
  // hidden needs shown as well. A missing button gives false.
  bool operable(const std::string& relative) {
    auto* button = uitest::Widget<ui::Button>(at(relative));
    return button && button->interactable();
  }
};

TEST_F(FamilyPanelTest, AnErrorAboutTheOwnFamilyIsShownTheUserHasNoneAndThePromptOpens) {
  // An old family is planted in the user's record so that its clearing can be seen; with an empty
  // record the checks for 0 and an empty name would pass without any work done.
  User::instance->gang_id = 77;
  User::instance->gang_name = "旧家族";
  web.answer("/invoke/gang/my_gang", R"({"error":"E"})");
  EXPECT_EQ(uitest::ScreenCenter(*uitest::FindPath("Canvas/BtnFamily")), glm::vec2(820, 80)) << "as the README says";
  ASSERT_TRUE(uitest::Tap("Canvas/BtnFamily")) << "the bottom bar's family button";
  ASSERT_TRUE(waitForWeb("/invoke/gang/my_gang"));
  // The request names no family, just the token: which family is the user's own is for the server
  // to say.
  EXPECT_EQ(formOf("/invoke/gang/my_gang"), (std::vector<std::pair<std::string, std::string>>{{"Token", kToken}}));
  EXPECT_EQ(toastCount("E"), 1u);
  EXPECT_NE(FamilyBuyOrder::Instance.get(), nullptr) << "the prompt that leads to the props shop";
  EXPECT_EQ(FamilyManager::Instance.get(), nullptr);
  EXPECT_EQ(User::instance->gang_id, 0) << "the server knows the user in no family";
  EXPECT_EQ(User::instance->gang_name, "");

  // A null text: the prompt without a toast.
  uitest::Click(uitest::FindPath("Canvas/FamilyBuyOrderPanel(Clone)/BtnClose"));
  // The first prompt has to be gone before the second half, or the later check for a prompt would
  // be met by the old one.
  settle(1);
  ASSERT_EQ(FamilyBuyOrder::Instance.get(), nullptr);
  // With a null error there is no text to look for, so the total number of showError calls is
  // compared instead.
  const size_t toasts = host.callsTo("showError").size();
  web.answer("/invoke/gang/my_gang", R"({"error":null})");
  FamilyManagerOpener::Instance->showMyGangInfo();
  ASSERT_TRUE(waitForWeb("/invoke/gang/my_gang", 2));
  EXPECT_NE(FamilyBuyOrder::Instance.get(), nullptr);
  EXPECT_EQ(host.callsTo("showError").size(), toasts);
}

TEST_F(FamilyPanelTest, TheLeaderSeesTheLeadersButtonsAndTheFirstPageOfTheFamilyTheAnswerNames) {
  // The user's record still names an old family: the answer is the truth.
  User::instance->gang_id = 5;
  // The emblem is requested as part of opening the own family, so the file must be served before
  // that.
  web.serveFile("/resources/gang/2/4567.png", png());
  const size_t hidden = hostCalls("controlRoomUIShow", {int32_t{1}});
  ASSERT_NO_FATAL_FAILURE(openOwnFamily(10, {member(kOwnId, "me", 10), member(21, "Ann", 0), member(22, "Bob", 8)}, 3));
  FamilyManager* panel = FamilyManager::Instance.get();
  // Exactly one hiding call is expected for one opening; the call with 0 is its counterpart and
  // shows the room again.
  EXPECT_EQ(hostCalls("controlRoomUIShow", {int32_t{1}}), hidden + 1) << "the room's interface hides";
  EXPECT_EQ(panel->gang_id, 4567);
  // The answer overwrites the stale id 5 in the user's record as well as setting the panel's own
  // id, and the members request below is built from 4567.
  EXPECT_EQ(User::instance->gang_id, 4567);
  EXPECT_EQ(User::instance->gang_name, "F");
  EXPECT_EQ(panel->my_post, 10);
  EXPECT_EQ(panel->currentLevel, 3);
  EXPECT_EQ(uitest::Read(at("家族名称Value")), "F");
  EXPECT_EQ(uitest::Read(at("族长Value")), "me");
  EXPECT_EQ(uitest::Read(at("成员Value")), "3");
  EXPECT_EQ(uitest::Read(at("积分Value")), "900");
  EXPECT_EQ(uitest::Read(at("等级Value")), "3");
  EXPECT_EQ(uitest::Read(at("排名Value")), "2");
  // The notice has two objects in one place: notice_Text for reading and the input noticeTxt,
  // which stays hidden until the leader starts editing.
  EXPECT_EQ(uitest::Read(at("notice_Text")), "欢迎");
  EXPECT_FALSE(shown("noticeTxt"));

  EXPECT_EQ(formOf("/invoke/gang/members"),
            (std::vector<std::pair<std::string, std::string>>{{"Token", kToken}, {"page", "1"}, {"gang_id", "4567"}}));
  // Three groups of buttons exist, one for each kind of post: manager_obj for 10, elder_obj for 8
  // and member_obj for 0. One is visible at a time.
  EXPECT_TRUE(shown("manager_obj"));
  EXPECT_FALSE(shown("elder_obj"));
  EXPECT_FALSE(shown("member_obj"));
  EXPECT_TRUE(shown("levelInfo"));
  EXPECT_EQ(uitest::Read(at("levelInfo/LevelText")), "成员上限100人  管理人数4人");
  // With nobody selected the member buttons cannot be pressed. Revoke and Promote take turns, and
  // Revoke is the one left visible, though inert, in this resting state.
  EXPECT_FALSE(operable("manager_obj/Btn_KickOff"));
  EXPECT_FALSE(operable("manager_obj/Btn_Transfer"));
  EXPECT_FALSE(operable("manager_obj/Btn_ChangeTile"));
  EXPECT_TRUE(shown("manager_obj/Btn_Revoke"));
  EXPECT_FALSE(operable("manager_obj/Btn_Revoke"));
  EXPECT_FALSE(shown("manager_obj/Btn_Promote"));
  EXPECT_TRUE(shown("manager_obj/btn_changeNotice"));
  EXPECT_FALSE(shown("manager_obj/btn_saveNotice"));

  // Three members in six rows: the rest hidden.
  EXPECT_EQ(uitest::Read(at("Member1/NameText")), "Ann");
  EXPECT_EQ(uitest::Read(at("Member1/TitleText")), "普通");
  EXPECT_EQ(uitest::Read(at("Member2/TitleText")), "长老");
  EXPECT_EQ(uitest::Read(at("Member0/TitleText")), "族长");
  EXPECT_EQ(uitest::Read(at("Member1/ContributionText")), "40");
  EXPECT_EQ(uitest::Read(at("Member1/LoginTimeText")), "2016-11-08 10:00");
  EXPECT_TRUE(shown("Member2"));
  EXPECT_FALSE(shown("Member3"));
  EXPECT_FALSE(shown("Member5"));
  EXPECT_EQ(uitest::Read(at("currentPage")), "1");
  EXPECT_EQ(uitest::Read(at("pageSum")), "3");

  // The emblem of family 4567 lies in folder 2.
  ASSERT_TRUE(runUntilAnswered([&] { return panel->gangImg->sprite() != nullptr; }, 5));
  EXPECT_EQ(web.count("/resources/gang/2/4567.png"), 1u);
  EXPECT_TRUE(log.contains("图片地址:http://127.0.0.1:" + std::to_string(web.port()) +
                           "/resources/gang/2/4567.png?default=avata/gang.png"));
  // Members' pictures: user 21 in folder 0.
  EXPECT_GE(web.count("/resources/user/0/21.png"), 1u);

  // Paging within 1 and the page count.
  ASSERT_TRUE(uitest::Click(uitest::FindPath(at("BtnNext"))));
  ASSERT_TRUE(waitForWeb("/invoke/gang/members", 2));
  EXPECT_EQ(formOf("/invoke/gang/members")[1].second, "2");
  uitest::Click(uitest::FindPath(at("BtnNext")));
  ASSERT_TRUE(waitForWeb("/invoke/gang/members", 3));
  uitest::Click(uitest::FindPath(at("BtnNext")));
  // Leaves time for a surplus request to show up before the count is read.
  settle();
  EXPECT_EQ(web.count("/invoke/gang/members"), 3u) << "page 3 of 3: no request";
  EXPECT_EQ(uitest::Read(at("currentPage")), "3");
}

TEST_F(FamilyPanelTest, WhoIsSelectedDecidesWhatTheLeaderAndAnElderMayDo) {
  const std::vector<Json> members{member(kOwnId, "me", 10), member(22, "Bob", 8), member(21, "Ann", 0)};
  ASSERT_NO_FATAL_FAILURE(openOwnFamily(10, members));
  // What the leader may do for each selected member. Bob with post 8 can have it revoked, so
  // Promote is hidden for him; Ann with post 0 can be promoted, so Revoke is hidden. For the
  // leader's own row Revoke is visible but inert, and neither kicking nor transferring is
  // possible.
  const struct {
    int32_t member;
    bool kick, revokeShown, revoke, promoteShown, transfer, title;
  } leader[] = {
      {kOwnId, false, true, false, false, false, true},  // the leader selecting themself: only the title
      {22, true, true, true, false, true, true},
      {21, true, false, false, true, true, true},
  };
  for (const auto& row : leader) {
    selectMember(row.member);
    EXPECT_EQ(FamilyManager::Instance->selectItemData->user_id, row.member);
    EXPECT_EQ(operable("manager_obj/Btn_KickOff"), row.kick) << row.member;
    EXPECT_EQ(shown("manager_obj/Btn_Revoke"), row.revokeShown) << row.member;
    // A hidden Revoke button has no required interactable state, so the flag is compared just for
    // the rows that show it.
    if (row.revokeShown) {
      EXPECT_EQ(operable("manager_obj/Btn_Revoke"), row.revoke) << row.member;
    }
    EXPECT_EQ(shown("manager_obj/Btn_Promote"), row.promoteShown) << row.member;
    EXPECT_EQ(operable("manager_obj/Btn_Transfer"), row.transfer) << row.member;
    EXPECT_EQ(operable("manager_obj/Btn_ChangeTile"), row.title) << row.member;
  }

  uitest::Click(uitest::FindPath(at("BtnClose")));
  // The leader's panel must be gone before the same family is opened again with post 8, so that
  // the checks below read the new one.
  settle(1);
  ASSERT_NO_FATAL_FAILURE(openOwnFamily(8, members));
  EXPECT_TRUE(shown("elder_obj"));
  EXPECT_FALSE(shown("manager_obj"));
  EXPECT_FALSE(operable("elder_obj/Btn_KickOff2"));
  // An elder can kick Ann with post 0, but neither Bob, who has the same post 8, nor the user's
  // own entry.
  for (const auto& [id, kick] : std::vector<std::pair<int32_t, bool>>{{kOwnId, false}, {22, false}, {21, true}}) {
    selectMember(id);
    EXPECT_EQ(operable("elder_obj/Btn_KickOff2"), kick) << id;
  }
}

TEST_F(FamilyPanelTest, AnotherFamilyShowsItsHeaderAndMembersButNoButtonsNorEmblem) {
  // The names and the notice contain markup on purpose: they come from other users and must appear
  // as characters instead of being interpreted.
  web.answer("/invoke/gang/info", Json{{"name", "星光"}, {"announcement", "<b>大家好</b>"}, {"created_at", "x"}, {"level", 5},
                                       {"point", 12}, {"id", 88}, {"member_count", 9}, {"godfather", 3},
                                       {"godfather_name", "[uv=3]王[/uv]"}, {"rank", 1}}
                                      .dump());
  web.answer("/invoke/gang/members", Json{{"total_page", 1}, {"members", {member(3, "王", 10)}}}.dump());
  // The host opens the panel by family id given as text. Header and members are separate requests,
  // so both are waited for before the panel is examined.
  ASSERT_TRUE(HostEntry::Call("BaseData", "showGangInfo", "88"));
  ASSERT_TRUE(waitForWeb("/invoke/gang/members"));
  ASSERT_TRUE(waitForWeb("/invoke/gang/info"));
  EXPECT_EQ(formOf("/invoke/gang/info"), (std::vector<std::pair<std::string, std::string>>{{"Token", kToken}, {"gang_id", "88"}}));
  EXPECT_EQ(formOf("/invoke/gang/members")[2].second, "88");
  FamilyManager* panel = FamilyManager::Instance.get();
  ASSERT_NE(panel, nullptr);
  // -1 stands for having no post in the family shown, which is why none of the three button groups
  // appears.
  EXPECT_EQ(panel->my_post, -1);
  EXPECT_FALSE(shown("manager_obj"));
  EXPECT_FALSE(shown("elder_obj"));
  EXPECT_FALSE(shown("member_obj"));
  EXPECT_FALSE(shown("levelInfo"));
  EXPECT_EQ(uitest::Read(at("家族名称Value")), "星光");
  // Texts from users show as typed.
  EXPECT_EQ(uitest::Read(at("族长Value")), "[uv=3]王[/uv]");
  // The notice is checked through its printed text, where tags taken as formatting would be
  // missing.
  EXPECT_EQ(uitest::Widget<ui::Text>(at("notice_Text"))->printedText(), "<b>大家好</b>");
  EXPECT_EQ(uitest::Read(at("排名Value")), "1");
  EXPECT_EQ(web.count("/resources/gang/0/88.png"), 0u) << "no emblem for another family";

  // Neither photo picker nor keyboard for someone who does not lead.
  uitest::Click(uitest::FindPath(at("gangImg")));
  // Called directly, so the refusal has to come from the method itself and not from a hidden or
  // disabled control.
  panel->editNoticeInfo();
  EXPECT_TRUE(host.callsTo("startPhoto").empty());
  EXPECT_TRUE(host.callsTo("openKeyboard").empty());
}

TEST_F(FamilyPanelTest, TheLeadersNoticeIsTypedSavedAndPutBackWhenTheServerRefusesIt) {
  ASSERT_NO_FATAL_FAILURE(openOwnFamily(10, {member(kOwnId, "me", 10)}));
  // Starts the editing: the input takes the place of the text, and the save button that of the
  // change button.
  ASSERT_TRUE(uitest::Click(uitest::FindPath(at("manager_obj/btn_changeNotice"))));
  EXPECT_TRUE(shown("noticeTxt"));
  EXPECT_FALSE(shown("notice_Text"));
  EXPECT_TRUE(shown("manager_obj/btn_saveNotice"));
  ASSERT_TRUE(uitest::Click(uitest::FindPath(at("noticeTxt"))));
  // The host is told which object and field the keyboard is for, the kind of input and the text to
  // begin with, here the current notice.
  ASSERT_EQ(hostCalls("openKeyboard", {int32_t{0}, std::string("FamilyManager"), std::string("notice_info"),
                                       std::string("string"), std::string("欢迎")}),
            1u);
  // The typed text comes back from the host with the same object and field names, and these bring
  // it to the notice input.
  ASSERT_TRUE(HostEntry::Call("BaseData", "OnCustomInputAction",
                              R"({"gameObject":"FamilyManager","inputField":"notice_info","textInfo":"周末聚会"})"));
  EXPECT_EQ(FamilyManager::Instance->noticeTxt->text(), "周末聚会");

  web.answer("/invoke/gang/set_announcement", "{}");
  ASSERT_TRUE(uitest::Click(uitest::FindPath(at("manager_obj/btn_saveNotice"))));
  ASSERT_TRUE(waitForWeb("/invoke/gang/set_announcement"));
  EXPECT_EQ(formOf("/invoke/gang/set_announcement"),
            (std::vector<std::pair<std::string, std::string>>{{"Token", kToken}, {"gang_id", "4567"}, {"content", "周末聚会"}}));
  // Saving ends the editing: the text object returns with the new notice, and the change button is
  // offered again.
  EXPECT_EQ(uitest::Read(at("notice_Text")), "周末聚会");
  EXPECT_TRUE(shown("notice_Text"));
  EXPECT_TRUE(shown("manager_obj/btn_changeNotice"));

  web.answer("/invoke/gang/set_announcement", R"({"error":"公告含有敏感词"})");
  uitest::Click(uitest::FindPath(at("manager_obj/btn_changeNotice")));
  // Sets the input directly, as the way through the keyboard has been covered above.
  FamilyManager::Instance->noticeTxt->setText("坏话");
  uitest::Click(uitest::FindPath(at("manager_obj/btn_saveNotice")));
  ASSERT_TRUE(waitForWeb("/invoke/gang/set_announcement", 2));
  EXPECT_EQ(toastCount("公告含有敏感词"), 1u);
  // The input held the refused words, yet the text goes back to the last notice that was accepted.
  EXPECT_EQ(uitest::Read(at("notice_Text")), "周末聚会") << "the notice the server kept";

  // A request that fails says so.
  web.answer("/invoke/gang/set_announcement", "{}", 500);
  uitest::Click(uitest::FindPath(at("manager_obj/btn_changeNotice")));
  FamilyManager::Instance->noticeTxt->setText("再试");
  uitest::Click(uitest::FindPath(at("manager_obj/btn_saveNotice")));
  ASSERT_TRUE(waitForWeb("/invoke/gang/set_announcement", 3));
  EXPECT_EQ(toastCount("网络连接失败，请稍后再试！"), 1u);
  EXPECT_EQ(uitest::Read(at("notice_Text")), "周末聚会");
}

TEST_F(FamilyPanelTest, TheEmblemChangesOnlyOnceItsUploadWentThrough) {
  // The number given to png makes the pictures distinguishable: 10 for the present emblem, 250 for
  // the new photo, so that the first byte of the decoded upload reveals which one was sent.
  web.serveFile("/resources/gang/2/4567.png", png(10));
  ASSERT_NO_FATAL_FAILURE(openOwnFamily(10, {member(kOwnId, "me", 10)}));
  FamilyManager* panel = FamilyManager::Instance.get();
  // The first emblem must have loaded before it is remembered, since both comparisons below are
  // made against it.
  ASSERT_TRUE(runUntilAnswered([&] { return panel->gangImg->sprite() != nullptr; }, 5));
  const auto original = panel->gangImg->sprite();
  ASSERT_TRUE(uitest::Click(uitest::FindPath(at("gangImg"))));
  EXPECT_EQ(host.callsTo("startPhoto").size(), 1u);

  web.serveFile("/resources/photos/new.png", png(250));
  web.answer("/invoke/upload/gang_logo", R"({"error":"图片太大"})");
  // The host hands over a path, not a picture. The panel fetches that file from the resources
  // first and then uploads it, so the file has to be served before this call.
  ASSERT_TRUE(HostEntry::Call("BaseData", "takePhoto", "photos/new.png"));
  ASSERT_TRUE(waitForWeb("/invoke/upload/gang_logo"));
  const auto upload = web.requestsTo("/invoke/upload/gang_logo").back();
  // The upload is a multipart form in a fixed order: token, family id, then the picture.
  ASSERT_EQ(upload.parts.size(), 3u);
  EXPECT_EQ(upload.parts[0].name, "Token");
  EXPECT_EQ(upload.parts[1].name, "gang_id");
  EXPECT_EQ(upload.parts[1].data, "4567");
  EXPECT_EQ(upload.parts[2].name, "file1");
  const auto sent = platform::decodeImage(platform::asBytes(upload.parts[2].data));
  ASSERT_TRUE(sent) << "file1 is a PNG";
  EXPECT_EQ(sent->rgba[0], 250);
  EXPECT_EQ(toastCount("图片太大"), 1u);
  EXPECT_EQ(panel->gangImg->sprite(), original) << "refused: the old emblem stays";

  web.answer("/invoke/upload/gang_logo", "");
  // The same photo again, this time accepted. The sprite is replaced after the upload and not on
  // picking the photo, which is why the refused attempt left it alone.
  HostEntry::Call("BaseData", "takePhoto", "photos/new.png");
  ASSERT_TRUE(waitForWeb("/invoke/upload/gang_logo", 2));
  EXPECT_EQ(toastCount("图标更新成功"), 1u);
  EXPECT_NE(panel->gangImg->sprite(), original);

  // A path that climbs out, or carries a query or a scheme, fetches nothing.
  const size_t fetched = web.requests().size();
  for (const char* path : {"../secret.png", "photos/a.png?x=1", "http://elsewhere/a.png"})
    HostEntry::Call("BaseData", "takePhoto", path);
  settle();
  EXPECT_EQ(web.requests().size(), fetched);
}

TEST_F(FamilyPanelTest, ClosingShowsTheRoomAgainButTheRankingKeepsItHidden) {
  ASSERT_NO_FATAL_FAILURE(openOwnFamily(0, {member(kOwnId, "me", 0)}));
  EXPECT_TRUE(shown("member_obj"));
  web.answer("/invoke/gang/gangs", R"({"gangs":[]})");
  // Taken after opening and before leaving, so the three ways out can be told apart: to the
  // ranking adds 0, closing the ranking adds 1, and closing the panel itself brings the total to
  // 2.
  const size_t shownAgain = hostCalls("controlRoomUIShow", {int32_t{0}});
  ASSERT_TRUE(uitest::Click(uitest::FindPath(at("BtnRanking"))));
  // Lets the replaced panel disappear; the room must still be hidden at this point because the
  // ranking covers it.
  settle(1);
  EXPECT_EQ(FamilyManager::Instance.get(), nullptr);
  EXPECT_EQ(hostCalls("controlRoomUIShow", {int32_t{0}}), shownAgain) << "the ranking took the panel's place";
  ASSERT_TRUE(uitest::Click(uitest::FindPath("Canvas/FamilyRankingPanel(Clone)/BtnClose")));
  EXPECT_EQ(hostCalls("controlRoomUIShow", {int32_t{0}}), shownAgain + 1);

  // Opens the panel once more to close it directly, without the ranking in between.
  ASSERT_NO_FATAL_FAILURE(openOwnFamily(0, {member(kOwnId, "me", 0)}));
  ASSERT_TRUE(uitest::Click(uitest::FindPath(at("BtnClose"))));
  EXPECT_EQ(hostCalls("controlRoomUIShow", {int32_t{0}}), shownAgain + 2);
}

}  // namespace
}  // namespace lumivale
