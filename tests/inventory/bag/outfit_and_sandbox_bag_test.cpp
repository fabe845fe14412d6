// Another player's outfit grid, and the sandbox's bag answering the client's requests.

#include <gtest/gtest.h>
#include <httplib.h>

#include "engine/engine.h"
#include "engine/game_object.h"
#include "inventory/items/dress_item_grid.h"
#include "engine/collider.h"
#include "engine/input.h"
#include "inventory/bag/bag_panel_controls.h"
#include "inventory/bag/bag_slots.h"
#include "inventory/bag/item.h"
#include "platform/http_client.h"
#include "platform/image_codec.h"
#include "platform/json_body.h"
#include "sandbox_server.h"
#include "support/ui_driver.h"

namespace lumivale {
namespace {

using namespace InventorySystem;
using engine::GameObject;

// Tests three separate pieces: a paged outfit grid, a sandbox server's item endpoints and the
// click trigger that hides tooltips. The grid tests build entries from a record, hand them to
// AddItem and read the outcome from ten reused cells after Refresh. The sandbox test posts forms
// to a running server that keeps its state, so the order of its steps matters. The last test feeds
// mouse input frame by frame and records which hide callbacks run. Those callbacks sit in static
// BagSlots tables, which outlive a test unless they are reset.
ItemData entry(int32_t id, int32_t amount, std::shared_ptr<ui::Sprite> sprite = nullptr) {
  auto p = std::make_shared<ProdutItem>();
  p->item_id = id;
  p->amount = amount;
  p->name = "衣服" + std::to_string(id);
  p->sp = sprite;
  ItemData d = BuildItemData(p);
  return d;
}

class OutfitTest : public ::testing::Test {
 protected:
  // The frame is stepped last, when the setting has its panel and title and the grid has its ten
  // cells, so work done by the components in that frame finds these references filled in.
  void SetUp() override {
    ui = uitest::UiScene::Make();
    RegisterTooltipSlots();  // as the boot does
    GameObject* panel = GameObject::Create("Profile");
    gridObject = GameObject::Create("DressGrid");
    tipPanel = GameObject::Create("DressTip");
    // The size matters to the corner test: half of 200 by 100 gives the offset (100, -50) expected
    // there.
    ui::RectTransform::Of(*tipPanel).setSizeDelta({200, 100});
    auto* setting = panel->AddComponent<DressToolTipSetting>();
    setting->toolTip = tipPanel;
    setting->title = GameObject::Create("Title")->AddComponent<ui::Text>();
    grid = gridObject->AddComponent<DressItemGrid>();
    // Ten cells make one page, so an eleventh item can only be seen on page 2.
    for (int i = 0; i < 10; ++i) {
      GameObject* c = GameObject::Create("DressItem");
      auto* cell = c->AddComponent<DressItem>();
      cell->image = c->AddComponent<ui::Image>();
      cell->sumText = GameObject::Create("Num")->AddComponent<ui::Text>();
      auto* tip = c->AddComponent<DressToolTip>();
      tip->canvas = &ui::RectTransform::Of(ui.canvas->gameObject());
      cell->tooltip = tip;
      grid->itemList.push_back(cell);
    }
    engine.stepFrames(1);
  }
  // Members are destroyed in reverse order, so the engine, declared first, outlives the scene. The
  // raw pointers below do not own their objects.
  engine::Engine engine;
  uitest::UiScene ui;
  GameObject* gridObject = nullptr;
  GameObject* tipPanel = nullptr;
  DressItemGrid* grid = nullptr;
};

TEST_F(OutfitTest, TwelveItemsAreAllReachableByPagingAndCountsStack) {
  auto sprite = ui::Sprite::FromTexture(engine::Texture2D::Create(2, 2));
  // Only id 1 gets an amount above one, so its count label must show "3" while the label of a
  // single item stays hidden.
  for (int32_t id = 1; id <= 12; ++id) grid->AddItem(entry(id, id == 1 ? 3 : 1, sprite));
  grid->Refresh();
  EXPECT_EQ(grid->itemList[0]->id, 1);
  EXPECT_EQ(grid->itemList[9]->id, 10);
  EXPECT_TRUE(grid->itemList[0]->sumText->gameObject().activeSelf());
  EXPECT_EQ(grid->itemList[0]->sumText->text(), "3");
  EXPECT_FALSE(grid->itemList[1]->sumText->gameObject().activeSelf());
  grid->NextPage();
  EXPECT_EQ(grid->page, 2);
  EXPECT_EQ(grid->itemList[0]->id, 11);
  EXPECT_EQ(grid->itemList[1]->id, 12);
  EXPECT_TRUE(grid->itemList[2]->IsNull());
  // Twelve items fill two pages of ten cells, so a further step has nowhere to go and the page
  // number stays at 2.
  grid->NextPage();
  EXPECT_EQ(grid->page, 2);
  // The same id again stacks; a full stack returns what it could not take.
  EXPECT_EQ(grid->AddItem(entry(2, 1)).num, 0);
  EXPECT_EQ(grid->allItemData.get(2)->num, 2);
  ItemData big = entry(2, 1);
  // Only the built entry's count is raised here. The stack holds 2 and its limit is 10000, so 9998
  // units fit and AddItem returns the remaining 2.
  big.num = 10000;
  EXPECT_EQ(grid->AddItem(big).num, 2);
  EXPECT_EQ(grid->allItemData.get(2)->num, 10000);
}

TEST_F(OutfitTest, EmptyCellsIgnoreTapsAndAFilledCellShowsItsTooltipAtTheCorner) {
  grid->AddItem(entry(5, 1));
  grid->Refresh();
  EXPECT_TRUE(grid->itemList[3]->IsNull());
  ui::PointerEventData e;
  e.position = {0, 0};
  grid->itemList[3]->OnPointerClick(e);
  // Passes when the panel is hidden or when its title is empty; it fails only if both a visible
  // panel and a text appear.
  EXPECT_FALSE(tipPanel->activeSelf() && DressToolTipSetting::Instance->title->text() != "");
  glm::vec2 local;
  ui::RectTransform::Of(ui.canvas->gameObject()).ScreenPointToLocalPoint(e.position, nullptr, local);
  grid->itemList[0]->OnPointerClick(e);
  EXPECT_TRUE(tipPanel->activeSelf());
  EXPECT_EQ(DressToolTipSetting::Instance->title->text(), "衣服5");
  // With a centred pivot, moving the panel right by half its width and down by half its height
  // puts its top left corner on the tapped point.
  EXPECT_EQ(ui::RectTransform::Of(*tipPanel).anchoredPosition(), local + glm::vec2(100, -50));
  // The tap outside rule hides it through its slot.
  ASSERT_TRUE(BagSlots::slots().tooltips.count("DressToolTipSetting"));
  BagSlots::slots().tooltips["DressToolTipSetting"].hide();
  EXPECT_FALSE(tipPanel->activeSelf());
  // Drops the callbacks registered in SetUp, so that they do not reach a later test with this
  // test's panel.
  BagSlots::reset();
}

TEST_F(OutfitTest, ACellLoadsAPictureTheEntryDidNotHaveYet) {
  // The test keeps this entry because its proItem pointer refers to the same record that the
  // grid's entry uses; a sprite set through it later is visible to the grid.
  ItemData late = entry(9, 1);
  grid->AddItem(late);
  grid->Refresh();
  EXPECT_EQ(grid->itemList[0]->sprite, nullptr);
  // The icon arrives on the record after the entry was built; the cell's own load picks it up.
  late.proItem->sp = ui::Sprite::FromTexture(engine::Texture2D::Create(1, 1));
  grid->Refresh();
  engine.stepFrames(2);
  EXPECT_EQ(grid->itemList[0]->sprite, late.proItem->sp);
}

// The sandbox's web interface as the client's bag uses it.
class SandboxBagTest : public ::testing::Test {
 protected:
  // start() returns an optional error, so an empty optional means the server is running. A failed
  // assertion here skips the test body.
  void SetUp() override { ASSERT_EQ(sandbox.start(), std::nullopt); }
  // Puts the token first in every form. A failed request is recorded but does not stop the test,
  // and a body that cannot be parsed yields a default Json.
  Json post(const std::string& path, platform::FormFields fields) {
    fields.insert(fields.begin(), {"Token", "bag-user"});
    auto r = platform::postForm("http://127.0.0.1:" + std::to_string(sandbox.webPort()) + path, fields, 5);
    EXPECT_TRUE(r.ok) << r.error;
    auto j = platform::parseJsonTree(r.body);
    return j ? *j : Json();
  }
  sandbox::SandboxServer sandbox{{"127.0.0.1", 0, {}, 0}};
};

TEST_F(SandboxBagTest, ListsMovesTidiesExtendsUnpacksAndKeepsTheAvatarPicture) {
  Json bag = post("/invoke/item/find_items", {{"status", "2"}, {"otherid", "0"}});
  ASSERT_TRUE(bag.contains("item_list"));
  EXPECT_EQ(bag["true_cloth_num"], bag["item_list"].size());
  EXPECT_EQ(bag["cloth_grid_num"], 35);
  EXPECT_FALSE(bag["prop_item_list"].empty());
  Json worn = post("/invoke/item/find_items", {{"status", "1"}, {"otherid", "0"}});
  EXPECT_EQ(worn["leftGrid"], 0);
  const size_t wornCount = worn["item_list"].size();
  // A numeric status without items answers with an empty list, while text that is no number is an
  // error.
  EXPECT_TRUE(post("/invoke/item/find_items", {{"status", "13"}})["item_list"].empty());
  EXPECT_TRUE(post("/invoke/item/find_items", {{"status", "x"}}).contains("error"));

  // Putting on an item of the bag moves it to the worn list and back.
  const int32_t shirt = bag["item_list"][0]["id"];
  post("/invoke/item/status_update2", {{"status_1", std::to_string(shirt)}});
  // The worn list is compared with its earlier size, so the test does not depend on how many items
  // the sandbox starts with.
  EXPECT_EQ(post("/invoke/item/find_items", {{"status", "1"}})["item_list"].size(), wornCount + 1);
  post("/invoke/item/status_update2", {{"status_2", std::to_string(shirt)}});
  EXPECT_EQ(post("/invoke/item/find_items", {{"status", "1"}})["item_list"].size(), wornCount);

  EXPECT_FALSE(post("/invoke/item/tidy_up_bag", {}).contains("error"));
  EXPECT_EQ(post("/invoke/item/increase_item_grid", {{"bagType", "0"}})["gridNum"], 70);
  EXPECT_EQ(post("/invoke/item/increase_item_grid", {{"bagType", "2"}})["gridNum"], 70);
  // This kind reports leftGrid: 0 before, 8 afterwards. It can be extended once, so the repeat is
  // an error, and the worn list fetched next must still report 8.
  EXPECT_EQ(post("/invoke/item/increase_item_grid", {{"bagType", "3"}})["leftGrid"], 8);
  EXPECT_TRUE(post("/invoke/item/increase_item_grid", {{"bagType", "3"}}).contains("error"));
  EXPECT_EQ(post("/invoke/item/find_items", {{"status", "1"}})["leftGrid"], 8);

  // Zero stands for "not found" and stops the test below before an unpack request is sent without
  // a real id.
  int32_t suit = 0;
  const Json afterTidy = post("/invoke/item/find_items", {{"status", "2"}});
  for (const auto& item : afterTidy["item_list"])
    if (item["sp_id"] == "gj1") suit = item["id"];
  ASSERT_NE(suit, 0);
  EXPECT_EQ(afterTidy["item_list"][0]["sp_id"], "gj1") << "tidied by category";
  Json parts = post("/invoke/model/get_items_from_suit", {{"item_id", std::to_string(suit)}});
  EXPECT_EQ(parts["item_list"].size(), 2u);
  // The first call used the suit up, so the same id cannot be unpacked twice.
  EXPECT_TRUE(post("/invoke/model/get_items_from_suit", {{"item_id", std::to_string(suit)}}).contains("error"));
  EXPECT_EQ(post("/invoke/shop/repair_price", {})["gold"], 0);
  EXPECT_FALSE(post("/invoke/upload/ask_render", {{"direction", "7"}, {"type", "1"}}).contains("error"));

  // The avatar picture: uploaded as a file part, served back under the user's path.
  const std::string base = "http://127.0.0.1:" + std::to_string(sandbox.webPort());
  // Eight by four pixels at four bytes each make 128 bytes of pixel data.
  const auto png = platform::encodePng(platform::Image{8, 4, std::vector<uint8_t>(8 * 4 * 4, 200)});
  ASSERT_TRUE(png);
  const std::string pictureBytes(png->begin(), png->end());
  auto up = platform::postMultipart(base + "/invoke/upload/mobile_character",
                                    {{"Token", std::nullopt, {}, "bag-user"}, {"types", std::nullopt, {}, "png"},
                                     {"file1", "file1.png", "image/png", pictureBytes}}, 5);
  ASSERT_TRUE(up.ok) << up.error;
  auto reply = platform::parseJsonTree(up.body);
  ASSERT_TRUE(reply && reply->contains("path")) << up.body;
  // The reply's path has no host, so the picture is fetched with a client bound to the sandbox's
  // own port.
  httplib::Client client("127.0.0.1", sandbox.webPort());
  auto served = client.Get((*reply)["path"].get<std::string>().c_str());
  ASSERT_TRUE(served);
  EXPECT_EQ(served->status, 200);
  EXPECT_EQ(served->body, pictureBytes);
  EXPECT_EQ(client.Get("/user_character/1.png")->status, 404);
}

}  // namespace
}  // namespace lumivale

