// The bag and dressing view as the user meets it: the client booted against a scripted web
// interface, the view entered through its scene object, the panel driven by taps, drags and
// buttons, the server's posts checked field by field.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "commands/socket_base_model.h"
#include "core/dialogs/popup_opener.h"
#include "core/dialogs/result_tips.h"
#include "core/dialogs/tips_opener.h"
#include "core/state/base_data.h"
#include "core/state/user.h"
#include "engine/application.h"
#include "engine/camera.h"
#include "engine/game_object.h"
#include "engine/input.h"
#include "engine/rasteriser.h"
#include "inventory/bag/bag_panel_controls.h"
#include "inventory/bag/bag_scene_manager.h"
#include "inventory/bag/bag_slots.h"
#include "inventory/bag/item_grid.h"
#include "inventory/bag/item_grid2.h"
#include "inventory/bag/mouse_drag.h"
#include "platform/image_codec.h"
#include "scene/cameras/camera_control.h"
#include "support/bag_fixture.h"
#include "support/ui_driver.h"
#include "support/web_test_server.h"

namespace lumivale {
namespace {

using namespace InventorySystem;
using engine::GameObject;
using testing::WebTestServer;

// Makes one item in the JSON shape of the server's lists, for the bag and the worn reply alike.
// The name is derived from the id, so items stay distinguishable, and the default durations
// describe an item that has not worn down. Category and dress_sex are what the drop tests vary.
Json cloth(int32_t id, const std::string& sp, int32_t category, int32_t dressSex, int32_t duration = 3000,
           int32_t maxDuration = 3000) {
  return Json{{"id", id},           {"sp_id", sp},         {"category_id", category}, {"dress_sex", dressSex},
              {"amount", 1},        {"name", "衣服" + std::to_string(id)}, {"duration", duration},
              {"max_duration", maxDuration}, {"gold", 1}, {"money", 2}};
}

// Flattens a posted form to "key=value" strings in the order sent. Comparing the whole vector then
// catches a missing, extra or reordered field as well as a wrong value.
std::vector<std::string> names(const WebTestServer::Request& r) {
  std::vector<std::string> out;
  for (const auto& [k, v] : r.form) out.push_back(k + "=" + v);
  return out;
}

// Fixture for the tests that run the whole view. The constructor prepares the two list replies,
// SetUp() the user, the remaining routes and the recording hooks, and enter() builds the scene and
// waits until both grids are filled. A test that needs other lists or capacities therefore edits
// bagReply or wornReply before it calls enter(). After that it works through bagCell(), wornCell()
// and drag(), and waits for the web replies its actions cause.
class BagViewTest : public testing::BagFixture {
 protected:
  BagViewTest() {
    // Item 11 is the one that may be worn by this user. Item 12 has category 108 and item 13 has
    // dress_sex 1, and each is refused for that reason in the drop tests. Item 15 goes to the Tool
    // tab.
    bagReply = Json{{"true_cloth_num", 4}, {"cloth_grid_num", 35}, {"true_prop_num", 1}, {"prop_grid_num", 35},
                    {"item_list", Json::array({cloth(11, "top", 102, 2), cloth(12, "hat", 108, 2), cloth(13, "top", 102, 1),
                                               cloth(14, "hair", 101, 2)})},
                    {"prop_item_list", Json::array({cloth(15, "hua1", 40101, 0)})}};
    // Duration -1 marks item 22 as expired, which starts the repair offer on entering. Both worn
    // items take a cell, so the first free worn cell is number 2.
    wornReply = Json{{"leftGrid", 0}, {"item_list", Json::array({cloth(21, "hair", 101, 2), cloth(22, "bottom", 103, 2, -1, 3000)})}};
  }
  void SetUp() override {
    BagFixture::SetUp();
    user->nickname = "小明";
    user->gold = 300;
    user->money = 40;
    ProdutItem::categoryMap = {{102, "上衣"}};
    web.answer("/invoke/item/status_update2", "{}");
    web.answer("/invoke/upload/mobile_character", "{}");
    // The dialog is replaced by a recorder that joins its three arguments with "|", so a test can
    // compare an offer as one string. The VIP offer below is just counted.
    BagSlots::slots().openRepairDialog = [this](const std::string& text, int32_t kind, const std::string& house) {
      repairOffers.push_back(text + "|" + std::to_string(kind) + "|" + house);
    };
    BagSlots::slots().openVipOffer = [this] { ++vipOffers; };
  }

