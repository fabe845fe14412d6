// The marriage NPC's menu, the proposal form with its pages of wedding kinds, the proposal
// received (answered, refused by itself after 20 s, queued behind another), the "sr" dialog and
// divorce, as the user taps them and the server's commands arrive.

#include <gtest/gtest.h>

#include "commands/socket_base_model.h"
#include "scene/walking/tap_openers.h"
#include "social/marriage/marry_fixture.h"
#include "social/marriage/marry_menu.h"
#include "ui/pointer_event_data.h"

namespace lumivale {
namespace {

// Plays the marriage NPC's dialogs from both sides: taps and keyboard input on one, pushed server
// commands on the other. openMenu goes through the tap slot the scene uses, and openForm builds on
// it with a chosen number of wedding kinds. The tests then compare sent frames, toasts, host calls
// and which panels exist. Frames and toasts add up within a test, so expected numbers count from
// its start.
class MarryMenuTest : public testing::MarryFixture {
 protected:
  void openMenu() {
    ASSERT_TRUE(TapOpeners::slots().openMarryPanel);
    TapOpeners::slots().openMarryPanel();
    ASSERT_NE(MarriageGrid::Instance.get(), nullptr);
  }
  // The form over `n` kinds "k1".."kn".
  void openForm(int n) {
    // The kinds must be answered before the menu opens the form, which asks for them. Kind i costs
    // i * 10, so a row's price shows which kind it holds.
    Json list = Json::array();
    for (int i = 1; i <= n; ++i) list.push_back(Json{{"id", "k" + std::to_string(i)}, {"name", "N" + std::to_string(i)}, {"gold", i * 10}});
    web.answer("/invoke/function/get_marriage_types", Json{{"list", list}}.dump());
    openMenu();
    ASSERT_TRUE(tap("MarriageGrid", "BtnMarry"));
    engine.stepFrames(2);
    ASSERT_NE(ToMarryTips::Instance.get(), nullptr);
  }
  // i is the place on the visible page, from 0, not the kind's index in the whole list.
  static std::string row(int i, const char* label) {
    return uitest::Read(in("ToMarryTips", "modeScroll/Viewport/Content/mode" + std::to_string(i) + "/" + label));
  }
};

TEST_F(MarryMenuTest, TheMenuLetsOnlySinglesProposeAndOnlyTheMarriedDivorce) {
  struct Case {
    int32_t consort;
    const char* button;
    const char* toast;  // nullptr: no toast
    const char* opens;  // the panel that opens, or nullptr
  } cases[] = {
      {8, "BtnMarry", "咋地了，还想找小三啊？", nullptr},
      {0, "BtnBreaking", "你一个单身狗还要闹哪样？", nullptr},
      {0, "BtnMarry", nullptr, "ToMarryTips"},
      {8, "BtnBreaking", nullptr, "MarryBreakingTips"},
      {0, "BtnHowMarry", nullptr, "HowMarryGrid"},
  };
  web.answer("/invoke/function/get_marriage_types", R"({"list":[]})");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.button + std::string(" consort ") + std::to_string(c.consort));
    User::instance->consort_id = c.consort;
    // Counted before the tap, so the check is for exactly one new toast.
    const size_t toasts = c.toast ? toastCount(c.toast) : 0;
    openMenu();
    ASSERT_TRUE(tap("MarriageGrid", c.button));
    settle(0.5);
    EXPECT_EQ(MarriageGrid::Instance.get(), nullptr) << "the menu closes";
    if (c.toast) {
      EXPECT_EQ(toastCount(c.toast), toasts + 1);
    }
    for (const char* panel : {"ToMarryTips", "MarryBreakingTips", "HowMarryGrid"}) {
      const bool open = uitest::FindPath("Canvas/" + std::string(panel) + "(Clone)") != nullptr;
      // At most one of the three panels may open; the other two are checked to be absent in the
      // same pass.
      EXPECT_EQ(open, c.opens && std::string(c.opens) == panel) << panel;
      // Closed again so that the next case starts without a panel left over. The divorce dialog
      // has a cancel button where the others have a close button.
      if (open) uitest::Click(in(panel, std::string(panel) == "ToMarryTips" ? "BtnClose" : panel == std::string("HowMarryGrid") ? "BtnClose" : "BtnCancel"));
    }
    settle(0.5);
  }
  // The married user confirms the divorce: "sl" with an empty body.
  User::instance->consort_id = 8;
  openMenu();
  tap("MarriageGrid", "BtnBreaking");
  engine.stepFrames(2);
  ASSERT_TRUE(tap("MarryBreakingTips", "BtnOk"));
  EXPECT_EQ(sent("sl", 1), "{}");
  // The how-to panel's matchmaker is not at work.
  openMenu();
  tap("MarriageGrid", "BtnHowMarry");
  engine.stepFrames(2);
  ASSERT_TRUE(tap("HowMarryGrid", "BtnFindMatch"));
  EXPECT_EQ(toastCount("媒婆现在还没上班呢！"), 1u);
  settle(0.5);
  EXPECT_EQ(HowMarryGrid::Instance.get(), nullptr);
}

