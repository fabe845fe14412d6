// The Dou Di Zhu hand rules: what each length of sorted ranks classifies as, in the order the
// tests are tried, and when one hand beats another.

#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "games/ddz/ddz_cards_tool.h"

namespace lumivale {
namespace {

using T = DDZCardsTool;
using Ranks = std::vector<int32_t>;

struct TypeCase {
  Ranks ranks;
  int32_t type;
};

TEST(DDZCardsToolTest, EachLengthClassifiesByTheFirstShapeThatHolds) {
  const std::vector<TypeCase> cases = {
      {{}, -1},
      {{5}, T::_TYPE_SINGLE},
      {{18, 19}, T::_TYPE_ROCKET},
      {{9, 9}, T::_TYPE_DOUBLE},
      {{9, 10}, -1},
      {{7, 7, 7}, T::_TYPE_THREE},
      {{7, 7, 8}, -1},
      {{3, 3, 4, 4}, -1},  // a pairs chain needs three pairs
      {{6, 6, 6, 6}, T::_TYPE_BOMB},
      {{5, 6, 6, 6}, T::_TYPE_THREE_SINGLE},
      {{6, 6, 6, 9}, T::_TYPE_THREE_SINGLE},
      {{4, 4, 9, 9, 9}, T::_TYPE_THREE_DOUBLE},
      {{3, 4, 5, 6, 7}, T::_TYPE_CONNECT_SINGLE},
      {{10, 11, 12, 13, 14}, T::_TYPE_CONNECT_SINGLE},
      {{3, 4, 5, 6, 8}, -1},
      {{3, 3, 4, 4, 5, 5}, T::_TYPE_CONNECT_DOUBLE},
      {{3, 3, 3, 4, 4, 4}, T::_TYPE_CONNECT_THREE},
      {{3, 3, 3, 3, 4, 4}, T::_TYPE_FOUR_SINGLE},  // the two extra cards may be a pair
      {{3, 5, 7, 7, 7, 7}, T::_TYPE_FOUR_SINGLE},
      {{3, 3, 3, 3, 4, 4, 4, 4}, T::_TYPE_CONNECT_THREE_SINGLE},  // tried before the four with pairs
      {{3, 3, 3, 3, 5, 5, 5, 5}, T::_TYPE_FOUR_DOUBLE},
      {{3, 3, 3, 4, 4, 4, 5, 5}, T::_TYPE_CONNECT_THREE_SINGLE},  // the wings may be a pair
      {{5, 5, 8, 8, 9, 9, 9, 9}, T::_TYPE_FOUR_DOUBLE},
      {{3, 3, 3, 5, 5, 5, 7, 8}, -1},
      {{3, 3, 3, 4, 4, 4, 5, 5, 5}, T::_TYPE_CONNECT_THREE},
      {{3, 3, 3, 4, 4, 4, 5, 5, 6, 6}, T::_TYPE_CONNECT_THREE_DOUBLE},
      {{3, 3, 3, 4, 4, 4, 5, 5, 5, 5}, T::_TYPE_CONNECT_THREE_DOUBLE},  // the four serves as two pairs
      {{3, 3, 3, 4, 4, 4, 4, 5, 5, 5}, -1},
      {{3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13}, T::_TYPE_CONNECT_SINGLE},
      {{3, 3, 3, 4, 4, 4, 5, 5, 5, 8, 9, 10}, T::_TYPE_CONNECT_THREE_SINGLE},
      {{3, 3, 3, 7, 7, 7, 8, 8, 8, 9, 9, 9}, T::_TYPE_CONNECT_THREE_SINGLE},  // three of four triples in a row
      {{3, 3, 3, 5, 5, 5, 7, 7, 7, 9, 9, 9}, -1},
      {{3, 3, 4, 4, 5, 5, 6, 6, 7, 7, 8, 8, 9, 9}, T::_TYPE_CONNECT_DOUBLE},
      {{3, 3, 3, 4, 4, 4, 5, 5, 5, 6, 6, 7, 7, 8, 8}, T::_TYPE_CONNECT_THREE_DOUBLE},
      {{3, 3, 3, 4, 4, 4, 5, 5, 5, 6, 6, 6, 6, 9, 9}, T::_TYPE_CONNECT_THREE_DOUBLE},
      {{3, 3, 3, 4, 4, 4, 5, 5, 5, 6, 6, 6, 7, 8, 9, 10}, T::_TYPE_CONNECT_THREE_SINGLE},
      {{3, 3, 3, 4, 4, 4, 5, 5, 5, 6, 6, 6, 7, 7, 8, 8, 9, 9, 10, 10}, T::_TYPE_CONNECT_THREE_DOUBLE},
      {{3, 3, 4, 4, 5, 5, 6, 6, 7, 7, 8, 8, 9, 9, 10, 10, 11, 11}, T::_TYPE_CONNECT_DOUBLE},
      // six consecutive triples: eighteen cards are only ever a pairs chain
      {{3, 3, 3, 4, 4, 4, 5, 5, 5, 6, 6, 6, 7, 7, 7, 8, 8, 8}, -1},
      {{3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 17}, -1},  // no hand has 13 cards
  };
  for (const TypeCase& c : cases) EXPECT_EQ(T::getCardsType(c.ranks), c.type) << ::testing::PrintToString(c.ranks);
  // Longer than any hand.
  EXPECT_EQ(T::getCardsType(Ranks(21, 3)), -1);
}

TEST(DDZCardsToolTest, CountTablesListEachRankOnceWithAFourAsTwoPairs) {
  const Ranks r{3, 3, 3, 3, 5, 5, 6, 7, 7, 7};
  const auto all = T::getAllConnectCount(r);
  EXPECT_EQ(all[0][0], 4);  // two from the four, the 5s, the 7s
  EXPECT_EQ((Ranks{all[0][1], all[0][2], all[0][3], all[0][4]}), (Ranks{3, 3, 5, 7}));
  EXPECT_EQ(all[1][0], 2);
  EXPECT_EQ((Ranks{all[1][1], all[1][2]}), (Ranks{3, 7}));
  EXPECT_EQ(all[2][0], 1);
  EXPECT_EQ(all[2][1], 3);
  const auto stat = T::getAllConnectStat(r);
  EXPECT_EQ((Ranks{stat[0][0], stat[0][1]}), (Ranks{1, 6}));
  EXPECT_EQ((Ranks{stat[1][0], stat[1][1]}), (Ranks{1, 5}));
  EXPECT_EQ((Ranks{stat[2][0], stat[2][1]}), (Ranks{1, 7}));
  EXPECT_EQ((Ranks{stat[3][0], stat[3][1]}), (Ranks{1, 3}));
  const auto threes = T::getConnectCount(3, r);
  EXPECT_EQ((Ranks{threes[0], threes[1], threes[2]}), (Ranks{2, 3, 7}));
  EXPECT_EQ(T::getConnectCount(4, r)[0], 1);
}

struct CompareCase {
  Ranks first, second;
  // expected sign: 1 first wins, 0 equal, -1 first loses, T::ERROR not comparable
  int32_t expected;
};

int32_t sign(int32_t v) { return v == T::ERROR ? T::ERROR : (v > 0) - (v < 0); }

TEST(DDZCardsToolTest, HandsOfOneTypeCompareByTheirDecidingRankAndBombsAndRocketsBeatTheRest) {
  const std::vector<CompareCase> cases = {
      {{9}, {8}, 1},
      {{8, 8}, {9, 9}, -1},
      {{5, 6, 6, 6}, {7, 7, 7, 14}, -1},           // three with one: by the three
      {{4, 4, 8, 8, 8}, {7, 7, 7, 14, 14}, 1},
      {{4, 5, 6, 7, 8}, {3, 4, 5, 6, 7}, 1},
      {{4, 5, 6, 7, 8}, {3, 4, 5, 6, 7, 8}, T::ERROR},  // straights of two lengths
      {{6, 6, 6, 6}, {3, 3, 4, 4, 5, 5}, 1},        // a bomb over a pairs chain
      {{3, 3, 4, 4, 5, 5}, {6, 6, 6, 6}, -1},
      {{18, 19}, {6, 6, 6, 6}, 1},                  // a rocket over a bomb, by 1
      {{9, 9, 9, 9}, {6, 6, 6, 6}, 1},
      {{5}, {5, 5}, T::ERROR},                      // types 1 and 2
      {{3, 4, 4, 4, 4, 5}, {3, 3, 3, 3, 14, 14}, 1},  // four with two: by the four
      {{3, 3, 3, 4, 4, 4, 5, 5}, {4, 4, 4, 5, 5, 5, 6, 6}, -1},
      // a plane whose wings hold a triple below it is compared by that lowest triple
      {{3, 3, 3, 7, 7, 7, 8, 8, 8, 9, 9, 9}, {4, 4, 4, 5, 5, 5, 6, 6, 6, 10, 11, 12}, -1},
      {{3, 3, 4}, {5, 5, 6}, T::ERROR},             // no hand
  };
  for (const CompareCase& c : cases) {
    const int32_t got = T::compareCards(c.first, c.second);
    EXPECT_EQ(sign(got), c.expected) << ::testing::PrintToString(c.first) << " vs " << ::testing::PrintToString(c.second);
  }
  EXPECT_EQ(T::compareCards(Ranks{18, 19}, Ranks{6, 6, 6, 6}), 1);
  EXPECT_EQ(T::compareCards(T::_TYPE_ROCKET, Ranks{18, 19}, T::_TYPE_ROCKET, Ranks{18, 19}), T::ERROR);
  EXPECT_EQ(T::compareCards(0, Ranks{5}, T::_TYPE_SINGLE, Ranks{4}), T::ERROR);
  EXPECT_EQ(T::compareType(T::_TYPE_BOMB, T::_TYPE_SINGLE), 12);
  EXPECT_EQ(T::compareType(T::_TYPE_DOUBLE, T::_TYPE_SINGLE), T::ERROR);
  EXPECT_EQ(T::compareType(15, T::_TYPE_SINGLE), T::ERROR);
}

TEST(DDZCardsToolTest, CodesBecomeSortedRanksAndTheDeckIsDealtRoundTheTable) {
  const std::vector<int32_t> codes{52, 31, 33};
  EXPECT_EQ(T::arrayChangeArray(codes), (Ranks{3, 3, 5}));
  EXPECT_EQ(codes, (std::vector<int32_t>{52, 31, 33})) << "the input is left as it was";
  EXPECT_EQ(T::arrayChangeArray(std::vector<int32_t>{191, 181, 171, 34}), (Ranks{3, 17, 18, 19}));

  std::vector<int32_t> deck(54);
  for (int32_t k = 0; k < 54; ++k) deck[static_cast<size_t>(k)] = 100 + k;
  std::vector<int32_t> a, b, c;
  std::array<int32_t, 3> bottom{};
  T::deal(deck, a, b, c, bottom);
  ASSERT_EQ(a.size(), 17u);
  ASSERT_EQ(b.size(), 17u);
  ASSERT_EQ(c.size(), 17u);
  EXPECT_EQ((Ranks{a[0], b[0], c[0], a[16], c[16]}), (Ranks{100, 101, 102, 148, 150}));
  EXPECT_EQ(bottom, (std::array<int32_t, 3>{151, 152, 153}));
  std::vector<int32_t> x;
  T::deal(std::vector<int32_t>(53, 1), x, x, x, bottom);
  EXPECT_TRUE(x.empty()) << "not a whole deck";
}

TEST(DDZCardsToolTest, QuickChatPhrasesAreOneToSeven) {
  EXPECT_EQ(DDZConstant::getContent(1), "大家好，很高兴见到各位~");
  EXPECT_EQ(DDZConstant::getContent(3), "快点儿吧，我等到花儿都谢了");
  EXPECT_EQ(DDZConstant::getContent(7), "再见了，我会想念大家的！");
  for (int32_t other : {0, 8, -1}) EXPECT_EQ(DDZConstant::getContent(other), "") << other;
}

}  // namespace
}  // namespace lumivale
