// The room editor as its owner uses it in the packaged editor scene: the furniture list and its
// picker with the wall and floor rules, selecting a piece with a tap, the edit buttons by the
// piece's kind, dragging it, view mode, giving a piece back, and saving: the entrance, then the
// layout with the room's picture, and leaving for "outScene".

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/web/global_vars.h"
#include "engine/camera.h"
#include "engine/input.h"
#include "engine/touch_selection.h"
#include "inventory/rooms/grid_test.h"
#include "inventory/rooms/gui_script.h"
#include "inventory/rooms/on_mouse_cd.h"
#include "inventory/rooms/room_item.h"
#include "inventory/rooms/room_item_data_init.h"
#include "inventory/rooms/room_item_grid.h"
#include "inventory/rooms/scale_controller.h"
#include "platform/image_codec.h"
#include "rooms_fixture.h"
#include "support/ui_driver.h"

namespace lumivale {
namespace {

using InventorySystem::RoomItem;
using InventorySystem::RoomItemGrid;
using testing::WebTestServer;

// Builds one entry of the find_items reply. The name is made from the id, and position is 3 in
// each entry; the tests check that number in the parsed list and again on a piece placed from it.
Json furniture(int32_t id, int32_t fma, const std::string& function, int32_t amount = 1) {
  return Json{{"id", id},          {"name", "家具" + std::to_string(id)}, {"fma_id", fma}, {"backup_fma_id", 0},
              {"fm_id", 0},        {"sp_id", ""},        {"is_diy", 0},     {"description", "d"},
              {"maker_id", 0},     {"maker_name", "官方"}, {"make_date", ""}, {"gold", 1},
              {"amount", amount},  {"money", 2},         {"position", 3},   {"function_id", function}};
}

// Joins the faked server, the running engine and the editor scene. SetUp prepares the replies, and
// openEditor has to run before any helper that reaches the editor, the room's pieces or the
// furniture list.
class RoomEditorTest : public testing::RoomsFixture {
 protected:
  void SetUp() override {
    RoomsFixture::SetUp();
    // One entry for each placing rule: 501 needs a wall, 502 lies on the ground, 503 comes twice,
    // 504 is a single piece with no function. Tests index the parsed list by this order, so [2] is
    // 503.
    list = Json::array({furniture(501, 5007, "onwallobj"), furniture(502, 5008, "ground"), furniture(503, 5006, "", 2),
                        furniture(504, 5002, "")});
    // The handler holds this and writes out the list when the request arrives, so it sends what
    // the list holds at that moment.
    web.respond("/invoke/item/find_items", [this](const WebTestServer::Request&) {
      return Json{{"item_list", list}}.dump();
    });
    // Both save requests succeed by default; a test of failure replaces these answers after SetUp.
    web.answer("/invoke/scene/update_house_enter", R"({"result":"ok"})");
    web.answer("/invoke/upload/house_diy", R"({"result":"ok"})");
  }
  // Enters the user's own room holding the given pieces. A failed ASSERT here leaves only this
  // helper, not the calling test.
  void openEditor(const std::vector<roomObjInfo>& placed = {}) {
    serveHouse(kUser, placed);
    enter("diyroom", kUser, kUser, 0);
    // The editor exists before its pieces have all arrived, so the wait also compares the counts.
    // With nothing placed it ends as soon as the editor is there.
    ASSERT_TRUE(runUntilAnswered([&] { return GuiScript::Instance && GuiScript::Instance->gos.size() == placed.size(); }));
    engine.advance(0.2);
  }
  // Dereferences without a check, so it is valid only while the editor scene is loaded.
  GuiScript& editor() { return *GuiScript::Instance.get(); }
  static bool click(const std::string& button) { return uitest::Click("Canvas/RoomEditorBar(Clone)/" + button); }
  // A button that cannot be found counts as not shown, so a mistyped name would satisfy an
  // EXPECT_FALSE; the tests also expect each name to be shown somewhere.
  static bool shown(const std::string& button) {
    engine::GameObject* b = uitest::FindPath("Canvas/RoomEditorBar(Clone)/" + button);
    return b && b->activeSelf();
  }
  // A finger's tap on a room object, as the main camera sees it.
  void tapOn(engine::GameObject& object, glm::vec3 offset = {0, 0.3f, 0}) {
    engine::Camera* camera = engine::Camera::main();
    ASSERT_NE(camera, nullptr);
    engine::Input::Tap(glm::vec2(camera->WorldToScreenPoint(object.transform().position() + offset)));
    engine.advance(0.3);
  }
  // Finds a piece by the list id it was placed from, which ObjProperty keeps as item_id. Empty
  // references in gos are passed over, and the first match wins.
  engine::GameObject* placedFrom(int32_t listId) {
    for (const auto& ref : editor().gos)
      if (engine::GameObject* o = ref.get(); o && o->GetComponent<ObjProperty>()->item_id == listId) return o;
    return nullptr;
  }
  // Null means either that there is no picker or that the picker has no row for the id, so a test
  // that a row is gone must know the picker is there.
  RoomItem* rowOf(int32_t id) {
    RoomItemGrid* grid = RoomItemGrid::Instance.get();
    if (!grid) return nullptr;
    for (const auto& r : grid->ItemList)
      if (RoomItem* row = r.get(); row && row->roomItem.id == id) return row;
    return nullptr;
  }
  // Gives 0 for an id that has no entry as well as for an entry whose amount is 0.
  int32_t amountOf(int32_t id) {
    for (const auto& d : RoomItemDataInit::Instance->ItemDataList)
      if (d.id == id) return d.amount;
    return 0;
  }
  Json list;
};

TEST_F(RoomEditorTest, TheFurnitureListIsAskedOnceAndThePickerListsItsPiecesInAContentOfTheirHeight) {
  openEditor();
  const auto asked = web.requestsTo("/invoke/item/find_items");
  ASSERT_EQ(asked.size(), 1u);
  std::vector<std::string> form;
  // Joins each field as key=value so one comparison covers names, values, order and the absence of
  // extra fields.
  for (const auto& [k, v] : asked[0].form) form.push_back(k + "=" + v);
  EXPECT_EQ(form, (std::vector<std::string>{std::string("Token=") + kToken, "category_id=2", "otherid=0", "status=2"}));
  ASSERT_EQ(RoomItemDataInit::Instance->ItemDataList.size(), 4u);
  EXPECT_EQ(RoomItemDataInit::Instance->ItemDataList[2].amount, 2);
  EXPECT_EQ(RoomItemDataInit::Instance->ItemDataList[0].position, 3);

  ASSERT_TRUE(click("BtnFurniture"));
  engine.advance(0.3);
  RoomItemGrid* grid = RoomItemGrid::Instance.get();
  ASSERT_NE(grid, nullptr);
  EXPECT_TRUE(ScaleController::isOpenUI);
  EXPECT_EQ(grid->ItemList.size(), 4u);
  // Padding lies only between rows: four rows have three gaps.
  EXPECT_FLOAT_EQ(grid->content->sizeDelta().y, 4 * grid->itemHeight + 3 * grid->itemPadding);
  // Rows hold their piece before their picture has come, which the packaged one gives.
  ASSERT_NE(rowOf(503), nullptr);
  EXPECT_EQ(rowOf(503)->num_text->text(), "2");
  // The count is written only for several pieces: 503 with amount 2 shows "2", while 501 with
  // amount 1 shows an empty text.
  EXPECT_EQ(rowOf(501)->num_text->text(), "");
  EXPECT_TRUE(runUntilAnswered([&] { return rowOf(501) && rowOf(501)->sprite; }));
  grid->close();
  EXPECT_FALSE(ScaleController::isOpenUI);
  // Seven rows of 30 with six gaps of 5 make 240. No rows must give 0, not the -5 that counting n
  // - 1 gaps would yield.
  const struct {
    int32_t n;
    float height;
  } heights[] = {{0, 0.0f}, {1, 30.0f}, {7, 7 * 30.0f + 6 * 5.0f}};
  for (const auto& c : heights) EXPECT_FLOAT_EQ(RoomItemGrid::contentLength(c.n, 30, 5), c.height) << c.n;
}

TEST_F(RoomEditorTest, PlacingFollowsTheWallAndFloorRulesAndOneOfSeveralPiecesLowersTheCount) {
  openEditor({piece(700, 5008, {0, 0.005f, 0})});  // a rug lies there already
  ASSERT_TRUE(click("BtnFurniture"));
  engine.advance(0.3);
  ASSERT_TRUE(uitest::Click(rowOf(502)->gameObject().FindChild("BtnUse")));
  // The rug in the room has the same fma_id as 502, so a second one is refused with a toast and
  // its row stays in the picker.
  EXPECT_EQ(toastCount(RoomItem::kFloorTaken), 1u);
  EXPECT_NE(rowOf(502), nullptr);

  ASSERT_TRUE(uitest::Click(rowOf(503)->gameObject().FindChild("BtnUse")));
  // Amount 2 falls to 1 at the click, before the model has arrived, and the row stays because one
  // piece is left.
  EXPECT_EQ(amountOf(503), 1);
  EXPECT_NE(rowOf(503), nullptr);
  ASSERT_TRUE(runUntilAnswered([&] { return placedFrom(503) != nullptr; }));
  engine::GameObject* lamp = placedFrom(503);
  // Where its packaged model stands, with the model's own size.
  EXPECT_EQ(lamp->transform().position(), glm::vec3(0, 2.4f, 0));
  EXPECT_EQ(lamp->transform().localScale(), glm::vec3(1));
  EXPECT_NE(lamp->GetComponent<OnMouseCD>(), nullptr);
  EXPECT_EQ(lamp->GetComponent<ObjProperty>()->position, 3);

  // Without a wall, nothing hangs.
  for (engine::GameObject* wall : engine::GameObject::FindGameObjectsWithTag("wallobj")) engine::GameObject::Destroy(wall);
  // Gives the engine time to carry out the destruction, so the walls are gone when the next click
  // looks for one.
  engine.advance(0.1);
  ASSERT_TRUE(uitest::Click(rowOf(501)->gameObject().FindChild("BtnUse")));
  EXPECT_EQ(toastCount(RoomItem::kNoWall), 1u);
  ASSERT_TRUE(uitest::Click(rowOf(504)->gameObject().FindChild("BtnUse")));
  // The last piece of an entry takes both its row and its data along, so four entries become
  // three. The refused 501 and 502 are still among them.
  EXPECT_EQ(rowOf(504), nullptr);
  EXPECT_EQ(RoomItemDataInit::Instance->ItemDataList.size(), 3u);
}

// The three pieces cover three sets of buttons: 7 gets all five, 12 turns but does not rise, and 9
// gets neither. Each has to be confirmed before the next can be selected.
TEST_F(RoomEditorTest, ATappedPieceShowsTheButtonsOfItsKindAndTheyRaiseLowerAndTurnIt) {
  openEditor({piece(7, 5006, {0, 0.015f, 0}), piece(9, 5002, {4, 0, 0}), piece(12, 5001, {-4, 0, 0})});
  engine::GameObject* lamp = roomObject(7);
  ASSERT_NE(lamp, nullptr);
  for (const char* b : {"BtnUp", "BtnDown", "BtnRotate", "BtnCancel", "BtnConfirm"}) EXPECT_FALSE(shown(b)) << b;
  tapOn(*lamp, {0, 0.2f, 0});
  ASSERT_EQ(editor().getHPTarget(), lamp);
  EXPECT_TRUE(editor().getShowHPbar());
  for (const char* b : {"BtnUp", "BtnDown", "BtnRotate", "BtnCancel", "BtnConfirm"}) EXPECT_TRUE(shown(b)) << b;
  ASSERT_TRUE(click("BtnDown"));
  // A step is 0.02, and from 0.015 it would end at -0.005; the height stops at the floor instead.
  EXPECT_FLOAT_EQ(lamp->transform().position().y, 0);
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(click("BtnUp"));
  // Three steps up from 0 give 0.06, and the two down that follow leave 0.02. The tolerance
  // absorbs the rounding of repeated float sums.
  EXPECT_NEAR(lamp->transform().position().y, 0.06f, 1e-5);
  ASSERT_TRUE(click("BtnDown"));
  ASSERT_TRUE(click("BtnDown"));
  EXPECT_NEAR(lamp->transform().position().y, 0.02f, 1e-5);
  // Set by hand to a height between the steps: 0.03 goes down to 0.01, so a step subtracts from
  // the current height and does not snap to multiples of 0.02.
  lamp->transform().setPosition({0, 0.03f, 0});
  ASSERT_TRUE(click("BtnDown"));
  EXPECT_NEAR(lamp->transform().position().y, 0.01f, 1e-5);
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(click("BtnRotate"));
  EXPECT_NEAR(lamp->transform().eulerAngles().y, 225, 1e-3);
  ASSERT_TRUE(click("BtnConfirm"));
  EXPECT_FALSE(editor().getShowHPbar());
  // The selection ends with the click itself, but the buttons are checked only after the engine
  // has run on.
  engine.advance(0.1);
  EXPECT_FALSE(shown("BtnConfirm"));

  // A locker: only cancel and confirm.
  tapOn(*roomObject(9), {0, 1, 0});
  ASSERT_EQ(editor().getHPTarget(), roomObject(9));
  engine.advance(0.1);
  EXPECT_TRUE(shown("BtnCancel"));
  EXPECT_TRUE(shown("BtnConfirm"));
  EXPECT_FALSE(shown("BtnRotate"));
  EXPECT_FALSE(shown("BtnUp"));
  // While it is held, another piece cannot be taken.
  tapOn(*roomObject(12));
  EXPECT_EQ(editor().getHPTarget(), roomObject(9));
  ASSERT_TRUE(click("BtnConfirm"));
  tapOn(*roomObject(12));
  EXPECT_EQ(editor().getHPTarget(), roomObject(12));
  engine.advance(0.1);
  EXPECT_TRUE(shown("BtnRotate"));
  EXPECT_FALSE(shown("BtnUp"));
}

// Drags are checked by projecting world points to the screen and expecting the piece to end at the
// world point under the finger, on the floor for the sofa and in the wall's plane for the
// painting.
TEST_F(RoomEditorTest, ADragMovesTheSelectedPieceAcrossTheFloorAndAWallPieceAlongItsWall) {
  openEditor({piece(12, 5001, {-4, 0, 0}), piece(14, 5007, {0, 1.6f, 7.85f})});
  engine::Camera* camera = engine::Camera::main();
  engine::GameObject* sofa = roomObject(12);
  tapOn(*sofa);
  ASSERT_EQ(editor().getHPTarget(), sofa);
  // The finger on the floor where the sofa stands, then where it should go.
  const glm::vec2 from(camera->WorldToScreenPoint(sofa->transform().position()));
  const glm::vec2 to(camera->WorldToScreenPoint(glm::vec3(-1, 0, 2)));
  engine::Input::Press(from);
  // Frames pass between press and first move, so the press is handled as its own event before the
  // finger travels.
  engine.stepFrames(2);
  // Ten equal moves, one frame each; at i = 10 the fraction is 1 and the finger is exactly on the
  // target.
  for (int i = 1; i <= 10; ++i) {
    engine::Input::Move(from + (to - from) * (static_cast<float>(i) / 10));
    engine.stepFrames(1);
  }
  engine::Input::Release(to);
  engine.stepFrames(2);
  EXPECT_NEAR(sofa->transform().position().x, -1, 0.05);
  EXPECT_NEAR(sofa->transform().position().z, 2, 0.05);
  EXPECT_FLOAT_EQ(sofa->transform().position().y, 0);
  // Lets the sofa go, since a held piece keeps the painting from being selected.
  ASSERT_TRUE(click("BtnConfirm"));

  engine::GameObject* painting = roomObject(14);
  tapOn(*painting, {0, 0, 0});
  ASSERT_EQ(editor().getHPTarget(), painting);
  const glm::vec2 on(camera->WorldToScreenPoint(painting->transform().position()));
  // The target keeps the wall's depth, z 7.85, and changes only x and y. The painting must follow
  // in both and stay at that depth.
  const glm::vec2 aside(camera->WorldToScreenPoint(glm::vec3(3, 2, 7.85f)));
  engine::Input::Press(on);
  engine.stepFrames(2);
  engine::Input::Move(aside);
  engine.stepFrames(2);
  engine::Input::Release(aside);
  engine.stepFrames(2);
  EXPECT_NEAR(painting->transform().position().x, 3, 0.05);
  EXPECT_NEAR(painting->transform().position().y, 2, 0.05);
  EXPECT_NEAR(painting->transform().position().z, 7.85f, 0.01);
}

TEST_F(RoomEditorTest, ViewModeAndThePickerKeepTapsOffThePiecesAndViewModeLetsTheHeldOneGo) {
  openEditor({piece(12, 5001, {-4, 0, 0})});
  engine::GameObject* sofa = roomObject(12);
  tapOn(*sofa);
  ASSERT_TRUE(editor().getShowHPbar());
  ASSERT_TRUE(click("BtnScale"));
  // Entering view mode must do three things at once: set the flag, drop the editor's target and
  // clear the touch selection, so that no piece stays held unseen.
  EXPECT_TRUE(ScaleController::isScaling);
  EXPECT_FALSE(editor().getShowHPbar());
  EXPECT_FALSE(engine::TouchSelection::Instance->selected());
  EXPECT_TRUE(shown("BtnBack"));
  EXPECT_FALSE(shown("BtnScale"));
  tapOn(*sofa);
  EXPECT_FALSE(editor().getShowHPbar());
  ASSERT_TRUE(click("BtnBack"));
  EXPECT_FALSE(ScaleController::isScaling);

  ASSERT_TRUE(click("BtnFurniture"));
  engine.advance(0.3);
  // The picker lies over the middle of the screen: the tap goes past its side.
  RoomItemGrid::Instance->close();
  // Closing the picker cleared this flag, so it is set by hand. The sofa is then uncovered, and
  // only the flag can be what stops the tap.
  ScaleController::isOpenUI = true;
  tapOn(*sofa);
  EXPECT_FALSE(editor().getShowHPbar());
  ScaleController::isOpenUI = false;
  // The same tap now selects the sofa, which shows that the earlier ones were ignored and did not
  // merely miss.
  tapOn(*sofa);
  EXPECT_TRUE(editor().getShowHPbar());
}

TEST_F(RoomEditorTest, CancellingAPieceGivesItBackToTheListWithoutAPicture) {
  openEditor({piece(12, 5001, {-4, 0, 0})});
  engine::GameObject* sofa = roomObject(12);
  tapOn(*sofa);
  ASSERT_TRUE(click("BtnCancel"));
  EXPECT_FALSE(editor().getShowHPbar());
  // The object leaves the room only once a frame has run after the cancel.
  engine.stepFrames(1);
  EXPECT_EQ(roomObject(12), nullptr);
  EXPECT_TRUE(editor().gos.empty());
  const auto& entries = RoomItemDataInit::Instance->ItemDataList;
  // The four served entries plus the returned piece, which is appended at the end and not merged
  // into an existing entry.
  ASSERT_EQ(entries.size(), 5u);
  EXPECT_EQ(entries.back().id, 12);
  EXPECT_EQ(entries.back().item_id, 12);
  EXPECT_EQ(entries.back().fma_id, 5001);
  EXPECT_EQ(entries.back().objname, "家具12");
  // A returned piece carries amount 0, unlike a single piece from the server with amount 1, so 0
  // here does not mean that none is left.
  EXPECT_EQ(entries.back().amount, 0);
  EXPECT_FALSE(entries.back().sprite);
}

TEST_F(RoomEditorTest, SavingSendsTheEntranceThenTheLayoutWithTheRoomsPictureAndLeaves) {
  openEditor({piece(7, 5006, {0, 0, 0}), piece(9, 5005, {1.5f, 0, 2}), piece(12, 5001, {-4, 0, 0})});
  tapOn(*roomObject(9), {0, 0.4f, 0});
  // The piece is turned and then saved without confirming: the save itself releases it, and the
  // turn must still reach the layout.
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(click("BtnRotate"));
  ASSERT_TRUE(click("BtnSave"));
  EXPECT_FALSE(editor().getShowHPbar());
  // The notice to the host marks the end of the exchange, so both requests can be read after it.
  ASSERT_TRUE(runUntilAnswered([&] { return host.count("saveNotice") == 1; }));

  const auto enter = web.requestsTo("/invoke/scene/update_house_enter");
  ASSERT_EQ(enter.size(), 1u);
  std::vector<std::string> form;
  for (const auto& [k, v] : enter[0].form) form.push_back(k + "=" + v);
  EXPECT_EQ(form, (std::vector<std::string>{std::string("Token=") + kToken, "house_id=12345", "x=0", "y=0.073", "z=-6"}));

  const auto uploads = web.requestsTo("/invoke/upload/house_diy");
  ASSERT_EQ(uploads.size(), 1u);
  const auto& parts = uploads[0].parts;
  std::vector<std::string> names;
  for (const auto& p : parts) names.push_back(p.name);
  ASSERT_EQ(names, (std::vector<std::string>{"house_id", "Token", "types", "key_info", "item_ids", "file1", "file2"}));
  EXPECT_EQ(parts[0].data, "12345");
  EXPECT_EQ(parts[1].data, kToken);
  EXPECT_EQ(parts[2].data, "set,png");
  EXPECT_EQ(parts[3].data, GlobalVars::UUID_CRYPT_KEY);
  // The ids follow the order of the placed pieces, as do the layout records, so records[1] below
  // is item 9.
  EXPECT_EQ(parts[4].data, "7,9,12");
  EXPECT_EQ(parts[5].filename, "file1.dat");
  EXPECT_EQ(parts[5].contentType, "application/octet-stream");
  EXPECT_EQ(parts[6].filename, "file2.dat");
  RoomLayout::Records records;
  // Reads the uploaded bytes back with the layout's own reader, so the checks are on pieces and
  // not on raw bytes.
  ASSERT_TRUE(RoomLayout::read(parts[5].data, records).failure.empty());
  ASSERT_EQ(records.size(), 3u);
  EXPECT_EQ(records[1]->item_id, 9);
  EXPECT_NEAR(records[1]->rot.y, 225, 1e-3);
  EXPECT_EQ(records[1]->pos, glm::vec3(1.5f, 0, 2));
  auto picture = platform::decodeImage(platform::ByteView(reinterpret_cast<const uint8_t*>(parts[6].data.data()), parts[6].data.size()));
  ASSERT_TRUE(picture) << picture.error();
  EXPECT_EQ(picture->width, 480);
  EXPECT_EQ(picture->height, 270);
  // The decoder has already accepted the picture; this byte tells the format, since a PNG would
  // begin with 0x89.
  EXPECT_EQ(static_cast<uint8_t>(parts[6].data[0]), 0xFF);  // JPEG

  EXPECT_EQ(toastCount(GuiScript::kSaved), 1u);
  EXPECT_TRUE(runUntilAnswered([&] { return engine.activeScene().name() == "outScene"; }));
}

// All the saves run in one open editor, so it must also remain usable after each failure. The
// counters grow from case to case because the host and server counts are never reset.
TEST_F(RoomEditorTest, AFailedSaveIsShownTheEditorStaysAndTheHostIsStillTold) {
  const struct {
    // A reply with an error shows the server's own text, while one that cannot be parsed shows the
    // editor's general message. Both come from the upload, so each case adds one upload.
    const char* name;
    int enterStatus;
    const char* reply;
    const char* toast;
    size_t uploads;
  } cases[] = {{"refused", 200, R"({"error":"房间已被锁定"})", "房间已被锁定", 1},
               {"no JSON", 200, "<html>busy</html>", "保存失败：服务器回复无法识别", 1}};
  openEditor({piece(7, 5006)});
  size_t notices = 0, uploads = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    web.answer("/invoke/upload/house_diy", c.reply);
    ASSERT_TRUE(click("BtnSave"));
    ASSERT_TRUE(runUntilAnswered([&] { return host.count("saveNotice") == notices + 1; }));
    ++notices;
    uploads += c.uploads;
    EXPECT_EQ(web.count("/invoke/upload/house_diy"), uploads);
    EXPECT_EQ(toastCount(c.toast), 1u);
    // Leaves time for a change of scene, which a successful save would make and a failed one must
    // not.
    engine.advance(0.5);
    EXPECT_EQ(engine.activeScene().name(), "diyroom");
    EXPECT_NE(GuiScript::Instance.get(), nullptr);
  }
  // An entrance that cannot be sent stops the save before the upload.
  web.answer("/invoke/scene/update_house_enter", "{}", 500);
  ASSERT_TRUE(click("BtnSave"));
  // The host is told although nothing was uploaded, and the test does not wait between the click
  // and this check.
  EXPECT_EQ(host.count("saveNotice"), notices + 1);
  engine.advance(0.5);
  EXPECT_EQ(web.count("/invoke/upload/house_diy"), uploads);
  // Covers all three saves: none of them may have reported success.
  EXPECT_EQ(toastCount(GuiScript::kSaved), 0u);
}

}  // namespace
}  // namespace lumivale