TEST_F(MarryMenuTest, TheFormPagesTheKindsAndSendsTheProposal) {
  openForm(7);
  EXPECT_EQ(formOf("/invoke/function/get_marriage_types"), (std::vector<std::pair<std::string, std::string>>{{"Token", kToken}}));
  ToMarryTips& form = *ToMarryTips::Instance.get();
  // Three kinds fit on a page, so 7 need 3 pages: two full ones and a last one with N7 alone.
  EXPECT_EQ(form.GetPageSum(), 3);
  EXPECT_EQ(row(0, "nameTxt"), "N1");
  EXPECT_EQ(row(2, "priceTxt"), "30金");
  form.ShowItems(3);
  EXPECT_EQ(row(0, "nameTxt"), "N7");
  // Places without a kind must be blanked, or the last page would still show names and prices of
  // the page before.
  EXPECT_EQ(row(1, "nameTxt"), "");
  EXPECT_EQ(row(2, "priceTxt"), "");
  form.ShowItems(1);

  // Nothing goes out without a whole-number id.
  ASSERT_TRUE(tap("ToMarryTips", "BtnOk"));
  EXPECT_EQ(toastCount("求婚对象ID不能为空!"), 1u);
  // Digits only, yet beyond the largest 32-bit int, 2147483647, so it must be refused like an
  // empty id.
  keyboard("ToMarryTips", "id", "99999999999");
  tap("ToMarryTips", "BtnOk");
  // Gives a wrongly sent frame time to arrive before the check that none did.
  settle(0.3);
  EXPECT_TRUE(server.framesOf("se").empty());
  ASSERT_NE(ToMarryTips::Instance.get(), nullptr) << "the form stays open";

  // The keyboard rows: the id as an int of at most 30, the message as a string.
  ASSERT_TRUE(tap("ToMarryTips", "id_input"));
  // The last argument is the text the field holds now, which is why the refused id appears here.
  EXPECT_EQ(hostCalls("openKeyboard", {int32_t{30}, std::string("ToMarryTips"), std::string("id"), std::string("int"),
                                       std::string("99999999999")}),
            1u);
  ASSERT_TRUE(tap("ToMarryTips", "word_input"));
  EXPECT_EQ(hostCalls("openKeyboard", {int32_t{0}, std::string("ToMarryTips"), std::string("words"), std::string("string"),
                                       std::string()}),
            1u);
  keyboard("ToMarryTips", "id", "12345");
  keyboard("ToMarryTips", "words", "hi");
  // The form is back on page 1, so mode1 is the second kind, k2, as the frame below shows.
  ASSERT_TRUE(tap("ToMarryTips", "modeScroll/Viewport/Content/mode1/toggle"));
  ASSERT_TRUE(tap("ToMarryTips", "BtnOk"));
  EXPECT_EQ(sent("se", 1), R"({"user_id":12345,"message":"hi","marriage_type":"k2"})");
  settle(0.5);
  EXPECT_EQ(ToMarryTips::Instance.get(), nullptr);

  // Without kinds: one page of empty rows, and the kind sent is empty.
  web.answer("/invoke/function/get_marriage_types", R"({"error":"x"})");
  openMenu();
  tap("MarriageGrid", "BtnMarry");
  engine.stepFrames(2);
  ASSERT_NE(ToMarryTips::Instance.get(), nullptr);
  EXPECT_EQ(ToMarryTips::Instance->GetPageSum(), 1);
  EXPECT_EQ(row(0, "nameTxt"), "");
  keyboard("ToMarryTips", "id", "8");
  tap("ToMarryTips", "BtnOk");
  EXPECT_EQ(sent("se", 2), R"({"user_id":8,"message":"","marriage_type":""})");
}

