// The status plates over the room's game tables as the server drives them: the table list after
// entering a scene ("wc") and each game's per-table push.

#include <gtest/gtest.h>

#include "core/records/obj_property.h"
#include "core/state/base_data.h"
#include "engine/camera.h"
#include "engine/transform.h"
#include "games/common/game_table_status.h"
#include "games/ddz_fixture.h"
#include "support/web_client_fixture.h"
#include "ui/ui_label.h"

namespace lumivale {
namespace {

// Sends table status messages as the server would and compares what the plates then show.
// makeTable builds a tagged table whose two ids form its desk id, so 3001 and 41 answer to
// "3001-41"; push builds the body for one table, entry builds one element of the "wc" list, and
// plateOf turns a plate's state into a text. A test usually makes its tables, steps a frame,
// pushes and compares. Statuses kept for tables not yet built and the BaseData::isloadFinish flag
// are static and outlive a test, so the fixture resets both.
engine::GameObject* makeTable(const std::string& tag, int32_t backup, int32_t item, bool plate = true) {
  auto* table = engine::GameObject::Create(tag + "-" + std::to_string(backup) + "-" + std::to_string(item));
  table->setTag(tag);
  auto* record = table->AddComponent<ObjProperty>();
  record->backup_fma_id = backup;
  record->item_id = item;
  if (plate) table->AddComponent<GameTableStatus>();
  return table;
}

// What the table's plate shows: its text, or "hidden".
std::string plateOf(engine::GameObject* table) {
  auto* status = table ? table->GetComponent<GameTableStatus>() : nullptr;
  if (!status) return "no plate";
  engine::GameObject* plate = status->statusObj.get();
  // A plate that is missing, switched off itself or under an inactive parent reads as hidden
  // alike.
  if (!plate || !plate->activeInHierarchy()) return "hidden";
  const ui::UILabel* label = status->textLabel.get();
  return label ? label->text() : "no label";
}

// Inside a test body the fixture's member push hides this function, so the tests must call it as
// ::lumivale::push.
Json push(int32_t status, const std::string& desk) {
  return Json{{"game_status_client", status}, {"action", 2}, {"desk_id", desk}};
}

// A list entry names the desk "id" where a single push says "desk_id". Without a gameType the key
// is left out altogether instead of being sent as null.
Json entry(int32_t status, const std::string& desk, std::optional<int32_t> gameType) {
  Json e{{"game_status_client", status}, {"id", desk}};
  if (gameType) e["game_type"] = *gameType;
  return e;
}

class TableStatusTest : public testing::WebClientFixture {
 protected:
  // Both resets touch static state, so leaving one out would let a kept status or a finished-room
  // flag reach the next test.
  void TearDown() override {
    GameTableStatus::forgetKept();
    BaseData::isloadFinish = false;
    WebClientFixture::TearDown();
  }
};

// Statuses 2 to 11 show the count status - 1, so 2 gives 准备1 and 11 gives 准备10, and 100 shows 已开始.
// The neighbours 1 and 12 are hidden. All cases run on one plate, which proves that it also hides
// again and goes from started back to a count.
TEST_F(TableStatusTest, APlateShowsReadyCountsAndAStartedGameAndHidesForOtherValues) {
  engine::GameObject* dice = makeTable("DiceGameTable", 3001, 41);
  engine.step(kFrame);
  EXPECT_EQ(plateOf(dice), "hidden") << "nothing is known before the server tells";
  struct Case {
    int32_t status;
    const char* shown;
  };
  for (Case c : {Case{2, "准备1"}, Case{11, "准备10"}, Case{12, "hidden"}, Case{100, "已开始"}, Case{5, "准备4"}, Case{0, "hidden"},
                 Case{3, "准备2"}, Case{1, "hidden"}, Case{-7, "hidden"}}) {
    push("ld", ::lumivale::push(c.status, "3001-41"));
    EXPECT_EQ(plateOf(dice), c.shown) << "status " << c.status;
  }
}

// The message code selects the tag that is searched: "Ot" GameTable, "xt" AnswerGameTable, "ld"
// DiceGameTable and "rd" BHGame. The desk id then picks the table among those, and the four
// different statuses would expose any mix-up.
TEST_F(TableStatusTest, EachGamesPushReachesOnlyItsOwnTablesWithThatDeskId) {
  engine::GameObject* draw = makeTable("GameTable", 3007, 47);
  engine::GameObject* quiz = makeTable("AnswerGameTable", 3008, 48);
  engine::GameObject* dice = makeTable("DiceGameTable", 3001, 41);
  engine::GameObject* tug = makeTable("BHGame", 3009, 49);
  // The same desk id under another game's tag is another table.
  engine::GameObject* quizSameDesk = makeTable("AnswerGameTable", 3007, 47);
  engine.step(kFrame);
  push("Ot", ::lumivale::push(2, "3007-47"));
  push("xt", ::lumivale::push(3, "3008-48"));
  push("ld", ::lumivale::push(100, "3001-41"));
  push("rd", ::lumivale::push(4, "3009-49"));
  EXPECT_EQ(plateOf(draw), "准备1");
  EXPECT_EQ(plateOf(quiz), "准备2");
  EXPECT_EQ(plateOf(dice), "已开始");
  EXPECT_EQ(plateOf(tug), "准备3");
  EXPECT_EQ(plateOf(quizSameDesk), "hidden");
  // A seat text (three parts) is no desk id.
  push("ld", ::lumivale::push(2, "3001-41-0"));
  // Had the three-part id matched, status 2 would have turned the plate to 准备1.
  EXPECT_EQ(plateOf(dice), "已开始");
  // An "error" body changes nothing.
  push("xt", Json{{"error", "没有这张桌子"}});
  EXPECT_EQ(plateOf(quiz), "准备2");
}

// The list picks the tag by game_type: 119 GameTable, 121 AnswerGameTable, 123 DiceGameTable, 124
// DDZGameTable and 511 MJGameTable. The last entry has a valid type but a three-part id, so table
// 12-345 must stay at 准备3 and not go to 准备8.
TEST_F(TableStatusTest, TheTableListSetsEveryTableByItsGameTypeAndSkipsEntriesWithoutOne) {
  engine::GameObject* draw = makeTable("GameTable", 3007, 47);
  engine::GameObject* drawToo = makeTable("GameTable", 12, 345);
  engine::GameObject* quiz = makeTable("AnswerGameTable", 3008, 48);
  engine::GameObject* dice = makeTable("DiceGameTable", 3001, 41);
  engine::GameObject* ddz = makeTable("DDZGameTable", 3005, 45);
  engine::GameObject* mahjong = makeTable("MJGameTable", 3006, 46);
  engine::GameObject* tug = makeTable("BHGame", 3009, 49);
  engine.step(kFrame);
  push("wc", Json{{"game_info",
                   {entry(2, "3007-47", 119), entry(4, "12-345", 120), entry(5, "3008-48", 121), entry(100, "3001-41", 123),
                    entry(3, "3005-45", 124), entry(11, "3006-46", 511), entry(6, "3009-49", std::nullopt),
                    entry(9, "12-345-0", 119)}},
                  {"scene_type", 0}});
  EXPECT_EQ(plateOf(draw), "准备1");
  EXPECT_EQ(plateOf(drawToo), "准备3") << "an unknown game type is a draw-and-guess table";
  EXPECT_EQ(plateOf(quiz), "准备4");
  EXPECT_EQ(plateOf(dice), "已开始");
  EXPECT_EQ(plateOf(ddz), "准备2");
  EXPECT_EQ(plateOf(mahjong), "准备10");
  // Its entry carried status 6, which would read 准备5 if an entry without game_type were given some
  // default tag.
  EXPECT_EQ(plateOf(tug), "hidden") << "no game type names the tug-of-war tables";
}

TEST_F(TableStatusTest, OfTwoTablesWithOneDeskIdTheFirstGetsTheStatus) {
  engine::GameObject* first = makeTable("DiceGameTable", 3001, 41);
  engine::GameObject* second = makeTable("DiceGameTable", 3001, 41);
  // This object has the tag but no ObjProperty, so it offers no ids to compare with a desk id.
  engine::GameObject* noRecord = engine::GameObject::Create("bare");
  noRecord->setTag("DiceGameTable");
  engine.step(kFrame);
  push("ld", ::lumivale::push(100, "3001-41"));
  EXPECT_EQ(plateOf(first), "已开始");
  EXPECT_EQ(plateOf(second), "hidden");
  // The list has to pick the same one of the two tables as the single push did.
  push("wc", Json{{"game_info", {entry(2, "3001-41", 123)}}, {"scene_type", 0}});
  EXPECT_EQ(plateOf(first), "准备1");
  EXPECT_EQ(plateOf(second), "hidden");
}

// With scene_type 1 the list is held back until BaseData::isloadFinish is true, while the lists
// with scene_type 0 take effect at once. A status whose table does not exist is kept until that
// table appears.
TEST_F(TableStatusTest, APlayersRoomWaitsForItsBuildAndATableBuiltLaterStillTakesItsStatus) {
  engine::GameObject* built = makeTable("DiceGameTable", 3001, 41);
  engine.step(kFrame);
  BaseData::isloadFinish = false;
  push("wc", Json{{"game_info", {entry(3, "3001-41", 123), entry(100, "3008-48", 121), entry(4, "3007-47", 119)}},
                  {"scene_type", 1}});
  engine.stepFrames(5);
  EXPECT_EQ(plateOf(built), "hidden") << "the room is still being built";
  BaseData::isloadFinish = true;
  engine.step(kFrame);
  EXPECT_EQ(plateOf(built), "准备2");
  // Tables the layout brings after that (the list came before the layout did) still get theirs.
  EXPECT_EQ(GameTableStatus::keptCount(), 2u);
  // No table 3007-47 exists yet, so this push has to replace the kept 4 with 6; otherwise the
  // plate would later read 准备3.
  push("Ot", ::lumivale::push(6, "3007-47"));
  engine::GameObject* quiz = makeTable("AnswerGameTable", 3008, 48);
  engine::GameObject* draw = makeTable("GameTable", 3007, 47);
  engine.stepFrames(2);
  EXPECT_EQ(plateOf(quiz), "已开始");
  EXPECT_EQ(plateOf(draw), "准备5") << "the newer push replaced what the list said";
  // A kept status is dropped once its table has taken it.
  EXPECT_EQ(GameTableStatus::keptCount(), 0u);
  // Another table list forgets what the last one kept.
  push("wc", Json{{"game_info", {entry(7, "1-2", 123)}}, {"scene_type", 0}});
  EXPECT_EQ(GameTableStatus::keptCount(), 1u);
  // Even an empty list clears what was kept, so the table 1-2 made below finds nothing to show.
  push("wc", Json{{"game_info", Json::array()}, {"scene_type", 0}});
  EXPECT_EQ(GameTableStatus::keptCount(), 0u);
  engine::GameObject* late = makeTable("DiceGameTable", 1, 2);
  engine.stepFrames(2);
  EXPECT_EQ(plateOf(late), "hidden");
}

// The second entry carries its status as the string "5" where a number is expected. Reading stops
// there and the failure is logged, but the entry already applied is not undone.
TEST_F(TableStatusTest, AFaultyEntryEndsTheListButTheEntriesBeforeItKeepTheirStatus) {
  engine::GameObject* dice = makeTable("DiceGameTable", 3001, 41);
  engine::GameObject* quiz = makeTable("AnswerGameTable", 3008, 48);
  engine.step(kFrame);
  push("wc", Json{{"game_info", {entry(2, "3001-41", 123), Json{{"game_status_client", "5"}, {"id", "3008-48"}, {"game_type", 121}}}},
                  {"scene_type", 0}});
  EXPECT_EQ(plateOf(dice), "准备1");
  EXPECT_EQ(plateOf(quiz), "hidden");
  EXPECT_GE(logCount("wc:网络连接超时！"), 1u);
}

TEST_F(TableStatusTest, APlateTurnsAboutTheUprightAxisToFaceTheCamera) {
  auto* eye = engine::GameObject::Create("Main Camera");
  eye->setTag(engine::Camera::kMainCameraTag);
  eye->AddComponent<engine::Camera>();
  // The table stays at the origin, so the line from camera to plate is (-6, -9, 0). With the
  // height dropped and the length set to 1, the expected forward axis is (-1, 0, 0).
  eye->transform().setPosition({6, 9, 0});
  engine::GameObject* dice = makeTable("DiceGameTable", 3001, 41);
  engine.step(kFrame);
  push("ld", ::lumivale::push(2, "3001-41"));
  // The plate became visible only with the push, so it needs another frame to turn before its axis
  // is read.
  engine.step(kFrame);
  engine::GameObject* plate = dice->GetComponent<GameTableStatus>()->statusObj.get();
  ASSERT_NE(plate, nullptr);
  const glm::vec3 forward = plate->transform().forward();
  EXPECT_NEAR(forward.y, 0, 1e-4) << "it does not tilt up to the camera";
  // Its front (the side the text reads from, against its forward axis) faces the camera.
  EXPECT_NEAR(forward.x, -1, 1e-4);
  EXPECT_NEAR(forward.z, 0, 1e-4);
}

class DDZTableStatusTest : public testing::DDZFixture {};

// Desk "35-120" is the fixture's own table. The plate follows both pushes, but MsgCenter comes
// into being only with the second, whose users include kOwnId.
TEST_F(DDZTableStatusTest, ADDZStatusSetsThePlateWhetherOrNotTheUserSitsThere) {
  table->AddComponent<GameTableStatus>();
  engine.step(kFrame);
  push("kt", Json{{"game_status_client", 3}, {"action", 2}, {"desk_id", "35-120"}, {"users", {5, 6}}});
  EXPECT_EQ(plateOf(table), "准备2");
  EXPECT_FALSE(MsgCenter::exists()) << "the user is not at that table";
  push("kt", Json{{"game_status_client", 100}, {"action", 3}, {"desk_id", "35-120"}, {"users", {5, kOwnId}}});
  EXPECT_EQ(plateOf(table), "已开始");
  EXPECT_TRUE(MsgCenter::exists());
}

}  // namespace
}  // namespace lumivale
