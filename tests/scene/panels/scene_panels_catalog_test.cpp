// The sandbox's web answers of the scene's menus and panels.

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

#include "web_catalog.h"

namespace lumivale::sandbox {
namespace {

// Checks the sandbox's canned web answers by calling the catalog directly with a path, a user id
// and a form, without a server or a panel. The helper here turns a map into the field lookup that
// the catalog expects: a missing field reads as an empty string, and the map is captured by value
// because the lookup outlives the call. An address or request that the catalog doesn't handle
// comes back as an empty result, which the tests tell apart from an answer holding an error.
WebCatalog::Field form(std::map<std::string, std::string> fields) {
  return [fields](const std::string& name) {
    auto it = fields.find(name);
    return it == fields.end() ? std::string() : it->second;
  };
}

TEST(ScenePanelsCatalogTest, ActionPanelsGetTheItemsOfTheirCategoriesOnly) {
  const struct {
    const char* field;
    const char* value;
    std::set<int32_t> categories;
  } cases[] = {{"category_ids", "804,805", {804, 805}}, {"category_id", "803", {803}},
               {"category_ids", "40106,40107", {40106, 40107}}, {"category_id", "806", {806}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    auto answer = WebCatalog::scenePanels("/invoke/item/find_items", 2000001, form({{c.field, c.value}, {"status", "2"}}));
    ASSERT_TRUE(answer);
    // An empty list would let the loop below pass without checking a thing.
    ASSERT_FALSE((*answer)["item_list"].empty());
    for (const auto& item : (*answer)["item_list"]) EXPECT_TRUE(c.categories.contains(item["category_id"].get<int32_t>()));
  }
  // The bag's own request, without a category, is not answered here.
  EXPECT_FALSE(WebCatalog::scenePanels("/invoke/item/find_items", 2000001, form({{"status", "2"}})));
}

TEST(ScenePanelsCatalogTest, PanelRequestsGetPlausibleAnswers) {
  // One form serves several requests. It has no item_id, which the refused use further down relies
  // on.
  auto f = form({{"user_id", "2000003"}, {"tid", "1010"}, {"actions", "a,b,c"}, {"name", "X"}, {"key_info", "k"}});
  EXPECT_EQ(WebCatalog::scenePanels("/invoke/friend/checkIsFriend", 2000001, f)->dump(), R"({"is_friend":0})");
  EXPECT_EQ((*WebCatalog::scenePanels("/invoke/friend/add_friend", 2000001, f))["nickname"], WebCatalog::nickname(2000003));
  EXPECT_TRUE(WebCatalog::scenePanels("/invoke/task/finish_task", 2000001, f)->contains("name"));
  EXPECT_EQ(WebCatalog::scenePanels("/invoke/scene/scene_show_person", 2000001, f)->dump(),
            R"({"count1":10,"count2":20,"count3":50})");
  // Three actions, "a,b,c", cost 30 together.
  EXPECT_EQ((*WebCatalog::scenePanels("/invoke/itemshop/get_actions_price", 2000001, f))["price"], 30);
  EXPECT_FALSE(WebCatalog::scenePanels("/invoke/itemshop/buy_actions", 2000001, f)->contains("error"));
  // The same purchase without a name is answered with an error.
  EXPECT_TRUE(WebCatalog::scenePanels("/invoke/itemshop/buy_actions", 2000001, form({{"actions", "a"}}))->contains("error"));
  // Only a panel good of the user's own is used.
  const auto balloons = WebCatalog::scenePanels("/invoke/item/find_items", 2000001, form({{"category_ids", "40107"}}));
  // Guards the access to the first item below.
  ASSERT_TRUE(balloons && !(*balloons)["item_list"].empty());
  // The id is taken from the answer rather than written here, so the test doesn't depend on the
  // catalog's numbering.
  const std::string balloon = (*balloons)["item_list"][0]["id"].dump();
  EXPECT_TRUE(WebCatalog::scenePanels("/invoke/item/use", 2000001, form({{"item_id", balloon}, {"key_info", "k"}}))->contains("message"));
  // The balloon belongs to the first user, so the same id is refused for another one.
  EXPECT_EQ((*WebCatalog::scenePanels("/invoke/item/use", 2000003, form({{"item_id", balloon}, {"key_info", "k"}})))["error"], "物品不存在");
  EXPECT_EQ((*WebCatalog::scenePanels("/invoke/item/use", 2000001, f))["error"], "物品不存在");
  EXPECT_GE((*WebCatalog::scenePanels("/invoke/function/get_diy_action", 2000001, f))["list"].size(), 9u);
  EXPECT_FALSE(WebCatalog::scenePanels("/invoke/unknown", 2000001, f));
}

}  // namespace
}  // namespace lumivale::sandbox
