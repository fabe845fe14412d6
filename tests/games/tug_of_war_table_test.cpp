// The tug-of-war table as the server and the user drive it: joining from a tap on the table with the
// stake chooser or notice, the ready countdown, the admin's start button, the seats, a game with its
// countdown, jumping pull button and the server's totals, the result for each side, watching, and
// the ways of leaving.

#include <gtest/gtest.h>

#include <set>

#include "core/dialogs/result_tips.h"
#include "core/records/obj_property.h"
#include "engine/component_registry.h"
#include "engine/particle_system.h"
#include "engine/time.h"
#include "games/tug/tug_of_war_game.h"
#include "games/tug/tug_of_war_pull.h"
#include "platform/image_codec.h"
#include "scene/walking/tap_openers.h"
#include "support/ui_driver.h"
#include "support/web_client_fixture.h"
#include "ui/slider.h"

namespace lumivale {
namespace {

// Plays whole rounds at a tug-of-war table, with the test acting as both server and user. The
// fixture sets up the openers and one table, sit answers a join and confirms the dialog that
// follows, and the small static helpers read or tap parts of the panel by path. Tests push server
// messages, step frames or let game time pass, then check the panel and the frames the client
// sent. Codes depend on direction: "rf" from the client leaves the table, while "rf" from the
// server starts a game. Panels are reached through static Instance references, and a null one is
// how the tests see that a panel is closed.
constexpr const char* kTable = "Canvas/TugOfWarGamePanel(Clone)";
constexpr const char* kChooser = "Canvas/TugOfWarSelectBase(Clone)";
constexpr const char* kNotice = "Canvas/TugOfWarBaseTip(Clone)";

// The full player record, used for the join reply, for newcomers and for seat lists. ready becomes
// start_status, where 1 means ready.
Json player(int32_t seat, int32_t user, const std::string& nickname, int32_t ready = 0) {
  return Json{{"seat_id", seat}, {"user_id", user}, {"nickname", nickname}, {"score", 0}, {"sex", 1}, {"start_status", ready}};
}

// The shorter record of the score lists, used in the result and in what a watcher receives; it has
// no sex or ready state.
Json row(int32_t seat, int32_t user, const std::string& nickname, int32_t score) {
  return Json{{"seat_id", seat}, {"user_id", user}, {"nickname", nickname}, {"score", score}};
}

// Odd seats are the blue team and even seats the red one, which decides the expected teams, rows
// and results throughout these tests.
class TugOfWarTableTest : public testing::WebClientFixture {
 protected:
  void SetUp() override {
    WebClientFixture::SetUp();
    auto* openers = engine::GameObject::Create("TugOfWarOpeners");
    // Components are created by registry name here, so a type that is not registered ends the
    // set-up at this point instead of showing up later as a panel that never opens.
    for (const char* type : {"TugOfWarGameOpener", "TugOfWarSelectBaseOpener", "TugOfWarTipsOpener"})
      ASSERT_NE(engine::ComponentRegistry::Create(type, *openers, nlohmann::json::object()), nullptr);
    table = engine::GameObject::Create("BHGame");
    table->setTag("BHGame");
    auto* record = table->AddComponent<ObjProperty>();
    // These ids make the desk id "3009-49", which the join and watch messages are expected to
    // carry.
    record->backup_fma_id = 3009;
    record->item_id = 49;
    engine.step(kFrame);
  }
  // Runs on game time in whole frames, so it can overshoot by up to a frame. Time limits are
  // therefore checked with a margin on both sides, such as 9.5 s and then 0.7 s more around a
  // limit of 10 s.
  void wait(double seconds) {
    const double until = engine::Time::time() + seconds;
    while (engine::Time::time() < until) engine.step(kFrame);
  }
  // Joins at `seat` with the others given: as the first player the chooser, else the notice,
  // confirmed at once unless told not to.
  void sit(int32_t seat, Json others = Json::array(), Json extra = Json::object(), bool confirm = true) {
    Json reply = player(seat, kOwnId, "me");
    reply["user_infos"] = std::move(others);
    // Copied last, so a key in extra also overrides the same key of the player record.
    for (auto it = extra.begin(); it != extra.end(); ++it) reply[it.key()] = it.value();
    push("ra", reply);
    engine.stepFrames(2);
    if (!confirm) return;
    // Only "first" equal to 1 opens the chooser; a reply without the key counts as a later joiner
    // and brings the notice.
    const bool first = reply.value("first", 0) == 1;
    // A failed ASSERT returns from this helper only, and the calling test goes on.
    ASSERT_TRUE(uitest::Click(std::string(first ? kChooser : kNotice) + "/BtnOk"));
    engine.stepFrames(2);
  }
  // Four at the table, the user at seat 1 and admin; nobody ready.
  void sitFour() {
    sit(1, Json::array({player(2, 22, "阿二"), player(3, 23, "阿三"), player(4, 24, "阿四")}), Json{{"admin_seat", 1}});
  }
  // Looks through every call recorded since the last host.clear(), so an older call can satisfy it
  // too. The tests see mode 3 after sitting down, 1 during a game and 0 after leaving.
  bool roomInterface(int32_t mode) const {
    for (const auto* call : host.callsTo("controlRoomUIShow"))
      if (std::get<int32_t>(call->args[0]) == mode) return true;
    return false;
  }
  // Null before the table opens and after it has closed.
  static TugOfWarGameManager* manager() { return TugOfWarGameManager::Instance.get(); }
  static TugOfWarOprPanel* pulling() { return TugOfWarOprPanel::Instance.get(); }
  static engine::GameObject* part(const std::string& path) { return uitest::FindPath(std::string(kTable) + "/" + path); }
  static bool shown(const std::string& path) {
    engine::GameObject* go = part(path);
    // A part that does not exist counts as not shown, so this can be asked when the whole panel is
    // gone.
    return go && go->activeInHierarchy();
  }
  static std::string text(const std::string& path) { return uitest::Read(std::string(kTable) + "/" + path); }
  static bool tap(const std::string& path) { return uitest::Click(std::string(kTable) + "/" + path); }
  // Gives an empty string for a free seat, whose playerPanel is hidden.
  static std::string seatName(int32_t seat) {
    const std::string at = "seat_obj/Seat" + std::to_string(seat) + "/playerPanel";
    return shown(at) ? text(at + "/nicknameText") : "";
  }
  // Unlike shown, this and plays need the part to exist, so they are for use while the table is
  // open.
  static float slider(const char* name) { return part(std::string("opr_obj/") + name)->GetComponent<ui::Slider>()->value(); }
  static size_t plays(const char* name) { return part(std::string("opr_obj/") + name)->GetComponent<engine::ParticleSystem>()->playCount(); }
  // The names and numbers of a result list, top to bottom.
  static std::vector<std::string> listed(const std::vector<engine::Ref<TugOfWarScoreItem>>& rows) {
    // Rows that are gone or inactive are skipped, so only what the player sees is compared.
    std::vector<std::string> out;
    for (const auto& r : rows)
      if (const TugOfWarScoreItem* item = r.get(); item && item->gameObject().activeInHierarchy())
        out.push_back(item->name_text->text() + " " + item->num_text->text());
    return out;
  }
  // The grid's Instance is used unchecked here, so call this and redList only once a result has
  // come.
  static std::vector<std::string> blueList() { return listed(TugOfWarBlueScoreItemGrid::Instance->ItemList); }
  static std::vector<std::string> redList() { return listed(TugOfWarRedScoreItemGrid::Instance->ItemList); }
  // Tells a sound by the name of the clip last set on the manager's audio source; empty when there
  // is no manager, source or clip.
  std::string lastSound() const {
    const TugOfWarGameManager* m = manager();
    return m && m->audioSource.get() && m->audioSource->clip ? m->audioSource->clip->name() : "";
  }

