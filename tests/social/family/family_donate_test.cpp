// Giving gold and copper to the family: the preview, the checks before anything is sent, the
// fields as typed, and what the family panel shows afterwards.

#include <gtest/gtest.h>

#include "social/family/family_donate_manager.h"
#include "social/family/family_manager.h"
#include "social/family/family_fixture.h"
#include "support/ui_driver.h"

namespace lumivale {
namespace {

using Form = std::vector<std::pair<std::string, std::string>>;
constexpr const char* kPopup = "Canvas/FamilyDonatePanel(Clone)";

// Tests start with the own family 4567 open, seen with post 0, and the donate popup opened from
// its panel. The popup has to have taken over that family's id, which is later sent with the
// donation.
class FamilyDonateTest : public testing::FamilyFixture {
 protected:
  void SetUp() override {
    FamilyFixture::SetUp();
    ASSERT_NO_FATAL_FAILURE(openOwnFamily(0, {member(kOwnId, "me", 0)}));
    ASSERT_TRUE(uitest::Click(uitest::FindPath("Canvas/FamilyPanel(Clone)/member_obj/BtnDonate")));
    ASSERT_NE(FamilyDonateManager::Instance.get(), nullptr);
    EXPECT_EQ(FamilyDonateManager::Instance->gang_id, 4567);
  }
  void enter(const std::string& gold, const std::string& copper) {
    ASSERT_TRUE(uitest::Type(std::string(kPopup) + "/Gold_text", gold));
    ASSERT_TRUE(uitest::Type(std::string(kPopup) + "/Tong_text", copper));
    // Frames run after both inputs are filled. In between, a gold of "1" beside the copper "9" of
    // the row before would count as a sum of its own and preview 10.
    engine.stepFrames(2);
  }
  std::string preview() { return uitest::Read(std::string(kPopup) + "/pointText"); }
  void donate() { ASSERT_TRUE(uitest::Click(uitest::FindPath(std::string(kPopup) + "/BtnDonate"))); }
  std::string points() { return uitest::Read("Canvas/FamilyPanel(Clone)/积分Value"); }
};

TEST_F(FamilyDonateTest, TheSumIsPreviewedAndAWrongOneIsRefusedBeforeAnythingIsSent) {
  // The preview is ten for each gold plus one for each full ten copper: 3 and 25 give 30 + 2 = 32,
  // 0 and 9 give 0, and -1 and 20 give -10 + 2 = -8. A null toast marks a valid sum, which is
  // previewed here but not donated.
  const struct {
    const char *gold, *copper, *preview, *toast;
  } cases[] = {
      {"3", "25", "32", nullptr},
      {"0", "9", "0", "捐献不能为空或者小于0"},
      {"", "9", "0", "捐献的金不能为空或者小于0"},  // an empty input keeps the last preview
      {"1", "", "0", "捐献的铜不能为空或者小于0"},
      {"-1", "20", "-8", "捐献的金不能为空或者小于0"},
  };
  // The order of the rows matters: the two with an empty input expect the 0 left by the row "0",
  // "9".
  for (const auto& c : cases) {
    enter(c.gold, c.copper);
    EXPECT_EQ(preview(), c.preview) << c.gold << "/" << c.copper;
    if (!c.toast) continue;
    // Two rows share the same toast, so each compares with the count just before its own tap.
    const size_t before = toastCount(c.toast);
    donate();
    EXPECT_EQ(toastCount(c.toast), before + 1) << c.gold << "/" << c.copper;
  }
  // The checks read the inputs as they are at the tap, not the last preview.
  FamilyDonateManager::Instance->Gold_text->setText("5");
  FamilyDonateManager::Instance->Tong_text->setText("");
  const size_t before = toastCount("捐献的铜不能为空或者小于0");
  donate();
  EXPECT_EQ(toastCount("捐献的铜不能为空或者小于0"), before + 1);
  settle();
  EXPECT_EQ(web.count("/invoke/gang/contribute"), 0u);
}

TEST_F(FamilyDonateTest, ADonationIsSentAsTypedRaisesThePanelsPointsAndReloadsItsPage) {
  EXPECT_EQ(points(), "900");
  web.answer("/invoke/gang/contribute", "{}");
  // Holds the answer back, so that the second tap falls while the first request is still open.
  web.stall("/invoke/gang/contribute");
  // The leading zero tells typed text from a parsed number: the preview counts 025 as 25, while
  // the form must still hold "025".
  enter("3", "025");
  EXPECT_EQ(preview(), "32");
  const size_t pages = web.count("/invoke/gang/members");
  donate();
  donate();  // the first is on its way: not given twice
  ASSERT_TRUE(runUntilAnswered([&] { return web.count("/invoke/gang/contribute") == 1; }));
  // Leaves time for a second request to show up before the first one is answered.
  settle();
  web.release();
  ASSERT_TRUE(waitForWeb("/invoke/gang/members", pages + 1));
  EXPECT_EQ(web.count("/invoke/gang/contribute"), 1u);
  EXPECT_EQ(formOf("/invoke/gang/contribute"), (Form{{"Token", kToken}, {"money", "025"}, {"gold", "3"}, {"gang_id", "4567"}}));
  // 900 + 32, the previewed sum. The answer "{}" names no new total, so the panel adds the points
  // itself.
  EXPECT_EQ(points(), "932");
  settle(1);
  EXPECT_EQ(FamilyDonateManager::Instance.get(), nullptr) << "closed after the answer";
}

TEST_F(FamilyDonateTest, ARefusalIsShownLeavesThePointsAndAFailedRequestKeepsThePopupOpen) {
  web.answer("/invoke/gang/contribute", "{}", 502);
  // A copper of "0" is accepted beside a positive gold: the sum is 10.
  enter("1", "0");
  donate();
  ASSERT_TRUE(waitForWeb("/invoke/gang/contribute"));
  EXPECT_EQ(toastCount("网络连接失败，请稍后再试！"), 1u);
  EXPECT_NE(FamilyDonateManager::Instance.get(), nullptr) << "open for another try";

  web.answer("/invoke/gang/contribute", R"({"error":"铜钱不足"})");
  const size_t pages = web.count("/invoke/gang/members");
  // Nothing is typed again; the popup still holds 1 and 0 from the failed try.
  donate();
  ASSERT_TRUE(waitForWeb("/invoke/gang/contribute", 2));
  EXPECT_EQ(toastCount("铜钱不足"), 1u);
  // The page is reloaded after a refusal too, though the points stay as they were.
  ASSERT_TRUE(waitForWeb("/invoke/gang/members", pages + 1));
  EXPECT_EQ(points(), "900");
  settle(1);
  EXPECT_EQ(FamilyDonateManager::Instance.get(), nullptr);
}

}  // namespace
}  // namespace lumivale
