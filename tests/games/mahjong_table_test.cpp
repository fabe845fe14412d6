// A mahjong table as the user plays it in the client: the join, the stake chooser, the seats, the
// ready countdown, the walls and the deal after the dice, the own hand with its taps and the turn
// timer, the claims, the melds, the settlement and continuing, against frames pushed as the server
// sends them.

#include <gtest/gtest.h>

#include <algorithm>

#include "core/records/obj_property.h"
#include "engine/application.h"
#include "engine/audio.h"
#include "engine/component_registry.h"
#include "engine/time.h"
#include "engine/transform.h"
#include "games/common/game_table_status.h"
#include "games/mahjong/mj_claims.h"
#include "games/mahjong/mj_manager.h"
#include "games/mahjong/mj_opener.h"
#include "games/mahjong/mj_panels.h"
#include "games/mahjong/mj_seat_views.h"
#include "scene/walking/tap_openers.h"
#include "support/ui_driver.h"
#include "support/web_client_fixture.h"
#include "ui/button.h"
#include "ui/image.h"
#include "ui/raw_image.h"
#include "ui/rect_transform.h"
#include "ui/sprite_frame_animation.h"
#include "ui/prefabs.h"
#include "ui/text.h"
#include "ui/ui_label.h"

namespace lumivale {
namespace {

using engine::GameObject;
using MahJong::AwaitCardList;
using MahJong::MaJiangManager;
using MahJong::TileRow;
using MahJong::UserNode;
using MahJong::UserNodeMaJiangInfo;

// Plays a mahjong table from both ends: taps go through the real widgets, and server frames are
// pushed by hand. sit() opens the table and answers the join, deal() brings it to a laid out hand,
// and the tests go on from there by pushing frames and reading the manager, the panels and the
// frames sent. Seats are numbered 1 to 4 by the server, while views 0 to 3 are places on the
// screen with the user in view 0. Frames sent and sounds played add up over a test, so many checks
// compare totals. Time is game time, advanced by wait().
constexpr const char* kPanel = "Canvas/MaJiangGamePanel(Clone)";

class MahjongTableTest : public testing::WebClientFixture {
 protected:
  void SetUp() override {
    WebClientFixture::SetUp();
    auto* openers = GameObject::Create("MJOpeners");
    // The openers are created by their type names through the registry, so a type that is not
    // registered fails here and not later at the tap.
    for (const char* type : {"MaJiangGameOpener", "MaJiangBaseOpener"})
      ASSERT_NE(engine::ComponentRegistry::Create(type, *openers, nlohmann::json::object()), nullptr) << type;
    table = GameObject::Create("MJGameTable");
    table->setTag("MJGameTable");
    auto* p = table->AddComponent<ObjProperty>();
    // These two numbers identify the table: they come back as "3006-46" in the desk id and at the
    // front of the seat sent with the join.
    p->backup_fma_id = 3006;
    p->item_id = 46;
    engine.step(kFrame);
  }
  // Played sounds and the platform are static and would reach into the next test; one test below
  // switches the platform to an iPhone.
  void TearDown() override {
    engine::Audio::resetStatics();
    engine::Application::setPlatform(engine::RuntimePlatform::Android);
    WebClientFixture::TearDown();
  }
  static Json player(int userId, const std::string& name, int seat, int ready = 0, int score = 0) {
    return Json{{"seat_id", seat}, {"user_id", userId}, {"nickname", name}, {"score", score}, {"sex", 1}, {"is_ready", ready}};
  }
  // Taps the table and sits down at `seat` with three others around.
  void sit(int seat, const Json& extra = Json{{"fan", 5}}) {
    ASSERT_TRUE(TapOpeners::slots().enterMaJiangTable) << "filled at boot";
    TapOpeners::slots().enterMaJiangTable(*table);
    engine.stepFrames(2);
    // The ids run on over the taken seats and skip the user's: sit(3) gives seats 1, 2 and 4 the
    // ids 101, 102 and 103.
    Json others = Json::array();
    for (int s = 1, id = 101; s <= 4; ++s)
      if (s != seat) others.push_back(player(id++, "玩家" + std::to_string(s), s));
    // `extra` is merged over the join's answer. The default brings a stake of 5; passing {"first",
    // 1} replaces that default, so the answer has no stake and the chooser opens.
    Json body{{"seat_id", seat}, {"score", 40}, {"user_infos", others}};
    for (auto it = extra.begin(); it != extra.end(); ++it) body[it.key()] = it.value();
    push("ma", body);
    engine.stepFrames(2);
    ASSERT_NE(m(), nullptr);
  }
  // Seat 1 deals (the user's seat 1 in view 0 unless told), the dice land, the hand is laid out.
  void deal(const std::string& cards, int dealer = 1, int dice1 = 6, int dice2 = 5) {
    // Everybody is ready before a hand: the ready countdown stops.
    if (buttonShown(m()->btnReady_2)) {
      // The tap sends the ready request, and the "mb" pushed next is the server's consent to it.
      ASSERT_TRUE(uitest::Click(&m()->btnReady_2->gameObject()));
    }
    push("mb", Json::object());
    // The order matters: the dice choose where the wall is broken, and the hand is then dealt from
    // that place.
    push("md", {{"seat_id", dealer}, {"dice1", dice1}, {"dice2", dice2}});
    push("mg", {{"cards", cards}});
    // About 3 s for the dice and 0.3 s for each of 14 dealing steps, 7.3 s together; a shorter
    // wait would read a hand that is still being dealt.
    wait(3.1 + 0.3 * 14);
  }
  void wait(double seconds) {
    // Measured on the engine's clock, so the wait takes whole frames and may end up to one frame
    // late.
    const double until = engine::Time::time() + seconds;
    while (engine::Time::time() < until) engine.step(kFrame);
  }
  // Null once the table has closed, so it is read afresh after a wait and not kept.
  static MaJiangManager* m() { return MaJiangManager::live(); }
  // Takes a view and not a seat: with the user on seat 1, seat 3 is tiles(2).
  static UserNodeMaJiangInfo* tiles(size_t view) { return m()->userNodesMaJiang[view].get(); }
  static UserNode* node(size_t view) { return m()->userNodes[view].get(); }
  // Tiles taken from a wall are hidden and stay in its lists, so the hidden ones over the four
  // walls count what was taken. Clearing a wall empties its lists and would spoil the count.
  static size_t hiddenWall() {
    size_t n = 0;
    for (size_t v = 0; v < 4; ++v)
      for (auto* list : {&tiles(v)->_awaitCard->indexUpList(), &tiles(v)->_awaitCard->indexDownList()})
        for (const auto& t : *list) n += t.get() && !t->activeSelf();
    return n;
  }
  // The own hand row's tiles as codes, left to right.
  static std::vector<int32_t> row() {
    // A tile object carries its code as its name. The drawn tile lies in its own holder and is not
    // part of this row.
    std::vector<int32_t> codes;
    for (const auto& t : tiles(0)->owerMahJong_Content->tiles()) codes.push_back(std::stoi(t->name()));
    return codes;
  }
  static GameObject* face(int32_t code) {
    // The row is searched from the left before the drawn tile, so of several equal tiles the
    // leftmost in the hand is found.
    for (const auto& t : tiles(0)->owerMahJong_Content->tiles())
      if (t->name() == std::to_string(code)) return t->FindChild("Card");
    GameObject* drawn = m()->drawnTile();
    return drawn && drawn->name() == std::to_string(code) ? drawn->FindChild("Card") : nullptr;
  }
  void tap(int32_t code) {
    GameObject* f = face(code);
    ASSERT_NE(f, nullptr) << code;
    ASSERT_TRUE(uitest::Click(f)) << code;
    // One frame lets the raised or lowered position take effect before it is read.
    engine.stepFrames(1);
  }
  std::vector<Json> sent(const char* cmd) const { return bodies(cmd); }
  // Looks through the calls made so far, so it tells that the mode was asked for at some time, not
  // that it is the latest.
  bool roomInterface(int32_t mode) const {
    for (const auto* call : host.callsTo("controlRoomUIShow"))
      if (std::get<int32_t>(call->args[0]) == mode) return true;
    return false;
  }
  // Counts the parents as well: a widget below a hidden panel is not shown, whatever its own flag
  // says.
  static bool shown(const engine::Ref<GameObject>& go) { return go.get() && go->activeInHierarchy(); }
  static bool buttonShown(const engine::Ref<ui::Button>& b) { return b.get() && b->gameObject().activeInHierarchy(); }
  // A missing object, a missing image and an image without a sprite all give an empty name.
  static std::string spriteOf(GameObject* go) {
    auto* image = go ? go->GetComponent<ui::Image>() : nullptr;
    return image && image->sprite ? image->sprite->name : std::string();
  }