namespace lumivale {
namespace {

TEST(BagControls, ATapOutsideHidesEveryShownTooltipAndATapOnACellKeepsThem) {
  engine::Engine engine;
  auto* camObject = engine::GameObject::Create("UICamera");
  camObject->transform().setPosition({0, 0, -10});
  // The camera has to be on the object before ClickTrigger is added: rayCamera is never assigned
  // here, yet must be set right after AddComponent.
  auto* trigger = camObject->AddComponent<engine::Camera>();
  (void)trigger;
  auto* click = camObject->AddComponent<InventorySystem::ClickTrigger>();
  ASSERT_TRUE(click->rayCamera.get());
  auto* cell = engine::GameObject::Create("Cell");
  cell->setTag("ItemPosition");
  cell->AddComponent<engine::BoxCollider>()->size = {2, 2, 2};
  std::vector<std::string> hidden;
  auto& panels = InventorySystem::BagSlots::slots().tooltips;
  // Registration starts with ToolTipSetting2, yet ToolTipSetting is expected to be hidden first,
  // so the hiding order does not follow registration.
  for (const char* name : {"ToolTipSetting2", "ToolTipSetting", "StorageToolTipSetting"})
    panels[name].hide = [&hidden, name] { hidden.push_back(name); };
  panels["StorageToolTipSetting"].exists = [] { return false; };
  const glm::vec2 onCell = glm::vec2(click->rayCamera->WorldToScreenPoint({0, 0, 0}));
  engine::Input::PressMouse(onCell);
  engine.stepFrames(1);
  engine::Input::ReleaseMouse(onCell);
  engine.stepFrames(1);
  EXPECT_TRUE(hidden.empty());
  engine::Input::PressMouse({5, 5});
  engine.stepFrames(1);
  // No frame runs after this release, so the expected hides must come from the frame stepped while
  // the button was down.
  engine::Input::ReleaseMouse({5, 5});
  EXPECT_EQ(hidden, (std::vector<std::string>{"ToolTipSetting", "ToolTipSetting2"})) << "in their order, only existing ones";
  // The callbacks refer to the local list `hidden`, which ends with this test, so they must not
  // stay registered.
  InventorySystem::BagSlots::reset();
}

}  // namespace
}  // namespace lumivale
