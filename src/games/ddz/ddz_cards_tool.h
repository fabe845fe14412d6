#pragma once
// The Dou Di Zhu hand rules the table checks a selection with before it is sent, and that pick the
// voice of a hand the server announces. The server judges every play; these only keep the client
// from sending plays that cannot be right. They work on ranks (card code / 10) sorted ascending;
// on unsorted ranks the answers mean nothing. Which ranks may close a straight is the server's
// rank codes' business: the rules exclude none.

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace lumivale {

class DDZCardsTool {
 public:
  using Ranks = std::span<const int32_t>;
  // One row of a count table: entry 0 the number of ranks, entries 1.. the ranks ascending.
  using CountRow = std::array<int32_t, 11>;
  using CountTable = std::array<CountRow, 3>;
  using StatRow = std::array<int32_t, 12>;
  using StatTable = std::array<StatRow, 4>;

  static constexpr int32_t _TYPE_SINGLE = 1;
  static constexpr int32_t _TYPE_DOUBLE = 2;
  static constexpr int32_t _TYPE_THREE = 3;
  static constexpr int32_t _TYPE_THREE_SINGLE = 4;
  static constexpr int32_t _TYPE_THREE_DOUBLE = 5;
  static constexpr int32_t _TYPE_CONNECT_SINGLE = 6;
  static constexpr int32_t _TYPE_CONNECT_DOUBLE = 7;
  static constexpr int32_t _TYPE_CONNECT_THREE = 8;
  static constexpr int32_t _TYPE_CONNECT_THREE_SINGLE = 9;
  static constexpr int32_t _TYPE_CONNECT_THREE_DOUBLE = 10;
  static constexpr int32_t _TYPE_FOUR_SINGLE = 11;
  static constexpr int32_t _TYPE_FOUR_DOUBLE = 12;
  static constexpr int32_t _TYPE_BOMB = 13;
  static constexpr int32_t _TYPE_ROCKET = 14;
  static constexpr int32_t _TYPE_NOT_EXIST = -1;
  // Two hands that cannot be compared (negative, so "beats" is always a test for > 0).
  static constexpr int32_t ERROR = -400;

  // The ranks of card codes (code / 10), sorted ascending; the codes are left as they are.
  static std::vector<int32_t> arrayChangeArray(std::span<const int32_t> cards);
  // The hand type 1..14 of sorted ranks, or -1.
  static int32_t getCardsType(Ranks cards);

  // > 0 the first hand is stronger, 0 equal, < 0 weaker, ERROR not comparable.
  static int32_t compareCards(int32_t type1, Ranks cards1, int32_t type2, Ranks cards2);
  static int32_t compareCards(int32_t type, Ranks cards1, Ranks cards2);
  static int32_t compareCards(Ranks cards1, Ranks cards2);
  static int32_t compareType(int32_t type1, int32_t type2);

  static bool isConnectSingle(Ranks cards);
  static bool isConnectDouble(Ranks cards);
  static bool isConnectThree(Ranks cards);

  // The ranks with at least `number` cards (number 3 or 4).
  static CountRow getConnectCount(int32_t number, Ranks cards);
  // Row 0 pair entries (a four gives two), row 1 ranks with three or more, row 2 fours.
  static CountTable getAllConnectCount(Ranks cards);
  // Rows 0..3: ranks with exactly one, two, three, four cards.
  static StatTable getAllConnectStat(Ranks cards);

  static int32_t twoLength(Ranks cards);
  static int32_t threeLength(Ranks cards);
  static int32_t fourLength(Ranks cards);
  static int32_t fiveLength(Ranks cards);
  static int32_t sixLength(Ranks cards);
  static int32_t sevenLength(Ranks cards);
  static int32_t eightLength(Ranks cards);
  static int32_t nineLength(Ranks cards);
  static int32_t tenLength(Ranks cards);
  static int32_t elevenLength(Ranks cards);
  static int32_t twelveLength(Ranks cards);
  static int32_t fourteenLength(Ranks cards);
  static int32_t fifteenLength(Ranks cards);
  static int32_t sixteenLength(Ranks cards);
  static int32_t eighteenLength(Ranks cards);
  static int32_t twentyLength(Ranks cards);

  static int32_t compareSingle(Ranks cards1, Ranks cards2);
  static int32_t compareDouble(Ranks cards1, Ranks cards2);
  static int32_t compareThree(Ranks cards1, Ranks cards2);
  static int32_t compareThreeSingle(Ranks cards1, Ranks cards2);
  static int32_t compareThreeDouble(Ranks cards1, Ranks cards2);
  static int32_t compareConnectSingle(Ranks cards1, Ranks cards2);
  static int32_t compareConnectDouble(Ranks cards1, Ranks cards2);
  static int32_t compareConnectThree(Ranks cards1, Ranks cards2);
  static int32_t compareConnectThreeSingle(Ranks cards1, Ranks cards2);
  static int32_t compareConnectThreeDouble(Ranks cards1, Ranks cards2);
  static int32_t compareFourSingle(Ranks cards1, Ranks cards2);
  static int32_t compareFourDouble(Ranks cards1, Ranks cards2);
  static int32_t compareBomb(Ranks cards1, Ranks cards2);

  // Deals a 54-card deck: position k < 51 to the set k mod 3, positions 51..53 to the bottom.
  // Anything but 54 cards and a 3-card bottom deals nothing.
  static void deal(const std::vector<int32_t>& cards, std::vector<int32_t>& firstCardsSet,
                   std::vector<int32_t>& secondCardsSet, std::vector<int32_t>& thirdCardsSet,
                   std::span<int32_t> bottomCards);
};

// The table's quick-chat phrases.
class DDZConstant {
 public:
  static constexpr const char* CHAT1 = "大家好，很高兴见到各位~";
  static constexpr const char* CHAT2 = "和你合作真是太愉快了！";
  static constexpr const char* CHAT3 = "快点儿吧，我等到花儿都谢了";
  static constexpr const char* CHAT4 = "你的牌打得太好了！";
  static constexpr const char* CHAT5 = "不要吵了，有什么好吵的，专心玩游戏吧！";
  static constexpr const char* CHAT6 = "不要走，决战到天亮！";
  static constexpr const char* CHAT7 = "再见了，我会想念大家的！";
  // Phrase 1..7; the empty text for any other number.
  static std::string getContent(int32_t chat_type);
};

}  // namespace lumivale
