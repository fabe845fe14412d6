// Selling own DIY clothes: the own clothes paged beside the pack, joining and taking back through
// the tooltips and by drags, the checks of the form and the sale that hands the pack to the server.

#include <string>
#include <vector>

#include "sell_fixture.h"
#include "inventory/bag/bag_slots.h"

namespace lumivale::testing {
namespace {

using namespace InventorySystem;

// Ids run from 100 in list order, so the cell at index k of page p (from 1) must show 100 + 25 *
// (p - 1) + k. A wrong offset or a reordered list therefore fails at a known cell.
TEST_F(SellFixture, ThirtyOwnClothesComeTwentyFiveAPageAndThePageViewFollows) {
  std::vector<Json> clothes;
  for (int i = 0; i < 30; ++i) clothes.push_back(garment(100 + i, 102, 1));
  open(clothes);
  ASSERT_NE(own(), nullptr);
  EXPECT_EQ(formOf(kFind), (std::vector<std::pair<std::string, std::string>>{{"Token", kToken}, {"status", "2"}}));
  EXPECT_EQ(own()->CurrentItemDataSum(), 30u);
  EXPECT_EQ(own()->itemList.size(), 25u);
  for (size_t k = 0; k < 25; ++k) EXPECT_EQ(own()->itemList[k]->id, 100 + static_cast<int>(k)) << k;
  EXPECT_EQ(uitest::Read(path("SellPage/CurrentPage")), "1");
  EXPECT_EQ(uitest::Read(path("SellPage/PageSum")), "2");

  ASSERT_TRUE(uitest::Click(path("SellPage/BtnNext")));
  settle(0.05);
  EXPECT_EQ(uitest::Read(path("SellPage/CurrentPage")), "2");
  // Page 2 holds ids 125 to 129. The other 20 cells stay in itemList and only turn null, so a
  // cell's IsNull has to be asked before its id means anything.
  for (size_t k = 0; k < 25; ++k) {
    if (k < 5) EXPECT_EQ(own()->itemList[k]->id, 125 + static_cast<int>(k)) << k;
    else EXPECT_TRUE(own()->itemList[k]->IsNull()) << k;
  }
  ASSERT_TRUE(uitest::Click(path("SellPage/BtnNext")));  // the last page: stays
  EXPECT_EQ(own()->CurrntPage(), 2);

  // The tooltip of an own item shows the item's texts.
  ASSERT_TRUE(uitest::Click(path("SellPage/BtnPrev")));
  // ownCell looks only at the current page and returns null for an item shown elsewhere, so page 1
  // must be back before item 100 is tapped.
  settle(0.05);
  ASSERT_TRUE(uitest::Tap(&ownCell(100)->gameObject()));
  EXPECT_EQ(uitest::Read(path("SellToolTip/Title")), "衣服100");
  // The garment has duration 2999 of 3000. The text counts whole hundreds and drops the rest: 2999
  // gives 29, not 30.
  EXPECT_EQ(uitest::Read(path("SellToolTip/Timeout")), "29/30");
  EXPECT_EQ(uitest::Read(path("SellToolTip/Price")), "12金 300铜");
  EXPECT_EQ(uitest::Read(path("SellToolTip/Level")), "2");
}

TEST_F(SellFixture, ThePackHoldsOneGarmentKindOfOneSexUntilItIsEmptyAgain) {
  open({garment(1, 103, 2), garment(2, 101, 2), garment(3, 103, 1), garment(4, 108, 2), garment(5, 103, 2)});
  struct Step {
    int32_t id;
    bool joins;
    const char* why;
  };
  // The order matters: 4 meets an empty pack, 1 then fixes category 103 and sex 2, and 2 and 3
  // each differ from that in one property only, so each refusal has a single cause.
  const Step steps[] = {{4, false, "108 is no garment a pack takes, even an empty one"},
                        {1, true, "the first item sets the pack"},
                        {2, false, "another category"},
                        {3, false, "the other sex"},
                        {5, true, "the same category and sex"}};
  for (const Step& s : steps) {
    // join reports only that the tap and the click landed, and is true for a refused garment too.
    // Whether the garment moved is read from the two maps, which must never both hold it.
    ASSERT_TRUE(join(s.id)) << s.why;
    EXPECT_EQ(pack()->AllItemData().contains(s.id), s.joins) << s.why;
    EXPECT_EQ(own()->AllItemData().contains(s.id), !s.joins) << s.why;
  }
  EXPECT_EQ(pack()->category_id, 103);
  EXPECT_EQ(pack()->sex_type, 2);
  // Joining again from the same open tooltip changes nothing.
  ASSERT_TRUE(uitest::Click(path("SellToolTip/BtnAction")));
  EXPECT_EQ(ids(pack()->AllItemData()), (std::vector<int32_t>{1, 5}));

  // Cell 0 serves twice because the remaining garment moves up once the first is taken back.
  ASSERT_TRUE(takeBack(0));
  ASSERT_TRUE(takeBack(0));
  EXPECT_TRUE(pack()->AllItemData().empty());
  // -1 in both fields means that no kind is set. It has to return with the last garment, or
  // garment 2 of category 101, refused above, could not join below.
  EXPECT_EQ(pack()->category_id, -1);
  EXPECT_EQ(pack()->sex_type, -1);
  EXPECT_TRUE(own()->AllItemData().contains(1) && own()->AllItemData().contains(5));
  ASSERT_TRUE(join(2));  // any garment again
  EXPECT_EQ(pack()->category_id, 101);
}

TEST_F(SellFixture, UnitsFollowWhoLoadedTheOwnClothes) {
  // Loaded by the entry: one unit each, which leaves on joining.
  open({garment(7, 102, 1, 3)});
  EXPECT_EQ(own()->AllItemData().get(7)->num, 1);
  ASSERT_TRUE(join(7));
  EXPECT_FALSE(own()->AllItemData().contains(7));
  // Loaded by the panel: all its units, one of which joins.
  ASSERT_TRUE(uitest::Click(path("SellPage/BtnCancle")));
  // Cancelling gives garment 7 back with the single unit of the first load. Emptying the map makes
  // sure that the 3 read below comes from the new load.
  own()->AllItemData().clear();
  ToSellController::Instance->toSellScene();
  // Read without settling first, so the load has to fill the map before toSellScene returns.
  EXPECT_EQ(own()->AllItemData().get(7)->num, 3);
  ASSERT_TRUE(join(7));
  EXPECT_EQ(own()->AllItemData().get(7)->num, 2);
}

TEST_F(SellFixture, DragsBetweenTheGridsCheckTheGarmentAsJoiningDoes) {
  open({garment(1, 104, 1), garment(2, 108, 1), garment(3, 104, 2)});
  Item* empty = packCell(0);
  drag(ownCell(2), empty);  // not a garment a pack takes: it stays
  EXPECT_TRUE(pack()->AllItemData().empty());
  EXPECT_TRUE(own()->AllItemData().contains(2));
  drag(ownCell(1), empty);
  EXPECT_EQ(ids(pack()->AllItemData()), (std::vector<int32_t>{1}));
  EXPECT_EQ(packCell(0)->id, 1);
  EXPECT_EQ(pack()->category_id, 104);
  // Garment 3 shares category 104 with the packed one, so only its sex can refuse it. The target
  // is a free cell, which rules out an occupied one as the reason.
  drag(ownCell(3), packCell(1));  // the other sex
  EXPECT_EQ(ids(pack()->AllItemData()), (std::vector<int32_t>{1}));
  // Back onto a free own cell: the pack forgets its kind.
  Item* freeOwn = nullptr;
  // Only a null cell will do as the target, since a cell with an item would make this a drop onto
  // another garment.
  for (auto& c : own()->itemList)
    if (c->IsNull()) {
      freeOwn = c.get();
      break;
    }
  ASSERT_NE(freeOwn, nullptr);
  drag(packCell(0), freeOwn);
  EXPECT_TRUE(pack()->AllItemData().empty());
  EXPECT_EQ(pack()->category_id, -1);
  EXPECT_TRUE(own()->AllItemData().contains(1));
}

TEST_F(SellFixture, TheFormSaysWhatIsMissingAndSendsNothing) {
  open({garment(11, 104, 1)});
  struct Case {
    const char* name;
    const char* gold;
    const char* money;
    bool packed;
    const char* said;
  };
  // Each case breaks one rule and keeps the others. The last has the price 0 and 0 and gets as far
  // as the pack check, so zero is allowed where -1 is not.
  const Case cases[] = {{"", "1", "1", true, ToSellController::kNoName},
                        {"春装", "0", "-1", true, ToSellController::kBelowZero},
                        {"春装", "-1", "0", true, ToSellController::kBelowZero},
                        {"春装", "1", "", true, ToSellController::kNotANumber},
                        {"春装", "1.5", "0", true, ToSellController::kNotANumber},
                        {"春装", "0", "0", false, ToSellController::kEmptyPack}};
  for (const Case& c : cases) {
    // The panel stays open across the cases, so the pack is changed only when it differs from what
    // the case needs.
    if (c.packed && pack()->AllItemData().empty()) {
      ASSERT_TRUE(join(11));
    }
    if (!c.packed && !pack()->AllItemData().empty()) {
      ASSERT_TRUE(takeBack(0));
    }
    // All three fields are typed anew each time, so that nothing left from the previous case
    // decides the message.
    ASSERT_TRUE(uitest::Type(path("SellPage/Name"), c.name));
    ASSERT_TRUE(uitest::Type(path("SellPage/Gold"), c.gold));
    ASSERT_TRUE(uitest::Type(path("SellPage/Money"), c.money));
    ASSERT_TRUE(uitest::Click(path("SellPage/BtnSell")));
    EXPECT_EQ(tips(), c.said) << c.name << " " << c.gold << " " << c.money;
  }
  EXPECT_EQ(web.count(kSell), 0u);
  EXPECT_EQ(toastCount(ToSellController::kNoName), 0u);  // said in the panel, not as toasts
}

TEST_F(SellFixture, APackOfThreeIsSoldInTheOrderItJoinedAndTheFormClears) {
  open({garment(12, 104, 1), garment(11, 104, 1), garment(13, 104, 1)});
  // The server listed 12 before 11. Joining 11 first makes itemIds show the order of joining
  // instead of the order of the list.
  for (int32_t id : {11, 12, 13}) ASSERT_TRUE(join(id));
  ASSERT_TRUE(uitest::Type(path("SellPage/Name"), "  "));  // blanks are a name
  ASSERT_TRUE(uitest::Type(path("SellPage/Gold"), "0"));
  ASSERT_TRUE(uitest::Type(path("SellPage/Money"), "0"));
  // The answer must be in place before the click, because the results are checked right after it
  // without settling.
  web.answer(kSell, R"({"result":"ok"})");
  ASSERT_TRUE(uitest::Click(path("SellPage/BtnSell")));
  // The category sent is not the garment's own number: 104 goes out as 3 here, and 105 as 4 in the
  // next test. formOf is compared as a list of pairs, so the order of the fields counts too.
  EXPECT_EQ(formOf(kSell), (std::vector<std::pair<std::string, std::string>>{
                               {"Token", kToken}, {"name", "  "}, {"category_id", "3"}, {"money", "0"}, {"gold", "0"}, {"itemIds", "11,12,13"}}));
  EXPECT_TRUE(pack()->AllItemData().empty());
  EXPECT_EQ(pack()->category_id, -1);
  EXPECT_EQ(uitest::Read(path("SellPage/Name")), "");
  EXPECT_EQ(tips(), "");
  EXPECT_FALSE(own()->AllItemData().contains(11));  // sold
}

TEST_F(SellFixture, ARefusalOrACancelGivesThePackBackToTheOwnClothes) {
  open({garment(21, 105, 2), garment(22, 105, 2), garment(23, 101, 2)});
  ASSERT_TRUE(join(21));
  ASSERT_TRUE(join(22));
  ASSERT_TRUE(uitest::Type(path("SellPage/Name"), "帽子"));
  ASSERT_TRUE(uitest::Type(path("SellPage/Gold"), "3"));
  ASSERT_TRUE(uitest::Type(path("SellPage/Money"), "50"));
  web.answer(kSell, R"({"error":"物品不存在"})");
  ASSERT_TRUE(uitest::Click(path("SellPage/BtnSell")));
  EXPECT_EQ(field(formOf(kSell), "category_id"), "4");
  EXPECT_EQ(tips(), "物品不存在");
  EXPECT_TRUE(pack()->AllItemData().empty());
  // ids follows the map's order. 23 never left, while 21 and 22 were put back behind it in pack
  // order, so the list does not regain its first order of 21, 22, 23.
  EXPECT_EQ(ids(own()->AllItemData()), (std::vector<int32_t>{23, 21, 22}));
  EXPECT_EQ(uitest::Read(path("SellPage/Name")), "帽子");  // kept to try again

  // 23 is of category 101 and the refused pack was of 105, so it can join only if the refusal
  // cleared the pack's kind along with its garments.
  ASSERT_TRUE(join(23));
  ASSERT_TRUE(uitest::Click(path("SellPage/BtnCancle")));
  EXPECT_TRUE(pack()->AllItemData().empty());
  EXPECT_EQ(pack()->category_id, -1);
  EXPECT_TRUE(own()->AllItemData().contains(23));
  // Cancelling clears the name that the refusal above had kept.
  EXPECT_EQ(uitest::Read(path("SellPage/Name")), "");
}

}  // namespace
}  // namespace lumivale::testing
