#pragma once
// The sell panel opened from its bottom-bar entry over a scripted web interface, driven as the
// user drives it: taps on cells and tooltips, drags between the grids, typing into the fields.

#include <string>
#include <vector>

#include "support/panel_fixture.h"
#include "support/ui_driver.h"
#include "trade/selling/sell_grids.h"
#include "trade/selling/to_sell_controller.h"

namespace lumivale::testing {

class SellFixture : public PanelFixture {
 protected:
  static constexpr const char* kFind = "/invoke/item/find_diy_items";
  static constexpr const char* kSell = "/invoke/upload/diy_clothing_item";
  static constexpr const char* kPanel = "Canvas/ToSellPanel(Clone)";

  void SetUp() override {
    PanelFixture::SetUp();
    entry = engine::GameObject::Create("GoToSellController")->AddComponent<GoToSellController>();
    settle();
  }
  // An own DIY garment as the server lists it.
  static Json garment(int32_t id, int32_t category, int32_t sex, int32_t amount = 1) {
    return Json{{"id", id},         {"sp_id", "top"}, {"is_diy", 1},          {"amount", amount},
                {"name", "衣服" + std::to_string(id)}, {"dress_sex", sex},   {"category_id", category},
                {"maker_name", "我"}, {"duration", 2999}, {"max_duration", 3000}, {"gold", 12},
                {"money", 300},     {"level_required", 2}};
  }
  void open(const std::vector<Json>& clothes) {
    web.answer(kFind, Json{{"item_list", clothes}}.dump());
    entry->toSellScene();
    settle(0.4);
  }
  static InventorySystem::ToSellItemGrid* own() { return InventorySystem::ToSellItemGrid::Instance.get(); }
  static InventorySystem::ToSellItemGrid1* pack() { return InventorySystem::ToSellItemGrid1::Instance.get(); }
  static std::string path(const std::string& child) { return std::string(kPanel) + "/" + child; }
  // The own-clothes cell that shows item `id` on the current page.
  static InventorySystem::Item* ownCell(int32_t id) {
    for (auto& c : own()->itemList)
      if (c.get() && c->id == id && !c->IsNull()) return c.get();
    return nullptr;
  }
  static InventorySystem::Item* packCell(size_t i) { return pack()->itemList.at(i).get(); }
  // Taps the own item `id` and its tooltip's join.
  bool join(int32_t id) {
    hideTooltips();
    InventorySystem::Item* cell = ownCell(id);
    if (!cell || !uitest::Tap(&cell->gameObject())) return false;
    settle(0.05);
    return uitest::Click(path("SellToolTip/BtnAction"));
  }
  static std::string field(const std::vector<std::pair<std::string, std::string>>& form, const std::string& name) {
    for (const auto& [k, v] : form)
      if (k == name) return v;
    return "<none>";
  }
  // As a tap beside them would.
  static void hideTooltips() {
    if (auto* t = InventorySystem::SellToolTipSetting::Instance.get()) t->Hide();
    if (auto* t = InventorySystem::LeftSellToolTipSetting::Instance.get()) t->Hide();
  }
  // Taps the pack's cell `i` and its tooltip's take-back.
  bool takeBack(size_t i) {
    hideTooltips();
    if (!uitest::Tap(&packCell(i)->gameObject())) return false;
    settle(0.05);
    return uitest::Click(path("LeftSellToolTip/BtnAction"));
  }
  std::vector<int32_t> ids(const InventorySystem::ItemMap& map) const {
    std::vector<int32_t> out;
    for (const auto& [id, entry] : map) out.push_back(id);
    return out;
  }
  std::string tips() { return uitest::Read(path("SellPage/Tips")); }
  void drag(InventorySystem::Item* from, InventorySystem::Item* onto) {
    ui::EventSystem* events = ui::EventSystem::current();
    ASSERT_TRUE(events);
    events->PointerDown(uitest::ScreenCenter(from->gameObject()), 0);
    events->PointerMove(uitest::ScreenCenter(onto->gameObject()), 0);
    events->PointerUp(uitest::ScreenCenter(onto->gameObject()), 0);
  }

  GoToSellController* entry = nullptr;
};

}  // namespace lumivale::testing
