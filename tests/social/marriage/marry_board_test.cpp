// The seekers board (tabs, recycled rows, avatars kept for the run), publishing, the ring
// proposal with its preview figure and the invitation, and a ring proposal received.

#include <gtest/gtest.h>

#include "commands/socket_base_model.h"
#include "engine/camera.h"
#include "scene/players/singleton_common.h"
#include "social/marriage/marry_common.h"
#include "social/marriage/marry_board.h"
#include "social/marriage/marry_fixture.h"

namespace lumivale {
namespace {

using namespace InventorySystem;

// Runs the seekers board, the publishing panel and both ends of a ring proposal against a scripted
// web server and socket. openBoard stores the seekers, answers list requests from them and opens
// the board; the tests then tap widgets by canvas path, let time pass and compare the posted
// forms, the sent frames and the toasts. Rows are destroyed or reused as the board changes, so
// tests collect them again through live after a tab switch or a scroll instead of keeping old
// pointers.
Json seeker(int32_t id, int32_t sex, int32_t online = 1) {
  return Json{{"user_id", id}, {"nickname", "S" + std::to_string(id)}, {"info", "hi"}, {"vip_type", 0}, {"sex", sex},
              {"location_p", "广东"}, {"location_c", "深圳"}, {"is_online", online}};
}

class MarryBoardTest : public testing::MarryFixture {
 protected:
  void SetUp() override {
    MarryFixture::SetUp();
    // The base SetUp creates this object, so it has to run first; the lookup by name depends on
    // it.
    auto* openers = engine::GameObject::Find("MarriageOpeners");
    for (const char* type : {"MarryListOpener", "MarryReceiveOperner", "MarryInviteOperner"})
      ASSERT_NE(engine::ComponentRegistry::Create(type, *openers, nlohmann::json::object()), nullptr) << type;
    engine.step(kFrame);
  }
  // The board over `men` and `women`.
  MarryListGrid* openBoard(const std::vector<Json>& men, const std::vector<Json>& women) {
    // The lists live in members because the responder outlives this call: it captures `this` and
    // answers again when the other tab is opened later.
    men_ = men;
    women_ = women;
    web.respond("/invoke/marriage/marriage_request_list", [this](const testing::WebTestServer::Request& r) {
      // A request with sex "0" gets the women; whatever else the field holds gets the men.
      const bool girls = r.field("sex") == "0";
      return Json{{"marriage_request_list", girls ? women_ : men_}}.dump();
    });
    MarryListOpener::Instance->openBoard();
    engine.stepFrames(2);
    // May be null if no board opened, so callers assert on it before use.
    return MarryListGrid::Instance.get();
  }
  // Collects the rows of the tab being shown. Slots of the list whose row is empty are skipped, so
  // the size is the number of existing rows, not of seekers.
  static std::vector<MarryListItem*> live(MarryListGrid& board) {
    std::vector<MarryListItem*> rows;
    for (auto& r : board.getCurrentResItemList(board.currentsex))
      if (r.get()) rows.push_back(r.get());
    return rows;
  }
  std::vector<Json> men_, women_;
};

TEST_F(MarryBoardTest, TheTabsShowTheirSeekersAndOnlyOnlineOnesOfTheOtherSexCanBeProposedTo) {
  // Woman 202 has is_online 0, which makes 201 the one row where the proposal button may show.
  MarryListGrid* board = openBoard({seeker(101, 1), seeker(102, 1)}, {seeker(201, 0), seeker(202, 0, 0)});
  ASSERT_NE(board, nullptr);
  // The board opens on the men's tab, so the first request asks for sex 1 although the signed-in
  // user is a man.
  EXPECT_EQ(formOf("/invoke/marriage/marriage_request_list"),
            (std::vector<std::pair<std::string, std::string>>{{"Token", kToken}, {"sex", "1"}}));
  settle(0.5);
  auto rows = live(*board);
  ASSERT_EQ(rows.size(), 2u);
  for (MarryListItem* row : rows) EXPECT_FALSE(row->marryButton->gameObject().activeSelf()) << "a man's row, seen by a man";
  EXPECT_EQ(rows[0]->text_address->text(), "广东深圳");
  // Held through a Ref, which reads null once the row is destroyed; a plain pointer would dangle
  // after the tab switch.
  engine::Ref<MarryListItem> manRow = rows[0];
  ASSERT_TRUE(uitest::Click("Canvas/MarryListGrid(Clone)/TabGirl"));
  settle(0.5);
  EXPECT_EQ(manRow.get(), nullptr) << "the men's rows go";
  rows = live(*board);
  ASSERT_EQ(rows.size(), 2u);
  for (MarryListItem* row : rows)
    EXPECT_EQ(row->marryButton->gameObject().activeSelf(), row->userId == 201) << row->userId << ": online women only";
  ASSERT_TRUE(uitest::Click("Canvas/MarryListGrid(Clone)/TabBoy"));
  settle(0.5);
  // One request for the men at opening and one for the women at the first tap on their tab make 2;
  // coming back to the men adds none.
  EXPECT_EQ(web.count("/invoke/marriage/marriage_request_list"), 2u) << "the men's list is kept";
  EXPECT_EQ(live(*board).size(), 2u);
}

TEST_F(MarryBoardTest, OnlyTheWindowsRowsExistAndScrollingReusesParkedRows) {
  std::vector<Json> men;
  // Ids run from 300 to 319 in list order, so the seeker at index i has id 300 + i. The later
  // checks match rows with data by that sum.
  for (int i = 0; i < 20; ++i) men.push_back(seeker(300 + i, 1));
  for (int i = 0; i < 20; ++i) web.serveFile("/resources/user/0/" + std::to_string(300 + i) + ".png", png());
  MarryListGrid* board = openBoard(men, {});
  ASSERT_NE(board, nullptr);
  settle(0.5);
  // The layout is replaced after the board has opened, so ShowItems(1) must follow to lay the men
  // out again with these sizes.
  board->layout = RecycledLayout{};  // the defaults: vertical, 400 x 30, 5 apart, 9 rows
  board->ShowItems(1);
  // 20 rows at a pitch of 30 + 5 = 35 take 700, less the gap after the last row: 695.
  EXPECT_EQ(board->content->sizeDelta().y, 695);
  EXPECT_EQ(live(*board).size(), 9u);
  const int made = board->rowsMade();
  // 350 / 35 = 10 rows scrolled past, so the window of 9 covers indices 10 to 18. The position is
  // set directly, hence the explicit OnValueChanged.
  board->content->setAnchoredPosition({0, 350});
  board->OnValueChanged({});
  std::vector<int> indices;
  for (MarryListItem* row : live(*board)) indices.push_back(row->Index());
  // Sorted because reused rows need not stand in index order in the board's list.
  std::sort(indices.begin(), indices.end());
  EXPECT_EQ(indices, (std::vector<int>{10, 11, 12, 13, 14, 15, 16, 17, 18}));
  EXPECT_EQ(board->rowsMade(), made) << "the parked rows came back";
  // A reused row must also move to its new place: index 10 belongs at y = -350.
  for (MarryListItem* row : live(*board))
    EXPECT_EQ(row->gameObject().GetComponent<ui::RectTransform>()->anchoredPosition(), glm::vec2(0, -35.0f * row->Index()));
  settle(0.5);
  // Guards against a reused row that still shows the seeker it had before it was parked.
  for (MarryListItem* row : live(*board)) EXPECT_EQ(row->userId, 300 + row->Index()) << "each row shows its own seeker";
  // Back to the top: each avatar was fetched once.
  board->content->setAnchoredPosition({0, 0});
  board->OnValueChanged({});
  settle(0.5);
  // Index 0 left the window when it moved to 10..18 and is shown again now, so a second fetch
  // would raise its count to 2.
  for (int i : {0, 10}) {
    const int32_t id = 300 + i;
    EXPECT_EQ(web.count("/resources/user/0/" + std::to_string(id) + ".png"), 1u) << id << ": kept for the run";
  }
  for (MarryListItem* row : live(*board)) EXPECT_NE(row->image->sprite, nullptr);
}

TEST_F(MarryBoardTest, ARefusedPublicationKeepsThePanelWithTheReason) {
  ASSERT_NE(MarryListOpener::Instance.get(), nullptr);
  MarryListOpener::Instance->openPublish();
  ASSERT_NE(MarryPublishGrid::Instance.get(), nullptr);
  keyboard("MarryPublishGrid", "info", "找一个爱笑的人");
  // Refuses a single request. The later answer covers the second attempt, so one panel sees both
  // outcomes.
  web.answerOnce("/invoke/marriage/publish_marriage_seeking", R"({"error":"你已经结婚了"})");
  ASSERT_TRUE(tap("MarryPublishGrid", "BtnPublish"));
  EXPECT_EQ(formOf("/invoke/marriage/publish_marriage_seeking"),
            (std::vector<std::pair<std::string, std::string>>{{"Token", kToken}, {"info", "找一个爱笑的人"}}));
  // The toast is the fixed failure text followed by the server's own error.
  EXPECT_EQ(toastCount("发布失败!你已经结婚了"), 1u);
  settle(0.5);
  // Checked after the settling time, since a panel that is closing could still exist right after
  // the tap.
  ASSERT_NE(MarryPublishGrid::Instance.get(), nullptr);
  web.answer("/invoke/marriage/publish_marriage_seeking", R"({"message":"ok"})");
  tap("MarryPublishGrid", "BtnPublish");
  EXPECT_EQ(toastCount("发布成功!"), 1u);
  settle(0.5);
  EXPECT_EQ(MarryPublishGrid::Instance.get(), nullptr);
}

TEST_F(MarryBoardTest, ARingProposalGoesToASeekerHereAndInvitesOneElsewhere) {
  MarryListGrid* board = openBoard({}, {seeker(201, 0), seeker(202, 0)});
  ASSERT_NE(board, nullptr);
  board->ShowItems(0);
  settle(0.5);
  // 201 stands in this scene, 202 does not.
  SingletonCommon::GetInstance()->RegisterOnlineObj(201, engine::GameObject::Create("S201"));
  web.answer("/invoke/item/dressing", R"({"item_list":[]})");
  for (MarryListItem* row : live(*board))
    if (row->userId == 201) row->sendMarry();
  ASSERT_NE(MarryRequestGrid::Instance.get(), nullptr);
  EXPECT_EQ(formOf("/invoke/item/dressing"), (std::vector<std::pair<std::string, std::string>>{{"Token", kToken}, {"user_id", "201"}}));
  ASSERT_TRUE(tap("MarryRequestGrid", "Ring_ri4"));
  ASSERT_TRUE(tap("MarryRequestGrid", "BtnRequest"));
  // The ring proposal names its target by nickname, not by user id, and carries the ring that was
  // tapped.
  EXPECT_EQ(sent("sa", 1), R"({"nickname":"S201","sp_id":"ri4"})");
  settle(0.5);
  EXPECT_EQ(MarryRequestGrid::Instance.get(), nullptr);

  for (MarryListItem* row : live(*board))
    if (row->userId == 202) row->sendMarry();
  ASSERT_TRUE(tap("MarryRequestGrid", "BtnRequest"));
  ASSERT_NE(MarryInviteGrid::Instance.get(), nullptr);
  EXPECT_NE(MarryRequestGrid::Instance.get(), nullptr) << "the proposal stays";
  EXPECT_EQ(MarryInviteGrid::Instance->userId, 202);
  ASSERT_TRUE(tap("MarryInviteGrid", "BtnInvite"));
  const std::string invite = sent("ti", 1);
  // The invitation carries the scene the sender is in now and marks itself as coming from a
  // proposal with is_marry_request 1.
  EXPECT_EQ(invite, (Json{{"user_id", 202}, {"scene_id", model()->scene_id}, {"is_marry_request", 1}}).dump());
  // Still the single frame sent for 201: asking 202 opened the invitation instead of sending a
  // second proposal.
  EXPECT_TRUE(server.framesOf("sa").size() == 1u);
}

TEST_F(MarryBoardTest, ThePreviewWaitsAtMostFiveSecondsForAPlayerMadePicture) {
  // A player-made shirt whose picture never comes.
  web.stall("/res/user/0/0/77.css");
  // Item 77 is marked is_diy and is the one whose picture is stalled; the hat has no such mark.
  web.answer("/invoke/item/dressing",
             R"({"item_list":[{"id":77,"sp_id":"shirt","is_diy":1,"make_date":"d"},{"id":5,"sp_id":"hat"}]})");
  ASSERT_NE(MarryListOpener::Instance.get(), nullptr);
  web.answer("/invoke/marriage/marriage_request_list", R"({"marriage_request_list":[]})");
  MarryListOpener::Instance->openBoard();
  engine.stepFrames(2);
  MarryListOpener::Instance->gameObject();
  // The board has no rows here, so the proposal panel is opened directly and initInfo supplies
  // what a row would have passed.
  marry::openPopup(MarryListOpener::Instance->gameObject(), MarryRequestGrid::kPanel, &MarryRequestGrid::RegisterPanel);
  ASSERT_NE(MarryRequestGrid::Instance.get(), nullptr);
  MarryRequestGrid::Instance->initInfo(201, 0);
  engine.advance(3);
  EXPECT_EQ(MarryRequestGrid::Instance->monSpawn.get(), nullptr) << "still waiting for the picture";
  // 3 seconds have gone by; up to 4 more reach second 7, past the limit of five, while the picture
  // is still held back.
  ASSERT_TRUE(runUntil([] { return MarryRequestGrid::Instance->monSpawn.get() != nullptr; }, 4));
  engine::GameObject* figure = MarryRequestGrid::Instance->monSpawn.get();
  EXPECT_EQ(figure->transform().localScale(), glm::vec3(2.5f));
  // Its stage's camera sees it, draws its layer alone over the interface, and no room camera looks there.
  engine::Camera* stage = MarryRequestGrid::Instance->previewCamera.get();
  ASSERT_NE(stage, nullptr);
  EXPECT_TRUE(stage->gameObject().activeInHierarchy());
  // The mask has exactly one bit set, that of the figure's layer, so the stage camera draws
  // nothing from other layers.
  EXPECT_EQ(stage->cullingMask, 1 << figure->layer());
  // z above 0 means in front of the camera, and x and y between 0 and 1 mean inside its view. The
  // point tested lies 2.5 above the figure's origin.
  const glm::vec3 v = stage->WorldToViewportPoint(figure->transform().position() + glm::vec3(0, 2.5f, 0));
  EXPECT_TRUE(v.z > 0 && v.x > 0 && v.x < 1 && v.y > 0 && v.y < 1) << v.x << "," << v.y << "," << v.z;
  if (engine::Camera* room = engine::Camera::main()) {
    EXPECT_GT(stage->depth, room->depth);
    EXPECT_EQ(room->cullingMask & (1 << figure->layer()), 0) << "the room's camera never draws the stage";
  }
  // Taken before the panel closes, so that the destruction of the camera's object can be seen
  // afterwards.
  engine::Ref<engine::GameObject> stageHolder = &stage->gameObject();
  web.release();
  engine::Ref<engine::GameObject> built = figure;
  ASSERT_TRUE(tap("MarryRequestGrid", "BtnClose"));
  settle(0.5);
  EXPECT_EQ(MarryRequestGrid::Instance.get(), nullptr);
  EXPECT_EQ(built.get(), nullptr) << "the preview goes with the proposal";
  EXPECT_EQ(stageHolder.get(), nullptr) << "and its camera";
}

TEST_F(MarryBoardTest, AReceivedRingProposalShowsItsRingAndPriceAndAnswers) {
  struct Case {
    const char* ring;
    const char* gold;
    const char* point;
    // "zz" is no known ring: it falls back to the picture ri3 and the prices 1000 and 100. In all
    // three cases the points are a tenth of the gold.
    const char* picture;
  } cases[] = {{"ri4", "10000", "1000", "ri4"}, {"ri5", "100000", "10000", "ri5"}, {"zz", "1000", "100", "ri3"}};
  size_t answers = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ring);
    push("sa", Json{{"user_id", 8}, {"nickname", "Bob"}, {"sp_id", c.ring}, {"from_p", "广东"}, {"from_c", "深圳"}});
    ASSERT_NE(MarryReceiveGrid::Instance.get(), nullptr);
    EXPECT_EQ(uitest::Read(in("MarryReceiveGrid", "gold_text")), c.gold);
    EXPECT_EQ(uitest::Read(in("MarryReceiveGrid", "point_text")), c.point);
    EXPECT_EQ(uitest::Read(in("MarryReceiveGrid", "addr_text")), "广东深圳");
    ui::Image* ring = uitest::Widget<ui::Image>(in("MarryReceiveGrid", "ring_img"));
    ASSERT_TRUE(ring && ring->sprite && ring->sprite->texture());
    EXPECT_EQ(ring->sprite->texture()->name(), c.picture);
    ASSERT_TRUE(tap("MarryReceiveGrid", "BtnAgree"));
    // The answer returns the ring id as it arrived, so "zz" goes back as "zz" and not as the
    // fallback. Frames add up over the cases, which is why the expected number grows by one per
    // turn.
    EXPECT_EQ(sent("sc", ++answers), (Json{{"user_id", 8}, {"sp_id", c.ring}, {"answer", 1}}).dump());
    settle(0.5);
    EXPECT_EQ(MarryReceiveGrid::Instance.get(), nullptr);
  }
}

}  // namespace
}  // namespace lumivale
