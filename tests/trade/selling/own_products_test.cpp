// The own products and the sale records: recycled rows that show their own record at once, the
// pictures cached per list, the geometry of the list and the take-off that the server decides.

#include <set>
#include <string>
#include <vector>

#include "sell_fixture.h"
#include "trade/selling/own_products.h"
#include "ui/scroll_rect.h"
#include "ui/widgets.h"

namespace lumivale::testing {
namespace {

using namespace InventorySystem;

constexpr const char* kProducts = "/invoke/itemshop/get_clothing_items";
constexpr const char* kRecords = "/invoke/itemshop/get_clothing_sale_record";
constexpr const char* kTakeOff = "/invoke/itemshop/clothing_take_off";

Json product(int32_t id, int32_t status) {
  return Json{{"id", id}, {"name", "套装" + std::to_string(id)}, {"money", 30}, {"gold", 5},
              {"amount", 2}, {"status", status}, {"at_time", "2026-12-01 10:00:00"}};
}
std::string productList(int from, int n) {
  Json list = Json::array();
  for (int i = 0; i < n; ++i) list.push_back(product(from + i, i % 2 == 0 ? 0 : 3));
  return Json{{"list", list}}.dump();
}
std::string picture(int32_t id) { return "/resources/item_diy/" + std::to_string(id / 1000) + "/" + std::to_string(id) + ".htm"; }

class OwnProductsTest : public SellFixture {
 protected:
  void TearDown() override {
    MyProItemGrid::recMap.clear();
    SellRecItemGrid::recMap.clear();
    SellFixture::TearDown();
  }
  // The list of the sell panel's page `tab` (1 own products, 2 sale records), loaded as its page
  // is first shown.
  void showPage(int tab) {
    open({});
    ASSERT_TRUE(uitest::Click(path("Tab" + std::to_string(tab))));
    settle(0.2);
  }
  static std::string text(RecRow* row, const char* child) {
    engine::GameObject* go = row ? row->gameObject().FindChild(child) : nullptr;
    return go ? uitest::Read(go) : std::string("<none>");
  }
  static std::set<int32_t> shown(RecordListBase& list) {
    std::set<int32_t> out;
    for (auto& r : list.itemList)
      if (RecRow* row = r.get()) out.insert(row->Index());
    return out;
  }
  // Scrolls the list's content to `y` as a swipe would.
  static void scrollTo(RecordListBase& list, float y) {
    list.content->setAnchoredPosition({0, y});
    list.scroll->onValueChanged.Invoke({0, 0});
  }
};

TEST_F(OwnProductsTest, TheListsLayOutRecordsWithTheirDefaultSizes) {
  // A list of the construction sizes (400 x 30 rows 5 apart, 9 in view) with a bare row.
  uitest::ScopedPrefab row("Test/BareRow", [](engine::GameObject& root) {
    root.AddComponent<ProductItem>();
    auto& rect = ui::RectTransform::Of(root);
    rect.setAnchors({0, 1}, {0, 1});
    rect.setPivot({0, 1});
  });
  web.answer(kProducts, productList(1, 20));
  ui::ScrollRect* scroll = ui::Widgets::MakeScrollView(&ui::Canvas::Find()->gameObject(), "List", {400, 300}, {400, 0});
  auto* list = scroll->gameObject().AddComponent<MyProItemGrid>();
  list->scroll = scroll;
  list->content = scroll->content;
  list->rowPrefab = "Test/BareRow";
  settle(0.1);
  EXPECT_EQ(list->content->sizeDelta().y, 695);
  EXPECT_EQ(shown(*list), (std::set<int32_t>{0, 1, 2, 3, 4, 5, 6, 7, 8}));
  scrollTo(*list, 70);
  EXPECT_EQ(shown(*list), (std::set<int32_t>{2, 3, 4, 5, 6, 7, 8, 9, 10}));
  EXPECT_EQ(list->itemList.size() + list->unuseList.size(), 9u);  // rows reused, not made anew
  for (auto& r : list->itemList) EXPECT_EQ(ui::RectTransform::Of(r->gameObject()).anchoredPosition().y, -35.0f * r->Index());

  // An empty list takes no room.
  web.answer(kProducts, R"({"list":[]})");
  ui::ScrollRect* emptyScroll = ui::Widgets::MakeScrollView(&ui::Canvas::Find()->gameObject(), "Empty", {400, 300}, {400, 50});
  engine::GameObject::Destroy(&list->gameObject());
  settle(0.05);
  auto* empty = emptyScroll->gameObject().AddComponent<MyProItemGrid>();
  empty->scroll = emptyScroll;
  empty->content = emptyScroll->content;
  empty->rowPrefab = "Test/BareRow";
  settle(0.1);
  EXPECT_EQ(empty->content->sizeDelta().y, 0);
  EXPECT_TRUE(empty->itemList.empty());
}

TEST_F(OwnProductsTest, RowsShowTheirOwnRecordAtOnceAndThePictureWhenItComes) {
  web.answer(kProducts, productList(3000, 30));
  for (int id = 3000; id < 3030; ++id) {
    web.serveFile(picture(id), png());
    web.stall(picture(id));
  }
  showPage(1);
  MyProItemGrid* list = MyProItemGrid::Instance.get();
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(formOf(kProducts), (std::vector<std::pair<std::string, std::string>>{{"Token", kToken}}));
  RecRow* first = list->rowAt(0);
  ASSERT_NE(first, nullptr);
  // The texts before any picture.
  EXPECT_EQ(text(first, "Name"), "套装3000");
  EXPECT_EQ(text(first, "Status"), "未审核");
  EXPECT_EQ(text(list->rowAt(1), "Status"), "销售中");
  EXPECT_EQ(text(first, "Price"), "5金30铜");
  EXPECT_EQ(text(first, "Num"), "2");
  EXPECT_EQ(first->sprite, nullptr);

  // Scrolled on before the pictures came: every row shows the record of its index, one row each.
  scrollTo(*list, 12 * 105.0f);
  std::set<int32_t> seen;
  for (auto& r : list->itemList) {
    EXPECT_TRUE(seen.insert(r->Index()).second) << "two rows for " << r->Index();
    EXPECT_EQ(text(r.get(), "Name"), "套装" + std::to_string(3000 + r->Index()));
    EXPECT_EQ(r->proId, 3000 + r->Index());
  }
  web.release();
  ASSERT_TRUE(runUntilAnswered([&] { return list->rowAt(12) && list->rowAt(12)->sprite != nullptr; }, 5));
  settle(0.3);
  for (auto& r : list->itemList) EXPECT_EQ(r->proId, 3000 + r->Index());
  // Back to the top: the pictures come from the cache at once, without another download.
  const size_t downloads = web.count(picture(3000));
  scrollTo(*list, 0);
  ASSERT_NE(list->rowAt(0), nullptr);
  EXPECT_NE(list->rowAt(0)->sprite, nullptr);
  EXPECT_EQ(web.count(picture(3000)), downloads);
}

TEST_F(OwnProductsTest, SaleRecordsNameTheBuyerWhenTheServerDoes) {
  Json list = Json::array({Json{{"id", 7}, {"name", "春装"}, {"money", 0}, {"gold", 8}, {"sale_amount", 3}, {"status", 3},
                                {"at_time", "2026-12-02 09:30:00"}, {"nickname", "小鹿"}},
                           Json{{"id", 8}, {"name", "夏装"}, {"sale_amount", 1}}});
  web.answer(kRecords, Json{{"list", list}}.dump());
  showPage(2);
  SellRecItemGrid* records = SellRecItemGrid::Instance.get();
  ASSERT_NE(records, nullptr);
  EXPECT_EQ(text(records->rowAt(0), "Buyer"), "小鹿");
  EXPECT_EQ(text(records->rowAt(0), "Num"), "3");
  EXPECT_EQ(text(records->rowAt(0), "Price"), "8金0铜");
  EXPECT_EQ(text(records->rowAt(1), "Buyer"), "");
  EXPECT_EQ(text(records->rowAt(1), "Price"), "0金0铜");  // missing numbers count as 0
  EXPECT_EQ(web.count(kProducts), 0u);  // the other page's list never loaded
}

TEST_F(OwnProductsTest, TakeOffRemovesTheRowOnlyWhenTheServerAgrees) {
  web.answer(kProducts, productList(40, 3));
  showPage(1);
  MyProItemGrid* list = MyProItemGrid::Instance.get();
  ASSERT_NE(list, nullptr);
  web.answer(kTakeOff, R"({"error":"商品已售出"})");
  ASSERT_TRUE(uitest::Click(list->rowAt(1)->gameObject().FindChild("BtnTakeOff")));
  EXPECT_EQ(formOf(kTakeOff), (std::vector<std::pair<std::string, std::string>>{{"Token", kToken}, {"id", "41"}}));
  EXPECT_EQ(toastCount("商品已售出"), 1u);
  EXPECT_EQ(list->ItemTotalCount(), 3);

  web.answer(kTakeOff, R"({"result":"ok"})");
  ASSERT_TRUE(uitest::Click(list->rowAt(1)->gameObject().FindChild("BtnTakeOff")));
  EXPECT_EQ(list->ItemTotalCount(), 2);
  EXPECT_EQ(text(list->rowAt(1), "Name"), "套装42");
  EXPECT_EQ(list->rowAt(2), nullptr);
  EXPECT_EQ(list->content->sizeDelta().y, 2 * 100 + 5);
}

}  // namespace
}  // namespace lumivale::testing
