#pragma once
// The records of the dice table: one player at the table, and the outcome of an open or a
// challenge as the server reports it.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace lumivale {

struct DiceGamePlayerData {
  int32_t seat = 0;  // 1..6
  int32_t userid = 0;
  std::string nickname;
  int32_t sex = 0;  // 0 girl, 1 boy
  int32_t score = 0;
  int32_t gcoin = 0;
  int32_t callType = 1;
  int32_t callNum = 0;
  int32_t callDicePoint = 0;
  int32_t start_status = 0;  // 1: ready
};

struct DiceOPrResult {
  int32_t k_type = 0;  // 1 open, 2 challenge
  int32_t call_count = 0;
  int32_t true_count = 0;
  int32_t dice_point = 0;
  int32_t k_user = 0;
  std::string k_nickname;
  int32_t bk_user = 0;
  std::string bk_nickname;
  int32_t k_score = 0;
  int32_t bk_score = 0;
  std::map<int32_t, std::vector<int32_t>> playerDices;
};

}  // namespace lumivale