  GameObject* table = nullptr;
};

TEST_F(MahjongTableTest, ATapJoinsTheSeatsFollowTheOwnSeatAndTheStakeChooserLeavesWhenNothingIsChosen) {
  // An ASSERT inside a helper returns from the helper alone; this wrapper makes the test stop as
  // well.
  ASSERT_NO_FATAL_FAILURE(sit(3, Json{{"first", 1}}));
  EXPECT_EQ(sent("ma").at(0), (Json{{"seat", "3006-46-1"}, {"pass", ""}}));
  EXPECT_TRUE(roomInterface(3)) << "the room's interface gives way to the table";
  // Own seat 3: 3 in view 0, 4 in view 1, 1 in view 2, 2 in view 3.
  EXPECT_EQ(m()->myPostion(), 3);
  // The view is the seat's distance from the user's own, counted round the table: seat 1 seen from
  // seat 3 is (1 - 3 + 4) % 4 = 2.
  const char* names[] = {"me", "玩家4", "玩家1", "玩家2"};
  for (size_t v = 0; v < 4; ++v) {
    EXPECT_EQ(node(v)->userCname, names[v]) << v;
    EXPECT_EQ(node(v)->postion, v == 0 ? 3 : v == 1 ? 4 : v == 2 ? 1 : 2);
  }
  EXPECT_EQ(uitest::Read(node(0)->scoreLabel() ? &node(0)->scoreLabel()->gameObject() : nullptr), "40");
  // The first player chooses the stake; nothing is shown before.
  ASSERT_NE(MaJiangBase::Instance.get(), nullptr);
  EXPECT_EQ(m()->gameInfo->gameFanshu, "");
  // The two waits lie on either side of the 10 s limit, at 9.5 s and 10.2 s.
  wait(9.5);
  EXPECT_TRUE(sent("mp").empty());
  wait(0.7);
  ASSERT_EQ(sent("mp").size(), 1u) << "10 s without a stake leave the table";
  // No answer to "mp" is pushed: the table closes without waiting for the server.
  wait(0.5);
  EXPECT_EQ(MaJiangBase::Instance.get(), nullptr);
  EXPECT_EQ(m(), nullptr);
  // Mode 0, the last one asked for, gives the room its interface back.
  EXPECT_EQ(host.callsTo("controlRoomUIShow").back()->args, std::vector<platform::HostArg>{int32_t{0}});
}

TEST_F(MahjongTableTest, AChosenStakeIsSentAndShownAndTheReadyTapWaitsForTheServer) {
  ASSERT_NO_FATAL_FAILURE(sit(2, Json{{"first", 1}}));
  ASSERT_TRUE(uitest::Click(std::string("Canvas/MaJiangBase(Clone)/btnBase5")));
  engine.stepFrames(2);
  EXPECT_EQ(sent("mD"), std::vector<Json>{(Json{{"fan", 5}})});
  // Longer than the chooser's 10 s but shorter than the ready countdown, which would leave the
  // table for a different reason.
  wait(11);
  EXPECT_TRUE(sent("mp").empty()) << "a chosen stake keeps the user at the table";
  push("mt", {{"game_status_client", 1}, {"action", 6}, {"desk_id", "3006-46"}, {"fan", 5}});
  // The table object has no GameTableStatus here, and a status frame passes on a stake only
  // through that plate, so the stake is shown directly.
  m()->showFan(5);
  EXPECT_EQ(m()->fanText->text(), "5");

  // The log may already hold such lines, so the check below looks for one more than before.
  const size_t lines = logCount("你点击的太快了，服务器还没有反应过来！");
  ASSERT_TRUE(uitest::Click(m()->btnReady_2.get() ? &m()->btnReady_2->gameObject() : nullptr));
  // The first tap is still unanswered, so this one is logged and sends nothing.
  ASSERT_TRUE(uitest::Click(&m()->btnReady_2->gameObject()));
  engine.stepFrames(2);
  EXPECT_EQ(sent("mb"), std::vector<Json>{(Json{{"action", 1}})});
  EXPECT_EQ(logCount("你点击的太快了，服务器还没有反应过来！"), lines + 1);
  EXPECT_EQ(logCount("************************************"), 2u);
  push("mb", Json::object());
  EXPECT_FALSE(m()->btnReady_2->gameObject().activeSelf());
  EXPECT_FALSE(shown(m()->tobeReadyPanel));
  // The server's answer lifts the block, after which a tap may send again.
  EXPECT_FALSE(m()->isClick);
}

TEST_F(MahjongTableTest, SeatChangesMarkReadyAndLeaversAndAShortPurseOrAnErrorLeavesOnce) {
  ASSERT_NO_FATAL_FAILURE(sit(1));
  EXPECT_EQ(m()->gameInfo->gameFanshu, "5");
  // In these notices action 1 seats a player, 2 marks ready, 3 withdraws the mark and 4 empties
  // the seat.
  push("mc", {{"seat_id", 3}, {"user_id", 103}, {"action", 4}});
  EXPECT_EQ(node(2)->userCname, "");
  EXPECT_EQ(m()->nodeOf(3), nullptr) << "the seat has no view until somebody sits";
  // Seat 3 gets its view back: seen from seat 1 it is view 2 again.
  push("mc", {{"seat_id", 3}, {"user_id", 203}, {"nickname", "新来的"}, {"sex", 2}, {"score", 9}, {"action", 1}});
  EXPECT_EQ(node(2)->userCname, "新来的");
  EXPECT_FALSE(shown(engine::Ref<GameObject>(&node(2)->readyImg->gameObject())));
  push("mc", {{"seat_id", 3}, {"user_id", 203}, {"action", 2}});
  EXPECT_TRUE(node(2)->readyImg->gameObject().activeSelf());
  push("mc", {{"seat_id", 3}, {"user_id", 203}, {"action", 3}});
  EXPECT_FALSE(node(2)->readyImg->gameObject().activeSelf()) << "3 withdraws the ready mark";
  push("mc", {{"seat_id", 3}, {"user_id", 203}, {"action", 5}});
  // The newcomer fills the place of the leaver, so the count is back to the user and three others.
  EXPECT_EQ(m()->gameInfo->GetUsers().size(), 4u);

  // This notice names no seat; its text is toasted and the user leaves.
  push("mc", {{"not_enough_money", "铜币不足"}});
  EXPECT_EQ(toastCount("铜币不足"), 1u);
  EXPECT_EQ(sent("mp").size(), 1u);
  wait(0.5);
  EXPECT_EQ(m(), nullptr);

  // An error answering the join leaves the table that opened for it.
  ASSERT_NO_FATAL_FAILURE(sit(2));
  push("ma", {{"error", "麻将桌已满"}});
  // The total includes the leave from the first half of the test, so the error accounts for
  // exactly one more.
  EXPECT_EQ(sent("mp").size(), 2u);
  EXPECT_EQ(sent("mp").back(), Json::object());
}

TEST_F(MahjongTableTest, TheReadyCountdownShowsItsSecondsAndLeavesOnceUnlessReadyWasAccepted) {
  ASSERT_NO_FATAL_FAILURE(sit(1));
  MJContinuteTimer* timer = MJContinuteTimer::Instance.get();
  ASSERT_NE(timer, nullptr);
  engine.stepFrames(1);
  // The 20 s are shown as whole seconds rounded down, so the first frame already reads 19.
  EXPECT_EQ(timer->timeText->text(), "19");
  EXPECT_LT(timer->timerImg->fillAmount(), 1.0f);
  wait(20);
  // These frames run with the countdown at its end, when a check made per frame could send the
  // leave again.
  engine.stepFrames(5);
  EXPECT_EQ(sent("mp").size(), 1u) << "one leave however many frames the countdown stays at 0";
  wait(0.5);
  EXPECT_EQ(m(), nullptr);

  ASSERT_NO_FATAL_FAILURE(sit(1));
  ASSERT_TRUE(uitest::Click(&m()->btnReady_2->gameObject()));
  // The tap alone is not consent; with this answer the countdown no longer leaves the table.
  push("mb", Json::object());
  wait(21);
  // The one leave is that of the first round.
  EXPECT_EQ(sent("mp").size(), 1u);
  EXPECT_NE(m(), nullptr);
}

TEST_F(MahjongTableTest, TheDiceBreakTheWallTheDealWaitsForThemAndTheDealerAsksForItsTile) {
  ASSERT_NO_FATAL_FAILURE(sit(1));
  // The hand comes before the dice have been seen: it waits for them.
  push("md", {{"seat_id", 1}, {"dice1", 6}, {"dice2", 5}});
  const char* backs[] = {"tdbgs_4", "tdbgs_1", "tdbgs_2", "tdbgs_3"};
  for (size_t v = 0; v < 4; ++v) {
    // Four walls of 17 stacks with two tiles in a stack make 136 tiles.
    ASSERT_EQ(tiles(v)->_awaitCard->indexUpList().size(), 17u);
    EXPECT_EQ(spriteOf(tiles(v)->_awaitCard->indexDownList()[0].get()), std::string("MaJiang/MJCard/") + backs[v]);
  }
  // Dealer in view 0, 11 steps back: view 1, from stack 5.
  EXPECT_EQ(m()->inWhoGetCard, 1);
  EXPECT_EQ(m()->inWhoGetCardIndex, 5);
  EXPECT_TRUE(m()->touzi->touziOne()->gameObject().activeSelf());
  push("mg", {{"cards", "31,11,11,45,11,14,15,16,17,18,19,21,22"}});
  // The dice are shown for about 3 s: after 2.5 s no tile has been laid, and the next wait passes
  // that limit and the dealing steps.
  wait(2.5);
  EXPECT_TRUE(row().empty()) << "the dice are still being shown";
  EXPECT_EQ(hiddenWall(), 0u);
  wait(0.7 + 0.3 * 14);
  EXPECT_FALSE(m()->touzi->touziOne()->gameObject().activeSelf());
  // The hand was pushed unsorted, so this also shows that the row is put in order.
  EXPECT_EQ(row(), (std::vector<int32_t>{11, 11, 11, 14, 15, 16, 17, 18, 19, 21, 22, 31, 45}));
  // 13 * 4 + 1 = 53.
  EXPECT_EQ(hiddenWall(), 53u) << "thirteen times four, and the dealer's extra tile";
  for (size_t v = 1; v < 4; ++v) EXPECT_EQ(tiles(v)->getOwerMahJongNum(), 13);
  EXPECT_EQ(sent("me"), std::vector<Json>{Json::object()}) << "the dealer asks for its first tile";
  // The first tiles went upper first from stack 5 of view 1's wall.
  EXPECT_FALSE(tiles(1)->_awaitCard->indexUpList()[4]->activeSelf());
  EXPECT_FALSE(tiles(1)->_awaitCard->indexDownList()[4]->activeSelf());

  // The own draw: the holder after the 13 tiles; with 10 it moves left.
  push("me", {{"card", 23}, {"win", 0}, {"mg", 0}, {"gang_card", 0}});
  // The holder moves with the length of the hand: 1165 at 13 tiles and 850 at 10 is 105 for each
  // tile.
  EXPECT_FLOAT_EQ(m()->moMahJong->transform().localPosition().x, 1165);
  EXPECT_EQ(hiddenWall(), 53u) << "the own draw notice takes no wall tile";
  EXPECT_EQ(m()->lastMoCard, 23);
  // A turn given to another seat takes its tile from the wall, 53 + 1 = 54.
  push("mz", {{"seat_id", 2}, {"gth", 0}});
  EXPECT_EQ(hiddenWall(), 54u);
  // The drawn tile goes out, then a kong on a discard takes three tiles: ten are left.
  push("mi", {{"seat_id", 1}, {"card", 23}});
  push("mA", {{"seat_id", 1}, {"be_seat", 2}, {"kind", 31}, {"card", 11}, {"hu", 0}, {"shang", 0}});
  // The three copies of 11 in the hand join the discarded one, so 13 - 3 tiles remain.
  ASSERT_EQ(row().size(), 10u);
  push("me", {{"card", 24}, {"win", 0}, {"mg", 0}, {"gang_card", 0}});
  EXPECT_FLOAT_EQ(m()->moMahJong->transform().localPosition().x, 850);
}

TEST_F(MahjongTableTest, AWallUnderLastIsTakenFromItsOtherEndAndAnEmptyWallHandsOver) {
  ASSERT_NO_FATAL_FAILURE(sit(1));
  push("md", {{"seat_id", 1}, {"dice1", 1}, {"dice2", 1}});
  // The own wall lies under "Last": its lists run from the other end.
  AwaitCardList* own = tiles(0)->_awaitCard.get();
  // The parent's name decides which end the lists start from, so it is checked before the
  // positions are.
  ASSERT_EQ(own->transform().parent()->gameObject().name(), "Last");
  const float first = own->indexDownList().front()->transform().localPosition().x;
  const float last = own->indexDownList().back()->transform().localPosition().x;
  EXPECT_GT(first, last);
  // Two steps back from view 0 is view 2; its wall used up, view 1's takes over at stack 1.
  EXPECT_EQ(m()->inWhoGetCard, 2);
  // A wall has 17 stacks, so 18 stands for one that is used up.
  m()->inWhoGetCardIndex = 18;
  EXPECT_TRUE(m()->CardDesktopShowOff());
  // The takeover goes to the next lower view and begins with the upper tile of its first stack.
  EXPECT_EQ(m()->inWhoGetCard, 1);
  EXPECT_FALSE(tiles(1)->_awaitCard->indexUpList()[0]->activeSelf());
}

TEST_F(MahjongTableTest, TwoTapsInTurnDiscardOnceAnotherTileSwapsAndTheTimerDiscardsTheDrawnTile) {
  ASSERT_NO_FATAL_FAILURE(sit(1));
  // Seat 2 deals, so the hand is laid out without the user asking for a first tile.
  ASSERT_NO_FATAL_FAILURE(deal("11,12,13,21,22,23,31,32,33,41,41,45,46", 2));
  EXPECT_TRUE(sent("me").empty()) << "not the dealer";
  // Outside the turn a tap only raises and lowers.
  tap(21);
  EXPECT_FLOAT_EQ(face(21)->transform().localPosition().y, 20);
  // Raising a tile plays the sound. Lowering it again does not, as the total of 2 further down
  // shows.
  EXPECT_EQ(engine::Audio::countOf("MaJiang/Audio/select"), 1u);
  tap(21);
  EXPECT_FLOAT_EQ(face(21)->transform().localPosition().y, 0);
  EXPECT_TRUE(sent("mh").empty());

  // "mz" gives the turn and "me" brings the drawn tile; a second tap on a raised tile discards it
  // only after that.
  push("mz", {{"seat_id", 1}, {"gth", 0}});
  push("me", {{"card", 24}, {"win", 0}, {"mg", 0}, {"gang_card", 0}});
  EXPECT_GT(m()->timerPanel->timer, 8.9f) << "the turn timer starts at 9 s";
  // The remaining time is rounded down, so just under 9 s reads as 8.
  EXPECT_EQ(m()->timerPanel->timeText()->text(), "8");
  tap(21);
  tap(22);
  EXPECT_FLOAT_EQ(face(21)->transform().localPosition().y, 0) << "the other tile swaps the raised one";
  EXPECT_FLOAT_EQ(face(22)->transform().localPosition().y, 20);
  EXPECT_EQ(engine::Audio::countOf("MaJiang/Audio/select"), 2u) << "no sound for a swap";
  // The tile is already raised, so this second tap sends it.
  tap(22);
  EXPECT_EQ(sent("mh"), std::vector<Json>{(Json{{"card", 22}})});
  tap(21);
  tap(21);
  EXPECT_EQ(sent("mh").size(), 1u) << "after a discard the turn is the server's to give";
  // The discard notice takes the tile from the hand; the drawn tile joins the sorted row.
  push("mi", {{"seat_id", 1}, {"card", 22}});
  // The drawn 24 takes its sorted place as 22 leaves, which keeps the row at 13 tiles.
  EXPECT_EQ(row(), (std::vector<int32_t>{11, 12, 13, 21, 23, 24, 31, 32, 33, 41, 41, 45, 46}));
  EXPECT_EQ(m()->drawnTile(), nullptr);
  EXPECT_EQ(tiles(0)->daMahJong_Content->size(), 1u);
  EXPECT_EQ(engine::Audio::countOf("MaJiang/Audio/out_card"), 1u);

  // The turn timer: a drawn tile goes on time-out, without one the hand's last.
  push("mz", {{"seat_id", 1}, {"gth", 0}});
  push("me", {{"card", 47}, {"win", 0}, {"mg", 0}, {"gang_card", 0}});
  // Still inside the 9 s; the next wait brings it to 9.2 s.
  wait(8.5);
  EXPECT_EQ(sent("mh").size(), 1u);
  wait(0.7);
  EXPECT_EQ(sent("mh").back(), (Json{{"card", 47}}));
  push("mi", {{"seat_id", 1}, {"card", 47}});
  // "mk" passes the turn without a draw, so the time-out has no drawn tile to send and takes the
  // 46 at the right end of the row.
  push("mk", {{"next_seat", 1}, {"type", 1}});
  wait(9.3);
  EXPECT_EQ(sent("mh").back(), (Json{{"card", 46}}));
  EXPECT_EQ(sent("mh").size(), 3u);
  // Another seat's timer runs out: nothing is sent for it.
  push("mk", {{"next_seat", 3}, {"type", 1}});
  wait(9.5);
  EXPECT_EQ(sent("mh").size(), 3u);
  // The timer does run down for another seat, so its end has to check whose turn it is before
  // sending.
  EXPECT_EQ(m()->timerPanel->timeText()->text(), "0");
}

TEST_F(MahjongTableTest, ClaimOffersShowTheAllowedButtonsAndTheAnswersSay) {
  ASSERT_NO_FATAL_FAILURE(sit(1));
  ASSERT_NO_FATAL_FAILURE(deal("11,12,13,14,14,23,25,31,32,33,41,41,45", 2));
  // Each flag allows one claim button, while a chow depends on its list of options. The pass
  // button is there whenever something is offered.
  push("my", {{"peng", 1}, {"gang", 0}, {"hu", 0}, {"shang", 0}, {"card", 14}, {"seat_id", 2}, {"shang_list", Json::array()}});
  ListenCardList* claims = m()->oprPanel.get();
  EXPECT_TRUE(claims->gameObject().activeSelf());
  EXPECT_TRUE(buttonShown(claims->pengButton()));
  EXPECT_TRUE(buttonShown(claims->guoButton()));
  EXPECT_FALSE(buttonShown(claims->gangButton()));
  EXPECT_FALSE(buttonShown(claims->chiButton())) << "no options, no chow";
  EXPECT_FALSE(buttonShown(claims->huButton()));
  ASSERT_TRUE(uitest::Click(&claims->pengButton()->gameObject()));
  engine.stepFrames(2);
  // The answer names the claim by its kind, here 2 for a pong, and carries the seat that discarded
  // the tile.
  EXPECT_EQ(sent("mf"), std::vector<Json>{(Json{{"kind", 2}, {"shang", 0}, {"card", 14}, {"pgh_seat", 2}})});
  EXPECT_FALSE(claims->gameObject().activeSelf());

  // A chow: its options, one pressed.
  push("my", {{"peng", 0}, {"gang", 0}, {"hu", 0}, {"shang", 0}, {"card", 24}, {"seat_id", 4},
              {"shang_list", Json::array({{{"shang", 10}, {"card1", 23}, {"card2", 24}, {"card3", 25}}})}});
  // With an option in the list the chow button shows, although the other claims are refused.
  ASSERT_TRUE(buttonShown(claims->chiButton()));
  ASSERT_TRUE(uitest::Click(&claims->chiButton()->gameObject()));
  engine.stepFrames(1);
  GameObject* option = uitest::FindPath(std::string(kPanel) + "/ChiPanel/ChiBtnItem(Clone)");
  ASSERT_NE(option, nullptr);
  EXPECT_EQ(option->GetComponent<MahJong::ChiBtnItem>()->mahJong[0]->sprite->name, "p4b1_23");
  // A clone has to refer to its own images; one that still held the template's would draw its
  // tiles there.
  EXPECT_EQ(&option->GetComponent<MahJong::ChiBtnItem>()->mahJong[0]->transform().parent()->gameObject(), option);
  ASSERT_TRUE(uitest::Click(option));
  engine.stepFrames(2);
  // The "shang" of the pressed option goes back unchanged, together with the claimed tile 24 and
  // its seat 4.
  EXPECT_EQ(sent("mf").back(), (Json{{"kind", 1}, {"shang", 10}, {"card", 24}, {"pgh_seat", 4}}));

  // On the own draw: a kong answers with the draw's kong tile, a pass sends nothing.
  push("mz", {{"seat_id", 1}, {"gth", 0}});
  // The drawn tile and the kong's tile differ on purpose, 41 and 14, to show which of them the
  // answer carries.
  push("me", {{"card", 41}, {"win", 0}, {"mg", 1}, {"gang_card", 14}});
  ASSERT_TRUE(buttonShown(claims->gangButton()));
  EXPECT_FALSE(buttonShown(claims->pengButton()));
  ASSERT_TRUE(uitest::Click(&claims->gangButton()->gameObject()));
  engine.stepFrames(2);
  // On the own draw the seat sent is the user's own.
  EXPECT_EQ(sent("mf").back(), (Json{{"kind", 3}, {"shang", 0}, {"card", 14}, {"pgh_seat", 1}}));
  push("me", {{"card", 42}, {"win", 1}, {"mg", 0}, {"gang_card", 0}});
  EXPECT_TRUE(buttonShown(claims->huButton()));
  // Taken before the pass, so that an answer sent by mistake would show.
  const size_t answers = sent("mf").size();
  ASSERT_TRUE(uitest::Click(&claims->guoButton()->gameObject()));
  engine.stepFrames(2);
  EXPECT_EQ(sent("mf").size(), answers);
  EXPECT_EQ(m()->currentOutCardIndex, 1);
  wait(9.2);
  EXPECT_EQ(sent("mh").back(), (Json{{"card", 42}})) << "the pass leaves the user's 9 s turn";
}

TEST_F(MahjongTableTest, MeldsTakeTheirTilesFromTheHandTheDiscardAndTheOtherHands) {
  // card, kind, shang, seat, be seat -> the hand after, the meld tiles shown.
  const struct {
    // Kind 1 is a chow, 2 a pong, 31 an open and 32 a concealed kong. For a chow `shang` tells
    // where the claimed tile stands: 100 lowest, 10 in the middle, 1 highest. Claiming 12 with 100
    // makes 12, 13, 14 and takes 13 and 14 from the hand; with 10 it makes 11, 12, 13 and takes 11
    // and 13. An unknown kind or `shang`, as in the last two rows, leaves the hand whole and shows
    // no meld.
    int32_t card, kind, shang, seat, be;
    std::vector<int32_t> hand;
    std::vector<std::string> meld;
  } rows[] = {
      {12, 1, 100, 1, 4, {11, 11, 12, 12, 15, 15, 15, 21, 22, 23, 31}, {"p4s1_12", "p4s1_13", "p4s1_14"}},
      {12, 1, 10, 1, 4, {11, 12, 12, 14, 15, 15, 15, 21, 22, 23, 31}, {"p4s1_11", "p4s1_12", "p4s1_13"}},
      {13, 1, 1, 1, 4, {11, 12, 13, 14, 15, 15, 15, 21, 22, 23, 31}, {"p4s1_11", "p4s1_12", "p4s1_13"}},
      {15, 2, 0, 1, 3, {11, 11, 12, 12, 13, 14, 15, 21, 22, 23, 31}, {"p4s1_15", "p4s1_15", "p4s1_15"}},
      // Seat 3 sits across: the sideways tile is the third.
      {15, 31, 0, 1, 3, {11, 11, 12, 12, 13, 14, 21, 22, 23, 31}, {"p4s1_15", "p4s1_15", "p3s1_15", "p4s1_15"}},
      {15, 32, 0, 1, 1, {11, 11, 12, 12, 13, 14, 21, 22, 23, 31}, {"tdbgs_4", "tdbgs_4", "tdbgs_4", "p4s1_15"}},
      {15, 7, 0, 1, 3, {11, 11, 12, 12, 13, 14, 15, 15, 15, 21, 22, 23, 31}, {}},
      {15, 1, 5, 1, 4, {11, 11, 12, 12, 13, 14, 15, 15, 15, 21, 22, 23, 31}, {}},
  };
  ASSERT_NO_FATAL_FAILURE(sit(1));
  for (const auto& r : rows) {
    // The rows share one table, so the four seats are cleared before the next hand is dealt.
    tiles(0)->clearAllPanel();
    for (size_t v = 1; v < 4; ++v) tiles(v)->clearAllPanel();
    ASSERT_NO_FATAL_FAILURE(deal("11,11,12,12,13,14,15,15,15,21,22,23,31", 2));
    // The discarder's tile lies on its row.
    push("mi", {{"seat_id", r.be}, {"card", r.card}});
    // Counted after the discard was laid down and before it is claimed, so the checks below see
    // the claim's effect alone.
    const size_t discards = m()->panelOf(r.be)->daMahJong_Content->size();
    push("mA", {{"card", r.card}, {"kind", r.kind}, {"shang", r.shang}, {"seat_id", r.seat}, {"be_seat", r.be}, {"hu", 0}});
    SCOPED_TRACE(std::to_string(r.kind) + "/" + std::to_string(r.shang));
    EXPECT_EQ(m()->myCards, r.hand);
    // The codes the manager keeps and the tiles on the screen are separate lists and have to
    // agree.
    EXPECT_EQ(row(), r.hand);
    TileRow* melds = tiles(0)->pengMahJong_Content.get();
    ASSERT_EQ(melds->size(), r.meld.empty() ? 0u : 1u);
    if (r.meld.empty()) {
      EXPECT_EQ(m()->panelOf(r.be)->daMahJong_Content->size(), discards) << "nothing is shown";
      continue;
    }
    auto* info = melds->at(0)->GetComponent<MahJong::PengMaJiangInfo>();
    for (size_t i = 0; i < r.meld.size(); ++i) {
      EXPECT_EQ(info->cards[i]->sprite ? info->cards[i]->sprite->name : "", r.meld[i]) << i;
      // The meld is cloned from a template, so its image references have to point into the clone.
      EXPECT_EQ(&info->cards[i]->transform().parent()->gameObject(), melds->at(0)) << "the meld's own tile " << i;
    }
    // With a concealed kong the two seats are equal and there is no claimed tile to take from a
    // discard row.
    if (r.seat != r.be) {
      EXPECT_EQ(m()->panelOf(r.be)->daMahJong_Content->size(), discards - 1);
    }
    // After a chow or a pong the claimant is the one to discard, so the turn moves to its seat.
    if (r.kind <= 2) {
      EXPECT_EQ(m()->currentOutCardIndex, r.seat);
    }
  }

  // Another seat's pong: three backs leave its hand, the tile leaves the discarder's row.
  tiles(3)->clearAllPanel();
  push("mi", {{"seat_id", 4}, {"card", 27}});
  push("mA", {{"card", 27}, {"kind", 2}, {"shang", 0}, {"seat_id", 3}, {"be_seat", 4}, {"hu", 0}});
  // 13 - 3 = 10, whereas the user's own pong above took two tiles from the hand.
  EXPECT_EQ(tiles(2)->getOwerMahJongNum(), 10);
  EXPECT_EQ(tiles(3)->daMahJong_Content->size(), 0u);
  // Either of two recordings may play, so their counts are added: one for the user's pong in the
  // table above and one for this.
  EXPECT_EQ(engine::Audio::countOf("MaJiang/Audio/man_peng0") + engine::Audio::countOf("MaJiang/Audio/man_peng1"), 2u);
  // Its kong added to that pong shows the fourth tile and takes no back: the tile drawn for it was never shown.
  push("mA", {{"card", 27}, {"kind", 31}, {"shang", 0}, {"seat_id", 3}, {"be_seat", 3}, {"hu", 0}});
  EXPECT_EQ(tiles(2)->getOwerMahJongNum(), 10);
  // The kong grows out of the pong already shown, so the same first meld is looked at.
  auto* pong = tiles(2)->pengMahJong_Content->at(0)->GetComponent<MahJong::PengMaJiangInfo>();
  EXPECT_EQ(pong->cards[3]->sprite->name, "p2s1_27");
  EXPECT_TRUE(pong->cards[3]->gameObject().activeSelf());
}

TEST_F(MahjongTableTest, TheBottomPanelLaysAKongOnADiscardBySeatAndTheOwnAddedKongKeepsItsOneCopy) {
  ASSERT_NO_FATAL_FAILURE(sit(1));
  UserNodeMaJiangInfo* bottom = tiles(0);
  const struct {
    // `g` claims the tile and `b` discarded it. The template's index is the plain difference of
    // the two seats, without going round the table: 4 on 3 gives 1, while 1 on 4 gives 3.
    int32_t g, b;
    size_t templ;
    int index;
    const char* flag;
  } rows[] = {{2, 1, 1, 0, "p1s1_"}, {4, 1, 3, 3, "p3s1_"}, {3, 1, 2, 2, "p3s1_"}, {1, 4, 3, 3, "p3s1_"}, {4, 3, 1, 0, "p1s1_"}};
  for (const auto& r : rows) {
    EXPECT_EQ(bottom->getGangObj(r.g, r.b), bottom->pengMahJong_Obj[r.templ].get()) << r.g << " on " << r.b;
    // Besides returning the template, the call leaves behind the place of the sideways tile and
    // the prefix of its sprite.
    EXPECT_EQ(bottom->spmahjong_num, r.index);
    EXPECT_EQ(bottom->spmahjong_flag, r.flag);
  }
  // The own pong, then the fourth tile drawn and added: one copy leaves, the others only redraw.
  ASSERT_NO_FATAL_FAILURE(deal("11,11,12,12,13,14,15,15,21,22,23,31,32", 2));
  push("mi", {{"seat_id", 3}, {"card", 15}});
  push("mA", {{"card", 15}, {"kind", 2}, {"shang", 0}, {"seat_id", 1}, {"be_seat", 3}, {"hu", 0}});
  // The pong took both copies of 15 and left 11 tiles; this discard brings the hand to 10 before
  // the next draw.
  push("mi", {{"seat_id", 1}, {"card", 32}});
  push("mz", {{"seat_id", 1}, {"gth", 0}});
  push("me", {{"card", 15}, {"win", 0}, {"mg", 1}, {"gang_card", 15}});
  // The equal seats mark a kong added to the own pong, so the drawn 15 joins that meld and the ten
  // tiles of the hand stay.
  push("mA", {{"card", 15}, {"kind", 31}, {"shang", 0}, {"seat_id", 1}, {"be_seat", 1}, {"hu", 0}});
  EXPECT_EQ(m()->myCards, (std::vector<int32_t>{11, 11, 12, 12, 13, 14, 21, 22, 23, 31}));
  EXPECT_EQ(row(), m()->myCards);
  EXPECT_EQ(m()->drawnTile(), nullptr);
  // A concealed kong shows three backs and the face.
  EXPECT_EQ(bottom->pengMahJong_Content->size(), 1u);
}

TEST_F(MahjongTableTest, TheSettlementShowsItsRowsMarksAndTitlesAndContinueClearsTheTable) {
  ASSERT_NO_FATAL_FAILURE(sit(1));
  ASSERT_NO_FATAL_FAILURE(deal("11,12,13,14,15,16,17,18,19,21,22,23,24", 1));
  // The columns hold different numbers, so a value written into the wrong column would be noticed.
  Json row1{{"seat_id", 1}, {"user_id", 12}, {"nickname", "me"}, {"fg", 1}, {"mg", 2}, {"ag", 3}, {"cg", 4}, {"hf", 5},
            {"fp", 6}, {"score", 7}, {"money", 80}, {"winner", 1}, {"total_score", 47}};
  Json row2 = row1;
  row2["seat_id"] = 2;
  row2["nickname"] = "玩家2";
  row2["winner"] = -1;
  row2["total_score"] = -3;
  // The sound is counted from here, so that the check sees just what the settlement plays.
  const size_t ypdx = engine::Audio::countOf("MaJiang/Audio/man_ypdx");
  // The winners come as one string of seats, here two of them, and the discarder is named apart as
  // the loser.
  push("mj", {{"kind", 1}, {"winner", "2,4"}, {"win_type", 4}, {"loser", 3},
              {"cards_show", Json::array({{{"seat_id", 2}, {"ag_cards", ""}, {"cards", "33,31,32"}, {"card", 34}},
                                          {{"seat_id", 4}, {"ag_cards", ""}, {"cards", "45,45"}, {"card", 0}}})},
              {"score_stat", Json::array({row1, row2})}});
  EXPECT_EQ(engine::Audio::countOf("MaJiang/Audio/man_ypdx"), ypdx + 1) << "once for the hand";
  // Seen from seat 1, the winners on seats 2 and 4 are views 1 and 3, and the loser on seat 3 is
  // view 2.
  EXPECT_TRUE(shown(tiles(1)->huImgObj));
  EXPECT_TRUE(shown(tiles(3)->huImgObj));
  EXPECT_FALSE(shown(tiles(0)->huImgObj));
  EXPECT_TRUE(shown(tiles(2)->paoImgObj));
  // The revealed hands: sorted, and the winning tile after a gap.
  std::vector<std::string> revealed;
  for (const auto& t : tiles(1)->showMahJong_Content->tiles()) revealed.push_back(spriteOf(t.get()));
  // The blank sprite is the gap that sets the winning 34 apart from the sorted hand.
  EXPECT_EQ(revealed, (std::vector<std::string>{"p1s1_31", "p1s1_32", "p1s1_33", "ItemSprites/alpha0", "p1s1_34"}));
  // A "card" of 0 means no separate winning tile, so neither a gap nor a further tile follows the
  // two.
  EXPECT_EQ(tiles(3)->showMahJong_Content->size(), 2u);
  EXPECT_EQ(tiles(1)->getOwerMahJongNum(), 0);
  for (size_t v : {1u, 3u}) EXPECT_TRUE(tiles(v)->_awaitCard->indexDownList().empty()) << "the walls of shown seats are cleared";
  EXPECT_EQ(tiles(0)->_awaitCard->indexDownList().size(), 17u);
  MJOverPanel* over = m()->overPanel.get();
  EXPECT_TRUE(over->gameObject().activeSelf());
  // The panel has a fixed set of four rows; the records fill the first ones and the rest are
  // hidden.
  ASSERT_EQ(over->listItems.size(), 4u);
  EXPECT_TRUE(over->listItems[0]->gameObject().activeSelf());
  // The 5 is the record's "hf" and the 7 its "score"; "total_score" goes to the seat's label
  // instead.
  EXPECT_EQ(over->listItems[0]->chText->text(), "5");
  EXPECT_EQ(over->listItems[0]->totalText->text(), "7");
  EXPECT_TRUE(shown(over->listItems[0]->winFlag));
  // A "winner" of -1 sets both marks in the second row.
  EXPECT_TRUE(shown(over->listItems[1]->excapFlag) && shown(over->listItems[1]->selfFlag));
  EXPECT_FALSE(over->listItems[2]->gameObject().activeSelf()) << "rows beyond the records are hidden";
  EXPECT_EQ(node(1)->scoreLabel()->text(), "-3");
  EXPECT_TRUE(shown(m()->tobeReadyPanel));

  // Escape and drawn hands switch the titles and panels; no rows without "score_stat".
  push("mj", {{"kind", 2}});
  EXPECT_TRUE(shown(over->ExcapeTitle));
  EXPECT_FALSE(shown(over->jiesuanTitle));
  // This row was visible a moment ago, so a settlement without records has to hide what the last
  // one showed.
  EXPECT_FALSE(over->listItems[0]->gameObject().activeSelf());
  push("mj", {{"kind", 4}});
  EXPECT_TRUE(shown(over->liujuPanel));
  EXPECT_FALSE(shown(over->jeisuanPanel));

  // Continuing sends the same request as the ready button and clears the revealed hands and the
  // marks, so the next hand starts on an empty table.
  ASSERT_TRUE(uitest::Click(over->btnContinue.get()));
  engine.stepFrames(2);
  EXPECT_EQ(sent("mb").back(), (Json{{"action", 1}}));
  EXPECT_FALSE(over->gameObject().activeSelf());
  for (size_t v = 0; v < 4; ++v) {
    EXPECT_EQ(tiles(v)->showMahJong_Content->size(), 0u);
    EXPECT_FALSE(shown(tiles(v)->huImgObj));
    EXPECT_FALSE(shown(tiles(v)->paoImgObj));
  }
}

TEST_F(MahjongTableTest, ALeaverTakesTheDrawnTileOnlyWhenItIsTheUserAndItsSeatForgetsItsPicture) {
  ASSERT_NO_FATAL_FAILURE(sit(1));
  ASSERT_NO_FATAL_FAILURE(deal("11,12,13,14,15,16,17,18,19,21,22,23,24", 2));
  push("mz", {{"seat_id", 1}, {"gth", 0}});
  // Puts a tile into the drawn tile's holder, so that there is something to lose when a seat
  // empties.
  push("me", {{"card", 25}, {"win", 0}, {"mg", 0}, {"gang_card", 0}});
  push("mc", {{"seat_id", 3}, {"user_id", 103}, {"action", 4}});
  EXPECT_NE(m()->drawnTile(), nullptr) << "another seat left";
  EXPECT_EQ(tiles(2)->getOwerMahJongNum(), 0);
  EXPECT_FALSE(node(2)->picture()->activeSelf());
  // A picture left in place would show up for the next player to sit there until that one's own
  // arrived.
  EXPECT_EQ(node(2)->picture()->GetComponent<ui::RawImage>()->texture, nullptr);
  // The leaver's seat is the user's own, and the holder belongs to that seat.
  push("mc", {{"seat_id", 1}, {"user_id", kOwnId}, {"action", 4}});
  EXPECT_EQ(m()->drawnTile(), nullptr);
}

TEST_F(MahjongTableTest, VoicesNeedTheRoleChannelAndAniPhonePlaysNothing) {
  ASSERT_NO_FATAL_FAILURE(sit(1));
  ASSERT_NO_FATAL_FAILURE(deal("11,12,13,14,15,16,17,18,19,21,22,23,24", 2));
  GameAudio* audio = GameAudio::instance();
  ASSERT_NE(audio, nullptr);
  EXPECT_GE(engine::Audio::countOf("MaJiang/Audio/bg-music"), 1u);
  EXPECT_TRUE(audio->audioSourceBG()->loop);
  push("mi", {{"seat_id", 2}, {"card", 33}});
  EXPECT_EQ(engine::Audio::countOf("MaJiang/Audio/man33"), 1u);
  // 0 silences the role channel and 1 opens it again further down.
  audio->CloseaudioSourceRole(0);
  push("mi", {{"seat_id", 2}, {"card", 33}});
  EXPECT_EQ(engine::Audio::countOf("MaJiang/Audio/man33"), 1u) << "no voice while the role channel is silent";
  // The sound of the tile being laid down does not depend on that channel: two discards, two
  // sounds.
  EXPECT_EQ(engine::Audio::countOf("MaJiang/Audio/out_card"), 2u);
  tap(11);
  EXPECT_EQ(engine::Audio::countOf("MaJiang/Audio/select"), 1u) << "the role channel still plays, at 0";
  // An empty name plays the standard button sound.
  audio->PlayaudioSourceUI("");
  EXPECT_EQ(engine::Audio::countOf("MaJiang/Audio/Button"), 1u);
  // A name without a clip has to be ignored, not to fail.
  audio->PlayaudioSourceUI("nothing-packaged");
  engine::Application::setPlatform(engine::RuntimePlatform::IPhonePlayer);
  // The channel is opened again first, so the silence that follows is due to the platform and not
  // to the mute.
  audio->CloseaudioSourceRole(1);
  const size_t before = engine::Audio::played().size();
  audio->PlayaudioSourceUI("out_card");
  audio->PlayaudioSourceAuto("man11", {0, 0, 0});
  EXPECT_EQ(engine::Audio::played().size(), before);
}

TEST_F(MahjongTableTest, ADoubleClickPutsTheTileInTheSentStripAndStartsOver) {
  ASSERT_NO_FATAL_FAILURE(sit(1));
  ASSERT_NO_FATAL_FAILURE(deal("11,12,13,14,15,16,17,18,19,21,22,23,24", 2));
  push("my", {{"peng", 0}, {"gang", 0}, {"hu", 0}, {"shang", 0}, {"card", 24}, {"seat_id", 4},
              {"shang_list", Json::array({{{"shang", 1}, {"card1", 22}, {"card2", 23}, {"card3", 24}}})}});
  // Called directly, so the options appear without a press on the chow button.
  m()->showChiItems();
  GameObject* option = uitest::FindPath(std::string(kPanel) + "/ChiPanel/ChiBtnItem(Clone)");
  ASSERT_NE(option, nullptr);
  auto* listener = option->GetComponent<MahJong::DoubleClickListener>();
  ASSERT_NE(listener, nullptr);
  // The strip takes the tile from the object's name: "p4b1_22" becomes the lying tile "p4s1_22".
  option->setName("p4b1_22");
  int fired = 0;
  listener->Listener.AddListener([&] { ++fired; });
  // The counter is static and shared by the listeners; -1 stands for an empty strip, so the first
  // tile gets place 0.
  MahJong::DoubleClickListener::count = -1;
  ui::PointerEventData e;
  // Releases 1 and 2 make a double click and so do 3 and 4, while the fifth is left without a
  // partner.
  for (int i = 0; i < 5; ++i) {
    listener->OnPointerUp(e);
    engine.stepFrames(1);
  }
  EXPECT_EQ(fired, 2) << "the third release starts a new double click";
  GameObject* strip = uitest::FindPath(std::string(kPanel) + "/Panel/bottom/sendMahjong");
  ASSERT_EQ(strip->childCount(), 2u);
  // The places lie 55 apart, starting at -247.5.
  EXPECT_FLOAT_EQ(ui::RectTransform::Of(*strip->child(0)).anchoredPosition().x, -247.5f);
  EXPECT_FLOAT_EQ(ui::RectTransform::Of(*strip->child(1)).anchoredPosition().x, -192.5f);
  EXPECT_EQ(strip->child(0)->GetComponent<ui::Image>()->sprite->name, "p4s1_22");
  // Past its length the strip starts again from its left end, empty.
  MahJong::DoubleClickListener::count = MahJong::DoubleClickListener::kStripLength - 1;
  listener->OnPointerUp(e);
  listener->OnPointerUp(e);
  engine.stepFrames(1);
  // The counter stepped past the last place and began again at 0, which is where the one remaining
  // tile lies.
  EXPECT_EQ(MahJong::DoubleClickListener::count, 0);
  ASSERT_EQ(strip->childCount(), 1u);
  EXPECT_FLOAT_EQ(ui::RectTransform::Of(*strip->child(0)).anchoredPosition().x, -247.5f);
}

TEST_F(MahjongTableTest, TheTableStatusSetsThePlateAndTheOpenTablesStakeOnlyWhenItsPlateIsFound) {
  // The plate is added before the first status arrives, as the frames are matched with a table
  // through it.
  auto* plate = table->AddComponent<GameTableStatus>();
  engine.step(kFrame);
  // The same value goes into both status fields; "fan" is left out so that a test can add it.
  auto status = [](int32_t value, const std::string& desk) {
    return Json{{"game_status_client", value}, {"action", 6}, {"desk_id", desk}, {"game_status", value}};
  };
  // Reads "hidden" when the plate is missing or switched off, so one comparison covers both its
  // visibility and its text.
  auto plateText = [&] {
    engine::GameObject* shown = plate->statusObj.get();
    return shown && shown->activeInHierarchy() ? plate->textLabel->text() : std::string("hidden");
  };
  // No table open: the plate alone.
  Json first = status(3, "3006-46");
  first["fan"] = 2;
  push("mt", first);
  // The number on the plate is one less than the status: 3 reads 准备2, and 2 reads 准备1 further
  // down.
  EXPECT_EQ(plateText(), "准备2");

  ASSERT_NO_FATAL_FAILURE(sit(1, Json{{"first", 1}}));
  // The join brought no stake, so the 5 seen later can come from the status frame alone.
  EXPECT_EQ(m()->gameInfo->gameFanshu, "");
  Json stake = status(100, "3006-46");
  stake["fan"] = 5;
  push("mt", stake);
  EXPECT_EQ(plateText(), "已开始");
  EXPECT_EQ(m()->fanText->text(), "5");
  EXPECT_EQ(m()->gameInfo->gameFanshu, "5");
  // Without "fan" the stake stays; another desk's status, or a table without its plate, shows none.
  push("mt", status(2, "3006-46"));
  EXPECT_EQ(plateText(), "准备1");
  EXPECT_EQ(m()->fanText->text(), "5");
  // The desk id has to match as a whole: the neighbouring desk and the longer seat form of the
  // same table are both ignored.
  for (const char* desk : {"3006-47", "3006-46-1"}) {
    Json other = status(100, desk);
    other["fan"] = 10;
    push("mt", other);
    EXPECT_EQ(plateText(), "准备1") << desk;
    EXPECT_EQ(m()->fanText->text(), "5") << desk;
  }
  engine::GameObject::Destroy(plate);
  // The frame lets the removal take effect before the next status is pushed.
  engine.step(kFrame);
  Json unplated = status(100, "3006-46");
  unplated["fan"] = 10;
  push("mt", unplated);
  EXPECT_EQ(m()->fanText->text(), "5") << "the stake follows the plate";
}

}  // namespace
}  // namespace lumivale