TEST_F(MarryMenuTest, ADragTurnsTheFormsPageTowardsItAndPageToIgnoresPagesOutside) {
  openForm(7);
  ToMarryPageView* view = ToMarryPageView::Instance.get();
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(view->pageCount, 3);
  // Three pages lie evenly over the scroll range 0 to 1, which gives steps of 0.5.
  EXPECT_EQ(view->posList, (std::vector<float>{0, 0.5f, 1}));
  ui::ScrollRect* scroll = view->rect.get();
  ASSERT_NE(scroll, nullptr);
  ui::PointerEventData event;
  struct Case {
    int page;
    float start, end;  // vertical positions at the drag's start and end (sensitivity 1)
    int shown;
  } cases[] = {
      {2, 0.1f, 0.2f, 1},    // p = 0.3: back a page
      {3, 0.1f, -0.05f, 3},  // p = -0.2 on the last page: no page after it
      {2, 0.1f, -0.05f, 3},  // p = -0.2: on a page
      {1, 0.5f, 0.6f, 1},    // p = 0.7 on the first page: none before it
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.page);
    ToMarryTips::Instance->ShowItems(c.page);
    // The drag's start is written straight into the view, as no begin event is sent; OnEndDrag
    // works out p from it.
    view->startDragVertical = c.start;
    view->isDrag = true;
    scroll->setVerticalNormalizedPosition(c.end);
    view->OnEndDrag(event);
    EXPECT_EQ(ToMarryTips::Instance->CurrntPage(), c.shown);
    // A little longer than the quarter second of easing, so the scroll must have come to rest on
    // its target.
    engine.advance(0.3);
    EXPECT_TRUE(view->stopMove) << "eased within a quarter second";
    EXPECT_NEAR(scroll->verticalNormalizedPosition(), view->targetVertical, 1e-4);
  }
  view->pageTo(2);
  EXPECT_NEAR(scroll->verticalNormalizedPosition(), 0.5f, 1e-4);
  // 0 and 4 are the first numbers outside pages 1 to 3. Starting from the middle page, a jump to
  // either end would be seen.
  for (int outside : {0, 4}) {
    view->pageTo(outside);
    EXPECT_NEAR(scroll->verticalNormalizedPosition(), 0.5f, 1e-4) << outside;
  }
}

