// A fishing turn as the user and the server play it: the spot's start popup, the bait list and the
// bait shop, the cast, the bite with its countdown, the reel game, the catch, quitting, and what the
// other clients of the room see on the spots.

#include <gtest/gtest.h>

#include "core/dialogs/result_tips.h"
#include "core/records/obj_property.h"
#include "engine/animation.h"
#include "engine/audio.h"
#include "engine/component_registry.h"
#include "farm/activities/activity_fixture.h"
#include "farm/activities/fishing/fish_explore.h"
#include "farm/activities/fishing/fish_game_manager.h"
#include "farm/activities/fishing/fish_popups.h"
#include "farm/activities/fishing/fish_status.h"
#include "scene/walking/tap_openers.h"
#include "support/ui_driver.h"
#include "ui/rect_transform.h"

namespace lumivale {
namespace {

using Form = std::vector<std::pair<std::string, std::string>>;

// One entry of a bait list reply. The handbook test reuses it for its fish kinds, where an amount
// of 0 marks a kind not caught yet.
Json bait(const std::string& sp, const std::string& name, int amount) {
  return Json{{"sp_id", sp}, {"name", name}, {"amount", amount}};
}

// Holds two fishing spots and plays both sides of a turn. Taps act as the user, `push` speaks as
// the server, and `bodies` or `formOf` show what the client sent. Messages name a spot by its seat
// id, so a test that watches two spots can tell one's change from the other's.
class FishingTest : public testing::ActivityFixture {
 protected:
  void SetUp() override {
    ActivityFixture::SetUp();
    spot1 = makeSpot("FishSpot_1", 3010, 50);
    spot2 = makeSpot("FishSpot_2", 3011, 51);
  }
  // The seat id comes from the two numbers given here, joined by a dash: 3010 and 50 make
  // "3010-50", the text the popups and the server messages use. A spot whose numbers differ from
  // the seat id in a message is not the one that message changes.
  engine::GameObject* makeSpot(const char* name, int backup, int item) {
    auto* spot = engine::GameObject::Create(name);
    spot->setTag("FishGame");
    engine::ComponentRegistry::Create("ObjProperty", *spot, Json{{"backup_fma_id", backup}, {"item_id", item}});
    // The clip names must stay the ones `clipOf` looks for. All of them loop, so a clip is still
    // enabled when it is looked at many frames after it was started.
    engine::ComponentRegistry::Create(
        "Animation", *spot,
        nlohmann::json::parse(R"({"clip":"idle","clips":[{"name":"idle","length":2,"wrapMode":"Loop"},
                                 {"name":"waiting","length":2,"wrapMode":"Loop"},{"name":"fishing","length":1,"wrapMode":"Loop"}]})"));
    return spot;
  }
  // The clip a spot plays once its cross-fade is over, with the settings it plays at.
  std::string clipOf(engine::GameObject& spot) {
    // Stepping first matters: during a cross-fade the outgoing clip can still be enabled beside
    // the incoming one. Every call therefore also moves game time on by thirty frames, which
    // counts towards a running countdown.
    engine.stepFrames(30);
    auto* animation = spot.GetComponent<engine::Animation>();
    std::string playing;
    for (const char* clip : {"idle", "waiting", "fishing"}) {
      // Clips outside layer 1 are passed over, so an empty result means that no clip is enabled
      // there. If two were enabled, the later name in the list would win.
      const engine::AnimationState* s = animation->state(clip);
      if (s && s->enabled() && s->layer == 1) {
        EXPECT_FLOAT_EQ(s->speed, 0.4f) << clip;
        playing = clip;
      }
    }
    return playing;
  }
  // A fatal assertion in a helper leaves the helper, not the test. A caller that cannot go on
  // without the popup has to wrap the call in ASSERT_NO_FATAL_FAILURE, as is done around
  // `castAndWait`.
  void openBegin(engine::GameObject& spot) {
    const auto& open = TapOpeners::slots().openFishBegin;
    ASSERT_TRUE(open) << "filled at boot";
    open(spot);
    ASSERT_NE(FishGameBegin::Instance.get(), nullptr);
  }
  void tap(const std::string& path) { ASSERT_TRUE(uitest::Click(path)) << path; }
  std::string read(const std::string& path) { return uitest::Read(path); }
  static constexpr const char* kChose = "Canvas/FishGameChosePanel(Clone)";
  static constexpr const char* kShop = "Canvas/FishGameBuyPanel(Clone)";
  static constexpr const char* kStatus = "Canvas/FishStatuPanel(Clone)";
  static constexpr const char* kReel = "Canvas/FishGamePanel(Clone)";
  // Casts from spot 1 with the first bait and lets the server answer the cast.
  void castAndWait() {
    // The reply has to be in place before the begin button is tapped, because that tap sends the
    // request for the bait list.
    web.answer("/invoke/item/find_fish_items", Json{{"item_list", {bait("e1", "蚯蚓", 3)}}}.dump());
    openBegin(*spot1);
    tap("Canvas/FishGameBeginPanel(Clone)/BtnBegin");
    // Waits for one request more than were made before. A test can cast twice, and waiting for a
    // fixed count of 1 would be met at once on the second cast, before the new bait list is there.
    ASSERT_TRUE(waitForWeb("/invoke/item/find_fish_items", web.count("/invoke/item/find_fish_items") + 1));
    tap(std::string(kChose) + "/BtnOk");
    // The server's "fu" makes the cast real: it carries the fisher's id and the seats to change.
    // With the own id it also opens the status popup that the bite and quit steps tap on.
    push("fu", Json{{"user_id", kOwnId}, {"list", {{{"seat_id", "3010-50"}}}}});
  }

