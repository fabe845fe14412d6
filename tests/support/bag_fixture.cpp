/*
 * Boots the client against a scripted web interface, opens the bag view and taps cells in its two
 * grids. SetUp prepares the server, canvas, dialog opener and user; openBag then starts the view,
 * and enterBag also waits for the item lists. The list replies are read from the fixture at each
 * request, so a test fills them before entering the bag. Both tap functions end in one shared
 * search, which clears tooltips lying over the cell and taps through the event system.
 */
#include "support/bag_fixture.h"

#include "core/dialogs/popup_opener.h"
#include "core/dialogs/result_tips.h"
#include "core/dialogs/tips_opener.h"
#include "engine/game_object.h"
#include "inventory/bag/bag_panel_controls.h"
#include "inventory/bag/bag_slots.h"
#include "inventory/bag/item.h"
#include "inventory/bag/item_grid.h"
#include "inventory/bag/item_grid2.h"
#include "ui/graphic_raycaster.h"

namespace lumivale::testing {

using namespace InventorySystem;
using engine::GameObject;

namespace {

// Hides the registered tooltips by name. One without a hide callback is skipped, as is one whose
// exists callback says no; one without an exists callback is hidden regardless.
void hideTooltips() {
  auto& panels = BagSlots::slots().tooltips;
  for (const auto& name : ClickTrigger::TooltipNames())
    if (auto it = panels.find(name); it != panels.end() && it->second.hide && (!it->second.exists || it->second.exists()))
      it->second.hide();
}

// Taps the first cell showing the id. The result only says that such a cell was found: a tap that
// lands elsewhere is recorded as a failure, but still returns true.
bool tapCell(const std::vector<engine::Ref<Item>>& cells, int32_t id) {
  for (const auto& c : cells)
    if (Item* cell = c.get(); cell && cell->id == id) {
      // A finger's tap at the cell's centre through the event system: it must land on the cell
      // (loaded picture or not), and the cell must be whole again once the finger is up.
      // An open tooltip may lie over the cell: the user first taps outside, which hides them all.
      const auto topAt = [&] { return ui::GraphicRaycaster::Top(uitest::ScreenCenter(cell->gameObject())).object; };
      // A hit on a child of the cell, such as its picture, counts as the cell itself, since the
      // search goes up through the parents.
      if (const engine::GameObject* top = topAt(); top && top->GetComponentInParent<Item>() != cell) hideTooltips();
      // Looked up again, because hiding the tooltips may have changed what lies on top; the name
      // goes into the failure text.
      const engine::GameObject* top = topAt();
      const std::string over = top ? top->name() : std::string("nothing");
      EXPECT_TRUE(uitest::Tap(&cell->gameObject())) << "a tap on " << id << " lands on " << over;
      EXPECT_TRUE(cell->image.get() && cell->image->gameObject().activeInHierarchy()) << "the tap on " << id << " left its picture hidden";
      return true;
    }
  ADD_FAILURE() << "no cell shows " << id;
  return false;
}

}  // namespace

bool TapBagCell(ItemType tab, int32_t id) {
  ItemGrid* grid = ItemGrid::Instance.get();
  if (!grid) {
    ADD_FAILURE() << "no bag grid";
    return false;
  }
  // The tab is shown first, because itemList holds the cells on display and the search looks
  // nowhere else.
  grid->ShowItems(tab);
  return tapCell(grid->itemList, id);
}

bool TapWornCell(int32_t id) {
  ItemGrid2* grid = ItemGrid2::Instance.get();
  if (!grid) {
    ADD_FAILURE() << "no worn grid";
    return false;
  }
  return tapCell(grid->itemList, id);
}

ClientSettings BagFixture::settings() const {
  // Builds on the base settings, which carry the socket port and data folder, and lets the web
  // server put its own addresses over them.
  ClientSettings s = web.pointSettings(ClientFixture::settings());
  s.resHost = "127.0.0.1:1";  // item pictures are not served
  return s;
}

void BagFixture::SetUp() {
  ClientFixture::SetUp();
  // Comes after the base SetUp, which resets the statics and installs the host bridge. The boot
  // uses the settings() above, as the function is virtual.
  startClient();
  ui = uitest::UiScene::Make();
  ResultTips::RegisterPanels();
  auto* tipsObject = GameObject::Create("TipsOpener");
  tipsObject->AddComponent<Pavoni::PopupOpener>()->popupPrefab = ResultTips::kConfirmPanel;
  tipsObject->AddComponent<TipsOpener>();
  user = std::make_shared<User>();
  user->user_id = 1001;
  user->sex = 1;  // a boy: wears dress_sex 2
  User::instance = user;
  web.respond("/invoke/item/find_items", [this](const WebTestServer::Request& r) {
    // Status "2" asks for the bag; any other value gets the worn clothes.
    return (r.field("status") == "2" ? bagReply : wornReply).dump();
  });
  web.answer("/invoke/upload/ask_render", "{}");
}

BagSceneManager* BagFixture::makeView(engine::Camera* camera) {
  GameObject* viewObject = GameObject::Create("BagScene");
  viewObject->AddComponent<Pavoni::PopupOpener>()->popupPrefab = BagSceneManager::kBagPanel;
  view = viewObject->AddComponent<BagSceneManager>();
  view->camera = camera;
  return view;
}

void BagFixture::openBag() {
  GameObject* cam = GameObject::Create("Bag Camera");
  makeView(cam->AddComponent<engine::Camera>());
  // The view gets two frames to start before it is told to change the scene.
  engine.stepFrames(2);
  view->toChangeScene();
}

void BagFixture::enterBag() {
  openBag();
  ASSERT_TRUE(runUntilAnswered([&] {
    // Two requests, one for each list, and both grids must be there. Only the worn list is
    // compared by size, so a test that needs a certain bag item still waits for it with inBag.
    return web.count("/invoke/item/find_items") >= 2 && ItemGrid2::Instance && ItemGrid::Instance &&
           ItemGrid2::Instance->allItemData.size() == wornReply["item_list"].size();
  }));
}

bool BagFixture::inBag(ItemType tab, int32_t id) const {
  // Asks the grid's data rather than its cells, so an item counts even while another tab is on
  // display.
  return ItemGrid::Instance && ItemGrid::Instance->allItemData[tab].contains(id);
}

bool BagFixture::worn(int32_t id) const { return ItemGrid2::Instance && ItemGrid2::Instance->allItemData.contains(id); }

}  // namespace lumivale::testing