TEST_F(MarryMenuTest, AProposalIsRefusedAfter20sAndOneArrivingMeanwhileWaitsItsTurn) {
  push("se", Json{{"user_id", 8}, {"user_nickname", "Bob"}, {"message", "嫁给我"}, {"marriage_type", "hm1"}});
  ASSERT_NE(BeMarryTips::Instance.get(), nullptr);
  EXPECT_EQ(uitest::Read(in("BeMarryTips", "label_title")), "Bob");
  EXPECT_EQ(uitest::Read(in("BeMarryTips", "label_word")), "嫁给我");
  engine.advance(10);
  push("se", Json{{"user_id", 9}, {"user_nickname", "Cid"}, {"message", ""}, {"marriage_type", ""}});
  EXPECT_EQ(uitest::Read(in("BeMarryTips", "label_title")), "Bob") << "the second waits";
  // 10 + 9.5 = 19.5 seconds since Bob's proposal, so no refusal yet; the next second crosses 20.
  engine.advance(9.5);
  EXPECT_TRUE(server.framesOf("sc").empty());
  engine.advance(1);
  EXPECT_EQ(sent("sc", 1), R"({"user_id":8,"answer":0,"marriage_type":"hm1"})");
  EXPECT_EQ(uitest::Read(in("BeMarryTips", "label_title")), "Cid");
  EXPECT_NE(uitest::Read(in("BeMarryTips", "label_word")), "") << "an empty message leaves the template's words";
  // Cid's proposal came at second 10. If its time ran from arrival it would be refused at 30, but
  // now, near 39.5, it still waits, because its 20 seconds began when it was shown.
  engine.advance(19);
  EXPECT_EQ(server.framesOf("sc").size(), 1u) << "the second has 20 s of its own";
  ASSERT_TRUE(tap("BeMarryTips", "BtnReject"));
  EXPECT_EQ(sent("sc", 2), R"({"user_id":9,"answer":0,"marriage_type":""})");
  settle(0.5);
  EXPECT_EQ(BeMarryTips::Instance.get(), nullptr);
  // Takes Cid's time past 20 seconds, so a timer left running after the reject would send a third
  // answer.
  engine.advance(2);
  EXPECT_EQ(server.framesOf("sc").size(), 2u) << "no answer twice";

  // Agreeing answers 1, refuses whoever waits and closes every registered popup.
  push("se", Json{{"user_id", 8}, {"user_nickname", "Bob"}, {"message", "m"}, {"marriage_type", "hm2"}});
  push("se", Json{{"user_id", 7}, {"user_nickname", "Al"}, {"message", "m"}, {"marriage_type", "hm3"}});
  // The menu is opened beside the proposal to show that agreeing closes other popups too.
  openMenu();
  ASSERT_TRUE(tap("BeMarryTips", "BtnAgree"));
  EXPECT_EQ(sent("sc", 3), R"({"user_id":8,"answer":1,"marriage_type":"hm2"})");
  // The waiting proposal is refused after the agreement is sent, with its own sender and kind.
  EXPECT_EQ(sent("sc", 4), R"({"user_id":7,"answer":0,"marriage_type":"hm3"})");
  settle(0.5);
  EXPECT_EQ(MarriageGrid::Instance.get(), nullptr);
  EXPECT_EQ(BeMarryTips::Instance.get(), nullptr);
  // Longer than the 20 seconds of either proposal: neither timer may answer again.
  engine.advance(21);
  EXPECT_EQ(server.framesOf("sc").size(), 4u);
}

TEST_F(MarryMenuTest, TheWaitDialogProposesAgainWithWhatCameAndTheKindLastProposed) {
  push("sr", Json{{"user_id", 8}, {"message", "m"}});
  ASSERT_NE(MarryNoProceGrid::Instance.get(), nullptr);
  ASSERT_TRUE(tap("MarryNoProceGrid", "BtnGoOn"));
  // Nothing has been proposed yet, so the frame has no marriage_type at all, not an empty one.
  EXPECT_EQ(sent("se", 1), R"({"user_id":8,"message":"m"})");
  settle(0.5);
  EXPECT_EQ(MarryNoProceGrid::Instance.get(), nullptr);

  openForm(2);
  keyboard("ToMarryTips", "id", "8");
  tap("ToMarryTips", "modeScroll/Viewport/Content/mode0/toggle");
  tap("ToMarryTips", "BtnOk");
  EXPECT_EQ(sent("se", 2), R"({"user_id":8,"message":"","marriage_type":"k1"})");
  push("sr", Json{{"user_id", 8}, {"message", "again"}});
  tap("MarryNoProceGrid", "BtnGoOn");
  // The user and message come from the "sr", while the kind k1 is remembered from the form's last
  // proposal.
  EXPECT_EQ(sent("se", 3), R"({"user_id":8,"message":"again","marriage_type":"k1"})");
  push("sr", Json{{"user_id", 9}, {"message", "x"}});
  tap("MarryNoProceGrid", "BtnWait");
  settle(0.5);
  EXPECT_EQ(MarryNoProceGrid::Instance.get(), nullptr);
  // Waiting closes the dialog without a frame, so the count stays at the three proposals above.
  EXPECT_EQ(server.framesOf("se").size(), 3u);
}

