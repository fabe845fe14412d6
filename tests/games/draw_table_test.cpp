// A draw-and-guess table as the server drives it: the seat request, the waiting room's seats, the
// turns with their roles, word, hint and one countdown, the verdicts, the result banner, the game's
// result, and every way of leaving the table.

#include <gtest/gtest.h>

#include <string>

#include "commands/confirm_events.h"
#include "core/dialogs/bottom.h"
#include "core/dialogs/result_tips.h"
#include "core/dialogs/tips_opener.h"
#include "core/records/obj_property.h"
#include "engine/component_registry.h"
#include "games/draw/draw_game_panels.h"
#include "games/draw/draw_guess_opener.h"
#include "games/draw/game_manager.h"
#include "scene/menus/room_view.h"
#include "scene/walking/tap_openers.h"
#include "support/ui_driver.h"
#include "support/web_client_fixture.h"

namespace lumivale::testing {
namespace {

using Tracewood::SketchAndFill::Logic::GameManager;

// Puts one table, its openers and a bottom button into the scene, then plays the server by pushing
// its frames. The helpers build those messages and read the seats, texts and visible panels that
// result from them.
class DrawTableTest : public WebClientFixture {
 protected:
  void SetUp() override {
    WebClientFixture::SetUp();
    for (const char* type : {"DrawGuessOpener", "DrawScoreOpener"}) {
      auto* go = engine::GameObject::Create(type);
      ASSERT_NE(engine::ComponentRegistry::Create(type, *go, nlohmann::json::object()), nullptr) << type;
    }
    table = engine::GameObject::Create("GameTable");
    table->setTag("GameTable");
    auto* p = table->AddComponent<ObjProperty>();
    // These two ids form the start of the seat name "3007-47-0" that the first test expects in the
    // request.
    p->backup_fma_id = 3007;
    p->item_id = 47;
    // One of the room view's bottom buttons, which the table hides.
    auto* family = engine::GameObject::Create("FamilyOpener")->AddComponent<RoomViewButton>();
    family->layout.name = "BtnFamily";
    family->layout.label = "家族";
    roomButton = family;
    engine.stepFrames(2);
  }
  // True only when the bar and the button are both active. The button object is checked for null
  // first, as it may not have been built yet or may already be gone.
  bool barShown() const {
    const RoomViewButton* b = roomButton.get();
    return Bottom::Instance->gameObject().activeSelf() && b && b->button.get() && b->button->gameObject().activeSelf();
  }
  static Json player(int seat, int userId, const std::string& nickname, int ready = 0) {
    return Json{{"seat_id", seat}, {"user_id", userId}, {"nickname", nickname}, {"score", 5}, {"sex", 1}, {"is_ready", ready}};
  }
  // The player's own seat is 1 with a score of 10, given beside the list. The list holds just the
  // other players, so a test passes those alone.
  void sit(const Json& others) { push("Oa", Json{{"seat", "3007-47-0"}, {"seat_id", 1}, {"score", 10}, {"user_infos", others}}); }
  // Seats are numbered from 1 and the items from 0, so seat 2 is playerItems[1]. Returns null
  // without a waiting room or for a number outside the list.
  InventorySystem::DrawGameItem* seat(int n) const {
    DrawGamePrepaer* room = DrawGamePrepaer::Instance.get();
    return room && n >= 1 && static_cast<size_t>(n) <= room->playerItems.size() ? room->playerItems[n - 1].get() : nullptr;
  }
  static std::string text(const engine::Ref<ui::Text>& t) { return t.get() ? t->text() : "<none>"; }
  // The seat number stays 2 whoever draws. The role therefore has to follow from user_id: passing
  // kOwnId makes this client the drawer although it sits in seat 1.
  void turn(int drawer, int first, const std::string& tip = "一种水果") {
    push("Od", Json{{"seat_id", 2}, {"user_id", drawer}, {"draw_tip", tip}, {"is_first", first}});
    engine.stepFrames(3);
  }
  static GameManager* board() { return GameManager::instance(); }
  // Looks at the whole hierarchy, so a panel under a hidden parent counts as hidden too.
  static bool shown(const engine::Ref<engine::GameObject>& go) { return go.get() && go->activeInHierarchy(); }
  std::vector<std::string> sent(std::string_view code) const {
    std::vector<std::string> out;
    for (const auto& f : server.framesOf(code)) out.push_back(f.body);
    return out;
  }

