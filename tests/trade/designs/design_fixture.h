/*
 * Puts a test in front of a publishing centre whose server replies it controls. Set-up scripts
 * empty lists for the three release lists and creates the opener; a test then replaces the replies
 * it cares about, calls `open`, and waits for rows before touching them. Typed text enters through
 * the host entry point, and sent forms are examined as ordered name and value pairs.
 */
#pragma once
// The publishing centre opened from its bottom-bar entry over a scripted web interface, driven as
// the user drives it.

#include <string>
#include <vector>

#include "core/dialogs/result_tips.h"
#include "core/host/host_entry.h"
#include "core/lists/date_picker_group.h"
#include "support/panel_fixture.h"
#include "support/ui_driver.h"
#include "trade/designs/publish_cloth.h"
#include "trade/designs/release_lists.h"

namespace lumivale::testing {

class DesignFixture : public PanelFixture {
 protected:
  static constexpr const char* kPanel = "Canvas/PublishClothPanel(Clone)";
  static constexpr const char* kSale = "/invoke/itemshop/get_cloth_sale";
  static constexpr const char* kForeshow = "/invoke/itemshop/get_cloth_foreshow";
  static constexpr const char* kCheck = "/invoke/itemshop/get_cloth_for_check";
  static constexpr const char* kPick = "/invoke/item/find_sale_cloth_items";
  static constexpr const char* kPublish = "/invoke/upload/publish_cloth";

  // The base comes first because `web` and `settle` belong to it. The picker's selected time is
  // static and would carry over between tests, so it is reset here and again in `TearDown`.
  void SetUp() override {
    PanelFixture::SetUp();
    DatePickerGroup::ResetSelectTime();
    entry = engine::GameObject::Create("PublishClothOpener")->AddComponent<PublishClothOpener>();
    web.answer(kSale, R"({"list":[]})");
    web.answer(kForeshow, R"({"list":[]})");
    web.answer(kCheck, R"({"list":[]})");
    settle();
  }
  void TearDown() override {
    DatePickerGroup::ResetSelectTime();
    PanelFixture::TearDown();
  }
  // Does not wait for list replies; use `waitRows` for that.
  void open() {
    entry->openPanel();
    settle(0.3);
  }
  static std::string path(const std::string& child) { return std::string(kPanel) + "/" + child; }
  // A design as a list reply carries it.
  static Json design(int32_t id, const std::string& name, int32_t type, Json extra = Json::object()) {
    Json d{{"id", id},          {"name", name},      {"maker_id", 77},      {"maker_name", "设计师"}, {"status", 0},
           {"dress_sex", 1},    {"color", "粉色"},   {"type", type},        {"amount", 50},         {"limit_time", 30},
           {"at_time", "2027-01-01 10:00"}, {"gold", 5}, {"money", 200}};
    // Entries in `extra` win over the defaults: `maker_id` replaces 77, while `is_enroll` is
    // added.
    for (auto& [k, v] : extra.items()) d[k] = v;
    return d;
  }
  // The host keyboard's answer for a field, as the host sends it.
  static void keyboard(const char* panel, const char* key, const std::string& text) {
    const Json arg{{"gameObject", panel}, {"inputField", key}, {"textInfo", text}};
    // A failed assertion leaves this helper but does not stop the calling test.
    ASSERT_TRUE(HostEntry::Call("BaseData", "OnCustomInputAction", arg.dump()));
  }
  static std::string listOf(std::vector<Json> designs) { return Json{{"list", designs}}.dump(); }
  static std::string field(const std::vector<std::pair<std::string, std::string>>& form, const std::string& name) {
    for (const auto& [k, v] : form)
      if (k == name) return v;
    // Tells a missing field from one sent empty.
    return "<none>";
  }
  static bool has(const std::vector<std::pair<std::string, std::string>>& form, const std::string& name) {
    for (const auto& [k, v] : form)
      if (k == name) return true;
    return false;
  }
  static std::string read(engine::Component* c, const char* child) {
    engine::GameObject* go = c ? c->gameObject().FindChild(child) : nullptr;
    return go ? uitest::Read(go) : std::string("<none>");
  }

  // Frames until the list shows `n` rows (its reply comes over the loopback in real time).
  template <class List>
  bool waitRows(size_t n) {
    // More than `n` rows also pass, and the null check covers a panel not created yet.
    return runUntilAnswered([n] { return List::Instance.get() && List::Instance->clothItemList.size() >= n; }, 5);
  }

  PublishClothOpener* entry = nullptr;
};

}  // namespace lumivale::testing
