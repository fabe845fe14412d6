// The confirm events as the user raises them: the confirm dialog opened with a question, an event
// and its parameter, its OK button tapped, the bus delivering the event in the next frame. Each
// event reaches the panel that asked while it is open and does nothing once it has closed.

#include <gtest/gtest.h>

#include <any>
#include <string>
#include <vector>

#include "commands/confirm_events.h"
#include "core/bus/e_model_message.h"
#include "core/dialogs/bottom.h"
#include "core/dialogs/result_tips.h"
#include "core/state/base_data.h"
#include "core/web/http_tool.h"
#include "core/widgets/ui_show_controller.h"
#include "engine/application.h"
#include "engine/game_object.h"
#include "inventory/bag/item_grid.h"
#include "inventory/bag/item_grid2.h"
#include "inventory/items/tool_tip_setting.h"
#include "scene/walking/tap_dispatch.h"
#include "support/bag_fixture.h"

namespace lumivale {
namespace {

using namespace InventorySystem;
using engine::GameObject;

// Most tests go through confirm(), which plays one whole dialog round, and then look at what came
// out: calls recorded by lambdas placed in ConfirmEventSlots, requests at the scripted web server,
// frames at the game server, or calls to the host. The slots are shared state reached through a
// static accessor, so a test fills them before confirming and the fixture empties them afterwards.
// The bag test leaves the slots alone and opens and closes the real bag instead. The maze test
// taps the dialog by hand because its question matters too.
class ConfirmEventsTest : public testing::BagFixture {
 protected:
  // The tests' lambdas capture locals of the test body by reference. Emptying the slots here keeps
  // them from being called once those locals are gone, and from leaking into the next test.
  void TearDown() override {
    ConfirmEventSlots::reset();
    BagFixture::TearDown();
  }
  // The dialog asks, the user taps OK, the bus delivers the event.
  void confirm(const std::string& event, std::any parameter = {}) {
    ResultTips* dialog = confirmDialog();
    // A fatal assertion in a helper returns from the helper alone. A caller that does not wrap it
    // in ASSERT_NO_FATAL_FAILURE runs on, so its own checks must still hold up after a failed
    // round.
    ASSERT_TRUE(dialog);
    dialog->init("确定吗？", event, std::move(parameter));
    GameObject* ok = dialog->gameObject().FindChild("BtnOk");
    ASSERT_TRUE(uitest::Click(ok)) << event;
    // The tap does not call the handler directly, so a check made right after the click would come
    // too early. With the frames stepped here, callers can assert as soon as confirm() returns.
    engine.stepFrames(2);
  }
  // The parts in custom_def are JSON written as text inside the JSON entry, not a nested array.
  Json suit(int32_t id) {
    return Json{{"id", id},       {"sp_id", "gj1"}, {"category_id", 100}, {"dress_sex", 2}, {"amount", 1}, {"name", "套装"},
                {"custom_def", R"([{"id":81,"sp_id":"top"},{"id":82,"sp_id":"bottom"}])"}};
  }
};

TEST_F(ConfirmEventsTest, TheEventsOfLaterPanelsReachTheirPanelWithTheParameterOnlyWhileItIsOpen) {
  using Slot = ConfirmEventSlots::Action ConfirmEventSlots::*;
  // Each row pairs an event with a pointer to the slot member it must reach, so one loop can fill,
  // check and empty any slot. Another event of this kind needs just one more row.
  const struct {
    const char* event;
    Slot slot;
  } rows[] = {
      {EModelMessage::MD_QESTROY_CLOTH_PKG, &ConfirmEventSlots::modelDestroyPkg},
      {EModelMessage::FARM_POLOUGH, &ConfirmEventSlots::toPolough},
      {EModelMessage::FARM_BUYLAND, &ConfirmEventSlots::buyLand},
      {EModelMessage::MONEYTREE_GET, &ConfirmEventSlots::moneyTreeGet},
      {EModelMessage::MARRY_HONGBAO, &ConfirmEventSlots::sendHongbao},
      {EModelMessage::QUIT_ANSWER_GAME, &ConfirmEventSlots::quitAnswerGame},
      {EModelMessage::QUIT_DICE_GAME, &ConfirmEventSlots::quitDiceGame},
      {EModelMessage::QUIT_DRAW_GAME, &ConfirmEventSlots::quitDrawGame},
      {EModelMessage::QUIT_MJ_GAME, &ConfirmEventSlots::quitMaJGame},
      {EModelMessage::QUIT_TUG_GAME, &ConfirmEventSlots::quitTugGame},
  };
  for (const auto& row : rows) {
    // Declared per pass and captured by reference in every slot, which is why the pass ends with a
    // reset.
    std::vector<std::string> calls;
    // Only the panel that asked is called: every slot records.
    for (const auto& other : rows)
      ConfirmEventSlots::slots().*other.slot = [&calls, e = other.event](const std::any& p) {
        // The pointer form of any_cast gives null for an empty or differently typed parameter
        // instead of throwing. The record is then the bare event name; with the suit's entry it is
        // the name followed by ":63".
        const auto* entry = std::any_cast<ItemData>(&p);
        calls.push_back(std::string(e) + (entry ? ":" + std::to_string(entry->id) : ""));
      };
    // The mannequin's suit comes with its grid entry; the others carry nothing.
    const bool suit = row.event == std::string(EModelMessage::MD_QESTROY_CLOTH_PKG);
    ItemData entry;
    entry.id = 63;
    const std::any parameter = suit ? std::any(entry) : std::any();
    confirm(row.event, parameter);
    // Comparing the whole list proves three things at once: one call, from the right slot, with
    // the right parameter.
    EXPECT_EQ(calls, std::vector<std::string>{suit ? std::string(row.event) + ":63" : std::string(row.event)});
    // The panel closed while the dialog was open: its slot is empty again.
    ConfirmEventSlots::slots().*row.slot = nullptr;
    calls.clear();
    // The other slots still record, so an empty list also shows that the event did not stray to
    // another panel.
    confirm(row.event, parameter);
    EXPECT_TRUE(calls.empty()) << row.event;
    ConfirmEventSlots::reset();
  }
}

TEST_F(ConfirmEventsTest, TheFamilyEventsNeedTheFamilyPanelAndTheKickTakesTheMembersId) {
  GameObject* bar = GameObject::Create("Bottom");
  bar->AddComponent<Bottom>();
  bar->AddComponent<UIShowController>();
  auto& slots = ConfirmEventSlots::slots();
  bool familyOpen = false;
  std::vector<std::string> calls;
  // The open state is asked for through a slot, so flipping the local flag opens or closes the
  // panel without filling the slots again.
  slots.familyOpen = [&] { return familyOpen; };
  slots.dismissGang = [&] { calls.push_back("dismiss"); };
  slots.tranferGang = [&] { calls.push_back("transfer"); };
  slots.quitGangHttp = [&](int32_t id) { calls.push_back("quit " + std::to_string(id)); };
  // The room interface shown again: mode 0.
  const auto shownAgain = [&] {
    size_t n = 0;
    // An argument list matches only if it is exactly one int32_t of 0; calls with another mode are
    // not counted.
    for (const auto* call : host.callsTo("controlRoomUIShow")) n += call->args == std::vector<platform::HostArg>{int32_t{0}};
    return n;
  };
  // Taken as a baseline, since setting up the bar may already have made such calls.
  const size_t shown = shownAgain();
  for (const char* e : {EModelMessage::DISMISS_GANG, EModelMessage::TRANSFER_GANG}) confirm(e);
  confirm(EModelMessage::QUIT_GANG, std::any(int32_t{2000123}));
  EXPECT_TRUE(calls.empty()) << "the family panel closed before the user confirmed";
  EXPECT_EQ(shownAgain(), shown);

  familyOpen = true;
  confirm(EModelMessage::DISMISS_GANG);
  confirm(EModelMessage::TRANSFER_GANG);
  confirm(EModelMessage::QUIT_GANG, std::any(int32_t{2000123}));  // the kick button's member
  // Four confirms but three records below: a string holding the same digits is not taken as an id.
  confirm(EModelMessage::QUIT_GANG, std::any(std::string("2000123")));  // no id: nothing
  EXPECT_EQ(calls, (std::vector<std::string>{"dismiss", "transfer", "quit 2000123"}));
  EXPECT_EQ(shownAgain(), shown) << "a kick leaves the room's interface as it is";
}

TEST_F(ConfirmEventsTest, TheBagsEventsUnpackTheSuitAndBuyCellsWhileTheBagIsOpen) {
  bagReply = Json{{"item_list", Json::array({suit(63)})}, {"prop_item_list", Json::array()}};
  ASSERT_NO_FATAL_FAILURE(enterBag());
  ASSERT_TRUE(runUntilAnswered([&] { return inBag(ItemType::Bag, 63); }));
  // Both replies are scripted before the first confirm, because the requests go out while
  // confirm() steps its frames.
  web.answer("/invoke/model/get_items_from_suit", R"({"item_list":[]})");
  web.answer("/invoke/item/increase_item_grid", R"({"leftGrid":8})");
  confirm(EModelMessage::BG_QESTROY_CLOTH_PKG, std::any(int32_t{63}));
  // Fatal on purpose: the next line indexes the first request.
  ASSERT_EQ(web.count("/invoke/model/get_items_from_suit"), 1u);
  EXPECT_EQ(web.requestsTo("/invoke/model/get_items_from_suit")[0].field("item_id"), "63");
  EXPECT_FALSE(inBag(ItemType::Bag, 63));
  confirm(EModelMessage::OPEN_BG_GRID);
  ASSERT_EQ(web.count("/invoke/item/increase_item_grid"), 1u);
  EXPECT_EQ(web.requestsTo("/invoke/item/increase_item_grid")[0].field("bagType"), "3");
  EXPECT_EQ(ItemGrid2::Instance->leftGrid, 8);

  // The bag closed between asking and confirming.
  ASSERT_TRUE(uitest::Click("Canvas/Panel_Bag(Clone)/BtnClose"));
  ASSERT_TRUE(runUntil([] { return !ItemGrid::Instance && !ItemGrid2::Instance; }, 2));
  confirm(EModelMessage::BG_QESTROY_CLOTH_PKG, std::any(int32_t{63}));
  confirm(EModelMessage::OPEN_BG_GRID);
  // The counts run over the whole test, so 1 means the second round added nothing.
  EXPECT_EQ(web.count("/invoke/model/get_items_from_suit"), 1u);
  EXPECT_EQ(web.count("/invoke/item/increase_item_grid"), 1u);
}

TEST_F(ConfirmEventsTest, WatchingATugOfWarSendsTheDeskIdAsItArrived) {
  ASSERT_TRUE(waitForFrames("bz", 1));
  // The parameter stays a Json value, so text goes out quoted and the number further down goes out
  // bare.
  confirm(EModelMessage::LOOK_TUGOFGAME, std::any(Json("12-345")));
  ASSERT_TRUE(waitForFrames("rv", 1));
  EXPECT_EQ(server.framesOf("rv")[0].body, R"({"desk_id":"12-345","pass":""})");
  confirm(EModelMessage::LOOK_TUGOFGAME, std::any(Json(12345)));
  ASSERT_TRUE(waitForFrames("rv", 2));
  EXPECT_EQ(server.framesOf("rv")[1].body, R"({"desk_id":12345,"pass":""})");
}

TEST_F(ConfirmEventsTest, TheMazesDoorAsksTheNextLevelAndTheReplyMovesTheUser) {
  const auto door = [&](const std::string& reply) {
    web.answerOnce("/invoke/treasurehunt/enter_next", reply);
    // The door is opened several times in one test, so each round waits for one request more than
    // before.
    const size_t before = web.count("/invoke/treasurehunt/enter_next");
    ResultTips* dialog = confirmDialog();
    ASSERT_TRUE(dialog);
    dialog->init(TapDispatch::kTreasureDoorQuestion, TapDispatch::kTreasureNextEvent, {});
    ASSERT_TRUE(uitest::Click(dialog->gameObject().FindChild("BtnOk")));
    ASSERT_TRUE(runUntilAnswered([&] { return web.count("/invoke/treasurehunt/enter_next") == before + 1; }));
    // Served is not yet handled: on a busy machine the reply reaches the callback frames later.
    ASSERT_TRUE(runUntilAnswered([&] { return HttpTool::GetInstance()->pendingRequests() == 0; }));
    engine.stepFrames(3);
  };
  const auto sysMsgs = [&] {
    std::vector<std::string> out;
    for (const auto* call : host.callsTo("receiveSysMsg")) out.push_back(std::get<std::string>(call->args.at(0)));
    return out;
  };
  ASSERT_NO_FATAL_FAILURE(door(R"({"scene_id":"7002","level":3})"));
  const auto post = web.requestsTo("/invoke/treasurehunt/enter_next")[0];
  EXPECT_EQ(post.field("Token"), kToken);
  EXPECT_EQ(post.field("chance"), "0");
  ASSERT_TRUE(runUntil([&] { return host.count("reloadScene") == 1; }, 2));
  EXPECT_EQ(sysMsgs(), std::vector<std::string>{"您被传送到第3层"});
  EXPECT_EQ(host.last("reloadScene")->args, std::vector<platform::HostArg>{int32_t{7002}});
  // The host is told before it reloads.
  size_t msgAt = 0, reloadAt = 0;
  // Finds the position of each call in the host's log. Each has been made once so far, so the
  // positions are unambiguous.
  for (size_t i = 0; i < host.calls().size(); ++i) {
    if (host.calls()[i].method == "receiveSysMsg") msgAt = i;
    if (host.calls()[i].method == "reloadScene") reloadAt = i;
  }
  EXPECT_LT(msgAt, reloadAt);

  // Level 0 means out of the maze: the message changes and names no level.
  ASSERT_NO_FATAL_FAILURE(door(R"({"scene_id":"8000007","level":0})"));
  ASSERT_TRUE(runUntil([&] { return host.count("reloadScene") == 2; }, 2));
  EXPECT_EQ(sysMsgs().back(), "您被传送出了迷宫");

  // Refused, unreadable or without a numeric scene: nothing moves.
  ASSERT_NO_FATAL_FAILURE(door(R"({"error":"今日次数已用完"})"));
  ASSERT_NO_FATAL_FAILURE(door(R"({"scene_id":"x12","level":2})"));
  ASSERT_NO_FATAL_FAILURE(door("not json"));
  engine.stepFrames(3);
  EXPECT_EQ(toastCount("今日次数已用完"), 1u);
  // Still the two reloads from the good replies; the three bad ones added none.
  EXPECT_EQ(host.count("reloadScene"), 2u);

  // A desktop player loads the level itself, and the fixed exit scene out of the maze.
  engine::Application::setPlatform(engine::RuntimePlatform::Desktop);
  ASSERT_NO_FATAL_FAILURE(door(R"({"scene_id":"7002","level":3})"));
  // The scene id of the reply ends up in sid, while sceneName is a different one; on the way out
  // both are 8000007.
  EXPECT_EQ(logCount(R"(Load: {"sceneName":"7000000","jump":1,"sid":"7002","room_ownerid":-100,"pos_x":"0","pos_y":"0","pos_z":"0"})"), 1u);
  ASSERT_NO_FATAL_FAILURE(door(R"({"scene_id":"8000007","level":0})"));
  EXPECT_EQ(logCount(R"(Load: {"sceneName":"8000007","jump":1,"sid":"8000007","pos_x":"13.97","pos_y":"10","pos_z":"-46"})"), 1u);
  EXPECT_EQ(host.count("reloadScene"), 2u);
}

}  // namespace
}  // namespace lumivale