  engine::GameObject* table = nullptr;
  engine::Ref<RoomViewButton> roomButton;
};

// Follows the waiting room from the tap to the ready button. Replies and seat changes must update
// the room already open and not build another.
TEST_F(DrawTableTest, ATapAsksForASeatAndTheRepliesFillOneWaitingRoom) {
  TapOpeners::slots().enterDrawGuessTable(*table);
  ASSERT_TRUE(waitForFrames("Oa", 1));
  EXPECT_EQ(sent("Oa").front(), R"({"seat":"3007-47-0","pass":""})");
  sit(Json::array({player(2, 77, "小明")}));
  DrawGamePrepaer* room = DrawGamePrepaer::Instance.get();
  ASSERT_NE(room, nullptr);
  ASSERT_NE(roomButton->button.get(), nullptr);
  EXPECT_FALSE(Bottom::Instance->gameObject().activeSelf()) << "the room's bar hides at the table";
  EXPECT_FALSE(roomButton->button->gameObject().activeSelf()) << "with its buttons";
  // The reply carries no nickname for the player's own seat, so "me" has to come from the client's
  // own data.
  EXPECT_EQ(text(seat(1)->nicknameText), "me");
  EXPECT_EQ(text(seat(1)->scoreText), "10");
  EXPECT_EQ(text(seat(2)->nicknameText), "小明");
  // A second reply fills the same room.
  sit(Json::array({player(2, 77, "小明"), player(3, 78, "小红", 1)}));
  EXPECT_EQ(DrawGamePrepaer::Instance.get(), room);
  EXPECT_TRUE(seat(3)->seated());
  EXPECT_EQ(text(seat(3)->readyText), "已准备");
  // A seat change without a score shows -1; a leaver's seat empties.
  push("Oc", Json{{"seat_id", 2}, {"user_id", 77}, {"action", 2}});
  EXPECT_EQ(text(seat(2)->scoreText), "-1");
  EXPECT_EQ(text(seat(2)->nicknameText), "小明") << "no nickname keeps the one shown";
  // Action 4 frees the seat, where action 2 above left its player sitting.
  push("Oc", Json{{"seat_id", 3}, {"user_id", 78}, {"action", 4}});
  EXPECT_FALSE(seat(3)->seated());
  // Ready: "Ob" and a grey button, again on a second press.
  ASSERT_TRUE(uitest::Click(&room->preBtn->gameObject()));
  // The second press has to send again, so the button must stay clickable after it turns grey.
  ASSERT_TRUE(uitest::Click(&room->preBtn->gameObject()));
  ASSERT_TRUE(waitForFrames("Ob", 2));
  EXPECT_EQ(sent("Ob").front(), R"({"action":1})");
  EXPECT_LT(room->preBtn->gameObject().GetComponent<ui::Image>()->color().r, 0.7f);
}

TEST_F(DrawTableTest, TurnsGiveTheRolesTheHintTheWordAndOneCountdown) {
  sit(Json::array({player(2, 77, "小明")}));
  // The word can come before the board exists: it shows once the board does.
  push("Oz", Json{{"seat_id", 1}, {"user_id", kOwnId}, {"draw_content", "苹果"}});
  // The first turn also opens the board. The word pushed above must be kept until then, which is
  // why its text is awaited and not checked at once.
  turn(kOwnId, 1);
  engine.advance(0.4);
  EXPECT_EQ(DrawGamePrepaer::Instance.get(), nullptr) << "the first turn closes the waiting room";
  ASSERT_NE(board(), nullptr);
  ASSERT_TRUE(runUntil([&] { return text(board()->guessTipText) == "答案:苹果"; }, 2));
  EXPECT_TRUE(shown(board()->drawToolset));
  EXPECT_FALSE(shown(board()->answerPanel));
  ASSERT_TRUE(waitForFrames("Of", 2));
  EXPECT_EQ(sent("Of")[0], R"({"opertype":12,"toolName":"PencilTool","toolContentName":"","thicknessId":-1})");

  engine.advance(10);
  const int left = std::stoi(text(board()->timeText));
  // The countdown starts at 90. Ten seconds here and at least 0.4 before them put it a little
  // under 80, and the range allows for the time the waits took.
  EXPECT_GE(left, 77);
  EXPECT_LE(left, 79);
  // Now another player draws. The same text line must switch from the answer to the hint, and the
  // answer panel replaces the tools.
  turn(77, 0, "红色的");
  EXPECT_EQ(text(board()->guessTipText), "提示信息:红色的");
  EXPECT_FALSE(shown(board()->drawToolset));
  EXPECT_TRUE(shown(board()->answerPanel));
  // Repeats the turn while a countdown is running. If the old one were not stopped, both would
  // count on the same text and two seconds would take off about four.
  turn(77, 0, "红色的");
  engine.advance(2);
  // Started again from 90, and only one countdown runs it down.
  EXPECT_EQ(text(board()->timeText), "87");
  // Together with the two seconds above this passes the full 90, and the text must stop at 0 and
  // not go below it.
  engine.advance(88);
  EXPECT_EQ(text(board()->timeText), "0");

  struct Verdict {
    int isRight;
    const char* toast;
  };
  // A verdict of 1 shows the success toast, 0 the failure toast, and any other value such as 2
  // shows neither. The counts are taken before each push because toasts from earlier rounds are
  // included in them.
  for (const Verdict& v : {Verdict{1, "回答正确！"}, Verdict{0, "回答错误！"}, Verdict{2, nullptr}}) {
    const size_t right = toastCount("回答正确！"), wrong = toastCount("回答错误！");
    push("Og", Json{{"is_right", v.isRight}});
    const size_t now = toastCount("回答正确！") + toastCount("回答错误！");
    EXPECT_EQ(now, right + wrong + (v.toast ? 1u : 0u)) << v.isRight;
    if (v.toast) {
      EXPECT_EQ(toastCount(v.toast), (v.isRight == 1 ? right : wrong) + 1) << v.isRight;
    }
  }

  push("Os", Json{{"seat_id", 2}, {"draw_content", "苹果"}});
  EXPECT_TRUE(shown(board()->resultTip));
  EXPECT_EQ(text(board()->resultText), "苹果");
  // Checked at 2.5 and again at 3.2 seconds, one on each side of the three that the banner lasts.
  engine.advance(2.5);
  EXPECT_TRUE(shown(board()->resultTip));
  engine.advance(0.7);
  EXPECT_FALSE(shown(board()->resultTip)) << "the banner shows for 3 s";
}

TEST_F(DrawTableTest, TheGamesEndShowsTheScoresAndTheFledPlayer) {
  sit(Json::array({player(2, 77, "小明")}));
  turn(77, 1);
  const Json leave = Json::array({player(1, kOwnId, "me"), player(2, 77, "小明")});
  const Json scores = Json::array({Json{{"user_id", kOwnId}, {"seat_id", 1}, {"nickname", "me"}, {"score", 3}},
                                   Json{{"user_id", 77}, {"seat_id", 2}, {"nickname", "小明"}, {"score", 1}}});
  // One message has three effects: it hides the canvas, brings the waiting room back and opens the
  // scores. With kind 2 the nickname beside the lists is the player who fled.
  push("Oj", Json{{"kind", 2}, {"leave_players", leave}, {"score_stat", scores}, {"seat_id", 3}, {"nickname", "小红"}});
  // Passes when the board is gone as well as when it is just inactive.
  EXPECT_FALSE(board() && board()->gameObject().activeInHierarchy()) << "the canvas hides";
  ASSERT_NE(DrawGamePrepaer::Instance.get(), nullptr);
  DrawGameScore* result = DrawGameScore::Instance.get();
  ASSERT_NE(result, nullptr);
  EXPECT_EQ(text(result->tips_text), "小红");
  EXPECT_EQ(text(result->tips_label), "逃跑了!");
  EXPECT_EQ(text(result->playerItems[0]->nicknameText), "me");
  EXPECT_EQ(text(result->playerItems[1]->scoreText), "1");
  // Kind 2 without a name leaves the notice as it was; another kind clears it.
  push("Oj", Json{{"kind", 2}, {"leave_players", leave}, {"score_stat", scores}});
  EXPECT_EQ(text(result->tips_text), "小红");
  push("Oj", Json{{"kind", 1}, {"leave_players", leave}, {"score_stat", scores}});
  EXPECT_EQ(text(result->tips_label), "");
  EXPECT_EQ(DrawGameScore::Instance.get(), result) << "one result popup";

  // Quitting from the result leaves the table wholly: one "Op", both popups gone, the bar back.
  ASSERT_TRUE(uitest::Click(uitest::FindPath(result->gameObject(), "QuitButton")));
  ASSERT_TRUE(waitForFrames("Op", 1));
  engine.advance(0.5);
  // Comparing the whole list proves that exactly one "Op" with an empty body went out, although
  // two popups close.
  EXPECT_EQ(sent("Op"), std::vector<std::string>{"{}"});
  EXPECT_EQ(DrawGameScore::Instance.get(), nullptr);
  EXPECT_EQ(DrawGamePrepaer::Instance.get(), nullptr);
  EXPECT_TRUE(barShown());
}

TEST_F(DrawTableTest, QuittingTheCanvasAsksFirstAndATapOnAnotherTableMeanwhileSendsNothing) {
  sit(Json::array({player(2, 77, "小明")}));
  turn(77, 1);
  engine::GameObject* other = engine::GameObject::Create("GameTable");
  auto* p = other->AddComponent<ObjProperty>();
  p->backup_fma_id = 3008;
  p->item_id = 48;
  TapOpeners::slots().enterDrawGuessTable(*other);
  // Gives a wrongly sent request time to arrive, otherwise an empty list would prove little. The
  // seat reply in this test was pushed by the server, so the client has sent no "Oa" of its own.
  engine.advance(0.5);
  EXPECT_TRUE(server.framesOf("Oa").empty()) << "a game runs at this table";

  ASSERT_TRUE(uitest::Click("Canvas/DrawGuessCanvas/TopBar/QuitButton"));
  engine.stepFrames(2);
  ResultTips* dialog = ResultTips::Instance.get();
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(text(dialog->label_tips), "确定退出游戏吗？");
  // Opening the dialog must not leave the table yet; the message may go out only once btn_confirm
  // has run.
  EXPECT_TRUE(server.framesOf("Op").empty()) << "nothing before the answer";
  dialog->btn_confirm();
  ASSERT_TRUE(waitForFrames("Op", 1));
  engine.advance(0.5);
  EXPECT_EQ(sent("Op"), std::vector<std::string>{"{}"});
  EXPECT_FALSE(board() && board()->gameObject().activeInHierarchy());
  EXPECT_TRUE(barShown());
}

}  // namespace
}  // namespace lumivale::testing