  // The scene's camera rig (main camera, the bag's screen camera, the two picture cameras) and the
  // view object with the bag panel's opener.
  void buildScene() {
    // A target of 0 leaves the camera drawing to the screen. A positive one gives it a square
    // texture of that size and limits it to the Player layer, so the pictures hold the avatar
    // without the scene.
    auto camera = [](const char* name, glm::vec3 at, float yaw, int target) {
      GameObject* go = GameObject::Create(name);
      go->transform().setPosition(at);
      go->transform().setEulerAngles({0, yaw, 0});
      auto* c = go->AddComponent<engine::Camera>();
      c->fieldOfView = 40;
      if (target > 0) {
        c->targetTexture = engine::RenderTexture::Create(target, target, 24);
        c->cullingMask = engine::LayerMask::GetMask("Player");
      }
      return go;
    };
    // The bag's cameras share this place beside the preview position and look along yaw 320. The
    // avatar's yaw of 140 is that direction turned by 180 degrees, so it faces them.
    const glm::vec3 front = BagSceneManager::kPreviewPosition + glm::vec3(2.06f, 1.0f, -2.45f);
    GameObject* main = camera("Main Camera", {0, 8, -12}, 0, 0);
    main->setTag("MainCamera");
    GameObject* bagCam = camera("Bag Camera", front, 320, 0);
    // The two picture cameras differ in size, 64 and 96 pixels, so the width of a captured PNG
    // tells which of them it came from.
    GameObject* pic = camera("Pic Camera", front, 320, 64);
    GameObject* figure = camera("Figure Camera", front, 320, 96);
    GameObject* rigObject = GameObject::Create("CameraRig");
    rigObject->setTag("CameraControl");
    rig = rigObject->AddComponent<CameraControl>();
    rig->camera0 = main;
    rig->camera1 = bagCam;
    rig->camera3 = pic;
    rig->camera4 = figure;
    makeView(bagCam->GetComponent<engine::Camera>());
    engine.stepFrames(2);
  }
  // Opens the view and returns once its data has arrived. A failed ASSERT leaves just this helper,
  // so callers wrap it in ASSERT_NO_FATAL_FAILURE to stop the test as well.
  void enter() {
    buildScene();
    view->toChangeScene();
    // Both replies in: the order in which they come is the server's.
    ASSERT_TRUE(runUntilAnswered([&] {
      // Two posts seen does not mean two replies handled, so the wait also compares the grids with
      // the replies. The expected sizes are read from the JSON, which keeps the wait right for
      // tests that changed it. The null checks come first because the grids may not exist yet when
      // the condition is first tried.
      return web.count("/invoke/item/find_items") >= 2 && ItemGrid2::Instance && ItemGrid::Instance &&
             ItemGrid2::Instance->allItemData.size() == wornReply["item_list"].size() &&
             ItemGrid::Instance->allItemData[ItemType::Bag].size() == bagReply["item_list"].size() &&
             ItemGrid::Instance->maxNumMap[ItemType::Bag] == bagReply["cloth_grid_num"].get<int>();
    }));
  }
  // Both conditions are needed: the avatar object must exist and it must be dressed from the
  // latest configuration before a test looks at it or changes its clothes.
  bool previewBuilt() {
    return runUntilAnswered([&] { return view->character.get() && view->usingLatestConfig; }, 5);
  }
  // An index into the cells of the page shown: the bag reuses the same 35 cells, so on page 2 cell
  // 0 holds entry 35. The worn grid below has a cell of its own for each position across its pages
  // of 8.
  Item* bagCell(size_t i) { return ItemGrid::Instance->itemList.at(i).get(); }
  Item* wornCell(size_t i) { return ItemGrid2::Instance->itemList.at(i).get(); }
  // A finger (or a mouse button) from one cell to another: press, one move, lift over the target
  // (the worn view first scrolled to the target's page, as a swipe would).
  void drag(Item* from, Item* onto, int pointer = 0) {
    ui::EventSystem* events = ui::EventSystem::current();
    ASSERT_TRUE(events);
    const auto& worn = ItemGrid2::Instance->itemList;
    // Worn pages count from 0, so cell 2 is on page 0 and cell 8 on page 1. A target outside the
    // worn grid is not found and nothing scrolls. The scroll comes before the screen centres are
    // read, because it moves the cells.
    if (auto at = std::find_if(worn.begin(), worn.end(), [&](const auto& c) { return c.get() == onto; }); at != worn.end())
      ItemGrid2::Instance->scrollToPage(static_cast<int32_t>(at - worn.begin()) / 8);
    events->PointerDown(uitest::ScreenCenter(from->gameObject()), pointer);
    events->PointerMove(uitest::ScreenCenter(onto->gameObject()), pointer);
    // The flag must be up between press and release for the left button or a finger, and stay down
    // for the right button. After the release it is down in either case.
    EXPECT_EQ(BagSceneManager::isDrag, ui::PointerEventData::ButtonOf(pointer) == ui::PointerEventData::InputButton::Left);
    events->PointerUp(uitest::ScreenCenter(onto->gameObject()), pointer);
    EXPECT_FALSE(BagSceneManager::isDrag);
  }

