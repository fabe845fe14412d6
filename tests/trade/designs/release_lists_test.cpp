// The release lists of the publishing centre: which tab loads when, what a row shows, its
// countdown, and the replies that come after a newer request.

#include <string>
#include <vector>

#include "design_fixture.h"

namespace lumivale::testing {
namespace {

class ReleaseListsTest : public DesignFixture {
 protected:
  template <class List>
  static PublishClothItem* row(size_t i) {
    List* list = List::Instance.get();
    return list && i < list->clothItemList.size() ? list->clothItemList[i].get() : nullptr;
  }
};

TEST_F(ReleaseListsTest, TheOnSaleTabReloadsEachTimeAndTheAnnouncedTabLoadsOnce) {
  open();
  ASSERT_TRUE(waitForWeb(kSale, 2));
  // The list loads when it is made and again as the tab picks its kind; the older reply is dropped.
  ASSERT_EQ(web.count(kSale), 2u);
  EXPECT_EQ(formOf(kSale), (std::vector<std::pair<std::string, std::string>>{{"Token", kToken}, {"type", "1"}}));
  EXPECT_EQ(web.count(kForeshow), 0u);
  for (int round = 1; round <= 2; ++round) {
    ASSERT_TRUE(uitest::Click(path("Tab2")));
    ASSERT_TRUE(waitForWeb(kForeshow));
    EXPECT_EQ(web.count(kForeshow), 1u) << round;
    ASSERT_TRUE(uitest::Click(path("Tab1")));
    ASSERT_TRUE(waitForWeb(kSale, 2 + round));
    EXPECT_EQ(web.count(kSale), 2u + round) << round;
  }
  // The limited-time kind hides the other list and loads its own; the third kind changes nothing.
  ASSERT_TRUE(uitest::Click(path("SellingPanel/Kind102")));
  ASSERT_TRUE(waitForWeb(kSale, 5));
  EXPECT_EQ(field(formOf(kSale), "type"), "2");
  EXPECT_FALSE(uitest::FindPath(path("SellingPanel/LimitPanel"))->activeSelf());
  EXPECT_TRUE(uitest::FindPath(path("SellingPanel/TimeLimitPanel"))->activeSelf());
  const size_t asked = web.count(kSale);
  SellingPanelManager::Instance->chosie(103);
  EXPECT_EQ(SellingPanelManager::Instance->currType, 103);
  EXPECT_EQ(web.count(kSale), asked);
  EXPECT_TRUE(uitest::FindPath(path("SellingPanel/TimeLimitPanel"))->activeSelf());
}

TEST_F(ReleaseListsTest, RowsShowTheKindTheEnrolmentTheReportMarkAndTheTimeLeft) {
  web.answer(kSale, listOf({design(1, "Spring", 1, {{"is_enroll", 1}, {"leave_time", 90000}}),
                            design(2, "Rain", 1, {{"is_enroll", 0}, {"leave_time", 5400}}),
                            design(3, "Dew", 1, {{"leave_time", 75}}), design(4, "Mist", 1, {{"leave_time", 0}})}));
  open();
  ASSERT_TRUE(waitRows<SellingLimitPanelManager>(4));
  PublishClothItem* spring = row<SellingLimitPanelManager>(0);
  ASSERT_NE(spring, nullptr);
  EXPECT_EQ(read(spring, "Type"), "限量(50个)");
  EXPECT_EQ(read(spring, "Price"), "5金200铜");
  EXPECT_EQ(read(spring, "Sex"), "女");
  EXPECT_EQ(read(spring, "BtnBaoming/Text"), "已报名");
  EXPECT_FALSE(spring->signUpBtn->interactable());
  EXPECT_TRUE(row<SellingLimitPanelManager>(1)->signUpBtn->interactable());
  EXPECT_FALSE(spring->showJuBao->activeSelf());  // the on-sale lists read no report flag
  const std::pair<size_t, const char*> left[] = {{0, "1天1小时"}, {1, "1小时30分"}, {2, "1:15"}, {3, "0:00"}};
  for (const auto& [i, text] : left) EXPECT_EQ(read(row<SellingLimitPanelManager>(i), "TimeLeft"), text) << i;

  web.answer(kSale, listOf({design(5, "Sun", 2)}));
  ASSERT_TRUE(uitest::Click(path("SellingPanel/Kind102")));
  ASSERT_TRUE(waitRows<SellingTimeLimitPanelManager>(1));
  EXPECT_EQ(read(row<SellingTimeLimitPanelManager>(0), "Type"), "限时(30分钟)");

  web.answer(kForeshow, listOf({design(6, "Leaf", 1), design(7, "Stone", 1, {{"status", 3}})}));
  ASSERT_TRUE(uitest::Click(path("Tab2")));
  ASSERT_TRUE(waitRows<NoticePanelManager>(2));
  EXPECT_TRUE(row<NoticePanelManager>(0)->showJuBao->activeSelf());  // every announced design of status 0
  EXPECT_FALSE(row<NoticePanelManager>(1)->showJuBao->activeSelf());
}

TEST_F(ReleaseListsTest, ACountdownGoesOnFromTheTimeLeftWhenItsRowShowsAgain) {
  web.answer(kSale, listOf({design(3, "Dew", 1, {{"leave_time", 75}})}));
  open();
  ASSERT_TRUE(waitRows<SellingLimitPanelManager>(1));
  PublishClothItem* dew = row<SellingLimitPanelManager>(0);
  ASSERT_NE(dew, nullptr);
  settle(2.05);
  EXPECT_EQ(read(dew, "TimeLeft"), "1:13");
  // Hidden for a while (another tab), then shown without a reload.
  ASSERT_TRUE(uitest::Click(path("Tab2")));
  settle(5);
  SellingPanelManager::Instance->gameObject().SetActive(true);
  uitest::FindPath(path("NoticePanel"))->SetActive(false);
  settle(0.05);
  EXPECT_EQ(read(dew, "TimeLeft"), "1:12");
  settle(1.0);
  EXPECT_EQ(read(dew, "TimeLeft"), "1:11");
}

TEST_F(ReleaseListsTest, AReplyOlderThanTheLastRequestIsDropped) {
  open();
  settle(0.3);
  // Two requests in flight at once; whichever reply comes, only the last request's is shown (the
  // rows of both appended would show the list twice).
  web.stall(kSale);
  web.answer(kSale, listOf({design(1, "Spring", 1)}));
  ASSERT_TRUE(uitest::Click(path("Tab1")));
  ASSERT_TRUE(uitest::Click(path("Tab1")));
  ASSERT_TRUE(runUntilAnswered([&] { return web.count(kSale) >= 4; }, 5));
  web.release();
  ASSERT_TRUE(runUntilAnswered([] { return SellingLimitPanelManager::Instance && !SellingLimitPanelManager::Instance->clothDataList.empty(); }, 5));
  settle(0.5);
  EXPECT_EQ(SellingLimitPanelManager::Instance->clothDataList.size(), 1u);
  EXPECT_EQ(SellingLimitPanelManager::Instance->clothItemList.size(), 1u);
}

TEST(CountdownText, WholeUnitsCutTowardZero) {
  const std::pair<double, const char*> cases[] = {{90000, "1天1小时"}, {86400, "1天0小时"}, {5400, "1小时30分"},
                                                  {3600, "1小时0分"}, {3599, "59:59"},    {75, "1:15"},
                                                  {9.7, "0:09"},      {0, "0:00"},        {-3, "0:00"}};
  for (const auto& [s, text] : cases) EXPECT_EQ(PublishClothItem::countdownText(s), text) << s;
}

}  // namespace
}  // namespace lumivale::testing