TEST_F(MarryMenuTest, TheServersNoticesAreToastedHandedToTheHostOrChangeTheConsort) {
  // A null nickname is shown as empty brackets and does not stop the toast.
  push("sb", Json{{"user_id", 8}, {"user_nickname", nullptr}});
  EXPECT_EQ(toastCount("【】拒绝了你的求婚"), 1u);
  // The server's "sc" is taken once the client has sent one (an answer to a proposal).
  push("se", Json{{"user_id", 8}, {"user_nickname", "Bob"}, {"message", "m"}, {"marriage_type", "hm1"}});
  ASSERT_TRUE(tap("BeMarryTips", "BtnAgree"));
  ASSERT_TRUE(waitForFrames("sc", 1));
  // Neither 1 nor 2 is the signed-in user: the notice is toasted for other people's weddings as
  // well.
  push("sc", Json{{"groom", 1}, {"bride", 2}, {"bride_nickname", "B"}, {"groom_nickname", "G"}});
  EXPECT_EQ(toastCount("【G】和【B】结为夫妻！"), 1u);
  // The local connected event shares the code and shows nothing.
  const size_t calls = host.calls().size();
  // Called directly with an empty std::any, the way the local event arrives without a command's
  // data. The host call count shows that it passes silently.
  model()->OnReceivesc("sc", std::any());
  EXPECT_EQ(host.calls().size(), calls);
  push("ti", Json{{"user_id", 8}, {"nickname", "Bob"}, {"sex", 1}, {"scene_id", 1002}, {"scene_name", "户外"}, {"is_marry_request", 1}});
  EXPECT_EQ(hostCalls("marryInvite", {int32_t{8}, std::string("Bob"), int32_t{1}, int32_t{1002}, std::string("户外"), int32_t{1}}), 1u);
  push("sk", Json{{"sp_id", "lw1"}, {"groom", 1}, {"groom_nickname", "G"}, {"bride", 2}, {"bride_nickname", "B"}, {"sp_name", "鲜花"}});
  EXPECT_EQ(hostCalls("sendGiftToMicUser", {int32_t{1}, std::string("G"), int32_t{2}, std::string("B"), std::string("lw1"),
                                            std::string("鲜花"), int32_t{1}}),
            1u);
  User::instance->consort_id = 8;
  User::instance->consort_name = "Bob";
  push("sl", Json{{"user_id", 3}, {"user2_id", 4}});
  EXPECT_EQ(User::instance->consort_id, 8) << "someone else's divorce";
  // The own id stands second here, so both ids have to be compared. The consort becomes -1, not 0,
  // and the name is cleared with it.
  push("sl", Json{{"user_id", 8}, {"user2_id", kOwnId}});
  EXPECT_EQ(User::instance->consort_id, -1);
  EXPECT_EQ(User::instance->consort_name, "");
}

TEST_F(MarryMenuTest, TheProposerIsToldOfTheMarriageItProposed) {
  const Json notice{{"groom", kOwnId}, {"bride", 8}, {"bride_nickname", "B"}, {"groom_nickname", "G"}};
  // A client that has neither proposed nor answered keeps the transport's rule: not taken.
  push("sc", notice);
  EXPECT_EQ(toastCount("【G】和【B】结为夫妻！"), 0u);
  openForm(1);
  keyboard("ToMarryTips", "id", "8");
  ASSERT_TRUE(tap("ToMarryTips", "BtnOk"));
  // The proposal must really have gone out before the notice is pushed, since having sent it is
  // what lets the client take "sc".
  ASSERT_TRUE(waitForFrames("se", 1));
  // Rules out that an answer opened the way: the "se" alone must be enough.
  EXPECT_TRUE(server.framesOf("sc").empty()) << "the proposer sends no answer";
  push("sc", notice);
  EXPECT_EQ(toastCount("【G】和【B】结为夫妻！"), 1u);
}

}  // namespace
}  // namespace lumivale