namespace lumivale {
namespace {

// Checks cellPosition alone, with an engine of its own and no room. The parity of the cell count
// decides whether centres fall on halves or on whole numbers.
TEST(GridTestTest, TheIndicatorSnapsToTheCellsOfTheGroundInTheGroundsOwnTurn) {
  engine::Engine engine;
  engine::GameObject* ground = engine::GameObject::Create("Ground");
  // With halves, -0.2 lies in the cell from -1 to 0 and gives -0.5; cutting towards zero would
  // wrongly give 0.5. With whole numbers, 1.3 gives 1 although the ground is only one cell wide,
  // so the result is not held within its edges.
  const struct {
    glm::vec3 scale;
    float turn;
    glm::vec3 hit, cell;
  } cases[] = {
      // An even number of cells across (scale 1: ten of size 1): the cells' centres are halves.
      {{1, 1, 1}, 0, {1.3f, 0, 0.2f}, {1.5f, 0, 0.5f}},
      {{1, 1, 1}, 0, {-0.2f, 0, -1.7f}, {-0.5f, 0, -1.5f}},
      // An odd number (scale 0.1: one cell): whole numbers.
      {{0.1f, 1, 0.1f}, 0, {1.3f, 0, -0.6f}, {1, 0, -1}},
      // A turned ground lays its grid along its own axes.
      {{0.1f, 1, 0.1f}, 90, {0.2f, 0, 2.4f}, {0, 0, 2}},
  };
  for (const auto& c : cases) {
    // One ground serves all cases, so scale and turn are both set anew each time.
    ground->transform().setLocalScale(c.scale);
    ground->transform().setEulerAngles({0, c.turn, 0});
    // The second argument is the cell size, 1 here. Only x and z are compared, with a tolerance
    // for the rounding that a turn brings.
    const glm::vec3 at = GridTest::cellPosition(*ground, 1, c.hit);
    EXPECT_NEAR(at.x, c.cell.x, 1e-4) << c.hit.x << "," << c.hit.z;
    EXPECT_NEAR(at.z, c.cell.z, 1e-4) << c.hit.x << "," << c.hit.z;
  }
}

}  // namespace
}  // namespace lumivale
