#pragma once
// The client booted against a scripted web interface with the bag and dressing view at hand: the
// interface canvas, the confirm dialog's opener, the signed-in user (a boy, 1001) and the item
// lists the web interface answers (`bagReply` for the bag, `wornReply` for the worn clothes).
// Taps on the bag's cells go through the event system as a finger's would.

#include <cstdint>
#include <memory>

#include "core/bus/message.h"
#include "core/state/user.h"
#include "engine/camera.h"
#include "inventory/bag/bag_scene_manager.h"
#include "inventory/items/item_data.h"
#include "support/client_fixture.h"
#include "support/ui_driver.h"
#include "support/web_test_server.h"

namespace lumivale::testing {

// A tap on the cell of the bag grid that shows `id` on the first page of the tab; false (and a
// test failure) when no cell shows it.
bool TapBagCell(InventorySystem::ItemType tab, int32_t id);
// A tap on the worn grid's cell of `id`.
bool TapWornCell(int32_t id);

class BagFixture : public ClientFixture {
 protected:
  ClientSettings settings() const override;
  void SetUp() override;

  // The dressing view's scene object, with the bag panel's opener, looking through `camera`.
  BagSceneManager* makeView(engine::Camera* camera);
  // A view with a camera of its own, entered (and then with both lists in).
  void openBag();
  void enterBag();

  bool inBag(InventorySystem::ItemType tab, int32_t id) const;
  bool worn(int32_t id) const;

  Json bagReply = Json::object();
  Json wornReply = Json{{"leftGrid", 0}, {"item_list", Json::array()}};
  WebTestServer web;
  uitest::UiScene ui;
  std::shared_ptr<User> user;
  BagSceneManager* view = nullptr;
};

}  // namespace lumivale::testing