  // Made by SetUp for each test; only the tap test needs it directly.
  engine::GameObject* table = nullptr;
};

TEST_F(TugOfWarTableTest, ATapJoinsAndTheFirstPlayerChoosesTheStakeOrLeavesWhenTheChooserRunsOut) {
  TapOpeners::slots().enterTugOfWarTable(*table);
  ASSERT_TRUE(waitForFrames("ra", 1));
  // The seat asked for is the desk id plus a seat number, here seat 1, and the password is empty.
  EXPECT_EQ(bodies("ra").back(), (Json{{"seat", "3009-49-1"}, {"pass", ""}}));
  // Drops the earlier host calls so that the mode 3 found below comes from this join.
  host.clear();
  sit(1, Json::array(), Json{{"first", 1}}, false);
  ASSERT_NE(manager(), nullptr);
  ASSERT_NE(TugOfWarSelectBase::Instance.get(), nullptr);
  EXPECT_EQ(TugOfWarBaseTip::Instance.get(), nullptr);
  EXPECT_TRUE(roomInterface(3));
  EXPECT_EQ(seatName(1), "me");
  ASSERT_TRUE(uitest::Click(std::string(kChooser) + "/BtnOk"));
  ASSERT_TRUE(waitForFrames("rD", 1));
  EXPECT_EQ(bodies("rD").back(), (Json{{"fan", 2000}})) << "no stake pressed: 2000";
  // The ready time is 20 s and the text rounds down: a little under 18.5 s left reads 18.
  wait(1.5);
  EXPECT_EQ(TugOfWarSelectBase::Instance.get(), nullptr);
  EXPECT_EQ(text("seat_obj/timeText"), "18") << "the ready countdown runs";
  ASSERT_TRUE(tap("BtnQuit"));
  ASSERT_TRUE(waitForFrames("rf", 1));
  EXPECT_EQ(bodies("rf").back(), Json::object());
  // Leaving does not remove the panel in the same frame, so a short wait comes before checking
  // that it has gone.
  wait(0.3);
  EXPECT_EQ(manager(), nullptr);
  EXPECT_TRUE(roomInterface(0));

  // A stake pressed goes with the confirmation; a chooser left alone leaves the table after 10 s.
  sit(1, Json::array(), Json{{"first", 1}}, false);
  ASSERT_TRUE(uitest::Click(std::string(kChooser) + "/Stake10000"));
  ASSERT_TRUE(uitest::Click(std::string(kChooser) + "/BtnOk"));
  ASSERT_TRUE(waitForFrames("rD", 2));
  EXPECT_EQ(bodies("rD").back(), (Json{{"fan", 10000}}));
  ASSERT_TRUE(tap("BtnQuit"));
  ASSERT_TRUE(waitForFrames("rf", 2));
  wait(0.3);
  sit(1, Json::array(), Json{{"first", 1}}, false);
  // Together with the next wait this brackets the chooser's 10 s: no third leave at 9.5 s, one by
  // 10.2 s.
  wait(9.5);
  EXPECT_EQ(server.framesOf("rf").size(), 2u);
  wait(0.7);
  ASSERT_TRUE(waitForFrames("rf", 3));
  wait(0.3);
  EXPECT_EQ(TugOfWarSelectBase::Instance.get(), nullptr);
  EXPECT_EQ(manager(), nullptr);
  // Running out of time only leaves; it does not send the default stake.
  EXPECT_EQ(server.framesOf("rD").size(), 2u);
}

TEST_F(TugOfWarTableTest, ALaterJoinerReadsTheStakeAndClosingTheNoticeLeaves) {
  // A reply without "fan" must still open the notice, showing 0.
  const struct {
    Json extra;
    const char* shown;
  } cases[] = {{Json{{"fan", 5000}}, "5000铜"}, {Json::object(), "0铜"}};
  size_t left = 0;
  for (const auto& c : cases) {
    sit(3, Json::array({player(1, 21, "阿一")}), c.extra, false);
    ASSERT_NE(TugOfWarBaseTip::Instance.get(), nullptr);
    EXPECT_EQ(uitest::Read(std::string(kNotice) + "/fanText"), c.shown);
    EXPECT_EQ(TugOfWarSelectBase::Instance.get(), nullptr);
    ASSERT_TRUE(uitest::Click(std::string(kNotice) + "/BtnClose"));
    // The frame count runs on over both cases, so the expected number of leaves grows by one each
    // time.
    ASSERT_TRUE(waitForFrames("rf", ++left));
    wait(0.3);
    EXPECT_EQ(manager(), nullptr);
    EXPECT_EQ(TugOfWarBaseTip::Instance.get(), nullptr);
  }
  EXPECT_TRUE(server.framesOf("rD").empty()) << "only the first player chooses";
}

TEST_F(TugOfWarTableTest, ReadyShowsVsACancelStartsAFreshCountdownAndNotReadyInTimeLeaves) {
  sit(1, Json::array({player(2, 22, "阿二")}));
  wait(5);
  // A little under 15 s of the 20 are left, which rounds down to 14.
  EXPECT_EQ(text("seat_obj/timeText"), "14");
  ASSERT_TRUE(tap("seat_obj/readyButton"));
  ASSERT_TRUE(waitForFrames("rb", 1));
  EXPECT_EQ(bodies("rb").back(), (Json{{"action", 1}}));
  // The text changes on the tap itself, before the server's "rr" arrives; the seat's ready mark
  // and the button are checked only after that answer.
  EXPECT_EQ(text("seat_obj/timeText"), "VS");
  push("rr", Json{{"seat_id", 1}, {"user_id", kOwnId}, {"action", 1}});
  EXPECT_FALSE(shown("seat_obj/readyButton"));
  EXPECT_TRUE(shown("seat_obj/Seat1/playerPanel/alreadyImg"));
  EXPECT_FALSE(shown("seat_obj/Seat1/playerPanel/noreadyImg"));
  // About 14 s were left on the countdown, so 20 s would run it out if being ready had not stopped
  // it.
  wait(20);
  EXPECT_TRUE(server.framesOf("rf").empty()) << "ready: nobody leaves";
  ASSERT_TRUE(tap("seat_obj/cancleReadyButton"));
  ASSERT_TRUE(waitForFrames("rb", 2));
  EXPECT_EQ(bodies("rb").back(), (Json{{"action", 0}}));
  push("rr", Json{{"seat_id", 1}, {"user_id", kOwnId}, {"action", 0}});
  EXPECT_TRUE(shown("seat_obj/readyButton"));
  EXPECT_TRUE(shown("seat_obj/Seat1/playerPanel/noreadyImg"));
  // Had the old countdown gone on with its 14 s, the leave would fall inside this wait.
  wait(19.5);
  EXPECT_TRUE(server.framesOf("rf").empty()) << "a fresh 20 s";
  wait(0.8);
  ASSERT_TRUE(waitForFrames("rf", 1));
  wait(0.3);
  EXPECT_EQ(manager(), nullptr);
}

// Three things must hold at once: everybody seated is ready, both teams have the same number, and
// the user's seat is the admin's.
TEST_F(TugOfWarTableTest, TheStartButtonShowsOnlyToTheAdminWhenEverybodyIsReadyInEvenTeams) {
  sitFour();
  // The steps build on each other, so changing or moving one changes what the later ones test.
  // After the fourth, seats 1 and 3 stand ready against 2 and 4; seat 5 makes it 3 to 2 and seat 6
  // evens it again.
  const struct {
    const char* push;
    Json body;
    bool start;
  } steps[] = {
      {"rr", Json{{"seat_id", 1}, {"user_id", kOwnId}, {"action", 1}}, false},
      {"rr", Json{{"seat_id", 3}, {"user_id", 23}, {"action", 1}}, false},
      {"rr", Json{{"seat_id", 2}, {"user_id", 22}, {"action", 1}}, false},  // two blue, one red
      {"rr", Json{{"seat_id", 4}, {"user_id", 24}, {"action", 1}}, true},
      {"rr", Json{{"seat_id", 3}, {"user_id", 23}, {"action", 0}}, false},  // a blue player cancels
      {"rr", Json{{"seat_id", 3}, {"user_id", 23}, {"action", 1}}, true},
      // A newcomer announced ready counts: three blue against two red, then even again.
      {"rc", player(5, 25, "阿五", 1), false},
      {"rc", player(6, 26, "阿六", 1), true},
      // Someone else is admin.
      {"re", Json{{"admin_seat", 2}, {"player_infos", {player(1, kOwnId, "me", 1), player(2, 22, "阿二", 1)}}}, false},
      // Alone and ready.
      {"re", Json{{"player_infos", {player(1, kOwnId, "me", 1)}}}, false},
  };
  for (const auto& s : steps) {
    push(s.push, s.body);
    engine.stepFrames(2);
    EXPECT_EQ(shown("seat_obj/startButton"), s.start) << s.push << " " << s.body.dump();
  }
  // This list names no admin, and the button is back although seat 2 was admin two lists ago: a
  // seat list without admin_seat makes seat 1 the admin again.
  push("re", Json{{"player_infos", {player(1, kOwnId, "me", 1), player(2, 22, "阿二", 1)}}});
  engine.stepFrames(2);
  ASSERT_TRUE(tap("seat_obj/startButton"));
  ASSERT_TRUE(waitForFrames("rs", 1));
  EXPECT_EQ(bodies("rs").back(), (Json{{"action", 1}}));
}

TEST_F(TugOfWarTableTest, SeatsShowTheirTeamsATakenSeatIsRefusedAndLeaversFreeTheirSeats) {
  // Seats 9 and 10 are the highest used here, and the record with seat 0 must be passed over
  // without stopping the ones after it.
  sit(1, Json::array({player(9, 29, "阿九"), player(10, 30, "阿十"), player(0, 40, "无座"), player(4, 24, "阿四")}));
  EXPECT_EQ(seatName(9), "阿九");
  EXPECT_EQ(seatName(10), "阿十");
  // playerItems counts from 0, so seat 9 is element 8.
  EXPECT_EQ(manager()->playerItems[8]->seat, 9);
  EXPECT_FALSE(manager()->playerDic.contains(40)) << "a record without a seat is not seated";
  // The two maps have different keys: playerDic is asked for the user id 40, playerDataDic for the
  // seat number 0.
  EXPECT_FALSE(manager()->playerDataDic.contains(0));
  EXPECT_TRUE(shown("seat_obj/Seat1/playerPanel/adminImg")) << "no admin_seat: seat 1";
  ASSERT_TRUE(tap("seat_obj/Seat9"));
  settle(0.2);
  EXPECT_EQ(toastCount("该座位上已有人！"), 1u);
  // The refusal happens in the client, with no request to the server.
  EXPECT_TRUE(server.framesOf("re").empty());
  ASSERT_TRUE(tap("seat_obj/Seat6"));
  ASSERT_TRUE(waitForFrames("re", 1));
  // The tap only asks for the move; the seats change when the server's list arrives.
  EXPECT_EQ(bodies("re").back(), (Json{{"old_seatid", 1}, {"new_seatid", 6}}));
  push("re", Json{{"admin_seat", 4}, {"player_infos", {player(6, kOwnId, "me"), player(9, 29, "阿九"), player(4, 24, "阿四")}}});
  EXPECT_EQ(seatName(1), "");
  EXPECT_EQ(seatName(6), "me");
  // The list replaces the whole seating: 阿十 is not in it, so seat 10 becomes free.
  EXPECT_EQ(seatName(10), "");
  EXPECT_TRUE(shown("seat_obj/Seat4/playerPanel/adminImg"));
  EXPECT_EQ(manager()->getMy_SeatID(), 6);
  // Leavers: without admin_seat the admin stays, with one it moves.
  push("rg", Json{{"seat_id", 9}, {"user_id", 29}, {"nickname", "阿九"}, {"kind", 1}});
  EXPECT_EQ(seatName(9), "");
  // A leaver's message without admin_seat keeps the current admin, whereas a seat list without it
  // falls back to seat 1.
  EXPECT_EQ(manager()->getAdmin_SeatID(), 4);
  push("rg", Json{{"seat_id", 4}, {"user_id", 24}, {"nickname", "阿四"}, {"kind", 1}, {"admin_seat", 6}});
  EXPECT_EQ(manager()->getAdmin_SeatID(), 6);
  EXPECT_TRUE(shown("seat_obj/Seat6/playerPanel/adminImg"));
  // The server removing the user closes the table without a leave of its own.
  push("rg", Json{{"seat_id", 6}, {"user_id", kOwnId}, {"nickname", "me"}, {"kind", 1}});
  wait(0.3);
  EXPECT_EQ(manager(), nullptr);
  EXPECT_TRUE(server.framesOf("rf").empty());
}

TEST_F(TugOfWarTableTest, APictureShowsOnlyWhileItsSeatShowsThatUser) {
  // The width marks whose picture it is: 5 for user 23 and 7 for user 22. The pixels are all the
  // same colour and do not matter.
  const auto png = [](int width) {
    platform::Image image{width, 2, {}};
    for (int i = 0; i < width * 2; ++i) image.rgba.insert(image.rgba.end(), {90, 160, 220, 255});
    return platform::encodePng(image).value();
  };
  // Gives 0 while a seat has no sprite or texture, so it can be polled before a picture has
  // arrived.
  const auto width = [](int32_t seat) {
    const TugOfWarPlayerItem* item = TugOfWarGameManager::Instance->playerItems[static_cast<size_t>(seat - 1)].get();
    const CircleImage* image = item->userImage.get();
    return image->sprite() && image->sprite()->texture() ? image->sprite()->texture()->width() : 0;
  };
  web.serveFile("/resources/user/0/23.png", png(5));
  web.serveFile("/resources/user/0/22.png", png(7));
  // Holds back the answer for user 22 until release, so that the seats can change while the
  // request is under way.
  web.stall("/resources/user/0/22.png");
  sit(1, Json::array({player(2, 22, "阿二"), player(3, 23, "阿三")}));
  // Waiting for the request as well as for the other picture makes sure the held answer was asked
  // for from seat 2.
  ASSERT_TRUE(runUntilAnswered([&] { return width(3) == 5 && web.count("/resources/user/0/22.png") >= 1; }));
  // 阿二 moves from seat 2 to 4 and 阿三 from 3 to 2 before 阿二's picture comes.
  push("re", Json{{"player_infos", {player(1, kOwnId, "me"), player(4, 22, "阿二"), player(2, 23, "阿三")}}});
  web.release();
  ASSERT_TRUE(runUntilAnswered([&] { return width(4) == 7; }));
  // Leaves time for a late picture to land on the wrong seat before checking that none did.
  settle(0.3);
  EXPECT_NE(width(2), 7) << "the picture of the seat's former player";
  EXPECT_EQ(width(3), 5) << "a freed seat keeps its picture";
}

TEST_F(TugOfWarTableTest, AGameCountsDownOffersTheFirstButtonAloneAtFirstAndShowsTheServersTotals) {
  sitFour();
  push("rf", Json{{"game_time", 60}});
  EXPECT_FALSE(shown("seat_obj"));
  EXPECT_TRUE(shown("opr_obj"));
  EXPECT_TRUE(roomInterface(1));
  std::set<std::string> texts;
  bool anyButton = false;
  // The texts are collected on every frame, since each one stands only briefly. The loop ends at
  // "59", the first second of the game itself, and leaves before looking at the buttons, so one
  // that comes up with the game does not count as shown too early.
  for (const double until = engine::Time::time() + 4.5; engine::Time::time() < until;) {
    engine.step(kFrame);
    texts.insert(text("opr_obj/timeText"));
    if (text("opr_obj/timeText") == "59") break;
    for (int b = 0; b < 3; ++b) anyButton = anyButton || shown("opr_obj/oprBtn" + std::to_string(b));
  }
  for (const char* t : {"3", "2", "GO"}) EXPECT_TRUE(texts.contains(t)) << t;
  EXPECT_FALSE(texts.contains("1")) << "GO for the last two seconds";
  EXPECT_FALSE(anyButton) << "no button during the countdown";
  // The first 30 s offer button 0 only, at several places.
  std::set<std::pair<float, float>> places;
  bool others = false;
  wait(0.1);
  const double start = engine::Time::time();
  // 29 s plus the 0.1 s before stays just under the 30 s during which button 0 is alone.
  while (engine::Time::time() < start + 29) {
    engine.step(kFrame);
    others = others || shown("opr_obj/oprBtn1") || shown("opr_obj/oprBtn2");
    if (shown("opr_obj/oprBtn0")) {
      const glm::vec2 at = ui::RectTransform::Of(*part("opr_obj/oprBtn0")).anchoredPosition();
      // A set keeps each position once, so its size is the number of different places and not of
      // frames.
      places.emplace(at.x, at.y);
    }
  }
  EXPECT_FALSE(others);
  EXPECT_GT(places.size(), 3u) << "the button jumps";
  bool later = false;
  // Stops at the first sight of another button. Even the full 20 s end at about 49 s, with the 60
  // s game still running.
  for (double until = engine::Time::time() + 20; engine::Time::time() < until && !later;) {
    engine.step(kFrame);
    later = shown("opr_obj/oprBtn1") || shown("opr_obj/oprBtn2");
  }
  EXPECT_TRUE(later) << "after 30 s the other buttons come up too";

  // Every tap is a pull with its sound.
  ASSERT_TRUE(pulling() != nullptr);
  const struct {
    int32_t point;
    const char* sound;
  } pulls[] = {{1, "BaHe/ba"}, {5, "BaHe/bo"}, {-8, "BaHe/hua"}};
  size_t n = 0;
  for (const auto& p : pulls) {
    // Calls pull directly because the button for a given value need not be up at this moment. Each
    // value has its own sound, and a slip of -8 is sent like any other pull.
    pulling()->pull(p.point);
    ASSERT_TRUE(waitForFrames("rh", ++n));
    EXPECT_EQ(bodies("rh").back(), (Json{{"point", p.point}}));
    EXPECT_NE(lastSound().find(p.sound), std::string::npos) << p.point << ": " << lastSound();
  }
  // Button 0 comes and goes, so it is tapped only if it happens to be up; when it is, the tap must
  // send 1 point.
  if (shown("opr_obj/oprBtn0")) {
    ASSERT_TRUE(tap("opr_obj/oprBtn0"));
    ASSERT_TRUE(waitForFrames("rh", ++n));
    EXPECT_EQ(bodies("rh").back(), (Json{{"point", 1}}));
  }

  // The server's totals: the puller's row, the particles of a big pull, the sliders.
  const std::string before = text("opr_obj/Score3/scoreText");
  push("rk", Json{{"seat_id", 4}, {"user_id", 24}, {"point", 5}, {"blue_score", 300}, {"red_score", 1000}});
  // Seat 4 is red, so its 5 points belong to the red team and only the red particles play.
  EXPECT_EQ(text("opr_obj/Score4/scoreText"), "5");
  EXPECT_EQ(plays("redParticle"), 1u);
  EXPECT_EQ(plays("blueParticle"), 0u);
  // 300 lies halfway between 100 and 500, whose slider values are 0.4 and 0.7, which gives 0.55.
  EXPECT_NEAR(slider("blueSlider"), 0.55f, 1e-4);
  EXPECT_NEAR(slider("redSlider"), 0.8f, 1e-4);
  EXPECT_EQ(text("opr_obj/blueScore"), "300");
  push("rk", Json{{"seat_id", 3}, {"user_id", 23}, {"point", -8}, {"blue_score", 292}, {"red_score", 1000}});
  EXPECT_EQ(text("opr_obj/Score3/scoreText"), before) << "a slip changes the totals only";
  EXPECT_EQ(text("opr_obj/blueScore"), "292");
  EXPECT_EQ(plays("blueParticle"), 0u);
  push("rk", Json{{"seat_id", 3}, {"user_id", 23}, {"point", 1}, {"blue_score", 293}, {"red_score", 1000}});
  EXPECT_EQ(text("opr_obj/Score3/scoreText"), "1");
  EXPECT_EQ(plays("blueParticle"), 0u) << "a small pull has no particles";
  push("rk", Json{{"seat_id", 3}, {"user_id", 23}, {"point", 5}, {"blue_score", 20000}, {"red_score", 1000}});
  // Still the first play: of the three blue messages so far, only the one with 5 points set the
  // particles off.
  EXPECT_EQ(plays("blueParticle"), 1u);
  EXPECT_FLOAT_EQ(slider("blueSlider"), 1.0f) << "beyond the scale the slider stays full";
}

TEST(TugOfWarSliderScale, TheTeamTotalMapsPiecewiseAndStaysFullAboveTenThousand) {
  // Small totals move the slider most: the first 100 points fill 0.4, the next 400 another 0.3,
  // and from 500 to 1500 each 500 adds 0.1. The last 0.1 stretches to 10000, so the halfway total
  // 5750 gives 0.95. Below zero the first slope goes on: -8 * 0.004 = -0.032.
  const struct {
    float score, value;
  } cases[] = {{0, 0},       {50, 0.2f},     {100, 0.4f},     {300, 0.55f},  {500, 0.7f},   {1000, 0.8f},
               {1500, 0.9f}, {5750, 0.95f}, {10000, 1.0f}, {20000, 1.0f}, {-8, -0.032f}};
  for (const auto& c : cases) EXPECT_NEAR(TugOfWarOprPanel::getSliderValue(c.score), c.value, 1e-5) << c.score;
}

// Each case is a whole round at a newly opened table. The same totals of 130 to 120 appear from
// both sides, a loss for red seat 2 and a win for blue seat 1, so the outcome must depend on the
// user's team. The last case is a draw.
TEST_F(TugOfWarTableTest, TheResultShowsEachSideItsOutcomeAndTheSeatsComeBackWithTheCountdownRunning) {
  const struct {
    int32_t seat, blue, red;
    const char* panel;
    const char* money;
  } cases[] = {{2, 130, 120, "losePanel", "-2000铜"}, {1, 130, 120, "winPanel", "+2000铜"}, {1, 110, 120, "losePanel", "-2000铜"},
               {2, 120, 120, "pingPanel", nullptr}};
  for (const auto& c : cases) {
    // Puts the other player in the opposite team, so each result list has exactly one row.
    const int32_t mate = c.seat == 1 ? 2 : 1;
    sit(c.seat, Json::array({player(mate, 22, "阿二")}));
    push("rf", Json{{"game_time", 60}});
    const Json own = row(c.seat, kOwnId, "me", 7), other = row(mate, 22, "阿二", 9);
    // Both amounts go to either side and the panel picks its own. lost_money already has its minus
    // sign, while the plus of the won amount is added by the display.
    push("ro", Json{{"blue_score", c.blue}, {"red_score", c.red}, {"win_money", 2000}, {"lost_money", -2000},
                    {"blue_players", {c.seat == 1 ? own : other}}, {"red_players", {c.seat == 1 ? other : own}}});
    EXPECT_TRUE(shown("result_obj"));
    EXPECT_FALSE(shown("opr_obj"));
    // Checks all three panels, so an outcome left over beside the right one is noticed too.
    for (const char* p : {"winPanel", "losePanel", "pingPanel"}) EXPECT_EQ(shown(std::string("result_obj/") + p), std::string(p) == c.panel) << p;
    // A draw has no amount to compare.
    if (c.money) {
      EXPECT_EQ(text(std::string("result_obj/") + c.panel + "/" + (std::string(c.panel) == "winPanel" ? "winMoneyTxt" : "loseMoneyTxt")), c.money);
    }
    EXPECT_TRUE(shown("result_obj/oprPanel"));
    EXPECT_EQ(text("result_obj/blueScore"), std::to_string(c.blue));
    EXPECT_EQ(blueList(), std::vector<std::string>{c.seat == 1 ? "me 7" : "阿二 9"});
    EXPECT_EQ(redList(), std::vector<std::string>{c.seat == 1 ? "阿二 9" : "me 7"});
    EXPECT_FALSE(manager()->isBegin);
    // The result stays for 10 s; it is still up here and gone 0.7 s later.
    wait(9.5);
    EXPECT_TRUE(shown("result_obj"));
    // 20 s less 9.5 s leaves 10.5 s, shown as 10. Had the countdown started only when the seats
    // came back, it would not have moved yet.
    EXPECT_EQ(text("seat_obj/timeText"), "10") << "the ready countdown started with the result";
    wait(0.7);
    EXPECT_FALSE(shown("result_obj"));
    EXPECT_TRUE(shown("seat_obj"));
    EXPECT_TRUE(shown("seat_obj/readyButton"));
    ASSERT_TRUE(tap("BtnQuit"));
    wait(0.3);
    // Has to be an ASSERT, because the next case needs the table closed before it joins again.
    ASSERT_EQ(manager(), nullptr);
  }
}

TEST_F(TugOfWarTableTest, AWatcherSeesTheGameAndANeutralResultAndStopsWatchingAfterIt) {
  // A join answered with "look" does not seat the user but asks whether to watch; the table opens
  // only after the confirmation and the server's "rv".
  push("ra", Json{{"look", 1}, {"desk_id", "3009-49"}});
  ASSERT_NE(ResultTips::Instance.get(), nullptr);
  EXPECT_EQ(manager(), nullptr);
  ResultTips::Instance->btn_confirm();
  ASSERT_TRUE(waitForFrames("rv", 1));
  EXPECT_EQ(bodies("rv").back(), (Json{{"desk_id", "3009-49"}, {"pass", ""}}));
  // Clears the recorded calls so that mode 1 below can come only from starting to watch.
  host.clear();
  push("rv", Json{{"blue_score", 300}, {"red_score", 1000}, {"player_info", {row(1, 21, "阿一", 40), row(2, 22, "阿二", 0)}}});
  ASSERT_NE(manager(), nullptr);
  EXPECT_TRUE(shown("opr_obj"));
  EXPECT_FALSE(shown("seat_obj"));
  EXPECT_TRUE(shown("viewBtn"));
  EXPECT_TRUE(roomInterface(1));
  EXPECT_EQ(text("opr_obj/blueScore"), "300");
  EXPECT_NEAR(slider("redSlider"), 0.8f, 1e-4);
  EXPECT_EQ(text("opr_obj/Score1/nicknameText"), "阿一");
  EXPECT_EQ(text("opr_obj/Score1/scoreText"), "40");
  EXPECT_EQ(text("opr_obj/Score2/scoreText"), "0");
  // Nobody is listed for seat 3, so its row stays without a name.
  EXPECT_EQ(text("opr_obj/Score3/nicknameText"), "");
  // Longer than the countdown at the start of a player's game, so a countdown or button started by
  // mistake would have shown up.
  wait(6);
  EXPECT_EQ(text("opr_obj/timeText"), "") << "no countdown for a watcher";
  for (int b = 0; b < 3; ++b) EXPECT_FALSE(shown("opr_obj/oprBtn" + std::to_string(b)));
  push("rk", Json{{"seat_id", 2}, {"user_id", 22}, {"point", 5}, {"blue_score", 300}, {"red_score", 1005}});
  EXPECT_EQ(text("opr_obj/Score2/scoreText"), "5");
  // Red ahead: a watcher neither wins nor loses.
  push("ro", Json{{"blue_score", 300}, {"red_score", 1005}, {"win_money", 2000}, {"lost_money", -2000},
                  {"blue_players", {row(1, 21, "阿一", 40)}}, {"red_players", {row(2, 22, "阿二", 5)}}});
  EXPECT_TRUE(shown("result_obj"));
  EXPECT_FALSE(shown("result_obj/winPanel"));
  EXPECT_FALSE(shown("result_obj/losePanel"));
  EXPECT_FALSE(shown("result_obj/pingPanel"));
  EXPECT_FALSE(shown("result_obj/oprPanel"));
  EXPECT_EQ(blueList(), std::vector<std::string>{"阿一 40"});
  EXPECT_EQ(redList(), std::vector<std::string>{"阿二 5"});
  // A watcher holds no seat, so the end of a watch is sent as "ri" and never as the players' "rf".
  EXPECT_TRUE(server.framesOf("rf").empty());
  // The result's 10 s run for a watcher as well, but they end in leaving instead of a return to
  // the seats.
  wait(10.2);
  ASSERT_TRUE(waitForFrames("ri", 1));
  EXPECT_EQ(bodies("ri").back(), Json::object());
  wait(0.3);
  EXPECT_EQ(manager(), nullptr);
  EXPECT_TRUE(roomInterface(0));
  // The stop button ends the watch at once, and so does the quit button of a watcher.
  for (const char* button : {"viewBtn", "BtnQuit"}) {
    push("rv", Json{{"blue_score", 0}, {"red_score", 0}, {"player_info", Json::array()}});
    // Counts the frames sent so far, because "ri" already went out earlier in this test.
    const size_t before = server.framesOf("ri").size();
    ASSERT_TRUE(tap(button));
    ASSERT_TRUE(waitForFrames("ri", before + 1)) << button;
    wait(0.3);
    EXPECT_EQ(manager(), nullptr) << button;
  }
  EXPECT_TRUE(server.framesOf("rf").empty());
}

TEST_F(TugOfWarTableTest, QuittingAGameAsksFirstAndShortMoneyLeavesTheTable) {
  sit(1, Json::array({player(2, 22, "阿二")}));
  push("rf", Json{{"game_time", 60}});
  ASSERT_TRUE(tap("BtnQuit"));
  settle(0.2);
  // During a game the button only opens the question; at the seats, as in the other tests, it
  // leaves without asking.
  EXPECT_TRUE(server.framesOf("rf").empty());
  ASSERT_NE(ResultTips::Instance.get(), nullptr);
  EXPECT_EQ(uitest::Read("Canvas/TipsPanel(Clone)/Text"), TugOfWarGameManager::kQuitAsk);
  ResultTips::Instance->btn_confirm();
  ASSERT_TRUE(waitForFrames("rf", 1));
  wait(0.3);
  EXPECT_EQ(manager(), nullptr);
  EXPECT_TRUE(roomInterface(0));
  // Not enough money for the stake: the server's text, and the table is left.
  for (const char* code : {"rc", "rb"}) {
    // Neither "first" nor "fan" is given, so this goes through the notice with a stake of 0; the
    // refusal comes afterwards.
    sit(1);
    const size_t before = server.framesOf("rf").size();
    // "rc" otherwise announces a newcomer, but here the body holds only the server's text and no
    // player record. Either code must make the client send its leave with no question asked.
    push(code, Json{{"not_enough_money", "铜币不足"}});
    ASSERT_TRUE(waitForFrames("rf", before + 1)) << code;
    wait(0.3);
    EXPECT_EQ(manager(), nullptr) << code;
  }
}

}  // namespace
}  // namespace lumivale