  engine::GameObject* spot1 = nullptr;
  engine::GameObject* spot2 = nullptr;
};

// Follows the way from the start popup through the paged bait list to the shop, reached once by
// choosing a bait that is used up and once through an empty list.
TEST_F(FishingTest, TheBaitsArePagedAndABaitTheUserHasNoneOfOpensTheShop) {
  Json list = Json::array();
  // Eight baits at six cells a page make two pages, with e7 and e8 on the second. Each bait has
  // its own number as its amount, so cell 5 of page one reads "6", but e8 has 0 and so leads to
  // the shop.
  for (int i = 1; i <= 8; ++i) list.push_back(bait("e" + std::to_string(i), "饵" + std::to_string(i), i == 8 ? 0 : i));
  web.answer("/invoke/item/find_fish_items", Json{{"item_list", list}}.dump());
  web.answer("/invoke/item/get_fish_goods", R"({"list":[{"id":"g1","name":"蚯蚓","gold":2,"money":50}]})");
  openBegin(*spot1);
  EXPECT_EQ(FishGameBegin::Instance->seat_id, "3010-50");
  // Where the README says the buttons are.
  EXPECT_EQ(uitest::ScreenCenter(*uitest::FindPath("Canvas/FishGameBeginPanel(Clone)/BtnBegin")), glm::vec2(540, 1020));
  EXPECT_EQ(uitest::ScreenCenter(*uitest::FindPath("Canvas/FishGameBeginPanel(Clone)/BtnExplore")), glm::vec2(540, 900));
  tap("Canvas/FishGameBeginPanel(Clone)/BtnBegin");
  ASSERT_TRUE(waitForWeb("/invoke/item/find_fish_items"));
  EXPECT_EQ(formOf("/invoke/item/find_fish_items"), (Form{{"Token", kToken}, {"status", "2"}, {"category_id", "40505"}}));
  FishGameChose* chose = FishGameChose::Instance.get();
  ASSERT_NE(chose, nullptr);
  EXPECT_EQ(chose->seat_id, "3010-50");
  // The list makes a choice by itself as soon as it arrives, so the user can cast without tapping
  // a cell.
  ASSERT_TRUE(chose->select_ItemData);
  EXPECT_EQ(chose->select_ItemData->sp_id, "e1") << "the first is chosen";
  const std::string cell = std::string(kChose) + "/Item";
  EXPECT_EQ(read(cell + "0/nameText"), "饵1");
  EXPECT_EQ(read(cell + "5/amountText"), "6");
  EXPECT_EQ(read(std::string(kChose) + "/pageText"), "1/2");
  EXPECT_EQ(uitest::ScreenCenter(*uitest::FindPath(std::string(kChose) + "/BtnOk")), glm::vec2(390, 560));

  // The second page shows the last two, the other cells empty: nothing is written past a cell.
  tap(std::string(kChose) + "/BtnNext");
  EXPECT_EQ(read(cell + "0/nameText"), "饵7");
  EXPECT_EQ(read(cell + "2/nameText"), "");
  // A cell without a bait has its picture set to this sprite, so the picture from the page before
  // does not stay behind beside an empty name.
  EXPECT_EQ(uitest::Widget<ui::Image>(cell + "2/spImg")->sprite->name, "alpha0");
  tap(cell + "2");
  EXPECT_EQ(chose->select_ItemData->sp_id, "e1") << "an empty cell does nothing";
  tap(cell + "0");
  EXPECT_EQ(chose->select_ItemData->sp_id, "e7");
  // Cell 1 of the second page is e8, whose amount is 0. The tap asks for the shop's goods instead
  // of taking the bait.
  tap(cell + "1");
  ASSERT_TRUE(waitForWeb("/invoke/item/get_fish_goods"));
  EXPECT_NE(FishGameBuy::Instance.get(), nullptr) << "a bait with none left goes to the shop";
  // Closing a popup is not finished at the tap, so time runs before the instance is expected to be
  // null.
  settle(1);
  EXPECT_EQ(FishGameChose::Instance.get(), nullptr);
  EXPECT_NE(FishGameBegin::Instance.get(), nullptr) << "the start popup stays";

  // An empty bait list goes to the shop at once.
  web.answer("/invoke/item/find_fish_items", R"({"item_list":[]})");
  tap(std::string(kShop) + "/BtnClose");
  settle(1);
  tap("Canvas/FishGameBeginPanel(Clone)/BtnBegin");
  // The count is 2 because the used-up bait already asked for the goods once. This request comes
  // straight from the begin button, with no tap in a bait list.
  ASSERT_TRUE(waitForWeb("/invoke/item/get_fish_goods", 2));
  EXPECT_NE(FishGameBuy::Instance.get(), nullptr);
  EXPECT_EQ(FishGameChose::Instance.get(), nullptr);
}

// Covers the price shown, the limits of the quantity and the purchase itself. The steps build on
// each other: the good tapped and the last quantity typed are what the buy request must carry.
TEST_F(FishingTest, TheShopPricesTheQuantityFromTheStoredPricesAndBuysAClampedAmount) {
  web.answer("/invoke/item/get_fish_goods",
             R"({"list":[{"id":"g1","name":"蚯蚓","gold":2,"money":50},{"id":"g2","name":"虾饵","gold":5,"money":0}]})");
  // The shop's opener is called directly, so no spot and no start popup are needed here.
  FishGameBuyOpener::Instance->openBuyPanel();
  ASSERT_TRUE(waitForWeb("/invoke/item/get_fish_goods"));
  FishGameBuy* shop = FishGameBuy::Instance.get();
  ASSERT_NE(shop, nullptr);
  EXPECT_EQ(shop->select_sp_id, "g1");
  const std::string field = std::string(kShop) + "/input_buynum";
  // What the host's keyboard answers lands in the field.
  auto type = [&](const char* text) { shop->input_buynum->setText(text); };
  // Three of g1 at 2 gold and 50 copper each come to 6 gold and 150 copper. The two sums stay
  // apart; copper is not changed into gold. Three of g2 at 5 and 0 then give 15 and 0.
  type("3");
  EXPECT_EQ(read(std::string(kShop) + "/text_needPay"), "6金 150铜");
  tap(std::string(kShop) + "/Item1");
  EXPECT_EQ(read(std::string(kShop) + "/text_needPay"), "15金 0铜") << "a new good, the same quantity";

  // One row types a text, presses a button if one is named, and gives the text the field must show
  // afterwards.
  struct Case {
    const char* typed;
    const char* button;  // nullptr: the typed text alone
    const char* shown;
  };
  // The quantity is held between 1 and 99. "0" and "-5" rise to 1, "150" and a number too long for
  // 32 bits fall to 99, and text that is no number becomes 1. The buttons keep the same limits: 98
  // goes up to 99 and stays there, 7 goes down to 6, and 1 stays 1. The last row must leave 6 in
  // the field, as the keyboard and buy checks below expect it.
  for (const Case& c : {Case{"0", nullptr, "1"}, Case{"-5", nullptr, "1"}, Case{"150", nullptr, "99"},
                        Case{"99999999999999", nullptr, "99"}, Case{"abc", nullptr, "1"}, Case{"99", "BtnAdd", "99"},
                        Case{"98", "BtnAdd", "99"}, Case{"1", "BtnRemind", "1"}, Case{"7", "BtnRemind", "6"}}) {
    type(c.typed);
    if (c.button) tap(std::string(kShop) + "/" + c.button);
    EXPECT_EQ(read(field), c.shown) << c.typed << (c.button ? c.button : "");
  }

  // The keyboard asks for a whole number; the buy sends what the field shows.
  tap(field);
  ASSERT_FALSE(host.callsTo("openKeyboard").empty());
  // The text now in the field goes along as the last argument, so the keyboard can start from "6".
  // The second and third arguments name the popup and the field the answer is meant for.
  EXPECT_EQ(host.callsTo("openKeyboard").back()->args,
            (std::vector<platform::HostArg>{int32_t{0}, std::string("FishGameBuy"), std::string("buynum"), std::string("int"),
                                            std::string("6")}));
  web.answer("/invoke/shop/buy", R"({"error":"金币不足"})");
  tap(std::string(kShop) + "/BtnBuy");
  ASSERT_TRUE(waitForWeb("/invoke/shop/buy"));
  // The product is g2, since the second good was tapped before the quantities were typed, and the
  // amount is the 6 left by the last row.
  EXPECT_EQ(formOf("/invoke/shop/buy"), (Form{{"Token", kToken}, {"amount", "6"}, {"product_id", "g2"}}));
  EXPECT_EQ(toastCount("金币不足"), 1u);
  EXPECT_NE(FishGameBuy::Instance.get(), nullptr) << "a refusal keeps the shop";
  // The same open shop is used again: an answer without an error is taken as success and closes
  // it.
  web.answer("/invoke/shop/buy", "{}");
  tap(std::string(kShop) + "/BtnBuy");
  ASSERT_TRUE(waitForWeb("/invoke/shop/buy", 2));
  settle(1);
  EXPECT_EQ(FishGameBuy::Instance.get(), nullptr);

  // A shop without goods has nothing to buy.
  web.answer("/invoke/item/get_fish_goods", R"({"list":[]})");
  FishGameBuyOpener::Instance->openBuyPanel();
  ASSERT_TRUE(waitForWeb("/invoke/item/get_fish_goods", 2));
  tap(std::string(kShop) + "/BtnBuy");
  EXPECT_EQ(toastCount("请选择购买的商品！"), 1u);
}

// The cast goes out as "fu" and comes back under the same name as the server's word to the room.
// Until that answer no spot changes, and what an answer opens depends on whether its user id is
// the player's own.
TEST_F(FishingTest, TheCastWaitsForTheServerAndEveryListedSpotInTheRoomShowsIt) {
  web.answer("/invoke/item/find_fish_items", Json{{"item_list", {bait("e1", "蚯蚓", 3)}}}.dump());
  openBegin(*spot1);
  tap("Canvas/FishGameBeginPanel(Clone)/BtnBegin");
  ASSERT_TRUE(waitForWeb("/invoke/item/find_fish_items"));
  tap(std::string(kChose) + "/BtnOk");
  ASSERT_TRUE(waitForFrames("fu", 1));
  EXPECT_EQ(bodies("fu")[0], (Json{{"sp_id", "e1"}, {"seat_id", "3010-50"}}));
  settle(1);
  EXPECT_EQ(FishGameChose::Instance.get(), nullptr);

  // A seat not in this room is passed over; the others still show it and the fisher's popup opens.
  push("fu", Json{{"user_id", kOwnId}, {"list", {{{"seat_id", "9-9"}}, {{"seat_id", "3010-50"}}}}});
  // The unknown seat stands first in the list on purpose: if it ended the loop, this spot behind
  // it would not reach the waiting clip.
  EXPECT_EQ(clipOf(*spot1), "waiting");
  ASSERT_NE(FishStatuManager::Instance.get(), nullptr);
  EXPECT_EQ(read(std::string(kStatus) + "/infoText"), "让我们静静的等待鱼儿上钩吧");
  // While waiting, the stop button is shown and the pull button is hidden; the bite brings the
  // pull button out.
  EXPECT_TRUE(uitest::FindPath(std::string(kStatus) + "/sgBtn")->activeSelf());
  EXPECT_FALSE(uitest::FindPath(std::string(kStatus) + "/qgBtn")->activeSelf());
  settle(1);
  EXPECT_EQ(FishGameBegin::Instance.get(), nullptr);

  // Another fisher's bite and escape only change that spot.
  push("fv", Json{{"user_id", 77}, {"seat_id", "3011-51"}});
  EXPECT_EQ(clipOf(*spot2), "fishing");
  EXPECT_EQ(read(std::string(kStatus) + "/infoText"), "让我们静静的等待鱼儿上钩吧");
  push("fr", Json{{"user_id", 77}, {"seat_id", "3011-51"}});
  EXPECT_EQ(clipOf(*spot2), "waiting");
  // The catch is a winning result with a fish name, but under another user's id. The spot goes
  // idle for everybody in the room, while the catch popup is kept for the fisher.
  push("fx", Json{{"user_id", 77}, {"result", 1}, {"sp_id", "fish01"}, {"fish_name", "鲤鱼"}, {"seat_id", "3011-51"}});
  EXPECT_EQ(clipOf(*spot2), "idle");
  EXPECT_EQ(FishGetTipManager::Instance.get(), nullptr) << "another's catch";

  // Without a bait chosen nothing is cast.
  web.answer("/invoke/item/find_fish_items", Json{{"item_list", {bait("e1", "蚯蚓", 3)}}}.dump());
  openBegin(*spot1);
  tap("Canvas/FishGameBeginPanel(Clone)/BtnBegin");
  ASSERT_TRUE(waitForWeb("/invoke/item/find_fish_items", 2));
  // The list chooses its first bait by itself, so the choice has to be cleared by hand to reach
  // the case with none chosen.
  FishGameChose::Instance->select_ItemData.reset();
  tap(std::string(kChose) + "/BtnOk");
  EXPECT_EQ(toastCount("请选择饵料！"), 1u);
  // The one frame is from the first cast; the refused one added none.
  EXPECT_EQ(server.framesOf("fu").size(), 1u);
}

// Two bites on one cast. The first runs out and must send exactly one escape, the second is pulled
// two seconds in and must send none, so the total stays at one to the end.
TEST_F(FishingTest, ABiteCountsDownTenSecondsAndSendsOneEscapeButNoneAfterAPull) {
  ASSERT_NO_FATAL_FAILURE(castAndWait());
  push("fv", Json{{"user_id", kOwnId}, {"seat_id", "3010-50"}});
  EXPECT_EQ(read(std::string(kStatus) + "/infoText"), "中鱼拉！赶紧收杆");
  EXPECT_EQ(engine::Audio::countOf("Sound/Fish/haveFish"), 1u);
  EXPECT_EQ(clipOf(*spot1), "fishing");
  EXPECT_TRUE(uitest::FindPath(std::string(kStatus) + "/qgBtn")->activeSelf());
  EXPECT_EQ(uitest::ScreenCenter(*uitest::FindPath(std::string(kStatus) + "/qgBtn")), glm::vec2(540, 820));
  std::vector<std::string> shown;
  // Stops at the first escape frame or after eleven seconds' worth of frames, so a countdown that
  // sends nothing fails the checks below instead of hanging the test. A text is kept only when it
  // differs from the last one, which turns some sixty equal readings a second into one entry.
  // `clipOf` has already run thirty frames by now, so whatever the text read before that is not in
  // the list.
  for (int i = 0; i < 11 * 60 && server.framesOf("fr").empty(); ++i) {
    engine.step(kFrame);
    const std::string t = read(std::string(kStatus) + "/TimeText");
    if (shown.empty() || shown.back() != t) shown.push_back(t);
  }
  EXPECT_EQ(shown, (std::vector<std::string>{"9", "8", "7", "6", "5", "4", "3", "2", "1", "0"}));
  ASSERT_TRUE(waitForFrames("fr", 1));
  EXPECT_EQ(bodies("fr")[0], Json::object());
  // Three more seconds would bring out a countdown that goes on sending once it has reached zero.
  settle(3);
  EXPECT_EQ(server.framesOf("fr").size(), 1u) << "exactly one";
  // The server's answer to the escape returns the spot to waiting with the status popup still
  // open, so a new bite can follow without a new cast.
  push("fr", Json{{"user_id", kOwnId}, {"seat_id", "3010-50"}});
  EXPECT_EQ(read(std::string(kStatus) + "/infoText"), "鱼儿逃跑了，继续等待吧");
  EXPECT_EQ(clipOf(*spot1), "waiting");

  // The next bite is pulled: the reel game opens and the countdown never sends.
  push("fv", Json{{"user_id", kOwnId}, {"seat_id", "3010-50"}});
  // Two seconds of the new countdown pass before the pull. The twelve seconds after it reach well
  // past the ten-second end, where a countdown left running would have sent a second "fr".
  settle(2);
  tap(std::string(kStatus) + "/qgBtn");
  ASSERT_TRUE(waitForFrames("fw", 1));
  EXPECT_NE(FishGameManager::Instance.get(), nullptr);
  settle(12);
  EXPECT_EQ(server.framesOf("fr").size(), 1u) << "no escape after a pull";
  EXPECT_EQ(FishStatuManager::Instance.get(), nullptr);
}

// Checks the zones by themselves first, then real presses with their time limit and running total,
// then auto-reel. The marker is placed by hand so that the score of every press is known
// beforehand.
TEST_F(FishingTest, TheReelScoresByZoneAtMostEveryTenthOfASecondAndTheTotalStaysAtOrAboveZero) {
  FishGameManagerOpener::Instance->openFishPanel();
  FishGameManager* game = FishGameManager::Instance.get();
  ASSERT_NE(game, nullptr);
  struct Zone {
    float x;
    int32_t score;
  };
  // Both bounds belong to the better zone: 50 still scores 8 and 150 still scores 5, while 50.5
  // drops to 5 and 151 to -3. The left side mirrors the right.
  for (const Zone& z : {Zone{-151, -3}, Zone{-150, 5}, Zone{-50.5f, 5}, Zone{-50, 8}, Zone{50, 8}, Zone{50.5f, 5},
                        Zone{150, 5}, Zone{151, -3}})
    EXPECT_EQ(game->scoreAt(z.x), z.score) << z.x;

  engine::GameObject* marker = game->moveFish.get();
  // The marker moves by itself while this component is enabled, and would leave the place a press
  // is meant to hit.
  marker->GetComponent<FishMarkerMove>()->setEnabled(false);
  auto at = [&](float x) { ui::RectTransform::Of(*marker).setAnchoredPosition({x, 150}); };
  const std::string button = std::string(kReel) + "/BtnTakeup";
  EXPECT_EQ(uitest::ScreenCenter(*uitest::FindPath(button)), glm::vec2(540, 850));
  at(0);
  tap(button);
  EXPECT_EQ(server.framesOf("fs").size(), 0u) << "a press right after the popup opened is dropped";
  EXPECT_FALSE(game->pointPanel->activeSelf());
  // The places score 5, -3, -3 and 8. The total runs 5, then 2, then 0 because 2 - 3 would fall
  // below zero, then 8. Had the total gone down to -1, the last press would show 7.
  const std::vector<float> presses{100, 200, 300, 0};
  std::vector<std::string> totals;
  for (float x : presses) {
    // Waiting 0.15 seconds clears the limit of a tenth, so the first tap counts. The second tap
    // follows with no time passed and must change neither the total nor the frames sent.
    settle(0.15);
    at(x);
    tap(button);
    tap(button);  // at once again: dropped
    totals.push_back(read(std::string(kReel) + "/pointPanel/pointText"));
  }
  EXPECT_EQ(totals, (std::vector<std::string>{"5", "2", "0", "8"}));
  ASSERT_TRUE(waitForFrames("fs", 4));
  // Gives a fifth frame from a press that should have been dropped time to arrive before the exact
  // count is checked.
  settle(0.1);
  ASSERT_EQ(bodies("fs").size(), 4u);
  // The frame carries the score of the press, not the total, and a miss is sent as a negative
  // number.
  EXPECT_EQ(bodies("fs")[1], (Json{{"score", -3}}));
  // One press scored 5 and one scored 8. An effect played on each of the two misses as well would
  // bring its count above one.
  EXPECT_EQ(game->commonParticle->playCount(), 1u);
  EXPECT_EQ(game->prefParticle->playCount(), 1u);
  EXPECT_EQ(engine::Audio::countOf("Sound/Fish/fishpre"), 1u);

  // Auto-reel: asked, then on by the server's word; it scores inside the high zone only.
  push("fw", Json{{"amount", 3}});
  EXPECT_EQ(read(std::string(kReel) + "/autoBtnPanel/djNumText"), "3");
  tap(std::string(kReel) + "/autoBtnPanel/BtnAuto");
  ASSERT_TRUE(waitForFrames("ff", 1));
  // Placed before auto-reel is switched on, so it starts on the bound. A press by hand scores 8 at
  // -50, but auto-reel leaves the bound itself out.
  at(-50);
  push("ff", Json{{"type", 1}, {"message", "自动收杆已开启"}});
  EXPECT_TRUE(game->isUseDJ);
  EXPECT_EQ(toastCount("自动收杆已开启"), 1u);
  EXPECT_FALSE(game->autoBtnPanel->activeSelf());
  settle(1);
  EXPECT_EQ(server.framesOf("fs").size(), 4u) << "on the bound: nothing";
  at(0);
  settle(1);
  // Takes off the four presses made by hand. One second allows about ten automatic ones, and the
  // range leaves room for where the frames fall.
  const size_t automatic = server.framesOf("fs").size() - 4;
  EXPECT_GE(automatic, 8u);
  EXPECT_LE(automatic, 11u) << "at most ten a second";
  push("ff", Json{{"type", 2}, {"message", "没有自动收杆道具"}});
  EXPECT_FALSE(game->isUseDJ);
}

// Ends a turn in each of its ways: a catch, a loss, and quitting with the bait used up.
TEST_F(FishingTest, TheResultClosesTheReelAndACatchShowsItsFishAndQuittingIdlesTheSpot) {
  ASSERT_NO_FATAL_FAILURE(castAndWait());
  push("fv", Json{{"user_id", kOwnId}, {"seat_id", "3010-50"}});
  tap(std::string(kStatus) + "/qgBtn");
  ASSERT_NE(FishGameManager::Instance.get(), nullptr);
  // The result arrives while the reel game is open. It closes that game, sets the spot idle and
  // opens the catch popup, in which the picture named by `sp_id` is shown and the others stay
  // hidden.
  push("fx", Json{{"user_id", kOwnId}, {"result", 1}, {"sp_id", "fish01"}, {"fish_name", "鲤鱼"}, {"seat_id", "3010-50"}});
  EXPECT_EQ(clipOf(*spot1), "idle");
  ASSERT_NE(FishGetTipManager::Instance.get(), nullptr);
  const std::string tip = "Canvas/FishGetTipPanel(Clone)";
  EXPECT_EQ(read(tip + "/tipText"), "恭喜你获得一条鲤鱼");
  EXPECT_TRUE(uitest::FindPath(tip + "/fishList/fish01")->activeSelf());
  EXPECT_FALSE(uitest::FindPath(tip + "/fishList/fish02")->activeSelf());
  settle(1);
  EXPECT_EQ(FishGameManager::Instance.get(), nullptr);
  tap(tip + "/BtnOk");

  // A loss is toasted; a result without a name still says the catch.
  push("fx", Json{{"user_id", kOwnId}, {"result", 2}, {"seat_id", "3010-50"}});
  EXPECT_EQ(toastCount("真是遗憾，鱼儿溜走了。"), 1u);

  // Quitting: stop, confirm, "fy"; the server's "fy" closes the status popup; bait used up says so.
  ASSERT_NO_FATAL_FAILURE(castAndWait());
  // The stop button asks first. Going on sends nothing, and only the second round, answered with
  // quit, sends "fy".
  tap(std::string(kStatus) + "/sgBtn");
  tap("Canvas/FishTipPanel(Clone)/BtnGoOn");
  settle(1);
  EXPECT_EQ(server.framesOf("fy").size(), 0u);
  tap(std::string(kStatus) + "/sgBtn");
  tap("Canvas/FishTipPanel(Clone)/BtnQuit");
  ASSERT_TRUE(waitForFrames("fy", 1));
  // The type 1 in the server's answer brings up the dialog about the used-up bait. The status
  // popup closes on this answer, not on the tap that asked to quit.
  push("fy", Json{{"user_id", kOwnId}, {"type", 1}, {"seat_id", "3010-50"}});
  ASSERT_NE(ResultTips::Instance.get(), nullptr);
  EXPECT_EQ(uitest::Read(ResultTips::Instance->gameObject().FindChild("Text")), "饵料被用完了");
  EXPECT_EQ(clipOf(*spot1), "idle");
  settle(1);
  EXPECT_EQ(FishStatuManager::Instance.get(), nullptr);
  // Another fisher's quit reads no "type".
  push("fy", Json{{"user_id", 77}, {"seat_id", "3011-51"}});
  EXPECT_EQ(clipOf(*spot2), "idle");
}

TEST_F(FishingTest, TheHandbookLocksKindsNeverCaughtAndClaimsTheReward) {
  Json list = Json::array();
  // Twelve kinds, fish01 to fish12, the number padded to two digits because it is part of the
  // sprite name. The first has an amount of 0 and is the locked one, shown with an "h" after its
  // sprite name.
  for (int i = 1; i <= 12; ++i) {
    char sp[16];
    std::snprintf(sp, sizeof sp, "fish%02d", i);
    list.push_back(bait(sp, i == 1 ? "鲤鱼" : "鱼", i == 1 ? 0 : i));
  }
  web.answer("/invoke/user/get_fish_info", Json{{"award_tip", "集齐12种鱼可领取"}, {"fish_award", 1}, {"list", list}}.dump());
  openBegin(*spot1);
  tap("Canvas/FishGameBeginPanel(Clone)/BtnExplore");
  ASSERT_TRUE(waitForWeb("/invoke/user/get_fish_info"));
  FishGameExplore* book = FishGameExplore::Instance.get();
  ASSERT_NE(book, nullptr);
  settle(1);
  EXPECT_EQ(FishGameBegin::Instance.get(), nullptr);
  ASSERT_EQ(book->fishExploreItemList.size(), 12u);
  EXPECT_EQ(ui::RectTransform::Of(*book->content.get()).sizeDelta(), glm::vec2(1300, 430));
  EXPECT_TRUE(book->receiveBtn->interactable());
  EXPECT_EQ(book->fishExploreItemList[0]->spImg->sprite->name, "fish01h") << "locked look";
  EXPECT_EQ(book->fishExploreItemList[1]->spImg->sprite->name, "fish02");
  ASSERT_TRUE(uitest::Click(&book->fishExploreItemList[0]->gameObject()));
  EXPECT_EQ(book->nameTxt->text(), "<color=#ff0000ff>鲤鱼(未开启)</color>");
  EXPECT_EQ(book->spImg->sprite->name, "fish01h");

  // The claim; the next collection has no list: the cells stay, the tip and the button change.
  web.answer("/invoke/user/get_fish_award", "{}");
  // Must be set before the claim is tapped: a successful claim asks for the collection again, and
  // would otherwise get the first reply with the reward still open.
  web.answer("/invoke/user/get_fish_info", R"({"award_tip":"已领取","fish_award":0,"list":[]})");
  tap("Canvas/FishGameExplorePanel(Clone)/receiveBtn");
  ASSERT_TRUE(waitForWeb("/invoke/user/get_fish_info", 2));
  EXPECT_EQ(toastCount("领取成功!"), 1u);
  EXPECT_EQ(book->fishExploreItemList.size(), 12u);
  EXPECT_FALSE(book->receiveBtn->interactable());
  EXPECT_EQ(book->tipsTxt->text(), "已领取");

  // Eleven kinds keep the template's size.
  list.erase(list.end() - 1);
  web.answer("/invoke/user/get_fish_info", Json{{"award_tip", ""}, {"fish_award", 0}, {"list", list}}.dump());
  const glm::vec2 before = ui::RectTransform::Of(*book->content.get()).sizeDelta();
  book->getFishInfo();
  ASSERT_TRUE(waitForWeb("/invoke/user/get_fish_info", 3));
  // The cells are replaced, not added to; adding would give 23.
  EXPECT_EQ(book->fishExploreItemList.size(), 11u);
  EXPECT_EQ(ui::RectTransform::Of(*book->content.get()).sizeDelta(), before);
}

}  // namespace
}  // namespace lumivale
