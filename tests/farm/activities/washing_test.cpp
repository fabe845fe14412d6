// Washing jobs as the user works them: the laundry NPC, the task board with its pages and the
// accept, the user's orders with their countdowns and reward buttons, and the work panel's waits,
// steps and time limits.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/dialogs/result_tips.h"
#include "engine/game_object.h"
#include "farm/activities/activity_fixture.h"
#include "farm/activities/washing/wash_board.h"
#include "farm/activities/washing/wash_my_orders.h"
#include "farm/activities/washing/wash_work.h"
#include "scene/walking/tap_openers.h"
#include "support/ui_driver.h"
#include "ui/rect_transform.h"

namespace lumivale {
namespace {

// The helpers join these with a child's path, for example kBoard + "/Row0/NameText".
constexpr const char* kBoard = "Canvas/WashListPanel(Clone)";
constexpr const char* kOrders = "Canvas/WashMyOrderPanel(Clone)";
constexpr const char* kWork = "Canvas/WashWorkPanel(Clone)";
using Form = std::vector<std::pair<std::string, std::string>>;

// Builds one list entry as text. `extra` is pasted in before the closing brace, so it has to bring
// its own leading comma, and the name is not escaped.
std::string order(int task, const std::string& name, int user, int gold, int money, int status, const std::string& extra = "") {
  return "{\"task_id\":" + std::to_string(task) + ",\"user_id\":" + std::to_string(user) + ",\"nickname\":\"" + name +
         "\",\"gold\":" + std::to_string(gold) + ",\"money\":" + std::to_string(money) + ",\"status\":" + std::to_string(status) +
         extra + "}";
}

class WashingTest : public testing::ActivityFixture {
 protected:
  // Reads a text by the panel's path and the child's path, without the slash between them.
  std::string at(const std::string& panel, const std::string& path) { return uitest::Read(panel + "/" + path); }
  // The answers read before the frames that show them.
  void settle(double seconds = 0.2) {
    // Waiting for the answers first keeps the result from depending on how fast the local server
    // replies. Only then does the given time run.
    EXPECT_TRUE(runUntilAnswered([&] { return postsAnswered(); }, 5));
    // This method hides the fixture's own settle, so the call is qualified. Without that it would
    // call itself without end.
    WebClientFixture::settle(seconds);
  }
  // True only for an object that exists and whose parents are all switched on, too.
  bool shown(const std::string& path) {
    engine::GameObject* o = uitest::FindPath(path);
    return o && o->activeInHierarchy();
  }
  // Clicks and waits for the answer to `path`.
  void press(const std::string& button, const char* path) {
    // Earlier requests to the same path stay counted, so the wait is for one more than before the
    // click. Waiting for one request alone would be met at once by an old one.
    const size_t before = web.count(path);
    ASSERT_TRUE(uitest::Click(button)) << button;
    ASSERT_TRUE(waitForWeb(path, before + 1)) << path;
    settle();
  }
  void openBoard(const std::string& page1) {
    // Stays the answer to every later page too, until a test sets another.
    web.answer("/invoke/task/washtask_list", page1);
    WashListGridOpener::Instance->openPanel();
    // Waits for a first request only, so this helper fits one opening of the board in a test.
    ASSERT_TRUE(waitForWeb("/invoke/task/washtask_list"));
    settle();
    ASSERT_NE(WashListGrid::Instance.get(), nullptr);
  }
  // The count is taken before opening because a test may already have loaded the list.
  void openOrders(const std::string& reply) {
    web.answer("/invoke/task/washtask_myorderlist", reply);
    const size_t before = web.count("/invoke/task/washtask_myorderlist");
    WashMyOrderGridOpener::Instance->openPanel();
    ASSERT_TRUE(waitForWeb("/invoke/task/washtask_myorderlist", before + 1));
    settle();
    ASSERT_NE(WashMyOrderListGrid::Instance.get(), nullptr);
  }
  // Fetches the job through the opener. It does not check that a panel came up, since some replies
  // open none.
  void fetchWork(const std::string& reply) {
    web.answerOnce("/invoke/task/getWashtask", reply);
    const size_t before = web.count("/invoke/task/getWashtask");
    WashWorkGridOpener::Instance->openPanel();
    ASSERT_TRUE(waitForWeb("/invoke/task/getWashtask", before + 1));
    ASSERT_TRUE(runUntilAnswered([&] { return postsAnswered(); }, 5));
    // Two frames instead of a settle: the waits and limits count from here, and a longer pause
    // would use up part of them.
    engine.stepFrames(2);
  }
  // Looked up anew on each call, as the panel can be closed and opened again within a test.
  WashWorkOprGrid* work() { return WashWorkOprGrid::Instance.get(); }
  // Which step buttons show, "Wash", "Rinsing", "Dry" or "".
  std::string stepShown() {
    // Answers the first button found on, in the order of the steps.
    for (const char* b : {"Wash", "Rinsing", "Dry"})
      if (shown(std::string(kWork) + "/" + b)) return b;
    return "";
  }
};

TEST_F(WashingTest, TheNpcOpensTheBoardOrTheHelpAndClosesItself) {
  TapOpeners::slots().openWashNPCGrid();
  engine.stepFrames(2);
  ASSERT_NE(WashNPCGrid::Instance.get(), nullptr);
  // Either button closes the NPC panel. Help opens the result tip with the rules, and the other
  // one goes on to the board.
  ASSERT_TRUE(uitest::Click("Canvas/WashNPCPanel(Clone)/BtnHelp"));
  ASSERT_TRUE(runUntil([] { return !WashNPCGrid::Instance.get(); }, 2));
  ASSERT_NE(ResultTips::Instance.get(), nullptr);
  EXPECT_EQ(ResultTips::Instance->label_tips->text(), WashNPCGrid::kHelp);
  // The check before this one compares the tip with the constant. This one pins the wording of the
  // constant itself.
  EXPECT_EQ(std::string(WashNPCGrid::kHelp),
            "接单洗衣任务，并按要求完成任务即可获得劳动奖励，每单任务都会有任务价格。可自由选择任务，接单任务后必须在规定时间内完成，若不完成会影响信誉及扣除对应金币哦！");

  // The board asks for its first page as soon as it opens, so the answer has to be in place before
  // the click.
  web.answer("/invoke/task/washtask_list", R"({"total_page":0,"repution":5,"list":[]})");
  TapOpeners::slots().openWashNPCGrid();
  engine.stepFrames(2);
  ASSERT_TRUE(uitest::Click("Canvas/WashNPCPanel(Clone)/BtnGoto"));
  ASSERT_TRUE(waitForWeb("/invoke/task/washtask_list"));
  EXPECT_EQ(formOf("/invoke/task/washtask_list"), (Form{{"Token", kToken}, {"page", "1"}}));
  // The panels change over within some frames, so both conditions are awaited together.
  ASSERT_TRUE(runUntil([] { return !WashNPCGrid::Instance.get() && WashListGrid::Instance.get(); }, 2));
}

TEST_F(WashingTest, TheBoardShowsAPageOfWellFormedOrdersHidesTheRestAndPagesWithinItsCount) {
  // Three entries, of which the middle one lacks its gold. It is dropped and the rest close up, so
  // B lands in Row1 and Row2 stays hidden.
  const std::string page1 = R"({"total_page":2,"repution":3,"list":[)" + order(9, "A", 88, 5, 200, 0) + "," +
                            R"({"task_id":10,"user_id":89,"nickname":"X","money":1,"status":0},)" +  // no gold
                            order(11, "B", 90, 0, 50, 4) + "]}";
  openBoard(page1);
  EXPECT_EQ(at(kBoard, "Row0/NameText"), "A");
  EXPECT_EQ(at(kBoard, "Row0/IDText"), "88");
  EXPECT_EQ(at(kBoard, "Row0/StatusText"), "待接单");
  EXPECT_EQ(at(kBoard, "Row0/MoneyText"), "5金200铜");
  EXPECT_EQ(at(kBoard, "Row1/NameText"), "B") << "the entry without a price is left out";
  EXPECT_EQ(at(kBoard, "Row1/StatusText"), "已接单");
  // Goes over every row the panel has, which shows that the unused ones are switched off and not
  // just left blank.
  for (int i = 0; i < WashListGrid::kRows; ++i) EXPECT_EQ(shown(std::string(kBoard) + "/Row" + std::to_string(i)), i < 2) << i;
  EXPECT_EQ(at(kBoard, "repution_text"), "3/5");
  EXPECT_EQ(at(kBoard, "currentPage"), "1");
  EXPECT_EQ(at(kBoard, "pageSum"), "2");

  // Next, next (past the last: nothing), previous, previous (before the first: nothing).
  web.answer("/invoke/task/washtask_list", R"({"total_page":2,"repution":3,"list":[)" + order(20, "C", 91, 1, 0, 102) + "]}");
  const struct {
    const char* button;
    int asked;  // requests made so far
    const char* page;
  } steps[] = {{"BtnNext", 2, "2"}, {"BtnNext", 2, "2"}, {"BtnPrev", 3, "1"}, {"BtnPrev", 3, "1"}};
  // `asked` counts from the opening, which made request 1. Next to page 2 makes 2, a second next
  // is past the last page and leaves it at 2, previous makes 3, and another previous stops at page
  // 1.
  for (const auto& s : steps) {
    ASSERT_TRUE(uitest::Click(std::string(kBoard) + "/" + s.button));
    settle();
    EXPECT_EQ(web.count("/invoke/task/washtask_list"), static_cast<size_t>(s.asked)) << s.button;
    EXPECT_EQ(at(kBoard, "currentPage"), s.page);
  }
  EXPECT_EQ(formOf("/invoke/task/washtask_list"), (Form{{"Token", kToken}, {"page", "1"}}));
  EXPECT_EQ(at(kBoard, "Row0/StatusText"), "已领取");
  EXPECT_FALSE(shown(std::string(kBoard) + "/Row1"));

  // An empty board stays on page 1: no request for page 0.
  web.answer("/invoke/task/washtask_list", R"({"total_page":0,"repution":3,"list":[]})");
  // The refresh loads the empty list and makes its own request, so the baseline below is taken
  // after it.
  ASSERT_TRUE(uitest::Click(std::string(kBoard) + "/BtnRefresh"));
  settle();
  const size_t asked = web.count("/invoke/task/washtask_list");
  for (const char* b : {"BtnNext", "BtnPrev"}) ASSERT_TRUE(uitest::Click(std::string(kBoard) + "/" + b));
  settle();
  // With a page count of 0, page 1 is both the first and past the last, and neither button may
  // ask.
  EXPECT_EQ(web.count("/invoke/task/washtask_list"), asked);
  EXPECT_FALSE(shown(std::string(kBoard) + "/Row0"));
  EXPECT_EQ(at(kBoard, "pageSum"), "0");
}

TEST_F(WashingTest, AcceptingAnOrderToastsTheServersWordAndShowsPageOneAgain) {
  openBoard(R"({"total_page":3,"repution":5,"list":[)" + order(9, "A", 88, 5, 200, 0) + "]}");
  // Replaces the answer before going to page 2, where order 31 takes the row that showed order 9.
  // Accepting from page 2 makes the return to page 1 visible.
  web.answer("/invoke/task/washtask_list", R"({"total_page":3,"repution":5,"list":[)" + order(31, "D", 92, 1, 0, 0) + "]}");
  ASSERT_TRUE(uitest::Click(std::string(kBoard) + "/BtnNext"));
  settle();
  ASSERT_EQ(at(kBoard, "currentPage"), "2");
  // A refusal reloads the board just as a success does.
  for (const char* reply : {R"({"info":"接单成功"})", R"({"error":"该订单已被接走"})"}) {
    SCOPED_TRACE(reply);
    web.answerOnce("/invoke/task/accept_washtask", reply);
    // Taken before the press, because the reload may already go out while press() settles.
    const size_t lists = web.count("/invoke/task/washtask_list");
    press(std::string(kBoard) + "/Row0/BtnAccept", "/invoke/task/accept_washtask");
    // The id has to be that of the order now in the row, 31, not the 9 it showed at first.
    EXPECT_EQ(formOf("/invoke/task/accept_washtask"), (Form{{"Token", kToken}, {"taskid", "31"}}));
    ASSERT_TRUE(waitForWeb("/invoke/task/washtask_list", lists + 1));
    EXPECT_EQ(formOf("/invoke/task/washtask_list"), (Form{{"Token", kToken}, {"page", "1"}}));
    settle();
    EXPECT_EQ(at(kBoard, "currentPage"), "1");
  }
  EXPECT_EQ(toastCount("接单成功"), 1u);
  EXPECT_EQ(toastCount("该订单已被接走"), 1u);
}

TEST(WashTextsTest, StatesPricesAndTimesReadAsTheListsShowThem) {
  // Fractions are cut off, so 59.5 reads 00:59. Minutes do not roll over into hours: 9000 seconds
  // are 150:00. Half a second still reads 00:00, while zero and less read a plain 0.
  const struct {
    double seconds;
    const char* shown;
  } times[] = {{59.5, "00:59"}, {61, "01:01"}, {600, "10:00"}, {9000, "150:00"}, {0.5, "00:00"}, {0, "0"}, {-3, "0"}};
  for (const auto& t : times) EXPECT_EQ(WashItemData::countdown(t.seconds), t.shown) << t.seconds;
  // States 1 to 4 read differently on the board but all as in progress among the user's own
  // orders. Values outside the known ones, such as 5 and -1, read like 0 in both.
  const struct {
    int32_t status;
    const char* board;
    const char* mine;
  } states[] = {{1, "洗涤", "进行中"},     {2, "漂洗", "进行中"},     {3, "脱水", "进行中"}, {4, "已接单", "进行中"},
                {100, "已完成", "已完成"}, {101, "失败", "失败"},     {102, "已领取", "已领取"},
                {0, "待接单", "待接单"},   {5, "待接单", "待接单"},   {-1, "待接单", "待接单"}};
  for (const auto& s : states) {
    EXPECT_EQ(WashItemData::boardStatus(s.status), s.board) << s.status;
    EXPECT_EQ(WashItemData::myOrderStatus(s.status), s.mine) << s.status;
  }
  WashItemData d;
  d.gold = 5;
  d.money = 200;
  EXPECT_EQ(d.priceText(), "5金200铜");
}

TEST_F(WashingTest, MyOrdersCountDownEachRowAndOfferTheRewardOfAFinishedOne) {
  // Six entries, the last without a task id, so five rows remain. Rows 0 to 2 are closed orders,
  // row 3 is running and row 4 has a state the list does not know.
  const std::string list = R"({"repution":4,"num":6,"list":[)" + order(1, "A", 88, 5, 200, 100, R"(,"alllefttime":0,"point":2)") + "," +
                           order(2, "B", 89, 1, 0, 101) + "," + order(3, "C", 90, 1, 0, 102) + "," +
                           order(4, "D", 91, 2, 0, 1, R"(,"alllefttime":62)") + "," +
                           order(5, "E", 92, 2, 0, 7, R"(,"alllefttime":9001)") + "," +
                           R"({"user_id":93,"nickname":"F","gold":1,"money":0,"status":4}]})";  // no task id
  openOrders(list);
  auto* grid = WashMyOrderListGrid::Instance.get();
  ASSERT_EQ(grid->_itemList.size(), 5u);
  // Plain pointers to the current rows. They are good only until the list is loaded again, and the
  // test stops using them after the reward click.
  std::vector<WashMyOrderItem*> rows;
  for (auto& r : grid->_itemList) rows.push_back(r->GetComponent<WashMyOrderItem>());
  // A label that is not set reads as "?", so the comparison fails with the row's number instead of
  // crashing.
  const auto read = [](const engine::Ref<ui::Text>& t) { return t.get() ? t->text() : std::string("?"); };
  const auto on = [](const engine::Ref<engine::GameObject>& b) { return b.get() && b->activeSelf(); };
  // 62 seconds read 01:01 and 9001 read 150:00, since a part of a second has passed by the time
  // they are read. Orders without a time left show 0.
  const struct {
    const char* status;
    bool enabled, disabled;
    const char* left;
  } want[] = {{"已完成", true, false, "0"}, {"失败", false, false, "0"}, {"已领取", false, false, "0"},
              {"进行中", false, true, "01:01"}, {"待接单", true, true, "150:00"}};  // an unknown state leaves the template's buttons
  for (size_t i = 0; i < rows.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(read(rows[i]->StatusText), want[i].status);
    EXPECT_EQ(on(rows[i]->btn_getReward_enable), want[i].enabled);
    EXPECT_EQ(on(rows[i]->btn_getReward_disable), want[i].disabled);
    EXPECT_EQ(read(rows[i]->leftTimeTxt), want[i].left);
  }
  EXPECT_EQ(read(rows[0]->MoneyText), "5金200铜");
  EXPECT_EQ(read(rows[0]->honerText), "2");
  EXPECT_EQ(read(rows[1]->honerText), "0");
  EXPECT_EQ(at(kOrders, "repution_text"), "4/5");
  // The number comes from the reply's num and not from the rows, which is why it reads 6 beside
  // five rows.
  EXPECT_EQ(at(kOrders, "num_text"), "6");
  // One row a row: 5 rows of 100 with 10 between.
  EXPECT_EQ(ui::RectTransform::Of(*grid->content.get()).sizeDelta().y, 540);

  engine.advance(2.4);  // 62 -> under 60
  EXPECT_EQ(read(rows[3]->leftTimeTxt), "00:59");
  // Runs past the end of the order's time. The text stays at 0 and does not go below it.
  engine.advance(60);
  EXPECT_EQ(read(rows[3]->leftTimeTxt), "0");

  // The reward of the finished one; the list comes again without it.
  web.answerOnce("/invoke/task/getReward", R"({"content":"领取成功，获得5金200铜"})");
  // Set before the click, because the list is asked for again once the reward has been answered.
  web.answer("/invoke/task/washtask_myorderlist", R"({"repution":4,"num":0,"list":[]})");
  const size_t lists = web.count("/invoke/task/washtask_myorderlist");
  ASSERT_TRUE(uitest::Click(rows[0]->btn_getReward_enable.get()));
  ASSERT_TRUE(waitForWeb("/invoke/task/getReward"));
  // The id is that of the row whose button was pressed, the finished order 1.
  EXPECT_EQ(formOf("/invoke/task/getReward"), (Form{{"Token", kToken}, {"task_id", "1"}}));
  ASSERT_TRUE(waitForWeb("/invoke/task/washtask_myorderlist", lists + 1));
  settle();
  EXPECT_EQ(toastCount("领取成功，获得5金200铜"), 1u);
  EXPECT_TRUE(grid->_itemList.empty());
  // Without rows the same sum would be 0 * 100 - 10 = -10, so the height is held at 0.
  EXPECT_EQ(ui::RectTransform::Of(*grid->content.get()).sizeDelta().y, 0) << "never less than nothing";
}

TEST_F(WashingTest, TheWorkPanelWaitsOffersTheTimedStepAndSendsItOnce) {
  // Three values drive the panel: the order's whole time of 1800 s, the wait of 5 s before the
  // next step, and which step that is, here 1 for Wash.
  fetchWork(R"({"task_id":9,"nickname":"A","alllefttime":1800,"lefttimeecond":5,"nextstep":1})");
  ASSERT_NE(work(), nullptr);
  EXPECT_EQ(at(kWork, "orderNameTxt"), "A 的衣服");
  EXPECT_EQ(at(kWork, "leftTimeTxt"), "29:59");
  EXPECT_EQ(at(kWork, "oprTipsText"), "作业进行中,请等待");
  EXPECT_TRUE(work()->washAnimation->enabled());
  // Short of the 5 s by enough to cover the frames already run while the panel opened.
  engine.advance(4.5);
  EXPECT_EQ(stepShown(), "");
  EXPECT_TRUE(shown(std::string(kWork) + "/oprTipsText"));
  // 4.5 + 0.7 = 5.2 s, just past the wait. The button replaces the tip and the animation stops.
  engine.advance(0.7);
  EXPECT_EQ(stepShown(), "Wash");
  EXPECT_FALSE(shown(std::string(kWork) + "/oprTipsText"));
  EXPECT_FALSE(work()->washAnimation->enabled());
  // The step has 150 s from the end of the wait. A fraction of a second is gone, so the whole
  // seconds left are 149.
  EXPECT_EQ(at(kWork, "oprTimeTxt"), "149");
  engine.advance(10);
  EXPECT_EQ(at(kWork, "oprTimeTxt"), "139");

  // One press, one request: the buttons wait for the answer; the timer stops without a time-out.
  ASSERT_TRUE(uitest::Click(std::string(kWork) + "/Wash"));
  // The click fails because the button can no longer be pressed while the answer is awaited, which
  // is what keeps a step from being sent twice.
  EXPECT_FALSE(uitest::Click(std::string(kWork) + "/Wash"));
  ASSERT_TRUE(waitForWeb("/invoke/task/opr_washtask"));
  EXPECT_EQ(formOf("/invoke/task/opr_washtask"), (Form{{"Token", kToken}, {"taskid", "9"}, {"opr", "1"}}));
  EXPECT_EQ(web.count("/invoke/task/opr_washtask"), 1u);
  // Fails only if the tip is on and reads as the time-out. A hidden tip may hold any text.
  EXPECT_FALSE(uitest::FindPath(std::string(kWork) + "/oprTipsText")->activeSelf() &&
               at(kWork, "oprTipsText") == WashWorkOprGrid::kTimeout);
}

TEST_F(WashingTest, AStepReplyStartsTheNextWaitKeepingTheOrderAndTheLastStepFinishes) {
  // With no wait the first step is there at once and has no limit. Only a step that follows a wait
  // is timed, as Rinsing shows below.
  fetchWork(R"({"task_id":9,"nickname":"A","alllefttime":1800,"lefttimeecond":0,"nextstep":1})");
  ASSERT_EQ(stepShown(), "Wash");
  EXPECT_FALSE(shown(std::string(kWork) + "/oprTimeTxt")) << "a step due at once has no time limit";
  // The answer names no order: the next step still goes for order 9.
  web.answerOnce("/invoke/task/opr_washtask", R"({"info":"洗涤完成","lefttimeecond":2,"nextstep":2})");
  press(std::string(kWork) + "/Wash", "/invoke/task/opr_washtask");
  EXPECT_EQ(toastCount("洗涤完成"), 1u);
  EXPECT_EQ(at(kWork, "oprTipsText"), "作业进行中,请等待");
  EXPECT_EQ(at(kWork, "orderNameTxt"), "A 的衣服");
  // Just past the 2 s the reply gave.
  engine.advance(2.2);
  ASSERT_EQ(stepShown(), "Rinsing");
  EXPECT_TRUE(shown(std::string(kWork) + "/oprTimeTxt"));

  // The server's refusal goes to the tip as well as to a toast. The step is not lost: the next
  // press uses the same button.
  web.answerOnce("/invoke/task/opr_washtask", R"({"error":"衣服还没准备好，请稍等"})");
  press(std::string(kWork) + "/Rinsing", "/invoke/task/opr_washtask");
  EXPECT_EQ(formOf("/invoke/task/opr_washtask"), (Form{{"Token", kToken}, {"taskid", "9"}, {"opr", "2"}}));
  EXPECT_EQ(at(kWork, "oprTipsText"), "衣服还没准备好，请稍等");
  EXPECT_EQ(toastCount("衣服还没准备好，请稍等"), 1u);
  // A next step of -1 means the order is finished, so no button is offered and the tip says so.
  web.answerOnce("/invoke/task/opr_washtask", R"({"task_id":9,"lefttimeecond":0,"nextstep":-1})");
  press(std::string(kWork) + "/Rinsing", "/invoke/task/opr_washtask") ;
  EXPECT_EQ(at(kWork, "oprTipsText"), WashWorkOprGrid::kDone);
  EXPECT_EQ(stepShown(), "");

  ASSERT_TRUE(uitest::Click(std::string(kWork) + "/SuperClean"));
  EXPECT_EQ(toastCount("功能开发中！"), 1u);
}

TEST_F(WashingTest, TimeRunningOutEndsTheStepOrTheOrder) {
  // `after` is how long the case runs before it is checked. A null tip means the tip has to be
  // hidden.
  const struct {
    const char* reply;
    double after;
    const char* tip;
    const char* step;
  } cases[] = {
      // The step offered after a wait must be pressed within 150 s.
      {R"({"task_id":9,"nickname":"A","alllefttime":1800,"lefttimeecond":1,"nextstep":3})", 152, WashWorkOprGrid::kTimeout, ""},
      // The order's time runs out during the wait: no step is offered.
      {R"({"task_id":9,"nickname":"A","alllefttime":2,"lefttimeecond":10,"nextstep":1})", 3, WashWorkOprGrid::kTimeout, ""},
      // A step past the buttons shows nothing; done shows the finished tip at once.
      {R"({"task_id":9,"nickname":"A","alllefttime":60,"lefttimeecond":1,"nextstep":4})", 2, nullptr, ""},
      {R"({"task_id":9,"nickname":"A","alllefttime":60,"lefttimeecond":0,"nextstep":-1})", 0.1, WashWorkOprGrid::kDone, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.reply);
    // The panel is not closed between the cases, so each reply also has to clear what the one
    // before left behind.
    fetchWork(c.reply);
    ASSERT_NE(work(), nullptr);
    // For the first case 152 s are the 1 s of waiting, the 150 s of the limit and 1 s to spare.
    engine.advance(c.after);
    EXPECT_EQ(stepShown(), c.step);
    if (c.tip) {
      EXPECT_TRUE(shown(std::string(kWork) + "/oprTipsText"));
      EXPECT_EQ(at(kWork, "oprTipsText"), c.tip);
    } else {
      EXPECT_FALSE(shown(std::string(kWork) + "/oprTipsText"));
    }
  }
  // The last case gave the order 60 s and ran for a fraction of a second, so the time left is its
  // own and not what the earlier cases left over.
  EXPECT_EQ(at(kWork, "leftTimeTxt"), "00:59");
}

TEST_F(WashingTest, AnUpdateEndsTheWaitThatRanAndNoOrderOpensNothing) {
  fetchWork(R"({"task_id":9,"nickname":"A","alllefttime":1800,"lefttimeecond":4,"nextstep":1})");
  // Leaves about one second of the first wait, so that if it went on running it would offer the
  // step well before the checks below.
  engine.advance(3);
  // Opened again: the new wait alone counts (two would each take the frame's time off).
  fetchWork(R"({"task_id":9,"nickname":"A","alllefttime":1797,"lefttimeecond":4,"nextstep":1})");
  engine.advance(3);
  // Three of the new wait's four seconds are gone. A first wait still alive would have ended by
  // now.
  EXPECT_EQ(stepShown(), "");
  engine.advance(1.2);
  EXPECT_EQ(stepShown(), "Wash");
  // The panel has to be gone before the replies below, which are checked by no panel being open.
  ASSERT_TRUE(uitest::Click(std::string(kWork) + "/BtnClose"));
  ASSERT_TRUE(runUntil([this] { return !work(); }, 2));

  // An order id of 0, a notice without an order and an error: three ways of having no work, and
  // none may open the panel.
  for (const char* reply : {R"({"task_id":0})", R"({"info":"今天没有订单了"})", R"({"error":"请先登录"})"}) {
    fetchWork(reply);
    // fetchWork runs two frames only, so this gives a panel that came up late the time to be
    // noticed.
    settle();
    EXPECT_EQ(work(), nullptr) << reply;
  }
  // The counts cover all three replies together: the general text came twice, the server's own
  // texts once each.
  EXPECT_EQ(toastCount("没有需要完成的订单!"), 2u);
  EXPECT_EQ(toastCount("今天没有订单了"), 1u);
  EXPECT_EQ(toastCount("请先登录"), 1u);
}

}  // namespace
}  // namespace lumivale
