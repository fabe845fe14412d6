// The quiz table as the server and the user drive it: joining from a tap, the waiting room and its
// countdown, the questions with one answer a question, the marks of the judged answers, the result
// and leaving from each panel.

#include <gtest/gtest.h>

#include "core/dialogs/result_tips.h"
#include "core/records/obj_property.h"
#include "engine/component_registry.h"
#include "engine/time.h"
#include "games/quiz/quiz_table.h"
#include "scene/walking/tap_openers.h"
#include "support/ui_driver.h"
#include "support/web_client_fixture.h"

namespace lumivale {
namespace {

constexpr const char* kRoom = "Canvas/AnswerGamePrepaer(Clone)";
constexpr const char* kPanel = "Canvas/AnswerGamePanel(Clone)";
constexpr const char* kResult = "Canvas/AnswerGameScore(Clone)";

// A player record in the shape the server sends. Score 30 and sex 0 are fixed, which is why the
// tests can tell these players from the own one with 40.
Json seated(int32_t seat, int32_t user, const std::string& nickname, int32_t ready = 0) {
  return Json{{"seat_id", seat}, {"user_id", user}, {"nickname", nickname}, {"score", 30}, {"sex", 0}, {"is_ready", ready}};
}

// The four texts go to buttons A to D in this order. They may repeat, which the marks test relies
// on.
Json question(const std::string& text, const std::string& a, const std::string& b, const std::string& c, const std::string& d) {
  return Json{{"question_item", text}, {"answer1", a}, {"answer2", b}, {"answer3", c}, {"answer4", d}, {"question_desc", ""}};
}

// Plays the server by pushing frames and the user by clicking widgets, then reads the panels, the
// frames sent and the calls made to the host.
class QuizTableTest : public testing::WebClientFixture {
 protected:
  void SetUp() override {
    WebClientFixture::SetUp();
    auto* openers = engine::GameObject::Create("AnswerOpeners");
    // The openers are made by their registered names, as a scene would make them, so a missing
    // registration fails here with the type's name.
    for (const char* type : {"AnswerGameOpener", "AnswerPanelOpener", "AnswerScoreOpener"})
      ASSERT_NE(engine::ComponentRegistry::Create(type, *openers, nlohmann::json::object()), nullptr) << type;
    table = engine::GameObject::Create("AnswerGameTable");
    table->setTag("AnswerGameTable");
    auto* record = table->AddComponent<ObjProperty>();
    // These two numbers become the first parts of the seat string asked for on a tap: 3008 and 48
    // give "3008-48-0".
    record->backup_fma_id = 3008;
    record->item_id = 48;
    engine.step(kFrame);
  }
  // Runs on engine time in whole frames, so it can overshoot by part of a frame. The tests keep
  // their limits a little off the exact second for that reason.
  void wait(double seconds) {
    const double until = engine::Time::time() + seconds;
    while (engine::Time::time() < until) engine.step(kFrame);
  }
  // Pushes the reply to a seat request without tapping first. The own player has seat 1 and score
  // 40 and is not part of user_infos, which lists the others.
  void sit(Json others = Json::array()) {
    push("xa", Json{{"seat_id", 1}, {"score", 40}, {"user_infos", std::move(others)}});
    engine.stepFrames(2);
  }
  // Starts a game of two, the own player on seat 1 and another on seat 2, with 15 s for the
  // question. The closing wait already uses 0.5 s of that time.
  void start(const Json& first) {
    push("xd", Json{{"user_infos", {Json{{"seat_id", 1}, {"user_id", kOwnId}, {"nickname", "me"}, {"score", 40}, {"sex", 1}},
                                    Json{{"seat_id", 2}, {"user_id", 22}, {"nickname", "小美"}, {"score", 30}, {"sex", 0}}}},
                    {"game_time", 15},
                    {"question_info", first}});
    // The waiting room fades out.
    wait(0.5);
  }
  // Looks through the host calls recorded since the last clear, not just the latest one. A test
  // that needs a fresh call has to clear the host first.
  bool roomInterface(int32_t mode) const {
    for (const auto* call : host.callsTo("controlRoomUIShow"))
      if (std::get<int32_t>(call->args[0]) == mode) return true;
    return false;
  }
  static bool open(const char* root) { return uitest::FindPath(root) != nullptr; }
  // Stricter than open(), which asks only whether the object is found: here it must also be active
  // along with its parents.
  static bool shown(const std::string& path) {
    engine::GameObject* go = uitest::FindPath(path);
    return go && go->activeInHierarchy();
  }
  static std::string text(const std::string& path) { return uitest::Read(path); }
  static std::string in(const char* root, const std::string& path) { return std::string(root) + "/" + path; }
  // The marks over a seat row of the question panel.
  static size_t marks(int row) {
    engine::GameObject* r = uitest::FindPath(in(kPanel, "AnswerGameItem" + std::to_string(row)));
    size_t n = 0;
    for (size_t i = 0; r && i < r->childCount(); ++i) n += r->child(i)->name().starts_with("dui") || r->child(i)->name().starts_with("cuo") ? 1 : 0;
    return n;
  }

