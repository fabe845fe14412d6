#pragma once
// Each sandbox user's house (its id is the user's id): furnished with pieces of the packaged
// furniture, a locker and a girl mannequin, one piece expired. The web interface serves its layout
// file and expiry list under "/resources/house/<id / 1000>/<id>.set" and ".json" and answers the
// room requests: the repair price and the repair, the room update, the mannequin's outfit, the
// editor's furniture list, the entrance, the layout upload (the owner's pieces only; the new layout
// is served at once), and the lockers (the owner's only, 50 items at most; locker 42 of the first
// room is every user's own). The game world re-dresses each house's mannequin every 30 s.
//
// The web server's threads and the world's thread share it: every operation takes its lock.

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "game_world.h"
#include "sandbox_bag.h"
#include "user_table.h"

namespace lumivale::sandbox {

class SandboxHouses {
 public:
  using Field = std::function<std::string(const std::string&)>;
  static constexpr int32_t kSharedLocker = 42;
  static constexpr size_t kLockerCapacity = 50;
  static constexpr std::chrono::seconds kOutfitPeriod{30};
  // The DES key and vector the layouts are encoded with, as the clients' defaults are.
  static constexpr const char* kLayoutKey = "20161108";
  static constexpr const char* kLayoutIv = "lumiv4le";

  // Whether a user id is one the sandbox knows (logged in, or its token still remembered).
  using KnownUser = std::function<bool(int32_t userId)>;

  explicit SandboxHouses(SandboxBag& bag, UserMemory users = {});
  // Without it every user id counts as known. Asked without the lock held.
  void setKnownUser(KnownUser known) { known_ = std::move(known); }
  size_t houseCount();

  // The list answer of a house's mannequin as the house dresses it ("name", "gold", "money",
  // "pose", "owner_id", "items"), or nothing when no house has it.
  std::optional<Json> mannequinList(int32_t modelId);
  // The mannequin's outfit is kept elsewhere from now on: the house changes it no more.
  void keepOutfit(int32_t modelId);
  // The owner of the house a counter stands in (the counter placed there or in its first layout).
  std::optional<int32_t> counterOwner(int32_t counterId);

  // The room requests; nothing for the paths (and requests) that are not the rooms'.
  std::optional<Json> invoke(int32_t userId, const std::string& path, const Field& field);
  // "/invoke/upload/house_diy": the form's text fields and its two files.
  Json upload(int32_t userId, const Field& field, const std::string& layout, const std::string& picture);
  // The body of "/resources/house/<folder>/<houseId>.<extension>", or nothing.
  std::optional<std::string> file(int32_t folder, int32_t houseId, const std::string& extension);

  // The layout of a house as its file holds it (encoded), and its text.
  static std::string encodeLayout(const std::string& json);
  static std::optional<std::string> decodeLayout(const std::string& body);

  // The mannequins whose outfit changes now ("ho" bodies), with the house (scene) they stand in.
  struct Outfit {
    int32_t houseId = 0;
    Json body;
  };
  std::vector<Outfit> changeOutfits(Clock::time_point now, const std::function<bool(int32_t scene)>& occupied);

 private:
  struct Piece {
    Json record;  // the layout's room object, coordinates as texts
    int64_t expire_time = 0;  // minutes since 1970
    int32_t gold = 0, money = 0;
  };
  struct House {
    int32_t owner = 0;
    std::string layout;  // the ".set" body as served
    std::vector<Piece> pieces;
    int32_t mannequin = 0;
    int32_t outfit = 0;
    bool outfitKept = false;
    Clock::time_point lastOutfit;
    std::optional<std::string> picture;
    double enter[3] = {0, 0.073, -6};
  };
  struct Locker {
    int32_t owner = 0;
    std::string name;
    Json items = Json::array();
  };

  // The kept house, furnished and kept when new.
  House& house(int32_t houseId);
  // The kept house, or `scratch` furnished for this answer only.
  const House& view(int32_t houseId, House& scratch);
  void furnish(House& h, int32_t houseId) const;
  void writeLayout(House& h) const;
  Json expiryList(const House& h) const;
  Json outfitBody(const House& h) const;
  Locker* locker(int32_t userId, int32_t lockerId);
  std::optional<Json> lockerRequest(int32_t userId, const std::string& path, const Field& field);
  static int64_t minutesNow();

  SandboxBag& bag_;
  KnownUser known_;
  std::mutex mutex_;
  UserTable<House> houses_;
  // Locker id -> locker (the houses' wardrobes); the shared locker is kept per user apart.
  std::map<int32_t, Locker> lockers_;
  UserTable<Locker> sharedLockers_;
};

}  // namespace lumivale::sandbox
