#pragma once
// The farms of the sandbox's users: twelve tiles each (some to reclaim, some locked until a level
// the sandbox never grants), fertility, the catalogue of seeds, farm tools and fertiliser, each
// user's stored seeds, tools, fertiliser and fruit, the farm's messages, and a few neighbours'
// farms so that a lone user has farms to visit. Crops grow with the clock: one farm hour lasts
// `secondsPerHour` seconds, so a crop ripens within minutes; water dries up, and weeds and insects
// come now and then: each hour a crop spends dry or troubled costs a fruit of its yield; fertility
// makes it grow faster.
//
// The web interface asks it first: it answers the farm's requests ("/invoke/farm/..."), the item
// lists of the farm's categories and the shop's purchases of the farm's catalogue; nothing for the
// rest.

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "game_world.h"
#include "user_table.h"

namespace lumivale::sandbox {

class SandboxFarm {
 public:
  using Field = std::function<std::string(const std::string&)>;
  // Seconds since some start; the steady clock unless a test gives its own.
  using Clock = std::function<double()>;
  static constexpr int kTiles = 12;
  static constexpr int32_t kNeighbourId = 1990001;  // the first of the neighbours' owner ids

  // The users' farms and stores are kept as `users` says; the neighbours' for good.
  explicit SandboxFarm(double secondsPerHour = 20, Clock clock = {}, UserMemory users = {});

  std::optional<Json> invoke(int32_t userId, const std::string& path, const Field& field);

  // Whether a user id is one of the neighbours (their pictures and names are the sandbox's own).
  static bool isNeighbour(int32_t userId) { return userId >= kNeighbourId && userId < kNeighbourId + 3; }
  static std::string nickname(int32_t userId);

 private:
  struct Tile {
    int32_t status = 0;
    int seed = -1;         // index into the catalogue's seeds
    double grown = 0;      // farm hours of growth so far
    double checkedAt = 0;  // when the crop was last brought up to date
    double poorHours = 0;  // farm hours the crop spent dry or troubled
    int32_t water = 3;
    int32_t ill = 0;
    int32_t total = 0, remain = 0;
    int32_t seeder = 0;
    std::string seedTime;
    std::vector<int32_t> pickers;  // visitors who picked this crop
  };
  struct Farm {
    int32_t id = 0;
    int32_t owner = 0;
    double fertileUntil = 0;  // clock seconds
    Tile tiles[kTiles];
    Json messages = Json::array();
    uint32_t luck = 1;  // the farm's own run of chances
  };
  struct Store {
    Json items = Json::array();  // stored seeds, tools, fertiliser and fruit
    int64_t copper = 5000;
    int32_t nextId = 0;
  };
  struct Farmer {
    std::unique_ptr<Farm> farm;
    Store store;
    bool stocked = false;  // the first supplies given
  };

  Farm& farmOf(int32_t userId);
  Farm* farmById(int32_t farmId);
  Store& storeOf(int32_t userId);
  void update(Farm& farm, double now);
  void updateTile(Farm& farm, Tile& tile, double now);
  Json tileJson(const Farm& farm, int landId, double now) const;
  Json farmJson(const Farm& farm, int32_t viewer, double now) const;
  // The care and land requests on a tile of a farm the user may work on.
  std::optional<Json> landRequest(int32_t userId, const std::string& action, const Field& field, double now);
  Json sell(int32_t userId, const std::string& ids);
  Json buy(int32_t userId, const Field& field);
  Json findItems(int32_t userId, int32_t category) const;
  void addItem(int32_t userId, const std::string& spId, int32_t amount);
  // Takes one of a stored item of the category; false when the user holds none.
  bool takeItem(int32_t userId, int32_t itemId, int32_t category, std::string* spId);
  void note(Farm& farm, int32_t userId, const std::string& text, double now);
  double now() const;
  std::string clockText(double now) const;

  double secondsPerHour_;
  Clock clock_;
  std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
  mutable std::mutex mutex_;
  std::map<int32_t, Farm> neighbours_;  // by owner
  UserTable<Farmer> farmers_;
  int32_t nextFarmId_ = 7001;
};

}  // namespace lumivale::sandbox
