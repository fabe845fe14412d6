/*
 * Checks what an item record does without a server: its defaults, the address of its pictures, the
 * sex restriction text, copying and the JSON form. The picture addresses depend on the host in
 * GlobalVars, which the fixture sets before a test and resets after it. The tests build their
 * records directly and compare plain values, so no engine frame is run.
 */
#include "core/records/produt_item.h"

#include <gtest/gtest.h>

#include "core/services/client_settings.h"
#include "core/web/global_vars.h"
#include "support/offline.h"

namespace lumivale {
namespace {

class ProdutItemTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ClientSettings s;
    s.resHost = "files.example";
    GlobalVars::apply(s);
  }
  // GlobalVars is shared by the whole process, so the example host must not stay behind for later
  // tests.
  void TearDown() override { GlobalVars::apply(testing::offlineSettings()); }
};

TEST_F(ProdutItemTest, NewRecordHasTheDefaults) {
  ProdutItem item;
  EXPECT_EQ(item.amount, 1);
  EXPECT_EQ(item.item_id, 0);
  EXPECT_TRUE(item.make_date.empty());
  EXPECT_TRUE(item.use_until.empty());
  EXPECT_FALSE(item.texture);
  EXPECT_FALSE(item.sp);
  EXPECT_FALSE(item.isLoaded);
}

TEST_F(ProdutItemTest, PicturePathFollowsTheItemsSource) {
  const std::string content = "http://files.example/resources/";
  const std::string system = "http://files.example/res/";
  // A non-zero fma_id wins over both other marks. Otherwise is_diy of exactly 1 picks the user
  // folder by item_id, a non-zero fm_id picks the flea market, and with neither the system folder
  // is used with sp_id. The folder before the file name is the id divided by 1000, rounded down:
  // 2345 gives 2, 123456789 gives 123456 and 999 gives 0.
  struct Case {
    int32_t item_id, fma_id, fm_id, is_diy;
    const char* sp_id;
    const char* format;
    std::string url;
  } cases[] = {
      {123456789, 0, 0, 1, "a1", ".htm", content + "item_user/4/123456/123456789.htm"},
      {999, 0, 0, 1, "a1", ".htm", content + "item_user/0/0/999.htm"},
      {5, 2345, 0, 0, "a1", ".css", content + "item_design_official/2/2345.css"},
      {5, 0, 999, 0, "a1", ".htm", content + "item_flea_market/0/999.htm"},
      {5, 12, 34, 1, "a1", ".css", content + "item_design_official/0/12.css"},  // official design wins
      {5, 0, 0, 2, "yd3", ".htm", system + "product/item/0/yd3.htm"},           // is_diy 2 is no user design
      {5, 0, 0, 0, "gj1", ".css", system + "product/item/0/gj1.css"},
  };
  for (const auto& c : cases) {
    ProdutItem item;
    item.item_id = c.item_id;
    item.fma_id = c.fma_id;
    item.fm_id = c.fm_id;
    item.is_diy = c.is_diy;
    item.sp_id = c.sp_id;
    EXPECT_EQ(item.getResPath(c.format), c.url) << c.item_id << "/" << c.fma_id << "/" << c.fm_id;
  }
}

TEST_F(ProdutItemTest, SexRestrictionText) {
  // Values other than 1 and 2 give an empty text, both the default-like 0 and the out-of-range 3.
  const std::pair<int, const char*> cases[] = {{1, "女生专用"}, {2, "男生专用"}, {0, ""}, {3, ""}};
  for (const auto& [sex, text] : cases) {
    ProdutItem item;
    item.dress_sex = sex;
    EXPECT_EQ(item.getProperty(), text) << sex;
  }
}

TEST_F(ProdutItemTest, CloneLeavesTextureEndOfUseBindAndSuitParts) {
  ProdutItem source;
  source.item_id = 7;
  source.sp_id = "b12";
  source.name = "外套";
  source.make_date = "2016-11-08";
  source.price_gold = 3;
  source.isLoaded = true;
  source.setImageSprite(engine::Texture2D::Create(2, 2));
  source.texture = engine::Texture2D::Create(1, 1);
  source.use_until = "2017-01-01";
  source.bind = 1;
  source.custom_def = "[]";

  ProdutItem target;
  // The target gets values of its own in fields the copy must skip, so the checks can tell a field
  // left alone from one that was cleared or overwritten.
  target.use_until = "kept";
  target.custom_def = "[{\"id\":1}]";
  target.cloneObj(source);
  EXPECT_EQ(target.item_id, 7);
  EXPECT_EQ(target.sp_id, "b12");
  EXPECT_EQ(target.name, "外套");
  EXPECT_EQ(target.make_date, "2016-11-08");
  EXPECT_EQ(target.price_gold, 3);
  EXPECT_TRUE(target.isLoaded);
  // The sprite is shared, not duplicated: both records point to the same object after the copy.
  EXPECT_EQ(target.sp, source.sp);
  EXPECT_FALSE(target.texture);
  EXPECT_EQ(target.use_until, "kept");
  // The source has 1 here, so 0 shows that the target kept its default.
  EXPECT_EQ(target.bind, 0);
  EXPECT_EQ(target.custom_def, "[{\"id\":1}]");
}

TEST_F(ProdutItemTest, TextFormNamesMembersAfterTheFields) {
  ProdutItem item;
  item.item_id = 42;
  item.fma_id = 3;
  item.sp_id = "b12";
  item.is_diy = 1;
  item.make_date = "2016-11-08 10:00:00";
  // Writing the JSON out and parsing it again checks the text a reader would receive, not just the
  // value in memory.
  const Json text = Json::parse(item.toJson().dump());
  EXPECT_EQ(text.at("item_id"), 42);
  EXPECT_EQ(text.at("fma_id"), 3);
  EXPECT_EQ(text.at("sp_id"), "b12");
  EXPECT_EQ(text.at("is_diy"), 1);
  EXPECT_EQ(text.at("make_date"), "2016-11-08 10:00:00");
  EXPECT_FALSE(text.contains("id"));
}

}  // namespace
}  // namespace lumivale