  // Set by buildScene(), so it is null until enter() has run.
  CameraControl* rig = nullptr;
  std::vector<std::string> repairOffers;
  int vipOffers = 0;
};

TEST_F(BagViewTest, EnteringLoadsBothListsRepairsTheExpiredAndBuildsThePreview) {
  // The price must be scripted before entering, because the expired item in the worn list makes
  // the client ask for it without any action by the user.
  web.answer("/invoke/shop/repair_price", R"({"gold":120,"money":30})");
  ASSERT_NO_FATAL_FAILURE(enter());
  // Entering swaps the cameras: the main one goes off while the rig's picture camera is on and
  // becomes the view's own. Closing has to turn the main one on again.
  EXPECT_FALSE(rig->camera0->activeSelf());
  EXPECT_TRUE(rig->camera3->activeSelf());
  EXPECT_EQ(view->picCamera.get(), rig->camera3->GetComponent<engine::Camera>());
  // Both lists come from the same address and are told apart by the form: status 2 with a category
  // list is the bag, status 1 without one is what the user wears. Either may be posted first.
  const auto posts = web.requestsTo("/invoke/item/find_items");
  ASSERT_EQ(posts.size(), 2u);
  std::vector<std::vector<std::string>> forms{names(posts[0]), names(posts[1])};
  const std::vector<std::string> bag{std::string("Token=") + kToken, "status=2", "otherid=0",
                                     "category_ids=100,101,102,103,104,105,106,107,108,109,110,40401,40204"};
  const std::vector<std::string> worn{std::string("Token=") + kToken, "status=1", "otherid=0"};
  EXPECT_TRUE((forms[0] == bag && forms[1] == worn) || (forms[0] == worn && forms[1] == bag));

  ItemGrid* grid = ItemGrid::Instance.get();
  ASSERT_TRUE(grid);
  EXPECT_EQ(grid->allItemData[ItemType::Bag].size(), 4u);
  EXPECT_EQ(grid->allItemData[ItemType::Tool].size(), 1u);
  EXPECT_EQ(grid->maxNumMap[ItemType::Bag], 35);
  EXPECT_EQ(bagCell(0)->id, 11);
  // Four items fill cells 0 to 3, so cell 4 is the first empty one, and an empty cell reports
  // index -1.
  EXPECT_EQ(bagCell(4)->GridIndex(), -1);
  EXPECT_TRUE(bagCell(4)->IsNull());
  // The expired item stays in the worn grid but is off the user and the repair is offered.
  EXPECT_EQ(wornCell(1)->id, 22);
  ASSERT_EQ(user->itemList.size(), 1u);
  EXPECT_EQ(user->itemList[0]->item_id, 21);
  // The offer needs a second round trip, for the price, after the worn list has arrived; hence a
  // wait of its own.
  ASSERT_TRUE(runUntilAnswered([&] { return !repairOffers.empty(); }));
  EXPECT_EQ(repairOffers, std::vector<std::string>{"120金30铜|0|0"}) << "gold and money from the reply";

  ASSERT_TRUE(previewBuilt());
  GameObject* avatar = view->character.get();
  EXPECT_EQ(avatar->tag(), "modelobj");
  EXPECT_EQ(avatar->name(), "小明");
  EXPECT_EQ(avatar->transform().position(), BagSceneManager::kPreviewPosition);
  EXPECT_NEAR(avatar->transform().eulerAngles().y, 140, 1e-3);
}

TEST_F(BagViewTest, AReDressIsCapturedAsADitheredPngAndClosingAsksRenderAndUploadsIt) {
  web.answer("/invoke/shop/repair_price", R"({"gold":120,"money":30})");
  ASSERT_NO_FATAL_FAILURE(enter());
  ASSERT_TRUE(previewBuilt());
  EXPECT_FALSE(view->bytes) << "the first build is not captured";
  // Drag the boy's shirt (11) onto the first free worn cell (2).
  drag(bagCell(0), wornCell(2));
  // The move between the grids and the user's list is checked without waiting, since it is made on
  // the client at the drop. The post that tells the server follows on its own.
  ASSERT_TRUE(ItemGrid2::Instance->allItemData.contains(11));
  EXPECT_FALSE(ItemGrid::Instance->allItemData[ItemType::Bag].contains(11));
  EXPECT_EQ(wornCell(2)->id, 11);
  EXPECT_EQ(user->itemList.back()->item_id, 11);
  ASSERT_TRUE(runUntilAnswered([&] { return web.count("/invoke/item/status_update2") == 1; })) << "the server hears of the drag";
  EXPECT_EQ(web.requestsTo("/invoke/item/status_update2")[0].field("status_1"), "11");
  // Set by the change of clothes and read on closing: it decides whether a render is asked for.
  EXPECT_TRUE(BagSceneManager::isAdd);

  ASSERT_TRUE(runUntilAnswered([&] { return view->bytes.has_value(); }, 5)) << log.lines().back().text;
  auto png = platform::decodeImage(*view->bytes);
  ASSERT_TRUE(png);
  EXPECT_EQ(png->width, 64);
  bool mixed = false;
  for (size_t i = 0; i < png->rgba.size(); ++i) {
    // A 4-bit value v widened to 8 bits is v * 17, so 0, 17, 34 up to 255 are the possible channel
    // values and a remainder means the dithering step was missed.
    ASSERT_EQ(png->rgba[i] % 17, 0) << "4-bit steps";
    // Compares each channel with the same channel of the first pixel; i % 4 picks red, green, blue
    // or alpha. One difference is enough to show that the image is not a single flat colour.
    mixed |= png->rgba[i] != png->rgba[i % 4];
  }
  EXPECT_TRUE(mixed) << "the avatar is in the picture";

  // A failed upload keeps the picture for the next close.
  web.answer("/invoke/upload/mobile_character", "{}", 500);
  // Copied before closing, so the uploaded part can be compared byte for byte with what was
  // captured.
  const platform::Bytes captured = *view->bytes;
  ASSERT_TRUE(uitest::Click("Canvas/Panel_Bag(Clone)/BtnClose"));
  ASSERT_TRUE(runUntilAnswered([&] { return web.count("/invoke/upload/ask_render") == 1; }));
  const auto render = web.requestsTo("/invoke/upload/ask_render")[0];
  EXPECT_EQ(names(render), (std::vector<std::string>{std::string("Token=") + kToken, "direction=7", "type=1"}));
  ASSERT_TRUE(runUntilAnswered([&] { return web.count("/invoke/upload/mobile_character") == 1; }));
  const auto upload = web.requestsTo("/invoke/upload/mobile_character")[0];
  // The multipart order is checked too: the token, the type, then the file.
  ASSERT_EQ(upload.parts.size(), 3u);
  EXPECT_EQ(upload.parts[0].name, "Token");
  EXPECT_EQ(upload.parts[0].data, kToken);
  EXPECT_EQ(upload.parts[1].name, "types");
  EXPECT_EQ(upload.parts[1].data, "png");
  EXPECT_EQ(upload.parts[2].name, "file1");
  EXPECT_EQ(upload.parts[2].filename, "file1.png");
  EXPECT_EQ(upload.parts[2].contentType, "image/png");
  EXPECT_EQ(upload.parts[2].data, std::string(captured.begin(), captured.end()));
  // Gives the client time to handle the 500 reply; without it the check below could pass before
  // the failure was even seen.
  engine.advance(0.5);
  EXPECT_TRUE(view->bytes) << "kept after the failed upload";
  EXPECT_FALSE(view->character.get()) << "the preview goes with the view";
  EXPECT_TRUE(rig->camera0->activeSelf());
  // Closing resets the flag, which is why the second close below uploads the picture but leaves
  // the count of render requests at 1.
  EXPECT_FALSE(BagSceneManager::isAdd);

  // The next time the upload goes through and the picture is gone; no change, no render request.
  web.answer("/invoke/upload/mobile_character", "{}");
  view->toChangeScene();
  ASSERT_TRUE(previewBuilt());
  // The worn list's reply re-dresses the new preview once; its capture lands half a second later.
  engine.advance(1.0);
  ASSERT_TRUE(uitest::Click("Canvas/Panel_Bag(Clone)/BtnClose"));
  // The cleared bytes are part of the condition because the picture is dropped after the
  // successful reply, later than the moment the request is counted.
  ASSERT_TRUE(runUntilAnswered([&] { return web.count("/invoke/upload/mobile_character") == 2 && !view->bytes; }));
  EXPECT_EQ(web.count("/invoke/upload/ask_render"), 1u);
}

TEST_F(BagViewTest, RefusedDropsChangeNothing) {
  ASSERT_NO_FATAL_FAILURE(enter());
  // Collects what a drop could alter: the sizes of both grids and of the user's list, and the ids
  // in the two target cells. Each refusal below is then one comparison.
  const auto snapshot = [&] {
    return std::make_tuple(ItemGrid2::Instance->allItemData.size(), ItemGrid::Instance->allItemData[ItemType::Bag].size(),
                           user->itemList.size(), wornCell(2)->id, wornCell(1)->id);
  };
  const auto before = snapshot();
  drag(bagCell(1), wornCell(2));  // category 108
  EXPECT_EQ(snapshot(), before);
  drag(bagCell(2), wornCell(2));  // a girl's shirt on a boy
  EXPECT_EQ(snapshot(), before);
  drag(bagCell(0), wornCell(1));  // onto a worn item
  EXPECT_EQ(snapshot(), before);
  drag(bagCell(0), wornCell(2), ui::PointerEventData::kMouseRight);  // only the left button drags
  EXPECT_EQ(snapshot(), before);
  EXPECT_EQ(bagCell(0)->id, 11) << "the dragged cell keeps its item";
  // Eight cells for a user without VIP and without bought cells: the ninth item stays in the bag.
  for (int32_t id = 100; id < 106; ++id) ItemGrid2::Instance->AddItem(BuildItemData([&] {
    auto p = std::make_shared<ProdutItem>();
    p->item_id = id;
    return p;
  }()));
  ItemGrid2::Instance->Refresh();
  ASSERT_EQ(ItemGrid2::Instance->getUseGridNem(), 8);
  const auto full = snapshot();
  // Cell 8 is the first one past the free eight. With no VIP and no bought cells the refusal
  // offers VIP in place of the toast that says the grid is full.
  drag(bagCell(0), wornCell(8));
  EXPECT_EQ(snapshot(), full);
  EXPECT_EQ(vipOffers, 1);
  EXPECT_EQ(toastCount(ItemGrid2::kGridFull), 0u);
  // Covers all five refused drops of the test: none of them may reach the server.
  EXPECT_EQ(web.count("/invoke/item/status_update2"), 0u);
}

TEST_F(BagViewTest, PagesOfTheBagAndTheSwipe) {
  Json many = Json::array();
  for (int32_t i = 0; i < 40; ++i) many.push_back(cloth(1000 + i, "top", 102, 2));
  bagReply["item_list"] = many;
  bagReply["cloth_grid_num"] = 70;
  ASSERT_NO_FATAL_FAILURE(enter());
  ItemGrid* grid = ItemGrid::Instance.get();
  // Capacity 70 at 35 cells a page makes two pages. The 40 items fill the first and leave five for
  // the second.
  ASSERT_TRUE(runUntil([&] { return grid->GetPageSum() == 2; }));
  grid->ShowItems(ItemType::Bag, 2);
  for (size_t i = 0; i < 5; ++i) {
    // GridIndex() counts through the whole bag, so cell 0 of page 2 is 35. FixedGridIndex()
    // further down is the place on the page, 4 for the cell whose grid index is 39.
    EXPECT_EQ(bagCell(i)->GridIndex(), 35 + static_cast<int>(i));
    EXPECT_EQ(bagCell(i)->id, 1035 + static_cast<int>(i));
  }
  for (size_t i = 5; i < 35; ++i) EXPECT_TRUE(bagCell(i)->IsNull()) << i;
  EXPECT_EQ(bagCell(4)->FixedGridIndex(), 4);
  grid->NextPage();
  EXPECT_EQ(grid->page, 2) << "no page 3";
  ui::PointerEventData e;
  // Plays one drag of dx pixels and returns the page it ends on. A move to the right goes back a
  // page, a move to the left goes forward. The calls build on each other, so their order matters.
  const auto swipe = [&](float dx) {
    e.position = {500, 500};
    grid->OnBeginDrag(e);
    e.position = {500 + dx, 500};
    grid->OnEndDrag(e);
    return grid->page;
  };
  EXPECT_EQ(swipe(50), 2) << "exactly 50 px is no swipe";
  EXPECT_EQ(swipe(51), 1);
  EXPECT_EQ(swipe(-50), 1);
  EXPECT_EQ(swipe(-60), 2);
  // The page count is the capacity divided by 35 and rounded up, with a minimum of 1: 0 still
  // gives one page, 36 gives two and 71 gives three.
  for (const auto& [capacity, pages] : std::vector<std::pair<int, int>>{{0, 1}, {35, 1}, {36, 2}, {70, 2}, {71, 3}}) {
    grid->maxNumMap[ItemType::Bag] = capacity;
    EXPECT_EQ(grid->GetPageSum(), pages) << capacity;
  }
  // Counts come off a stack until it is gone; an entry moved to the front takes the new data.
  ItemData stack = grid->allItemData[ItemType::Bag].at(3).second;
  grid->allItemData[ItemType::Bag].get(stack.id)->num = 5;
  EXPECT_TRUE(grid->RemoveItem(ItemType::Bag, stack.id, 2));
  EXPECT_EQ(grid->allItemData[ItemType::Bag].get(stack.id)->num, 3);
  EXPECT_TRUE(grid->RemoveItem(ItemType::Bag, stack.id, 3));
  EXPECT_FALSE(grid->allItemData[ItemType::Bag].contains(stack.id));
  // The id is already in the grid, so the entry is replaced and moved, not added: the size stays
  // at 39, which is 40 less the stack removed above.
  ItemData moved = grid->allItemData[ItemType::Bag].at(10).second;
  moved.num = 7;
  grid->AddLeftToRightItem(ItemType::Bag, moved);
  EXPECT_EQ(grid->allItemData[ItemType::Bag].at(0).first, moved.id);
  EXPECT_EQ(grid->allItemData[ItemType::Bag].at(0).second.num, 7);
  EXPECT_EQ(grid->allItemData[ItemType::Bag].size(), 39u);
  // The money and page labels follow the user and the grid.
  user->gold = 999;
  // The labels are refreshed in the frame update, so one frame must pass before the new gold can
  // be read. The page is 2 because the last swipe ended there.
  engine.stepFrames(1);
  EXPECT_EQ(uitest::Read("Canvas/Panel_Bag(Clone)/Gold"), "999");
  EXPECT_EQ(uitest::Read("Canvas/Panel_Bag(Clone)/CurrentPage"), "2");
}

TEST_F(BagViewTest, TidyAndCapacityPurchaseReloadTheBag) {
  ASSERT_NO_FATAL_FAILURE(enter());
  web.answer("/invoke/item/tidy_up_bag", "{}");
  ASSERT_TRUE(uitest::Click("Canvas/Panel_Bag(Clone)/BtnTidy"));
  // Either sign of progress will do, the logged text or the loading panel.
  EXPECT_TRUE(log.contains("整理中...") || uitest::FindPath("Canvas/SpinningLoadingPanel(Clone)"));
  // Entering made two list requests, so the third is the reload after tidying. The purchase below
  // adds the fourth.
  ASSERT_TRUE(runUntilAnswered([&] { return web.count("/invoke/item/find_items") == 3; }));
  EXPECT_EQ(web.requestsTo("/invoke/item/tidy_up_bag")[0].field("Token"), kToken);
  ASSERT_TRUE(runUntilAnswered([&] { return ItemGrid::Instance->allItemData[ItemType::Bag].size() == 4; }));

  // Capacity: 1 page costs 800, 2 pages 1000; the purchase asks for the tab shown.
  web.answer("/invoke/item/increase_item_grid", R"({"gridNum":70})");
  // Capacities are set directly to reach both prices: 0 counts as one page and costs 800, 36
  // counts as two and costs 1000.
  ItemGrid::Instance->maxNumMap[ItemType::Bag] = 0;
  ASSERT_TRUE(uitest::Click("Canvas/Panel_Bag(Clone)/BtnExtend"));
  ASSERT_TRUE(GridOpenTips::Instance);
  EXPECT_EQ(GridOpenTips::Instance->gold_text->text(), "800");
  ItemGrid::Instance->maxNumMap[ItemType::Bag] = 36;
  ItemGrid::Instance->openExtendTip();
  EXPECT_EQ(GridOpenTips::Instance->gold_text->text(), "1000");
  // The tab is changed while the dialog is already open. The purchase must follow the tab at the
  // time of the button press, so bagType is 1 and the new capacity goes to Tool, not Bag.
  ItemGrid::Instance->currentType = ItemType::Tool;
  GridOpenTips::Instance->btn_open();
  ASSERT_TRUE(runUntilAnswered([&] { return web.count("/invoke/item/increase_item_grid") == 1; }));
  EXPECT_EQ(web.requestsTo("/invoke/item/increase_item_grid")[0].field("bagType"), "1");
  EXPECT_EQ(toastCount("扩容成功"), 1u);
  EXPECT_EQ(ItemGrid::Instance->maxNumMap[ItemType::Tool], 70);
  ASSERT_TRUE(runUntilAnswered([&] { return web.count("/invoke/item/find_items") == 4; }));
}

TEST_F(BagViewTest, ASuitIsUnpackedOnlyWhenTheServerAgrees) {
  // Added before entering, so that the suit comes with the first list and the wait in enter()
  // expects five items.
  bagReply["item_list"].push_back(cloth(31, "gj1", 100, 2));
  ASSERT_NO_FATAL_FAILURE(enter());
  ItemGrid* grid = ItemGrid::Instance.get();
  ASSERT_TRUE(grid->allItemData[ItemType::Bag].contains(31));
  web.answerOnce("/invoke/model/get_items_from_suit", R"({"error":"套装已过期"})");
  // The id is wrapped as int32_t explicitly, because std::any gives a value back just for the
  // exact type it was stored with.
  model()->bagDestroyPkg(EModelMessage::BG_QESTROY_CLOTH_PKG, std::any(int32_t{31}));
  EXPECT_EQ(toastCount("套装已过期"), 1u);
  EXPECT_TRUE(grid->allItemData[ItemType::Bag].contains(31)) << "kept after the error";

  web.answer("/invoke/model/get_items_from_suit",
             Json{{"item_list", Json::array({cloth(41, "top", 102, 2), cloth(42, "bottom", 103, 2)})}}.dump());
  model()->bagDestroyPkg(EModelMessage::BG_QESTROY_CLOTH_PKG, std::any(int32_t{31}));
  EXPECT_EQ(web.requestsTo("/invoke/model/get_items_from_suit")[1].field("item_id"), "31");
  // The suit leaves the bag as soon as the server agrees, before its parts arrive.
  EXPECT_FALSE(grid->allItemData[ItemType::Bag].contains(31));
  // The parts come once their icon downloads end (refused here): added without icons.
  ASSERT_TRUE(runUntilAnswered([&] { return grid->allItemData[ItemType::Bag].contains(42); }));
  EXPECT_TRUE(grid->allItemData[ItemType::Bag].contains(41));
  EXPECT_EQ(grid->allItemData[ItemType::Bag].get(41)->maxSum, 10000);
}

TEST_F(BagViewTest, WornLooksFollowVipAndBoughtCellsAndALockedCellSellsEightMore) {
  ASSERT_NO_FATAL_FAILURE(enter());
  ItemGrid2* worn = ItemGrid2::Instance.get();
  const auto looks = [&] {
    std::string s;
    for (size_t j = 0; j < 24; ++j) {
      Item* c = wornCell(j);
      s += c->GridIndex() >= 0 ? 'I' : c->IsLock() ? 'L' : c->sprite->name == "VIP" ? 'V' : 'E';
    }
    return s;
  };
  // Removes the two items of the reply, so the strings below show the states of empty cells alone.
  worn->allItemData.clear();
  // Free cells are 8 plus left, or 16 plus left for a VIP. Without VIP the next 8 are V and the
  // rest up to 24 are L. For vip 0 and left -1 that is 7 E, 8 V and 9 L; for vip 1 and left 8 all
  // 24 are free.
  struct Case {
    int vip, left;
    const char* expected;
  } cases[] = {{0, -1, "EEEEEEEVVVVVVVVLLLLLLLLL"}, {0, 0, "EEEEEEEEVVVVVVVVLLLLLLLL"}, {0, 8, "EEEEEEEEEEEEEEEEVVVVVVVV"},
               {1, -1, "EEEEEEEEEEEEEEELLLLLLLLL"}, {1, 0, "EEEEEEEEEEEEEEEELLLLLLLL"}, {1, 8, "EEEEEEEEEEEEEEEEEEEEEEEE"}};
  for (const auto& c : cases) {
    user->vip_type = c.vip;
    worn->setGridNum(c.left);
    EXPECT_EQ(looks(), c.expected) << "vip " << c.vip << " left " << c.left;
  }
  // Three worn items: each free position has its own cell, none drawn over an item.
  user->vip_type = 0;
  for (int32_t id : {1, 2, 3}) {
    auto p = std::make_shared<ProdutItem>();
    p->item_id = id;
    worn->AddItem(BuildItemData(p));
  }
  // Eight bought cells make 16 open ones; three hold items, which leaves 13 E in front of the 8 V.
  worn->setGridNum(8);
  EXPECT_EQ(looks(), "IIIEEEEEEEEEEEEEVVVVVVVV");

  // A locked cell: the press offers 8 cells for 3200 gold, the tap opens no tooltip.
  worn->setGridNum(0);
  int tooltipShown = 0;
  BagSlots::slots().tooltips["ToolTipSetting2"].show = [&](glm::vec2) { ++tooltipShown; };
  ASSERT_TRUE(wornCell(20)->IsLock());
  worn->scrollToPage(2);  // swiped to the third page
  EXPECT_TRUE(uitest::Tap(&wornCell(20)->gameObject()));
  EXPECT_EQ(tooltipShown, 0);
  ASSERT_TRUE(ResultTips::Instance);
  EXPECT_EQ(ResultTips::Instance->label_tips->text(), "开启8个服装格需要花费3200金币,确定开启吗?");
  EXPECT_EQ(ResultTips::Instance->func, "open_bg_grid");
  // The refusal is served once and the agreement is scripted after it, so the same message is
  // tried with both outcomes. An error must leave leftGrid at 0.
  web.answerOnce("/invoke/item/increase_item_grid", R"({"error":"金币不足"})");
  model()->openGrid(EModelMessage::OPEN_BG_GRID, {});
  EXPECT_EQ(toastCount("开通格子失败，原因：金币不足"), 1u);
  EXPECT_EQ(worn->leftGrid, 0);
  web.answerOnce("/invoke/item/increase_item_grid", R"({"leftGrid":8})");
  model()->openGrid(EModelMessage::OPEN_BG_GRID, {});
  // The worn grid is bought with bagType 3, on the same address as the bag's own tabs. The reply's
  // leftGrid is then taken over.
  EXPECT_EQ(web.requestsTo("/invoke/item/increase_item_grid")[1].field("bagType"), "3");
  EXPECT_EQ(worn->leftGrid, 8);
  // The confirm dialog lies over the view: the user closes it, then taps a filled cell, which
  // shows the worn tooltip.
  ASSERT_TRUE(ResultTips::Instance);
  // The reference turns null when the object is destroyed, which lets the wait below see that the
  // dialog is gone and no longer takes the tap meant for the cell.
  const engine::Ref<GameObject> confirm = &ResultTips::Instance->gameObject();
  ASSERT_TRUE(uitest::Tap(confirm->FindChild("BtnClose")));
  ASSERT_TRUE(runUntilAnswered([&] { return !confirm.get(); }));
  worn->scrollToPage(0);
  EXPECT_TRUE(uitest::Tap(&wornCell(0)->gameObject()));
  EXPECT_EQ(tooltipShown, 1);

  // Full with bought cells (or as VIP): the toast; a worn suit counts its amount.
  auto suit = std::make_shared<ProdutItem>();
  suit->item_id = 50;
  suit->category_id = 100;
  suit->amount = 13;
  EXPECT_TRUE(worn->AddItem(BuildItemData(suit)));
  EXPECT_EQ(worn->getUseGridNem(), 16);
  auto one = std::make_shared<ProdutItem>();
  one->item_id = 51;
  EXPECT_FALSE(worn->AddItem(BuildItemData(one)));
  EXPECT_EQ(toastCount(ItemGrid2::kGridFull), 1u);
  EXPECT_EQ(vipOffers, 0);
}

TEST_F(BagViewTest, AVipChangePushedWhileTheBagIsOpenRedrawsTheWornGrid) {
  ASSERT_NO_FATAL_FAILURE(enter());
  ASSERT_TRUE(waitForFrames("bz", 1));
  // Counts empty cells that show the VIP sprite, with a null check for cells that have none. It
  // starts at 8: positions 8 to 15.
  const auto vipOnly = [&] {
    int n = 0;
    for (size_t j = 0; j < 24; ++j) n += wornCell(j)->GridIndex() < 0 && wornCell(j)->sprite && wornCell(j)->sprite->name == "VIP";
    return n;
  };
  ASSERT_EQ(user->vip_type, 0);
  ASSERT_EQ(vipOnly(), 8);
  // The server's "ih": the user is a VIP now, and the cells kept for VIPs open at once.
  server.pushFrame("ih", R"({"expire":"2027-01-01","type":2})");
  // The test calls nothing on the grid itself, so the redraw has to come from the pushed message.
  // Type 2 opens the cells just as type 1 does in the table of looks.
  ASSERT_TRUE(runUntil([&] { return vipOnly() == 0; }, 2)) << "the worn grid was not redrawn";
  EXPECT_EQ(user->vip_type, 2);
}

TEST_F(BagViewTest, TheFirstTurnStartsFromTheAvatarsYawAndSavingWritesToThePicturesFolder) {
  web.answer("/invoke/shop/repair_price", R"({"gold":120,"money":30})");
  ASSERT_NO_FATAL_FAILURE(enter());
  ASSERT_TRUE(previewBuilt());
  GameObject* avatar = view->character.get();
  engine::Camera* cam = view->camera.get();
  // Aims one unit above the avatar's position, projected to the screen, so the press lands on the
  // body. Press and move each get a frame of their own, because input is read frame by frame.
  const glm::vec3 centre = cam->WorldToScreenPoint(BagSceneManager::kPreviewPosition + glm::vec3(0, 1, 0));
  engine::Input::PressMouse(glm::vec2(centre));
  engine.stepFrames(1);
  engine::Input::MoveMouse(glm::vec2(centre) - glm::vec2(3, 0));
  engine.stepFrames(1);
  // A move of 3 pixels to the left adds 10 degrees. Had the turn started from 0, the yaw would now
  // be near 10.
  EXPECT_NEAR(avatar->transform().eulerAngles().y, 150, 1e-3) << "from 140, not from 0";
  engine::Input::ReleaseMouse(glm::vec2(centre) - glm::vec2(3, 0));
  engine.stepFrames(1);

  // While an item is dragged the avatar does not turn.
  BagSceneManager::isDrag = true;
  // The same gesture in the other direction, which would change the yaw if the drag flag did not
  // hold it at 150.
  engine::Input::PressMouse(glm::vec2(centre));
  engine.stepFrames(1);
  engine::Input::MoveMouse(glm::vec2(centre) + glm::vec2(5, 0));
  engine.stepFrames(1);
  EXPECT_NEAR(avatar->transform().eulerAngles().y, 150, 1e-3);
  engine::Input::ReleaseMouse(glm::vec2(centre));
  // The flag is static, so it is put back by hand; left up, it would stop the avatar turning in
  // whatever runs next.
  BagSceneManager::isDrag = false;

  // Saving on the desktop: a pictures folder under the data folder, never the packaged assets.
  engine::Application::setPlatform(engine::RuntimePlatform::Desktop);
  const std::filesystem::path folder = BagSceneManager::albumFolder();
  EXPECT_EQ(folder, std::filesystem::path(engine::Application::persistentDataPath()) / "Pictures");
  // Removes files of earlier runs, so the count of one below speaks for this save alone.
  std::filesystem::remove_all(folder);
  ASSERT_TRUE(uitest::Click("Canvas/Panel_Bag(Clone)/BtnSave"));
  engine.advance(0.6);
  ASSERT_TRUE(std::filesystem::exists(folder));
  size_t files = 0;
  for (const auto& f : std::filesystem::directory_iterator(folder)) {
    ++files;
    EXPECT_EQ(f.path().extension(), ".png");
    // The file name is the time of saving. The bound has 13 digits, so a time in seconds, with 10,
    // would fail.
    EXPECT_GT(std::stoll(f.path().stem().string()), 1600000000000LL) << "milliseconds since 1970";
  }
  EXPECT_EQ(files, 1u);
  // On the desktop the host is not asked to scan the new file.
  EXPECT_EQ(host.count("scanFile"), 0u);
  EXPECT_TRUE(log.contains("保存成功，您可打开相册查看!"));
  std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace lumivale