  // Made in SetUp; the tap test hands it to the opener as the object that was tapped.
  engine::GameObject* table = nullptr;
};

TEST_F(QuizTableTest, ATapAsksForASeatAndTheWaitingRoomShowsEveryoneSeated) {
  TapOpeners::slots().enterAnswerTable(*table);
  ASSERT_TRUE(waitForFrames("xa", 1));
  EXPECT_EQ(server.framesOf("xa").back().body, R"({"seat":"3008-48-0"})");
  // Drops the host calls made so far, so the room mode checked below comes from the seating.
  host.clear();
  sit(Json::array({seated(3, 23, "阿三", 1)}));
  ASSERT_TRUE(open(kRoom));
  EXPECT_EQ(text(in(kRoom, "DrawGameItem0/sitItem/nicknameText")), "me");
  EXPECT_EQ(text(in(kRoom, "DrawGameItem0/sitItem/scoreText")), "40");
  EXPECT_EQ(text(in(kRoom, "DrawGameItem2/sitItem/nicknameText")), "阿三");
  EXPECT_TRUE(shown(in(kRoom, "DrawGameItem2/sitItem/readyObj")));
  // Seats 1 and 3 are taken, so row 1, seat 2, shows its empty side.
  EXPECT_TRUE(shown(in(kRoom, "DrawGameItem1/nonItem")));
  EXPECT_TRUE(roomInterface(3));
  // Seat changes: ready, not ready, gone.
  push("xc", Json{{"seat_id", 2}, {"user_id", 22}, {"nickname", "小美"}, {"score", 5}, {"sex", 0}, {"action", 1}});
  EXPECT_EQ(text(in(kRoom, "DrawGameItem1/sitItem/nicknameText")), "小美");
  EXPECT_FALSE(shown(in(kRoom, "DrawGameItem1/sitItem/readyObj")));
  // This push has neither nickname nor score. The name already shown stays, while the score falls
  // to -1.
  push("xc", Json{{"seat_id", 2}, {"user_id", 22}, {"action", 2}});
  EXPECT_TRUE(shown(in(kRoom, "DrawGameItem1/sitItem/readyObj")));
  EXPECT_EQ(text(in(kRoom, "DrawGameItem1/sitItem/nicknameText")), "小美");
  EXPECT_EQ(text(in(kRoom, "DrawGameItem1/sitItem/scoreText")), "-1");
  // Action 4 frees the seat: the empty side comes back and the player's side is hidden.
  push("xc", Json{{"seat_id", 3}, {"user_id", 23}, {"action", 4}});
  EXPECT_TRUE(shown(in(kRoom, "DrawGameItem2/nonItem")));
  EXPECT_FALSE(shown(in(kRoom, "DrawGameItem2/sitItem")));
}

TEST_F(QuizTableTest, NotReadyWithinTwentySecondsLeavesAndReadyStaysSeated) {
  sit();
  host.clear();
  wait(5);
  // The whole seconds left of the 20 since the room opened (a frame or two of the reply before).
  const std::string left = text(in(kRoom, "timeText"));
  EXPECT_TRUE(left == "14" || left == "15") << left;
  // 5 and 15.2 make 20.2 s, just past the limit of 20, so one leave frame must have gone out.
  wait(15.2);
  ASSERT_EQ(server.framesOf("xp").size(), 1u);
  EXPECT_EQ(server.framesOf("xp").back().body, "{}");
  wait(0.5);
  EXPECT_FALSE(open(kRoom));
  // The host was cleared after sitting down, so this mode 0 can only come from leaving.
  EXPECT_TRUE(roomInterface(0));
  sit();
  ASSERT_TRUE(uitest::Click(in(kRoom, "preBtn")));
  ASSERT_TRUE(waitForFrames("xb", 1));
  EXPECT_EQ(server.framesOf("xb").back().body, R"({"action":1})");
  engine.stepFrames(2);
  // Being ready ends the countdown, and its text is emptied instead of staying at the last number.
  EXPECT_EQ(text(in(kRoom, "timeText")), "");
  EXPECT_LT(uitest::Widget<ui::Image>(in(kRoom, "preBtn"))->color().r, 0.9f) << "the button turns grey";
  wait(21);
  // 21 s is longer than the whole countdown, and the one frame is still the leave from the first
  // half of the test.
  EXPECT_EQ(server.framesOf("xp").size(), 1u);
}

TEST_F(QuizTableTest, AQuestionTakesTheFirstTapOnlyAndTheMarksFollowTheExactText) {
  sit();
  // B and C have the same text and D differs from "apple" in case alone, to show that options are
  // compared by text and not by position.
  start(question("哪个是水果？", "苹果", "香蕉", "香蕉", "Apple"));
  ASSERT_TRUE(open(kPanel));
  EXPECT_FALSE(open(kRoom)) << "the waiting room closes when the game starts";
  EXPECT_EQ(text(in(kPanel, "AnswerGameItem0/curScore")), "0");
  EXPECT_EQ(text(in(kPanel, "AnswerGameItem1/nicknameText")), "小美");
  EXPECT_EQ(text(in(kPanel, "QuestionSetting/questionText")), "哪个是水果？");
  ASSERT_TRUE(uitest::Click(in(kPanel, "QuestionSetting/BButton")));
  // The click itself lands, as A is still interactable, but the question already has its answer.
  // One frame with B's text is all that is sent.
  ASSERT_TRUE(uitest::Click(in(kPanel, "QuestionSetting/AButton")));
  settle(0.2);
  ASSERT_EQ(server.framesOf("xf").size(), 1u);
  EXPECT_EQ(server.framesOf("xf").back().body, R"({"answer":"香蕉"})");
  // Another player judged: his row and score, a mark over it; the own options stay as they were.
  push("xi", Json{{"seat_id", 2}, {"user_id", 22}, {"is_true", 1}, {"current_score", 10}, {"answer", "香蕉"}});
  EXPECT_EQ(text(in(kPanel, "AnswerGameItem1/curScore")), "10");
  EXPECT_EQ(text(in(kPanel, "AnswerGameItem0/curScore")), "0");
  EXPECT_EQ(marks(1), 1u);
  QuestionSetting* q = QuestionSetting::Instance.get();
  ASSERT_NE(q, nullptr);
  // Another player's verdict must not lock the own options; that waits for the own judged answer.
  EXPECT_TRUE(q->AButton->interactable());
  // The own answer judged: equal texts are both right, a text that differs in case is wrong.
  push("xi", Json{{"seat_id", 1}, {"user_id", kOwnId}, {"is_true", 1}, {"current_score", 10}, {"answer", "香蕉"}});
  EXPECT_FALSE(q->AButton->interactable());
  EXPECT_EQ((std::vector<bool>{q->ACorrectAnswer, q->BCorrectAnswer, q->CCorrectAnswer, q->DCorrectAnswer}),
            (std::vector<bool>{false, true, true, false}));
  EXPECT_EQ((std::vector<bool>{q->AWrongAnswer, q->BWrongAnswer, q->CWrongAnswer, q->DWrongAnswer}),
            (std::vector<bool>{true, false, false, true}));
  // The flags are set as soon as the push arrives, but the animators are given two frames to take
  // them over.
  engine.stepFrames(2);
  EXPECT_TRUE(uitest::Widget<ui::Animator>(in(kPanel, "QuestionSetting/BButton"))->GetBool("isCorrectB"));
  EXPECT_TRUE(uitest::Widget<ui::Animator>(in(kPanel, "QuestionSetting/DButton"))->GetBool("isWrongD"));
  // The right answer arrives alone this time, in lower case. D reads "Apple" and so stays wrong.
  push("xw", Json{{"answer", "apple"}});
  EXPECT_TRUE(q->DWrongAnswer) << "case counts";
  // Marks last 2 s.
  EXPECT_EQ(marks(0), 1u);
  wait(2.1);
  EXPECT_EQ(marks(0), 0u);
  EXPECT_EQ(marks(1), 0u);
  // The next question clears the marks of the options and those still over the rows.
  push("xi", Json{{"seat_id", 2}, {"user_id", 22}, {"is_true", 0}, {"current_score", 10}, {"answer", "香蕉"}});
  push("xi", Json{{"seat_id", 2}, {"user_id", 22}, {"is_true", 7}, {"current_score", 12}, {"answer", "香蕉"}});
  // The verdict 0 before it placed one mark. The 7 adds none, though its score of 12 is still
  // taken.
  EXPECT_EQ(marks(1), 1u) << "a verdict of neither places no mark";
  EXPECT_EQ(text(in(kPanel, "AnswerGameItem1/curScore")), "12");
  push("xn", Json{{"next_question", question("一年几个月？", "十", "十一", "十二", "十三")}, {"game_time", 15}});
  engine.stepFrames(2);
  // Only a few frames have passed since the mark was placed, far less than its 2 s, so the next
  // question must have removed it.
  EXPECT_EQ(marks(1), 0u);
  EXPECT_TRUE(q->AButton->interactable());
  // The click flag has to be cleared too, or the tap on C below would be ignored as a second
  // answer.
  EXPECT_FALSE(q->BCorrectAnswer || q->AWrongAnswer || q->isClick);
  ASSERT_TRUE(uitest::Click(in(kPanel, "QuestionSetting/CButton")));
  ASSERT_TRUE(waitForFrames("xf", 2));
  EXPECT_EQ(server.framesOf("xf").back().body, R"({"answer":"十二"})");
}

TEST_F(QuizTableTest, TheQuestionTimerStopsAtZeroSendingNothing) {
  sit();
  start(question("?", "a", "b", "c", "d"));
  wait(5);
  // 0.5 s went by in start() and 5 s here, so 9.5 of the 15 s are left, shown as the whole number
  // 9.
  EXPECT_EQ(text(in(kPanel, "timeText")), "9");
  wait(11);
  // 16.5 s have passed by now: the text stays at 0 and does not go negative.
  EXPECT_EQ(text(in(kPanel, "timeText")), "0");
  EXPECT_EQ(uitest::Widget<ui::Image>(in(kPanel, "timerBar/timerImg"))->fillAmount(), 0.f);
  // Running out of time sends neither an answer nor a leave; the client waits for the server.
  EXPECT_TRUE(server.framesOf("xf").empty());
  EXPECT_TRUE(server.framesOf("xp").empty());
}

TEST_F(QuizTableTest, TheEndShowsTheResultOverTheWaitingRoomAndClosesItselfAfterEightSeconds) {
  sit();
  start(question("?", "a", "b", "c", "d"));
  // Two entries for three score rows, so the third row has to be hidden.
  const Json stats = Json::array({Json{{"user_id", kOwnId}, {"seat_id", 1}, {"nickname", "me"}, {"score", 20}},
                                  Json{{"user_id", 22}, {"seat_id", 2}, {"nickname", "小美"}, {"score", 10}}});
  // Kind 2 is the end by flight: the escaped player's nickname is shown, and the winner stays
  // hidden although the frame carries one.
  push("xj", Json{{"kind", 2}, {"leave_players", Json::array({seated(1, kOwnId, "me")})}, {"score_stat", stats}, {"seat_id", 2},
                  {"escape_nickname", "Z"}, {"winner", kOwnId}});
  wait(0.5);
  EXPECT_FALSE(open(kPanel));
  ASSERT_TRUE(open(kRoom));
  ASSERT_TRUE(open(kResult));
  EXPECT_EQ(text(in(kResult, "tips_text")), "Z");
  EXPECT_EQ(text(in(kResult, "tips_label")), "逃跑了!");
  EXPECT_FALSE(shown(in(kResult, "winnerGb"))) << "a flight names no winner";
  EXPECT_EQ(text(in(kResult, "DrawGameScoreItem1/nicknameText")), "小美");
  EXPECT_EQ(text(in(kResult, "DrawGameScoreItem0/scoreText")), "20");
  EXPECT_FALSE(shown(in(kResult, "DrawGameScoreItem2")));
  // 7.7 s since the result came, just short of its 8; the next wait brings it to 8.8.
  wait(7.2);
  EXPECT_TRUE(open(kResult));
  wait(1.1);
  EXPECT_FALSE(open(kResult));
  EXPECT_TRUE(open(kRoom)) << "the waiting room stays, counting its own 20 s";
  // The waiting room opened along with the result, so 8.8 of its 20 s are used and 11.2 are left,
  // shown as 11.
  EXPECT_EQ(text(in(kRoom, "timeText")), "11");
  // A game won: the fled texts empty and the winner shown.
  start(question("?", "a", "b", "c", "d"));
  push("xj", Json{{"kind", 1}, {"leave_players", Json::array()}, {"score_stat", stats}, {"winner", kOwnId}});
  EXPECT_EQ(text(in(kResult, "tips_label")), "");
  EXPECT_TRUE(shown(in(kResult, "winnerGb")));
}

TEST_F(QuizTableTest, LeavingFromAnyPanelLeavesOnceAndClosesEveryQuizPanel) {
  sit();
  start(question("?", "a", "b", "c", "d"));
  // Quitting a running question asks first: the leave frame goes out once the tips dialog is
  // confirmed.
  ASSERT_TRUE(uitest::Click(in(kPanel, "quitBtn")));
  ASSERT_NE(ResultTips::Instance.get(), nullptr);
  EXPECT_EQ(uitest::Read("Canvas/TipsPanel(Clone)/Text"), AnswerGameSetting::kQuitText);
  // Sitting down had recorded host calls already; clearing them ties the mode 0 checked below to
  // this leave.
  host.clear();
  ResultTips::Instance->btn_confirm();
  ASSERT_TRUE(waitForFrames("xp", 1));
  wait(0.5);
  EXPECT_FALSE(open(kPanel));
  EXPECT_TRUE(roomInterface(0));
  // From the result popup: its waiting room goes too, so its countdown never leaves again.
  sit();
  start(question("?", "a", "b", "c", "d"));
  push("xj", Json{{"kind", 1}, {"leave_players", Json::array({seated(1, kOwnId, "me")})}, {"score_stat", Json::array()}});
  wait(0.5);
  // The result popup has no confirm step, so this click leaves directly. The count of 2 includes
  // the leave from the first half.
  ASSERT_TRUE(uitest::Click(in(kResult, "quitBtn")));
  ASSERT_TRUE(waitForFrames("xp", 2));
  wait(0.5);
  EXPECT_FALSE(open(kResult));
  EXPECT_FALSE(open(kRoom));
  // Longer than the waiting room's 20 s. Had its countdown survived the click, a third leave frame
  // would show up here.
  wait(21);
  EXPECT_EQ(server.framesOf("xp").size(), 2u);
}

}  // namespace
}  // namespace lumivale
