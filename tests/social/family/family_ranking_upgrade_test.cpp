// The family ranking (rows in the server's order, the header of the chosen family, a family's
// page) and the upgrade panel (parts by post, requirements, material rows, donating, upgrading).

#include <gtest/gtest.h>

#include "core/host/host_entry.h"
#include "social/family/family_manager.h"
#include "social/family/family_ranking.h"
#include "social/family/family_up_grade.h"
#include "social/family/family_fixture.h"
#include "support/ui_driver.h"

namespace lumivale {
namespace {

// The "(Clone)" suffix belongs to the names these paths look up, so the paths find opened
// instances of the panels.
constexpr const char* kRanking = "Canvas/FamilyRankingPanel(Clone)";
constexpr const char* kUpgrade = "Canvas/FamilyUpGradePanel(Clone)";

// The leader's id is derived from the family's as id * 10. Family 2000 is therefore led by 20000,
// which the answer for the family's page in the first test has to repeat.
Json gang(int32_t id, const std::string& name, int32_t point, int32_t level) {
  return Json{{"id", id},        {"level", level},  {"name", name}, {"godfather", id * 10}, {"godfather_name", name + "族长"},
              {"announcement", ""}, {"point", point}};
}

// The numbers go in as amount, max_amount and have_amount. The family id is fixed at 4567, the one
// open() puts into its my_gang answer.
Json material(const std::string& sp, int32_t amount, int32_t max, int32_t have) {
  return Json{{"amount", amount}, {"max_amount", max}, {"gang_id", 4567}, {"sp_id", sp}, {"name", "材料" + sp}, {"have_amount", have}};
}

using FamilyRankingTest = testing::FamilyFixture;

// Each answer is registered before the tap that asks for it. The ids 1999 and 2000 are neighbours
// on purpose: their pictures lie in different folders, so the test catches a folder computed one
// off at the border.
TEST_F(FamilyRankingTest, FamiliesAreRankedInTheAnswersOrderAndTheChosenOneFillsTheHeader) {
  web.answer("/invoke/gang/gangs", Json{{"gangs", {gang(1999, "甲", 900, 5), gang(2000, "乙", 800, 4), gang(7, "丙", 1, 1)}}}.dump());
  // The two pictures differ in their colour value, 10 and 20, so that a single pixel can tell
  // later which one the header shows.
  web.serveFile("/resources/gang/0/1999.png", png(10));
  web.serveFile("/resources/gang/1/2000.png", png(20));
  ASSERT_NO_FATAL_FAILURE(openOwnFamily(0, {member(kOwnId, "me", 0)}));
  uitest::Click(uitest::FindPath("Canvas/FamilyPanel(Clone)/BtnRanking"));
  ASSERT_TRUE(waitForWeb("/invoke/gang/gangs"));
  FamilyRanking* ranking = FamilyRanking::Instance.get();
  ASSERT_NE(ranking, nullptr);
  const std::string rows = std::string(kRanking) + "/RankingView/Viewport/Content/FamilyInfoItem";
  // Row objects are numbered from 0 and the shown rank from 1, so FamilyInfoItem0 reads "1".
  for (int i = 0; i < 3; ++i) EXPECT_EQ(uitest::Read(rows + std::to_string(i) + "/numText"), std::to_string(i + 1));
  EXPECT_EQ(uitest::Read(rows + "0/NameText"), "甲");
  EXPECT_EQ(uitest::Read(rows + "1/ManagerNameText"), "乙族长");
  EXPECT_EQ(uitest::Read(rows + "1/ScoreText"), "800");
  EXPECT_EQ(uitest::Read(rows + "2/LevelText"), "1");
  // Nothing has been tapped yet: the first row is the chosen one as soon as the ranking arrives.
  EXPECT_EQ(uitest::Read(std::string(kRanking) + "/家族Value"), "甲");
  ASSERT_TRUE(waitForWeb("/resources/gang/0/1999.png")) << "family 1999 lies in folder 0";

  // The tap has to change all the header's values together. The rank "2" comes from the row's
  // place in the answer, as gang() sends no rank.
  ASSERT_TRUE(uitest::Click(uitest::FindPath(rows + "1")));
  EXPECT_EQ(uitest::Read(std::string(kRanking) + "/家族Value"), "乙");
  EXPECT_EQ(uitest::Read(std::string(kRanking) + "/族长Value"), "乙族长");
  EXPECT_EQ(uitest::Read(std::string(kRanking) + "/积分Value"), "800");
  EXPECT_EQ(uitest::Read(std::string(kRanking) + "/等级Value"), "4");
  EXPECT_EQ(uitest::Read(std::string(kRanking) + "/排名Value"), "2");
  ASSERT_TRUE(waitForWeb("/resources/gang/1/2000.png")) << "family 2000 lies in folder 1";
  // Red 20 belongs to 2000.png. A header still holding the first family's picture would read 10.
  EXPECT_EQ(ranking->gangImg->sprite()->texture()->GetPixel(0, 0).r, 20);

  // A family's page replaces the ranking.
  web.answer("/invoke/gang/info", Json{{"name", "乙"}, {"announcement", ""}, {"created_at", ""}, {"level", 4}, {"point", 800},
                                       {"id", 2000}, {"member_count", 1}, {"godfather", 20000}, {"godfather_name", "乙族长"},
                                       {"rank", 2}}
                                      .dump());
  // BtnView is a child of the row that was tapped above, but it leads on to the family's page
  // instead of choosing the row.
  ASSERT_TRUE(uitest::Click(uitest::FindPath(rows + "1/BtnView")));
  ASSERT_TRUE(waitForWeb("/invoke/gang/info"));
  // The ranking has to be gone and the family panel has to be up before the two instances are
  // compared.
  settle(1);
  EXPECT_EQ(FamilyRanking::Instance.get(), nullptr);
  ASSERT_NE(FamilyManager::Instance.get(), nullptr);
  EXPECT_EQ(FamilyManager::Instance->gang_id, 2000);
}

// The panel is opened through its opener, without a family panel beneath it. With no first family
// to choose, the header's name stays at the empty text.
TEST_F(FamilyRankingTest, AnEmptyRankingShowsNoRowsAndKeepsTheHeader) {
  web.answer("/invoke/gang/gangs", R"({"gangs":[]})");
  ASSERT_NE(FamilyRankingOpener::Instance.get(), nullptr);
  FamilyRankingOpener::Instance->openPanel();
  ASSERT_TRUE(waitForWeb("/invoke/gang/gangs"));
  EXPECT_EQ(uitest::FindPath(std::string(kRanking) + "/RankingView/Viewport/Content/FamilyInfoItem0"), nullptr);
  EXPECT_EQ(uitest::Read(std::string(kRanking) + "/家族Value"), "");
  EXPECT_TRUE(FamilyRanking::Instance->_itemList.empty());
}

// Brings the upgrade panel up the way a user gets there, through the family panel, for a chosen
// post, family level and list of materials.
class FamilyUpgradeTest : public testing::FamilyFixture {
 protected:
  // ASSERT macros only leave the function they stand in, so callers wrap this in
  // ASSERT_NO_FATAL_FAILURE to end the test when opening fails.
  void open(int32_t post, int32_t level, Json materials) {
    web.answer("/invoke/gang/my_gang", myGang(4567, post, "F", level).dump());
    web.answer("/invoke/gang/upgrade_info", Json{{"level_limit", "100人"}, {"level_have", "12人"}, {"need_point", 1200},
                                                 {"current_point", 900}, {"sp_list", materials}}
                                                .dump());
    web.answer("/invoke/gang/members", R"({"total_page":1,"members":[]})");
    FamilyManagerOpener::Instance->showMyGangInfo();
    ASSERT_TRUE(runUntilAnswered([] { return FamilyManager::Instance.get() != nullptr; }, 5));
    // Lets requests still under way finish, so that they are not counted as the upgrade panel's
    // own below.
    settle();
    // The upgrade button sits in a different group for each post: 10 uses the manager's, 8 the
    // elder's, and other posts, such as 0, the member's.
    const char* group = post == 10 ? "manager_obj" : post == 8 ? "elder_obj" : "member_obj";
    // Taken before the tap, so that waiting for one more proves a fresh request, even when a test
    // opens the panel a second time.
    const size_t before = web.count("/invoke/gang/upgrade_info");
    ASSERT_TRUE(uitest::Click(uitest::FindPath("Canvas/FamilyPanel(Clone)/" + std::string(group) + "/BtnUpgrade")));
    ASSERT_TRUE(waitForWeb("/invoke/gang/upgrade_info", before + 1));
    ASSERT_NE(FamilyUpGrade::Instance.get(), nullptr);
  }
  // A hidden parent hides the child too, which matters for devoteBtn inside member_obj. A path
  // that finds nothing counts as not shown.
  static bool shown(const std::string& relative) {
    engine::GameObject* go = uitest::FindPath(std::string(kUpgrade) + "/" + relative);
    return go && go->activeInHierarchy();
  }
  // A keyboard answer for one of the panel's five fields.
  static bool keyboardAnswer(const std::string& field, const std::string& text) {
    return HostEntry::Call("BaseData", "OnCustomInputAction",
                           Json{{"gameObject", "FamilyUpGrade"}, {"inputField", field}, {"textInfo", text}}.dump());
  }
  static std::string row(int i, const std::string& child) {
    return std::string(kUpgrade) + "/UpgradeItem" + std::to_string(i) + "/" + child;
  }
};

// Post 10 gets the manager's part and post 8 the member's part. The donate button inside the
// latter depends on the family's level as well.
TEST_F(FamilyUpgradeTest, TheLeaderUpgradesAndMembersDonateFromLevelFourOn) {
  ASSERT_NO_FATAL_FAILURE(open(10, 3, Json::array()));
  EXPECT_TRUE(shown("manager_obj"));
  EXPECT_FALSE(shown("member_obj"));
  EXPECT_EQ(uitest::Read(std::string(kUpgrade) + "/scoreNeed_text"), "1200及以上");
  EXPECT_EQ(uitest::Read(std::string(kUpgrade) + "/memberNeed_text"), "100人");
  EXPECT_EQ(uitest::Read(std::string(kUpgrade) + "/memberNum"), "12人");
  EXPECT_EQ(uitest::Read(std::string(kUpgrade) + "/scoreNum"), "900");
  // Both panels must go before the second open(), which waits for a FamilyManager instance and
  // would take the old one for the new.
  uitest::Click(uitest::FindPath(std::string(kUpgrade) + "/BtnClose"));
  uitest::Click(uitest::FindPath("Canvas/FamilyPanel(Clone)/BtnClose"));
  settle(1);

  ASSERT_NO_FATAL_FAILURE(open(8, 3, Json::array()));
  EXPECT_FALSE(shown("manager_obj"));
  EXPECT_TRUE(shown("member_obj"));
  EXPECT_FALSE(shown("member_obj/devoteBtn")) << "an elder of a level-3 family";
  // The arguments are family, level and post. Raising the level from 3 to 4 on the open panel
  // brings the button without a new request.
  FamilyUpGrade::Instance->showInfo(4567, 4, 8);
  EXPECT_TRUE(shown("member_obj/devoteBtn"));
}

// Three of the five rows get data. Material a is held 80 times but has a max_amount of 10, which
// shows which of the two numbers limits the input.
TEST_F(FamilyUpgradeTest, MaterialRowsHoldTheirInputsWithinTheStockAndADonationSendsEveryRowWithData) {
  ASSERT_NO_FATAL_FAILURE(open(0, 4, Json::array({material("a", 2, 10, 80), material("b", 0, 5, 3), material("c", 1, 1, 0)})));
  EXPECT_EQ(uitest::Read(row(0, "nameTxt")), "材料a");
  EXPECT_EQ(uitest::Read(row(0, "amountTxt")), "2");
  EXPECT_EQ(uitest::Read(row(0, "max_amountTxt")), "10");
  EXPECT_EQ(uitest::Read(row(0, "haveNumText")), "80");
  // Row 2 is the last with data. In rows 3 and 4 the children themselves are switched off, which
  // activeSelf reads regardless of their parents.
  EXPECT_TRUE(uitest::FindPath(row(2, "nameTxt"))->activeSelf());
  EXPECT_FALSE(uitest::FindPath(row(3, "nameTxt"))->activeSelf());
  EXPECT_FALSE(uitest::FindPath(row(4, "spImage"))->activeSelf());

  // The first row's input is the keyboard's "red".
  uitest::Click(uitest::FindPath(row(0, "input")));
  EXPECT_EQ(hostCalls("openKeyboard", {int32_t{0}, std::string("FamilyUpGrade"), std::string("red"), std::string("int"),
                                       std::string()}),
            1u);
  // 120 is cut to the stock of 80, not to the max_amount of 10.
  ASSERT_TRUE(keyboardAnswer("red", "120"));
  EXPECT_EQ(uitest::Read(row(0, "input")), "80") << "no more than the user holds";
  ASSERT_TRUE(keyboardAnswer("red", ""));
  EXPECT_EQ(uitest::Read(row(0, "input")), "0");
  ASSERT_TRUE(keyboardAnswer("red", "5"));

  web.answer("/invoke/gang/gang_donate", "{}");
  const size_t infos = web.count("/invoke/gang/upgrade_info");
  ASSERT_TRUE(uitest::Click(uitest::FindPath(std::string(kUpgrade) + "/member_obj/devoteBtn")));
  ASSERT_TRUE(waitForWeb("/invoke/gang/gang_donate"));
  // Rows b and c were never edited and go out with amount 0, while the two rows without data are
  // left out. The comparison covers the order of the fields and of the materials.
  EXPECT_EQ(formOf("/invoke/gang/gang_donate"),
            (std::vector<std::pair<std::string, std::string>>{
                {"Token", kToken}, {"sp_info", R"([{"sp_id":"a","amount":5},{"sp_id":"b","amount":0},{"sp_id":"c","amount":0}])"}}));
  EXPECT_EQ(toastCount("捐献成功!"), 1u);
  ASSERT_TRUE(waitForWeb("/invoke/gang/upgrade_info", infos + 1)) << "the requirements come again";
  // The reload fills the rows from the same answer again, and the 5 typed before must survive it.
  EXPECT_EQ(uitest::Read(row(0, "input")), "5") << "the inputs keep their text";
}

// The refusal comes first, so the later upgrade also proves that a refused request leaves the
// button usable.
TEST_F(FamilyUpgradeTest, AnUpgradeIsSentOnceAtATimeARefusalIsOnlyShownAndASuccessReloads) {
  ASSERT_NO_FATAL_FAILURE(open(10, 3, Json::array()));
  web.answer("/invoke/gang/upgrade", R"({"error":"积分不足"})");
  uitest::Click(uitest::FindPath(std::string(kUpgrade) + "/manager_obj/BtnUpgrade"));
  ASSERT_TRUE(waitForWeb("/invoke/gang/upgrade"));
  EXPECT_EQ(formOf("/invoke/gang/upgrade"), (std::vector<std::pair<std::string, std::string>>{{"Token", kToken}, {"gang_id", "4567"}}));
  EXPECT_EQ(toastCount("积分不足"), 1u);

  web.answer("/invoke/gang/upgrade", "{}");
  // Holds the answer back, so that the second of the two taps falls while the first request is
  // still open.
  web.stall("/invoke/gang/upgrade");
  const size_t infos = web.count("/invoke/gang/upgrade_info");
  const size_t headers = web.count("/invoke/gang/my_gang");
  uitest::Click(uitest::FindPath(std::string(kUpgrade) + "/manager_obj/BtnUpgrade"));
  uitest::Click(uitest::FindPath(std::string(kUpgrade) + "/manager_obj/BtnUpgrade"));
  // Two requests in all: the refused one and the stalled one. The settle after it gives a wrongly
  // sent third time to arrive before the answer is released.
  ASSERT_TRUE(runUntilAnswered([&] { return web.count("/invoke/gang/upgrade") == 2; }));
  settle();
  web.release();
  ASSERT_TRUE(waitForWeb("/invoke/gang/upgrade_info", infos + 1));
  ASSERT_TRUE(waitForWeb("/invoke/gang/my_gang", headers + 1)) << "the family's header too";
  EXPECT_EQ(web.count("/invoke/gang/upgrade"), 2u);
}

}  // namespace
}  // namespace lumivale
