// The grid entry records, their recipe from an item record and the colour tags.

#include <gtest/gtest.h>

#include "engine/debug_log.h"
#include "inventory/bag/inventory_manager.h"
#include "inventory/items/item_data.h"

namespace lumivale::InventorySystem {
namespace {

// Makes the record that the BuildItemData tests start from, with fixed fields so that expected
// texts can be written as literals. Duration, maximum and amount are parameters because the
// timeout text and the repeatable flag follow from them. The call also fills the static
// ProdutItem::categoryMap, so a test that uses it ends with resetStatics(), or the entry would
// stay for the tests after it.
ProdutItemPtr record(int32_t duration, int32_t maxDuration, int32_t amount = 1) {
  auto it = std::make_shared<ProdutItem>();
  it->item_id = 77;
  it->name = "衬衫";
  it->description = "好看";
  it->maker_name = "设计师";
  it->maker_id = 5005;
  it->make_date = "2016-11-08";
  it->duration = duration;
  it->max_duration = maxDuration;
  it->gold = 12;
  it->money = 50;
  it->level_required = 3;
  it->amount = amount;
  it->dress_sex = 2;
  // Category names are known, so no request is made for them.
  ProdutItem::categoryMap = {{102, "上衣"}};
  it->category_id = 102;
  return it;
}

TEST(BagData, AnEntryAndItsTooltipAreBuiltFromTheRecord) {
  const ItemData d = BuildItemData(record(1500, 3000));
  EXPECT_EQ(d.id, 77);
  EXPECT_EQ(d.num, 1);
  EXPECT_FALSE(d.repeatable);
  EXPECT_EQ(d.maxSum, 10000);
  EXPECT_EQ(d.duration, 1500);
  EXPECT_EQ(static_cast<int>(d.itemType), 0);
  // Both durations are shown in hundreds: 1500 of 3000 reads "15/30". The record with -1 of 0
  // below must read "0/0", with no minus sign.
  EXPECT_EQ(d.tooltip.timeout, "15/30");
  EXPECT_EQ(d.tooltip.price, "12金 50铜");
  EXPECT_EQ(d.tooltip.grade, "3");
  EXPECT_EQ(d.tooltip.type, "上衣");
  EXPECT_EQ(d.tooltip.design, "设计师");
  EXPECT_EQ(d.tooltip.maker_id, 5005);
  EXPECT_EQ(d.tooltip.property, d.proItem->getProperty());
  // An amount of 4 makes the entry repeatable, where the amount of 1 above did not.
  EXPECT_TRUE(BuildItemData(record(1, 1, 4)).repeatable);
  EXPECT_EQ(BuildItemData(record(-1, 0)).tooltip.timeout, "0/0");
  ProdutItem::resetStatics();
}

TEST(BagData, SetTooltipTakesTheTextsAndTheMakerOnlyForItsOwnId) {
  engine::LogCapture log;
  ItemData d = BuildItemData(record(100, 100));
  d.level = ItemLevel::Blue;
  // A copy, so changing its id to 78 leaves the entry's own tooltip at 77. The mismatch rejects
  // the whole tooltip, name included, and logs an error.
  TooltipData other = d.tooltip;
  other.id = 78;
  other.name = "别的";
  d.SetTooltip(other);
  EXPECT_TRUE(log.contains("Id error!"));
  EXPECT_EQ(d.tooltip.name, "衬衫");
  TooltipData same = d.tooltip;
  same.name = "新名字";
  same.maker_id = 6006;  // a tooltip handed on keeps its designer, so the right profile opens
  same.level = ItemLevel::Red;
  d.SetTooltip(same);
  EXPECT_EQ(d.tooltip.name, "新名字");
  EXPECT_EQ(d.tooltip.maker_id, 6006);
  EXPECT_EQ(d.tooltip.level, ItemLevel::Blue) << "the level is the entry's own";
  ProdutItem::resetStatics();
}

TEST(BagData, ColourTagsAndEmptyTooltips) {
  // The digits are red, green, blue and alpha. The values 7, 8 and 42 give the same opaque black
  // as 0.
  const std::pair<int, const char*> tags[] = {{0, "<color=#000000ff>"}, {1, "<color=#ffffffff>"}, {2, "<color=#008000ff>"},
                                              {3, "<color=#0000ffff>"}, {4, "<color=#800080ff>"}, {5, "<color=#f0fff0ff>"},
                                              {6, "<color=#ff5656ff>"}, {7, "<color=#000000ff>"}, {8, "<color=#000000ff>"},
                                              {42, "<color=#000000ff>"}};
  for (const auto& [level, tag] : tags) {
    EXPECT_EQ(TooltipData::toTextColor(static_cast<ItemLevel>(level)), tag) << level;
    EXPECT_EQ(ExtensionMethod::ToRichText(static_cast<ItemLevel>(level)), tag) << level;
  }
  TooltipData t;
  t.id = 3;
  t.maker_id = 4;
  t.make_date = "2016";
  t.level = ItemLevel::Pink;
  // An id, a maker id, a date and a level do not count as content; the grade text alone is enough
  // to change the answer.
  EXPECT_TRUE(t.IsNullOrEmpty());
  t.grade = "1";
  EXPECT_FALSE(t.IsNullOrEmpty());
  t.Clear();
  EXPECT_EQ(t.grade, "");
  EXPECT_EQ(t.id, 0);
}

TEST(BagData, TooltipCornersMoveByHalfThePanel) {
  // Half the panel is (20, 10) and y grows upwards, so LeftTop gives 100 - 20 = 80 and 50 + 10 =
  // 60. A value outside the four corners is handled like RightBottom.
  const glm::vec2 at{100, 50}, size{40, 20};
  EXPECT_EQ(InventoryManager::GetPositionByRoughEdge(at, size, RoughEdge::LeftTop), glm::vec2(80, 60));
  EXPECT_EQ(InventoryManager::GetPositionByRoughEdge(at, size, RoughEdge::RightTop), glm::vec2(120, 60));
  EXPECT_EQ(InventoryManager::GetPositionByRoughEdge(at, size, RoughEdge::LeftBottom), glm::vec2(80, 40));
  EXPECT_EQ(InventoryManager::GetPositionByRoughEdge(at, size, RoughEdge::RightBottom), glm::vec2(120, 40));
  EXPECT_EQ(InventoryManager::GetPositionByRoughEdge(at, size, static_cast<RoughEdge>(9)), glm::vec2(120, 40));
}

}  // namespace
}  // namespace lumivale::InventorySystem
