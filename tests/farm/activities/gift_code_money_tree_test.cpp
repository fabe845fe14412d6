// The gift-pack character and the money tree as a user meets them: the code popup that redeems a
// code as typed, the online reward asked, confirmed and collected, and the interval money.

#include <gtest/gtest.h>

#include "core/dialogs/result_tips.h"
#include "core/host/host_entry.h"
#include "farm/activities/activity_fixture.h"
#include "farm/activities/giftcode/lb_npc.h"
#include "farm/activities/moneytree/money_tree.h"
#include "scene/walking/tap_openers.h"
#include "support/ui_driver.h"

namespace lumivale {
namespace {

using Form = std::vector<std::pair<std::string, std::string>>;

// Needs nothing beyond the shared fixture; the popups are reached through the opener slot filled
// at boot.
class GiftCodeTest : public testing::ActivityFixture {};

// Walks from the character's popup to the code popup, fills the code through the host's keyboard
// and redeems it twice, first refused and then accepted. The same popup and the same typed code
// serve both tries.
TEST_F(GiftCodeTest, TheCharactersPopupRedeemsACodeAsTypedAndStaysForAnotherAfterARefusal) {
  const auto& open = TapOpeners::slots().openLBNpc;
  ASSERT_TRUE(open) << "filled at boot";
  open();
  ASSERT_NE(LBNpcGrid::Instance.get(), nullptr);
  ASSERT_TRUE(uitest::Click("Canvas/LBNpcPanel(Clone)/BtnGet"));
  ASSERT_NE(LBNpcTipGrid::Instance.get(), nullptr);
  const std::string popup = "Canvas/LBNpcTipPanel(Clone)";

  ASSERT_TRUE(uitest::Click(popup + "/BtnOk"));
  // Time for a request to go out, as a count of 0 right after the click would prove little.
  settle(0.2);
  EXPECT_EQ(web.count("/invoke/card/getAward"), 0u) << "an empty code sends nothing";

  ASSERT_TRUE(uitest::Click(popup + "/numField"));
  ASSERT_FALSE(host.callsTo("openKeyboard").empty());
  const auto& asked = host.callsTo("openKeyboard").back()->args;
  EXPECT_EQ(std::get<std::string>(asked.at(1)), "LBNpcTipGrid");
  EXPECT_EQ(std::get<std::string>(asked.at(2)), "num");
  // The answer comes in by the host's own entry point, and finds the field by the two names the
  // keyboard was asked with. The blanks around the code are there to show that it is not trimmed.
  HostEntry::Call("BaseData", "OnCustomInputAction",
                  Json{{"gameObject", "LBNpcTipGrid"}, {"inputField", "num"}, {"textInfo", " A1 "}}.dump());
  struct Case {
    const char* answer;
    const char* toast;
  };
  // A null toast marks the accepted code, after which the number of refusal toasts must stay as it
  // was.
  for (const Case& c : {Case{R"({"error":"礼包码无效"})", "礼包码无效"}, Case{R"({"result":"success"})", nullptr}}) {
    SCOPED_TRACE(c.answer);
    web.answerOnce("/invoke/card/getAward", c.answer);
    // Toasts add up over the test, so each row compares with the count before its click: the
    // refusal goes from 0 to 1, the success stays at 1.
    const size_t toasts = toastCount("礼包码无效");
    ASSERT_TRUE(uitest::Click(popup + "/BtnOk"));
    settle(0.3);
    EXPECT_EQ(formOf("/invoke/card/getAward"), (Form{{"Token", kToken}, {"code", " A1 "}})) << "sent as typed";
    EXPECT_EQ(toastCount("礼包码无效"), toasts + (c.toast ? 1 : 0));
    ASSERT_NE(LBNpcTipGrid::Instance.get(), nullptr) << "the popup stays";
  }
  ASSERT_TRUE(uitest::Click(popup + "/BtnCancel"));
  ASSERT_TRUE(uitest::Click("Canvas/LBNpcPanel(Clone)/BtnClose"));
  settle(1);
  EXPECT_EQ(LBNpcTipGrid::Instance.get(), nullptr);
  EXPECT_EQ(LBNpcGrid::Instance.get(), nullptr);
}

// The tree's popup asks about the online money before it collects it, with a confirm dialog in
// between. Both steps use one path, so the tests tell them apart by the form sent and by the
// number of requests.
class MoneyTreeTest : public testing::ActivityFixture {
 protected:
  static constexpr const char* kMoney = "/invoke/user/get_online_money";
  // Returns a value, so it cannot use the fatal assertions; a failed opening shows as a null
  // result, which the callers check.
  MoneyTreeGrid* open() {
    const auto& slot = TapOpeners::slots().openMoneyTree;
    EXPECT_TRUE(slot) << "filled at boot";
    if (slot) slot();
    engine.stepFrames(2);
    return MoneyTreeGrid::Instance.get();
  }
  // Gives an empty text when no dialog is open, so a missing dialog fails the comparison instead
  // of crashing the test.
  static std::string dialogText() {
    ResultTips* tips = ResultTips::Instance.get();
    return tips && tips->label_tips.get() ? tips->label_tips->text() : std::string();
  }
};

TEST_F(MoneyTreeTest, TheHoursOnlineAreToastedUnderAnHourAndOtherwiseConfirmedThenCollected) {
  ASSERT_NE(open(), nullptr);
  web.answerOnce(kMoney, R"({"hour_time":0,"min_time":45,"base_money":0})");
  ASSERT_TRUE(uitest::Click("Canvas/MoneyTreePanel(Clone)/goAndGet"));
  EXPECT_EQ(toastCount("您当前在线时间累积为45分钟，还不到1小时，请稍后再来领取"), 1u);
  settle(0.3);
  EXPECT_EQ(ResultTips::Instance.get(), nullptr) << "no question";
  EXPECT_EQ(formOf(kMoney), (Form{{"Token", kToken}}));

  // Asked, declined: nothing is sent and the popup stays.
  web.answer(kMoney, R"({"hour_time":2,"min_time":5,"base_money":300})");
  ASSERT_TRUE(uitest::Click("Canvas/MoneyTreePanel(Clone)/goAndGet"));
  settle(0.3);
  EXPECT_EQ(dialogText(), "您当前在线时间累积为2小时5分钟，可领取2小时奖励，共计300铜");
  ResultTips::Instance->btn_close();
  settle(0.5);
  // Two questions so far, one under an hour and one declined. A collecting request would have made
  // it three.
  EXPECT_EQ(web.count(kMoney), 2u);
  ASSERT_NE(MoneyTreeGrid::Instance.get(), nullptr);

  // Asked, confirmed: the popup closes and the collecting's answer is the toast.
  ASSERT_TRUE(uitest::Click("Canvas/MoneyTreePanel(Clone)/goAndGet"));
  settle(0.3);
  // Changed only after the third question has been answered, since question and collecting share
  // the path. The confirm then sends request number four, marked by "get" in its form.
  web.answer(kMoney, R"({"hour":2,"money":300})");
  ResultTips::Instance->btn_confirm();
  ASSERT_TRUE(waitForWeb(kMoney, 4));
  settle(0.5);
  EXPECT_EQ(formOf(kMoney), (Form{{"Token", kToken}, {"get", "1"}}));
  EXPECT_EQ(MoneyTreeGrid::Instance.get(), nullptr);
  EXPECT_EQ(toastCount("您一共领取了2小时，共300铜。请查看资金变化"), 1u);

  // A refusal of the question is its toast alone.
  ASSERT_NE(open(), nullptr);
  web.answer(kMoney, R"({"error":"请先登录"})");
  ASSERT_TRUE(uitest::Click("Canvas/MoneyTreePanel(Clone)/goAndGet"));
  settle(0.3);
  EXPECT_EQ(toastCount("请先登录"), 1u);
  EXPECT_NE(MoneyTreeGrid::Instance.get(), nullptr);
}

TEST_F(MoneyTreeTest, TheIntervalMoneysAnswerIsToastedAfterThePopupIsGone) {
  ASSERT_NE(open(), nullptr);
  constexpr const char* kInterval = "/invoke/user/get_interval_money";
  web.answer(kInterval, R"({"message":"摇钱树掉下了200铜"})");
  // Holds the answer back until the popup is destroyed. The toast must still come after the
  // release, so handling the answer may not depend on the popup.
  web.stall(kInterval);
  ASSERT_TRUE(uitest::Click("Canvas/MoneyTreePanel(Clone)/EveryDayGet"));
  settle(1.5);
  ASSERT_EQ(MoneyTreeGrid::Instance.get(), nullptr) << "closed at once";
  EXPECT_EQ(uitest::FindPath("Canvas/MoneyTreePanel(Clone)"), nullptr) << "and gone";
  web.release();
  ASSERT_TRUE(waitForWeb(kInterval));
  settle(0.5);
  EXPECT_EQ(toastCount("摇钱树掉下了200铜"), 1u);
}

}  // namespace
}  // namespace lumivale
