#pragma once
// The records the mahjong commands are read into: a chow the user may make, a hand revealed at the
// end, and a settlement row. Tile codes are the server's; the client only sorts them, names
// pictures by them and counts runs of three.

#include <cstdint>
#include <string>
#include <vector>

namespace lumivale {

// A chow option: `takeId` says where the claimed tile sits in the run (1 highest, 10 middle, 100
// lowest).
struct TakeItemData {
  int32_t takeId = 0;
  int32_t card1 = 0;
  int32_t card2 = 0;
  int32_t card3 = 0;
};

struct UserShowCardData {
  int32_t seatId = 0;
  std::vector<std::string> mgCardList;
  std::vector<std::string> leftCardList;
  // Below 1: none.
  int32_t winCard = 0;
};

struct JiesuanScoreData {
  int32_t seat_id = 0;
  int32_t user_id = 0;
  std::string nickname;
  int32_t cg = 0;
  int32_t hf = 0;
  int32_t fg = 0;
  int32_t mg = 0;
  int32_t fp = 0;
  int32_t ag = 0;
  int32_t score = 0;
  int32_t money = 0;
  int32_t addMoney = 0;
  int32_t win = 0;
  int32_t tao = 0;
  int32_t total_score = 0;
};

// Codes joined by "," as the server sends hands and seats; an empty text holds none.
std::vector<std::string> splitCodes(const std::string& text);

}  // namespace lumivale
