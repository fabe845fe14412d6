/*
 * Keeps the game tables of each scene with their game and status, starting with the fixed ones of
 * the first room. Games call report when a table changes, which stores the state and tells the
 * scene; "wc" lets a client fetch the whole list. Both paths read the same per-scene lists.
 */
#include "sandbox_tables.h"

namespace lumivale::sandbox {

// Cuts the seat off at the last dash: "3001-41-2" gives "3001-41". A desk must itself contain a
// dash, so "3001-41" alone, or a text without dashes, gives an empty string.
std::string deskOfSeat(const std::string& seatText) {
  const size_t last = seatText.rfind('-');
  const std::string desk = last == std::string::npos ? std::string() : seatText.substr(0, last);
  return desk.find('-') == std::string::npos ? std::string() : desk;
}

const std::vector<SandboxTables::Seed>& SandboxTables::firstRoomTables() {
  static const std::vector<Seed> seeds{
      {"3001-41", TableGame::Dice},
      {"3005-45", TableGame::Ddz},
      {"3008-48", TableGame::Quiz},
      {"3006-46", TableGame::Mahjong},
      {"3009-49", TableGame::Tug},
      {"3009-50", TableGame::Tug},
      {"3007-47", TableGame::Draw},
  };
  return seeds;
}

// Tug has no number, and sceneBody then leaves "game_type" out of the entry.
std::optional<int32_t> SandboxTables::gameType(TableGame game) {
  switch (game) {
    case TableGame::Draw: return 119;
    case TableGame::Quiz: return 121;
    case TableGame::Dice: return 123;
    case TableGame::Ddz: return 124;
    case TableGame::Mahjong: return 511;
    case TableGame::Tug: return std::nullopt;
  }
  return std::nullopt;
}

const char* SandboxTables::pushCode(TableGame game) {
  switch (game) {
    case TableGame::Draw: return "Ot";
    case TableGame::Quiz: return "xt";
    case TableGame::Dice: return "ld";
    case TableGame::Ddz: return "kt";
    case TableGame::Mahjong: return "mt";
    case TableGame::Tug: return "rd";
  }
  return "Ot";
}

SandboxTables::SandboxTables() {
  for (const Seed& s : firstRoomTables()) declare(kFirstRoom, s.desk, s.game);
}

void SandboxTables::attach(GameWorld& world) {
  world.on("wc", [this, &world](Player& p, const Json&) { world.sendTo(p, "wc", sceneBody(p.scene)); });
}

SandboxTables::Table* SandboxTables::find(int32_t scene, const std::string& desk) {
  auto it = scenes_.find(scene);
  if (it == scenes_.end()) return nullptr;
  for (Table& t : it->second)
    if (t.desk == desk) return &t;
  return nullptr;
}

// A desk already known is left unchanged, so repeated calls neither list it twice nor reset its
// status.
void SandboxTables::declare(int32_t scene, const std::string& desk, TableGame game) {
  if (!find(scene, desk)) tablesOf(scene).push_back(Table{desk, game, 1});
}

void SandboxTables::report(GameWorld& world, int32_t scene, const std::string& desk, TableGame game, int32_t status,
                           int32_t action, const Json& extra) {
  // Declaring first guarantees that the find below returns a table. The game is set again
  // afterwards because declare ignores it for a known desk.
  declare(scene, desk, game);
  Table* t = find(scene, desk);
  t->game = game;
  t->status = status;
  Json body{{"game_status_client", status}, {"action", action}, {"desk_id", desk}};
  // Extra fields go in last, so one with the same key replaces a standard field.
  for (auto it = extra.begin(); it != extra.end(); ++it) body[it.key()] = it.value();
  world.toScene(scene, pushCode(game), body, nullptr);
}

std::optional<int32_t> SandboxTables::statusOf(int32_t scene, const std::string& desk) const {
  auto it = scenes_.find(scene);
  if (it == scenes_.end()) return std::nullopt;
  for (const Table& t : it->second)
    if (t.desk == desk) return t.status;
  return std::nullopt;
}

// A scene without tables gives an empty list, not an error. Scene ids from kFirstUserId upwards
// are reported as type 1, lower ones as 0.
Json SandboxTables::sceneBody(int32_t scene) const {
  Json info = Json::array();
  if (auto it = scenes_.find(scene); it != scenes_.end())
    for (const Table& t : it->second) {
      Json entry{{"game_status_client", t.status}, {"id", t.desk}};
      if (auto type = gameType(t.game)) entry["game_type"] = *type;
      info.push_back(std::move(entry));
    }
  return Json{{"game_info", std::move(info)}, {"scene_type", scene >= GameWorld::kFirstUserId ? 1 : 0}};
}

}  // namespace lumivale::sandbox
