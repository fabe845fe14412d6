#pragma once
// The game tables of the sandbox's scenes: each table's game and status, as "wc" lists them to a
// client that has entered a scene, and the per-table status push of its game to the scene on every
// change. The games' tables ("kt" for Dou Di Zhu, ...) report their changes here.
//
// The tables of the packaged first room are known from the start; a table any game reports is
// known from then on.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "game_world.h"

namespace lumivale::sandbox {

// Sends to the users seated in `seats` (not the simulated players), but `exceptUser`.
template <class Seats>
void sendToSeated(GameWorld& world, const Seats& seats, std::string_view cmd, const Json& body, int32_t exceptUser = 0) {
  for (const auto& s : seats)
    if (s.userId > 0 && !s.bot && s.userId != exceptUser)
      if (Player* p = world.onlinePlayer(s.userId)) world.sendTo(*p, cmd, body);
}

// The taken seats whose players are ready.
template <class Seats>
int readySeats(const Seats& seats) {
  int ready = 0;
  for (const auto& s : seats) ready += s.userId > 0 && s.ready ? 1 : 0;
  return ready;
}

enum class TableGame { Draw, Quiz, Dice, Ddz, Mahjong, Tug };

class SandboxTables {
 public:
  // The scene id of the first room ("shinei").
  static constexpr int32_t kFirstRoom = 1001;
  struct Seed {
    std::string desk;
    TableGame game;
  };
  // The tables of the first room's scene file, by desk id.
  static const std::vector<Seed>& firstRoomTables();

  // The "wc" game type of a game (none for tug of war, which "wc" lists without one) and the code of
  // its status push.
  static std::optional<int32_t> gameType(TableGame game);
  static const char* pushCode(TableGame game);

  SandboxTables();
  // Answers "wc" on the world's thread.
  void attach(GameWorld& world);
  // Makes a table known (status 1: nobody there) unless it is.
  void declare(int32_t scene, const std::string& desk, TableGame game);
  // A table's new status: kept, and its game's push goes to the scene with "game_status_client",
  // "action", "desk_id" and then the members of `extra` ("users" of "kt", ...).
  void report(GameWorld& world, int32_t scene, const std::string& desk, TableGame game, int32_t status, int32_t action,
              const Json& extra = Json::object());
  std::optional<int32_t> statusOf(int32_t scene, const std::string& desk) const;
  // The "wc" body of a scene: every table in the order it became known; scene type 1 for a
  // player's room (built from its layout after loading), 0 for the others.
  Json sceneBody(int32_t scene) const;

 private:
  struct Table {
    std::string desk;
    TableGame game = TableGame::Draw;
    int32_t status = 1;
  };
  std::vector<Table>& tablesOf(int32_t scene) { return scenes_[scene]; }
  Table* find(int32_t scene, const std::string& desk);

  std::map<int32_t, std::vector<Table>> scenes_;
};

// The desk id in a seat text "backup_fma_id-item_id-kind" (its first two parts), or "" when the
// text names no desk.
std::string deskOfSeat(const std::string& seatText);

// Steps every table of a game and forgets those where nobody sits (user id 0 in every seat).
template <class Tables, class Step>
void stepTables(Tables& tables, Step&& step) {
  for (auto it = tables.begin(); it != tables.end();) {
    step(it->second);
    bool anyone = false;
    for (const auto& seat : it->second.seats) anyone = anyone || seat.userId > 0;
    it = anyone ? std::next(it) : tables.erase(it);
  }
}

}  // namespace lumivale::sandbox
