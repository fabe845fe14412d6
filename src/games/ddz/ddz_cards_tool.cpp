/*
 * Classifies and compares Dou Di Zhu hands. Card codes go through `arrayChangeArray`, which gives
 * ascending ranks; `getCardsType` picks a check by the number of cards, and `compareCards` sets
 * two hands against each other by type and then by rank. The checks read fixed positions and
 * compare neighbours, so unsorted ranks give wrong answers. Counting rows keep their number of
 * entries at index 0 and the ranks from index 1 on. Dealing the deck and looking up chat phrases
 * are separate helpers.
 */
#include "games/ddz/ddz_cards_tool.h"

#include <algorithm>

namespace lumivale {

namespace {

using Ranks = DDZCardsTool::Ranks;

template <class Row>
void append(Row& row, int32_t rank) {
  // The rows have room for every hand of at most 20 cards; a longer one is not classified.
  if (row[0] + 1 >= static_cast<int32_t>(row.size())) return;
  // The raised count is also the index of the new entry: with two entries it becomes 3 and the
  // rank goes to `row[3]`.
  row[0] += 1;
  row[static_cast<size_t>(row[0])] = rank;
}

// Entries from..from+count-1 of a row each one above the one before.
template <class Row>
bool consecutive(const Row& row, int32_t from, int32_t count) {
  for (int32_t k = from + 1; k < from + count; ++k)
    if (row[static_cast<size_t>(k)] != row[static_cast<size_t>(k - 1)] + 1) return false;
  return true;
}

// Some `count` neighbouring entries of the row's `entries` form a run.
template <class Row>
bool anyRun(const Row& row, int32_t count) {
  // For a row of four entries 3, 5, 6, 7 and a count of 3, the start at 3 fails and the start at 5
  // succeeds.
  for (int32_t from = 1; from + count - 1 <= row[0]; ++from)
    if (consecutive(row, from, count)) return true;
  return false;
}

// Both ends are included: `allEqual(c, 0, 2)` looks at three cards.
bool allEqual(Ranks cards, size_t from, size_t to) {
  for (size_t k = from + 1; k <= to; ++k)
    if (cards[k] != cards[from]) return false;
  return true;
}

}  // namespace

// The last digit of a code is dropped and the ranks are sorted: 52, 31, 53 become 3, 5, 5.
std::vector<int32_t> DDZCardsTool::arrayChangeArray(std::span<const int32_t> cards) {
  std::vector<int32_t> ranks(cards.begin(), cards.end());
  for (int32_t& r : ranks) r /= 10;
  std::sort(ranks.begin(), ranks.end());
  return ranks;
}

bool DDZCardsTool::isConnectSingle(Ranks cards) {
  for (size_t p = 1; p < cards.size(); ++p)
    if (cards[p] != cards[p - 1] + 1) return false;
  return true;
}

// Odd positions must repeat the card before, even ones must be one higher: in 3, 3, 4, 4 position
// 2 is the step and positions 1 and 3 are the repeats.
bool DDZCardsTool::isConnectDouble(Ranks cards) {
  for (size_t p = 1; p < cards.size(); ++p)
    if (p % 2 == 1 ? cards[p] != cards[p - 1] : cards[p] != cards[p - 1] + 1) return false;
  return true;
}

bool DDZCardsTool::isConnectThree(Ranks cards) {
  for (size_t p = 1; p < cards.size(); ++p)
    if (p % 3 == 0 ? cards[p] != cards[p - 1] + 1 : cards[p] != cards[p - 1]) return false;
  return true;
}

// Lists a rank once for each separate group of `number` equal cards. For 3, 3, 3, 4, 4, 4 and
// number 3 the row is 2 entries, 3 and 4. With no such group the row stays all zero.
DDZCardsTool::CountRow DDZCardsTool::getConnectCount(int32_t number, Ranks cards) {
  CountRow result{};
  int32_t run = 1;
  for (size_t j = 1; j < cards.size(); ++j) {
    if (cards[j] != cards[j - 1]) {
      run = 1;
      continue;
    }
    if (++run == number) {
      append(result, cards[j]);
      // The next card starts a new group, so the comparison resumes one card later and groups
      // never share a card.
      ++j;
      run = 1;
    }
  }
  return result;
}

// Fills three rows in one pass: pairs, triples and fours. The rows overlap on purpose of the
// checks below: a triple also counts as one pair, and 7, 7, 7, 7 gives two pairs, one triple and
// one four. The expected numbers in the length checks include these extra entries.
DDZCardsTool::CountTable DDZCardsTool::getAllConnectCount(Ranks cards) {
  CountTable table{};
  int32_t three = 1, four = 1;
  for (size_t i = 0; i + 1 < cards.size(); ++i) {
    const int32_t next = cards[i + 1];
    if (next != cards[i]) {
      three = 1;
      four = 1;
      continue;
    }
    const bool secondOfRank = i == 0 || next != cards[i - 1];
    const bool fourthOfRank = i + 1 >= 3 && next == cards[i - 1] && next == cards[i - 2];
    if (secondOfRank || fourthOfRank) append(table[0], next);
    if (++three == 3) {
      if ((i + 1 < 3 && i == 1) || (i + 1 >= 3 && next != cards[i - 2])) append(table[1], next);
      three = 1;
    }
    if (++four == 4) {
      append(table[2], next);
      four = 1;
    }
  }
  return table;
}

// Unlike `getAllConnectCount`, each rank lands in exactly one row, by how many cards it has: a
// four is in row 3 only and adds nothing to pairs or triples.
DDZCardsTool::StatTable DDZCardsTool::getAllConnectStat(Ranks cards) {
  StatTable table{};
  std::vector<std::pair<int32_t, int32_t>> counts;  // rank, cards, in order of first occurrence
  for (int32_t rank : cards) {
    auto it = std::find_if(counts.begin(), counts.end(), [rank](const auto& c) { return c.first == rank; });
    if (it == counts.end())
      counts.emplace_back(rank, 1);
    else
      ++it->second;
  }
  for (const auto& [rank, count] : counts)
    if (count >= 1 && count <= 4) append(table[static_cast<size_t>(count - 1)], rank);
  return table;
}

int32_t DDZCardsTool::twoLength(Ranks c) {
  // Tested before the pair, so two ranks above 17 are a rocket even if they are equal.
  if (c[0] > 17 && c[1] > 17) return _TYPE_ROCKET;
  if (c[0] == c[1]) return _TYPE_DOUBLE;
  return _TYPE_NOT_EXIST;
}

int32_t DDZCardsTool::threeLength(Ranks c) { return allEqual(c, 0, 2) ? _TYPE_THREE : _TYPE_NOT_EXIST; }

int32_t DDZCardsTool::fourLength(Ranks c) {
  if (allEqual(c, 0, 3)) return _TYPE_BOMB;
  // In sorted ranks the odd card is either first or last, so these two positions of the triple
  // cover both cases. The bomb has to be ruled out first, as it passes both.
  if (allEqual(c, 0, 2) || allEqual(c, 1, 3)) return _TYPE_THREE_SINGLE;
  return _TYPE_NOT_EXIST;
}

int32_t DDZCardsTool::fiveLength(Ranks c) {
  if ((allEqual(c, 0, 2) && allEqual(c, 3, 4)) || (allEqual(c, 0, 1) && allEqual(c, 2, 4))) return _TYPE_THREE_DOUBLE;
  if (isConnectSingle(c)) return _TYPE_CONNECT_SINGLE;
  return _TYPE_NOT_EXIST;
}

int32_t DDZCardsTool::sixLength(Ranks c) {
  if (isConnectDouble(c)) return _TYPE_CONNECT_DOUBLE;
  if (isConnectSingle(c)) return _TYPE_CONNECT_SINGLE;
  if (isConnectThree(c)) return _TYPE_CONNECT_THREE;
  // A four with any two other cards; the two may be a pair or differ.
  if (getAllConnectCount(c)[2][0] == 1) return _TYPE_FOUR_SINGLE;
  return _TYPE_NOT_EXIST;
}

int32_t DDZCardsTool::sevenLength(Ranks c) { return isConnectSingle(c) ? _TYPE_CONNECT_SINGLE : _TYPE_NOT_EXIST; }

int32_t DDZCardsTool::eightLength(Ranks c) {
  if (isConnectSingle(c)) return _TYPE_CONNECT_SINGLE;
  if (isConnectDouble(c)) return _TYPE_CONNECT_DOUBLE;
  const CountTable t = getAllConnectCount(c);
  // Comes before the fours, so 3, 3, 3, 3, 4, 4, 4, 4 is two neighbouring triples with two
  // singles, while fours of 3 and 5 go on to the next line.
  if (t[1][0] == 2 && consecutive(t[1], 1, 2)) return _TYPE_CONNECT_THREE_SINGLE;
  // The four itself counts as two pairs, so four pair entries mean a four and two further pairs.
  if ((t[2][0] == 1 && t[0][0] == 4) || t[2][0] == 2) return _TYPE_FOUR_DOUBLE;
  return _TYPE_NOT_EXIST;
}

int32_t DDZCardsTool::nineLength(Ranks c) {
  if (isConnectSingle(c)) return _TYPE_CONNECT_SINGLE;
  if (isConnectThree(c)) return _TYPE_CONNECT_THREE;
  return _TYPE_NOT_EXIST;
}

int32_t DDZCardsTool::tenLength(Ranks c) {
  if (isConnectSingle(c)) return _TYPE_CONNECT_SINGLE;
  if (isConnectDouble(c)) return _TYPE_CONNECT_DOUBLE;
  const CountTable t = getAllConnectCount(c);
  // Each triple gives one pair entry, so four entries mean two triples and two real pairs.
  if (t[1][0] == 2 && consecutive(t[1], 1, 2) && t[2][0] == 0 && t[0][0] == 4) return _TYPE_CONNECT_THREE_DOUBLE;
  // Here a four stands for the two pairs: 4, 4, 4, 5, 5, 5, 7, 7, 7, 7 has triple entries 4, 5 and
  // 7, and taking out the 7 leaves the neighbours 4 and 5.
  if (t[1][0] == 3 && t[2][0] == 1) {
    // The two triples beside the four must be neighbours.
    std::vector<int32_t> others;
    for (int32_t k = 1; k <= 3; ++k)
      if (t[1][static_cast<size_t>(k)] != t[2][1]) others.push_back(t[1][static_cast<size_t>(k)]);
    if (others.size() == 2 && others[1] - others[0] == 1) return _TYPE_CONNECT_THREE_DOUBLE;
  }
  return _TYPE_NOT_EXIST;
}

int32_t DDZCardsTool::elevenLength(Ranks c) { return sevenLength(c); }

int32_t DDZCardsTool::twelveLength(Ranks c) {
  if (isConnectDouble(c)) return _TYPE_CONNECT_DOUBLE;
  if (isConnectSingle(c)) return _TYPE_CONNECT_SINGLE;
  if (isConnectThree(c)) return _TYPE_CONNECT_THREE;
  const CountTable t = getAllConnectCount(c);
  if (t[1][0] == 3 && consecutive(t[1], 1, 3)) return _TYPE_CONNECT_THREE_SINGLE;
  // The fourth triple may serve as the three single cards, as 9, 9, 9 does beside triples of 3, 4
  // and 5, so a run of three is enough.
  if (t[1][0] == 4 && anyRun(t[1], 3)) return _TYPE_CONNECT_THREE_SINGLE;
  return _TYPE_NOT_EXIST;
}

int32_t DDZCardsTool::fourteenLength(Ranks c) { return isConnectDouble(c) ? _TYPE_CONNECT_DOUBLE : _TYPE_NOT_EXIST; }

int32_t DDZCardsTool::fifteenLength(Ranks c) {
  if (isConnectThree(c)) return _TYPE_CONNECT_THREE;
  const CountTable t = getAllConnectCount(c);
  if (t[1][0] == 3 && consecutive(t[1], 1, 3) && t[2][0] == 0 && t[0][0] == 6) return _TYPE_CONNECT_THREE_DOUBLE;
  // Three triples, a four used as two pairs, and one pair make 15 cards. The four also has a
  // triple entry, so the exact counts are needed to see whether the real triples are neighbours.
  if (t[1][0] == 4 && t[2][0] == 1) {
    const StatTable s = getAllConnectStat(c);
    if (s[2][0] == 3 && consecutive(s[2], 1, 3) && s[1][0] == 1) return _TYPE_CONNECT_THREE_DOUBLE;
  }
  return _TYPE_NOT_EXIST;
}

int32_t DDZCardsTool::sixteenLength(Ranks c) {
  if (isConnectDouble(c)) return _TYPE_CONNECT_DOUBLE;
  const CountTable t = getAllConnectCount(c);
  if (t[1][0] == 4 && consecutive(t[1], 1, 4)) return _TYPE_CONNECT_THREE_SINGLE;
  // Five triples and one more card: four must form a run, and the fifth with the last card makes
  // up the four singles.
  if (t[1][0] == 5 && anyRun(t[1], 4)) return _TYPE_CONNECT_THREE_SINGLE;
  return _TYPE_NOT_EXIST;
}

int32_t DDZCardsTool::eighteenLength(Ranks c) { return fourteenLength(c); }

int32_t DDZCardsTool::twentyLength(Ranks c) {
  if (isConnectDouble(c)) return _TYPE_CONNECT_DOUBLE;
  const CountTable t = getAllConnectCount(c);
  if (t[1][0] == 4 && consecutive(t[1], 1, 4) && t[2][0] == 0 && t[0][0] == 8) return _TYPE_CONNECT_THREE_DOUBLE;
  if ((t[1][0] == 5 && t[2][0] == 1) || (t[1][0] == 6 && t[2][0] == 2)) {
    const StatTable s = getAllConnectStat(c);
    // The cards beside the four triples must number eight, in fours and pairs: one four and two
    // pairs give 4 + 4, two fours give 8 + 0.
    if (s[2][0] >= 4 && consecutive(s[2], 1, 4) && t[2][0] * 4 + s[1][0] * 2 == 8) return _TYPE_CONNECT_THREE_DOUBLE;
  }
  return _TYPE_NOT_EXIST;
}

// Expects sorted ranks. The size chosen here is what lets each check read its positions without
// testing the length again; sizes with no case, such as 0, 13 or more than 20, are no type.
int32_t DDZCardsTool::getCardsType(Ranks c) {
  switch (c.size()) {
    case 1: return _TYPE_SINGLE;
    case 2: return twoLength(c);
    case 3: return threeLength(c);
    case 4: return fourLength(c);
    case 5: return fiveLength(c);
    case 6: return sixLength(c);
    case 7: return sevenLength(c);
    case 8: return eightLength(c);
    case 9: return nineLength(c);
    case 10: return tenLength(c);
    case 11: return elevenLength(c);
    case 12: return twelveLength(c);
    case 14: return fourteenLength(c);
    case 15: return fifteenLength(c);
    case 16: return sixteenLength(c);
    case 18: return eighteenLength(c);
    case 20: return twentyLength(c);
    default: return _TYPE_NOT_EXIST;
  }
}

namespace {

int32_t lowest(Ranks a, Ranks b) { return a[0] - b[0]; }
// Position 2 of a sorted triple with one or two extra cards always lies in the triple: in 3, 7, 7,
// 7 and in 7, 7, 7, 9 it is 7.
int32_t middle(Ranks a, Ranks b) { return a[2] - b[2]; }
// Entry 1 is the lowest rank that has a group of this size, so the extra cards do not count unless
// they form such a group themselves.
int32_t lowestWith(int32_t number, Ranks a, Ranks b) {
  return DDZCardsTool::getConnectCount(number, a)[1] - DDZCardsTool::getConnectCount(number, b)[1];
}

bool known(int32_t type) { return type >= DDZCardsTool::_TYPE_SINGLE && type <= DDZCardsTool::_TYPE_ROCKET; }

}  // namespace

int32_t DDZCardsTool::compareSingle(Ranks a, Ranks b) { return lowest(a, b); }
int32_t DDZCardsTool::compareDouble(Ranks a, Ranks b) { return lowest(a, b); }
int32_t DDZCardsTool::compareThree(Ranks a, Ranks b) { return lowest(a, b); }
int32_t DDZCardsTool::compareThreeSingle(Ranks a, Ranks b) { return middle(a, b); }
int32_t DDZCardsTool::compareThreeDouble(Ranks a, Ranks b) { return middle(a, b); }
int32_t DDZCardsTool::compareConnectSingle(Ranks a, Ranks b) { return lowest(a, b); }
int32_t DDZCardsTool::compareConnectDouble(Ranks a, Ranks b) { return lowest(a, b); }
int32_t DDZCardsTool::compareConnectThree(Ranks a, Ranks b) { return lowest(a, b); }
int32_t DDZCardsTool::compareConnectThreeSingle(Ranks a, Ranks b) { return lowestWith(3, a, b); }
int32_t DDZCardsTool::compareConnectThreeDouble(Ranks a, Ranks b) { return lowestWith(3, a, b); }
int32_t DDZCardsTool::compareFourSingle(Ranks a, Ranks b) { return lowestWith(4, a, b); }
int32_t DDZCardsTool::compareFourDouble(Ranks a, Ranks b) { return lowestWith(4, a, b); }
int32_t DDZCardsTool::compareBomb(Ranks a, Ranks b) { return lowest(a, b); }

int32_t DDZCardsTool::compareCards(int32_t type, Ranks a, Ranks b) {
  // Hands of one type must also be equally long: a run of five cannot be set against a run of six.
  if (a.size() != b.size() || a.empty()) return ERROR;
  // Hands of one type have the shape of that type only when they classified as it; a hand too
  // short for the position a type reads is not comparable.
  if ((type == _TYPE_THREE_SINGLE || type == _TYPE_THREE_DOUBLE) && a.size() < 3) return ERROR;
  switch (type) {
    case _TYPE_SINGLE: return compareSingle(a, b);
    case _TYPE_DOUBLE: return compareDouble(a, b);
    case _TYPE_THREE: return compareThree(a, b);
    case _TYPE_THREE_SINGLE: return compareThreeSingle(a, b);
    case _TYPE_THREE_DOUBLE: return compareThreeDouble(a, b);
    case _TYPE_CONNECT_SINGLE: return compareConnectSingle(a, b);
    case _TYPE_CONNECT_DOUBLE: return compareConnectDouble(a, b);
    case _TYPE_CONNECT_THREE: return compareConnectThree(a, b);
    case _TYPE_CONNECT_THREE_SINGLE: return compareConnectThreeSingle(a, b);
    case _TYPE_CONNECT_THREE_DOUBLE: return compareConnectThreeDouble(a, b);
    case _TYPE_FOUR_SINGLE: return compareFourSingle(a, b);
    case _TYPE_FOUR_DOUBLE: return compareFourDouble(a, b);
    case _TYPE_BOMB: return compareBomb(a, b);
    default: return ERROR;
  }
}

// Two different types up to `_TYPE_FOUR_DOUBLE` cannot beat each other. Otherwise the difference
// of the type numbers decides, so the order of the constants is part of the rules.
int32_t DDZCardsTool::compareType(int32_t type1, int32_t type2) {
  if (!known(type1) || !known(type2)) return ERROR;
  if (type1 != type2 && type1 <= _TYPE_FOUR_DOUBLE && type2 <= _TYPE_FOUR_DOUBLE) return ERROR;
  return type1 - type2;
}

int32_t DDZCardsTool::compareCards(int32_t type1, Ranks a, int32_t type2, Ranks b) {
  if (!known(type1) || !known(type2)) return ERROR;
  if (type1 == type2) return compareCards(type1, a, b);
  return compareType(type1, type2);
}

// Classifies both hands itself, so they must be sorted; a hand of no type makes the result
// `ERROR`.
int32_t DDZCardsTool::compareCards(Ranks a, Ranks b) {
  const int32_t type1 = getCardsType(a), type2 = getCardsType(b);
  if (type1 == _TYPE_NOT_EXIST || type2 == _TYPE_NOT_EXIST) return ERROR;
  return compareCards(type1, a, type2, b);
}

// Cards 0 to 50 go round in turn, 17 to each hand, and 51 to 53 to the bottom. The hands are
// appended to, not cleared, and wrong sizes leave everything untouched.
void DDZCardsTool::deal(const std::vector<int32_t>& cards, std::vector<int32_t>& first, std::vector<int32_t>& second,
                        std::vector<int32_t>& third, std::span<int32_t> bottomCards) {
  if (cards.size() != 54 || bottomCards.size() != 3) return;
  for (size_t k = 0; k < 51; ++k) (k % 3 == 0 ? first : k % 3 == 1 ? second : third).push_back(cards[k]);
  for (size_t k = 51; k < 54; ++k) bottomCards[k - 51] = cards[k];
}

// Phrases are numbered from 1; a number outside 1 to 7 gives an empty text.
std::string DDZConstant::getContent(int32_t chat_type) {
  static constexpr const char* phrases[] = {CHAT1, CHAT2, CHAT3, CHAT4, CHAT5, CHAT6, CHAT7};
  if (chat_type < 1 || chat_type > 7) return {};
  return phrases[chat_type - 1];
}

}  // namespace lumivale
