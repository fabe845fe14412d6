// The voting prop as the server's answers open its panels: the holder edits and launches, a voter
// ticks and votes, the holder reads and ends the results.

#include <gtest/gtest.h>

#include "core/host/host_entry.h"
#include "engine/component_registry.h"
#include "social/family/family_fixture.h"
#include "social/props/vote_panels.h"
#include "support/ui_driver.h"

namespace lumivale {
namespace {

// Plays the server's side of the vote: "ql" opens the editor, "qf" confirms it, "bk" lists the
// players, "qg" brings a ballot, "qi" the results and "qj" the ended vote. Some codes run both
// ways: the holder's launch also goes out as "qg", and a voter's choice as "qh".
class VotePanelsTest : public testing::FamilyFixture {
 protected:
  void SetUp() override {
    FamilyFixture::SetUp();
    auto* openers = engine::GameObject::Create("PropOpeners");
    for (const char* type : {"VoteEditGridOpener", "VoteLaunchGridOpener", "VoteManGridOpener", "VoteViewGridOpener"})
      ASSERT_NE(engine::ComponentRegistry::Create(type, *openers, nlohmann::json::object()), nullptr) << type;
    engine.step(kFrame);
  }
  // Panels are found as instances under the canvas, so the path carries the (Clone) suffix.
  static std::string at(const char* panel, const std::string& child) { return std::string("Canvas/") + panel + "(Clone)/" + child; }
  static void keyboard(const std::string& field, const std::string& text) {
    HostEntry::Call("BaseData", "OnCustomInputAction",
                    Json{{"gameObject", "VoteEditGrid"}, {"inputField", field}, {"textInfo", text}}.dump());
  }
  // Gives the n-th frame sent, counting from 1, which is the newest only while no more than n have
  // gone out. A frame that never came gives an empty string, so the comparison fails.
  std::string last(const char* code, size_t n) {
    EXPECT_TRUE(waitForFrames(code, n)) << code;
    auto frames = server.framesOf(code);
    return frames.size() >= n ? frames[n - 1].body : std::string();
  }
  // Each row is id, vote count, rate in percent and text, in that order.
  static Json options(std::initializer_list<std::tuple<int, int, int, const char*>> rows) {
    Json out = Json::array();
    for (const auto& [id, count, rate, desc] : rows)
      out.push_back(Json{{"option_id", id}, {"vote_count", count}, {"vote_rate", rate}, {"option_desc", desc}});
    return out;
  }
  // The option ids 3, 4 and 5 differ from their positions 0, 1 and 2, so a sent id cannot be
  // mistaken for an index.
  static Json vote(int gold, int money, int selectCount) {
    return Json{{"item_id", 3}, {"gold", gold},           {"money", money},
                {"topic", "T"}, {"select_count", selectCount}, {"vote_count", 2}, {"can_vote", 1}, {"owner_id", 12},
                {"options", options({{3, 1, 50, "a"}, {4, 0, 0, "b"}, {5, 1, 50, "c"}})}};
  }
};

TEST_F(VotePanelsTest, TheEditorSendsTheFilledOptionsInOrderAndRefusesWhatIsMissing) {
  push("ql", Json{{"item_id", 3}});
  ASSERT_NE(VoteEditGrid::Instance.get(), nullptr);
  VoteEditGrid* grid = VoteEditGrid::Instance.get();
  EXPECT_TRUE(grid->toggle1->isOn()) << "single choice when the answer says nothing";
  for (const auto& f : grid->choseArry) EXPECT_EQ(f->text(), "");

  // The ASSERT leaves only the lambda: a failed click is recorded, but the test goes on to its
  // next check.
  const auto ok = [&] { ASSERT_TRUE(uitest::Click(at("VoteEditGrid", "BtnOk"))); };
  ok();
  EXPECT_EQ(toastCount("投票主题不能为空!"), 1u);
  ASSERT_TRUE(uitest::Click(at("VoteEditGrid", "subject_input")));
  // Tapping an input asks the host for a keyboard, naming the panel and the field and passing the
  // present text, here empty. The host's answer comes back through keyboard().
  EXPECT_EQ(hostCalls("openKeyboard", {int32_t{0}, std::string("VoteEditGrid"), std::string("subject_input"),
                                       std::string("string"), std::string()}),
            1u);
  keyboard("subject_input", "T");
  // Options 2 and 4 are filled while 1 and 3 stay empty. The frame sent below holds "a" and "b"
  // without gaps, in input order.
  keyboard("chose2", "a");
  ok();
  EXPECT_EQ(toastCount("选项必须2个或2个以上!"), 1u);
  keyboard("chose4", "b");
  keyboard("gold", "5");
  keyboard("money", "1.5");
  ok();
  EXPECT_EQ(toastCount("请输入整数金额！"), 1u);
  // An emptied amount is accepted and sent as 0, unlike "1.5", which is refused.
  keyboard("money", "");
  // Switching off the single-choice toggle does not by itself make the vote multiple: the frame
  // still says select_count 1.
  grid->toggle1->setIsOn(false);
  ok();
  EXPECT_EQ(last("qf", 1), R"({"item_id":3,"select_count":1,"topic":"T","options":"[\"a\",\"b\"]","gold":5,"money":0})");
  settle(0.5);
  EXPECT_EQ(VoteEditGrid::Instance.get(), nullptr);

  // The confirmation comes after the editor has closed, and the toast must appear all the same.
  push("qf", Json::object());
  EXPECT_EQ(toastCount("投票编辑成功！"), 1u);

  // The stored vote comes back into the inputs; a clear button empties its option.
  push("ql", Json{{"item_id", 3}, {"topic", "T"}, {"gold", 5}, {"select_count", 2}, {"options", options({{1, 0, 0, "a"}, {2, 0, 0, "b"}})}});
  // Fetched again, because the earlier panel is gone and the old pointer with it.
  grid = VoteEditGrid::Instance.get();
  ASSERT_NE(grid, nullptr);
  EXPECT_TRUE(grid->toggle2->isOn());
  EXPECT_EQ(grid->choseArry[1]->text(), "b");
  EXPECT_EQ(grid->gold_input->text(), "5");
  // The buttons count from 1 and choseArry from 0, so BtnClear2 empties index 1, the "b".
  ASSERT_TRUE(uitest::Click(at("VoteEditGrid", "BtnClear2")));
  EXPECT_EQ(grid->choseArry[1]->text(), "");
}

TEST_F(VotePanelsTest, TheLauncherListsThePlayersAndSendsThoseLeft) {
  Json users = Json::array();
  for (int i = 0; i < 5; ++i) users.push_back(Json{{"nickname", "P" + std::to_string(i)}, {"level", i}, {"user_id", 7 + i}, {"sex", i % 2}});
  push("bk", Json{{"users", users}, {"item_id", 3}, {"type", 2}});
  ASSERT_NE(VoteLaunchGrid::Instance.get(), nullptr);
  CandidateRows* rows = VoteLaunchGrid::Instance->rows.get();
  ASSERT_EQ(rows->personItemList.size(), 5u);
  // Five rows of 104 plus 4 make the height of 524.
  EXPECT_EQ(rows->content->sizeDelta(), glm::vec2(430, 524));
  EXPECT_EQ(uitest::Read(&rows->personItemList[1]->NameText->gameObject()), "P1");
  EXPECT_EQ(rows->personItemList[1]->sexImg->sprite, rows->personItemList[1]->boySp);
  EXPECT_EQ(hostCalls("controlRoomUIShow", {int32_t{0}}), 1u);

  // Taken from the bottom up, so that a removal cannot shift the index of a row still to be
  // removed.
  for (int i : {4, 3, 2}) ASSERT_TRUE(uitest::Click(rows->personItemList[static_cast<size_t>(i)]->gameObject().FindChild("BtnDel")));
  // The removal needs a frame to take effect before the rows are counted and sent.
  engine.stepFrames(1);
  ASSERT_EQ(rows->personItemList.size(), 2u);
  ASSERT_TRUE(uitest::Click(at("VoteLaunchGrid", "BtnVote")));
  EXPECT_EQ(last("qg", 1), R"({"item_id":3,"user_ids":"7,8"})");
  settle(0.5);

  push("bk", Json{{"users", Json::array({users[0]})}, {"item_id", 3}, {"type", 2}});
  rows = VoteLaunchGrid::Instance->rows.get();
  // By the formula for longer lists, one row would give 104 + 4 = 108; that height must not be
  // applied here.
  EXPECT_NE(rows->content->sizeDelta(), glm::vec2(430, 104 + 4)) << "four rows or fewer keep the template's size";
  uitest::Click(rows->personItemList[0]->gameObject().FindChild("BtnDel"));
  engine.stepFrames(1);
  uitest::Click(at("VoteLaunchGrid", "BtnVote"));
  EXPECT_EQ(toastCount("随机人员不能小于0人！"), 1u);
  // The one frame is the earlier launch: an empty list gives the toast and sends nothing. The
  // random pick is stricter and wants at least two.
  EXPECT_EQ(server.framesOf("qg").size(), 1u);
}

TEST_F(VotePanelsTest, AVoterTicksItsOptionsAndTheHolderEndsTheVote) {
  // The cost hint, as a table.
  const std::tuple<int, int, bool, std::string> costs[] = {
      {0, 0, false, ""}, {5, 0, true, "提示:此次投票需要花费5金"}, {0, 20, true, "提示:此次投票需要花费20铜"}, {5, 20, true, "提示:此次投票需要花费5金20铜"}};
  for (const auto& [gold, money, shown, text] : costs) {
    // The ballot stays open from one row of the table to the next, so each push refills it. If
    // rows were appended, four pushes of three options would leave 12 instead of 3.
    push("qg", vote(gold, money, 2));
    ASSERT_NE(VoteManGrid::Instance.get(), nullptr);
    // The hint hides only when both amounts are zero; a single zero amount is just left out of the
    // text.
    EXPECT_EQ(VoteManGrid::Instance->tipsText->gameObject().activeSelf(), shown) << gold << "/" << money;
    if (shown) {
      EXPECT_EQ(uitest::Read(at("VoteManGrid", "tipsText")), text);
    }
  }
  EXPECT_EQ(uitest::Read(at("VoteManGrid", "subject_text")), "T(多选)");
  VoteManGrid* ballot = VoteManGrid::Instance.get();
  ASSERT_EQ(ballot->listItem.size(), 3u) << "a refill replaces the rows";
  EXPECT_EQ(uitest::Read(&ballot->listItem[0]->numText->gameObject()), "(50%)");
  uitest::Click(at("VoteManGrid", "BtnVote"));
  EXPECT_EQ(toastCount("请选择投票项"), 1u);
  // Ticking positions 0 and 2 must send the option ids 3 and 5.
  ballot->listItem[0]->tog->setIsOn(true);
  ballot->listItem[2]->tog->setIsOn(true);
  uitest::Click(at("VoteManGrid", "BtnVote"));
  EXPECT_EQ(last("qh", 1), R"({"option_ids":"3,5","item_id":3})");
  settle(0.5);
  push("qh", vote(5, 0, 2));
  EXPECT_EQ(VoteManGrid::Instance.get(), nullptr) << "a closed ballot is not opened again";

  // Single choice: one tick at a time.
  push("qg", vote(0, 0, 1));
  // The first ballot has closed, so the new one has to be fetched before its rows are touched.
  ballot = VoteManGrid::Instance.get();
  EXPECT_EQ(uitest::Read(at("VoteManGrid", "subject_text")), "T(单选)");
  ballot->listItem[0]->tog->setIsOn(true);
  ballot->listItem[1]->tog->setIsOn(true);
  // With select_count 1 the second tick takes the first one off, so only id 4 is sent.
  EXPECT_FALSE(ballot->listItem[0]->tog->isOn());
  uitest::Click(at("VoteManGrid", "BtnVote"));
  EXPECT_EQ(last("qh", 2), R"({"option_ids":"4","item_id":3})");

  push("qi", vote(5, 0, 2));
  VoteViewGrid* results = VoteViewGrid::Instance.get();
  ASSERT_NE(results, nullptr);
  EXPECT_TRUE(results->endVoteBtn->activeSelf());
  // The results put the number of votes before the rate, while the ballot shows the rate alone.
  EXPECT_EQ(uitest::Read(&results->listItem[0]->numText->gameObject()), "1(50%)");
  EXPECT_FALSE(results->listItem[0]->tog->gameObject().activeSelf());
  // The slider runs from 0 to 1, so a rate of 50 percent becomes 0.5.
  EXPECT_FLOAT_EQ(results->listItem[0]->choseSlider->value(), 0.5f);
  uitest::Click(at("VoteViewGrid", "endVoteBtn"));
  EXPECT_EQ(last("qj", 1), R"({"item_id":3})");
  push("qj", vote(5, 0, 2));
  // The answer to ending the vote refills the open results, so the pointer taken before stays
  // valid; only the end button goes.
  EXPECT_EQ(VoteViewGrid::Instance.get(), results) << "the same panel";
  EXPECT_FALSE(results->endVoteBtn->activeSelf());
}

}  // namespace
}  // namespace lumivale
