#pragma once
// A logged-in client in a room with the shops' openers, a scripted web interface and the
// interface driven as a user would: taps on the shop panels' controls, texts read off them.

#include <string>

#include "core/host/host_entry.h"
#include "core/state/base_data.h"
#include "engine/game_object.h"
#include "support/panel_fixture.h"
#include "support/ui_driver.h"
#include "trade/shops/buy_res_controoler.h"
#include "trade/shops/shop_openers.h"

namespace lumivale::testing {

class ShopFixture : public PanelFixture {
 protected:
  static constexpr const char* kPropPanel = "Canvas/PropShopPanel(Clone)";
  static constexpr const char* kFurniturePanel = "Canvas/FurnitureShopPanel(Clone)";
  static constexpr const char* kBuyPanel = "Canvas/BuyResPanel(Clone)";

  void SetUp() override {
    PanelFixture::SetUp();
    engine::GameObject::Create("PropShopOpener")->AddComponent<PropShopOpener>();
    engine::GameObject* furniture = engine::GameObject::Create("FurnitureShopOpener");
    furniture->AddComponent<UIShowController>();
    furniture->AddComponent<FurnitureShopOpener>();
    settle();
  }
  void callHost(const char* method, const std::string& arg = {}) { ASSERT_TRUE(HostEntry::Call("BaseData", method, arg)); }
  // Cell `i` of a shop list, once made.
  template <class Grid>
  static engine::GameObject* cellOf(int i) {
    Grid* grid = Grid::Instance.get();
    return grid ? grid->list.cell(i) : nullptr;
  }
  static std::string read(engine::GameObject* root, const char* child) {
    engine::GameObject* go = root ? root->FindChild(child) : nullptr;
    return go ? uitest::Read(go) : std::string("<none>");
  }
  std::string buyText(const char* child) { return uitest::Read(std::string(kBuyPanel) + "/" + child); }
  bool buyShows(const char* child) {
    engine::GameObject* go = uitest::FindPath(std::string(kBuyPanel) + "/" + child);
    return go && go->activeSelf();
  }
  std::string field(const std::vector<std::pair<std::string, std::string>>& form, const std::string& name) const {
    for (const auto& [k, v] : form)
      if (k == name) return v;
    return "<none>";
  }
};

}  // namespace lumivale::testing
