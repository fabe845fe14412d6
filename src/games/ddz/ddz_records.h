#pragma once
// The records the Dou Di Zhu table's events carry: made per event by the server command handlers
// or the table's own components and handed to the card-table bus (msg_center.h).

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "games/common/game_data.h"

namespace lumivale {

// One card: its code (rank × 10 + suit) and the code as the server wrote it, which also names its
// picture "Poker/" + Name.
struct CardDto {
  int32_t card_id = 0;
  std::string Name;
};
using CardList = std::vector<CardDto>;

struct UserDto {
  int32_t user_id = 0;
  std::string nickname;
  int32_t score = 0;
  int32_t role = 0;
  int32_t total_count = 0;
  int32_t escape_count = 0;
  int32_t be_escaped_count = 0;
  int32_t win_count = 0;
  int32_t isGuest = 0;
  int32_t seat_id = 0;
  int32_t player_status = 0;
  int32_t isReady = 0;  // 1 ready
  int32_t money = 0;
};

// A seat countdown; `oprtype` is what happens when it runs out: 1 leave, 2 no bid, 3 pass,
// 4 play automatically, 5 continue.
struct TimeDto {
  int32_t Id = 0;  // the user whose seat counts down
  int64_t time = 0;
  int64_t timeStamp = 0;
  int32_t oprtype = 0;
};

// The own play buttons: play, pass.
struct OprDto {
  bool btShowOrNot1 = false;
  bool btShowOrNot2 = false;
};

// The landlord is decided: his id, the three bottom cards and his whole hand after taking them.
struct GrabDto {
  int32_t userId = 0;
  CardList TableCardList;
  CardList PlayerCardList;
};

struct DealCardDto {
  int32_t seat_id = 0;
  CardList selectCards;
};

// The play standing on the table as the own hand checks a play against it; no cards for a pass.
struct LastDealInfo {
  int32_t last_seat_id = 0;
  int32_t next_seat_id = 0;
  std::optional<std::vector<int32_t>> cardInts;
};

struct ChatDto {
  int32_t user_id = 0;
  int32_t chat_type = 0;
  std::string content;
};

struct OverDto {
  int32_t WinIdentity = 0;
  std::vector<int32_t> WinUIdList;
  int32_t BeenCount = 0;
  std::vector<InventorySystem::GameData> resultList;
  int32_t kind = 0;  // 2: a player fled
  std::string nickname;
};

namespace ddz {
// A card list as it travels: codes joined by ","; the empty text is no card. An element that is
// no integer throws (the handler fails).
CardList cardsFromText(const std::string& text);
// Card texts joined by "," (no trailing comma).
std::string joinNames(const CardList& cards);
// The seat of `seat` as the own seat `mine` sees it: 0 own, 1 left, 2 right.
int32_t relativeSeat(int32_t seat, int32_t mine);
}  // namespace ddz

}  // namespace lumivale
