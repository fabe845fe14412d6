#pragma once
// The bag of each sandbox user: what lies in the bag and what is worn, the capacities, the
// avatar picture last uploaded. The web interface's item requests read and change it; it starts
// from the catalog's worn items and a bag of clothes, props and a suit. Every fresh token on the web
// port is a user here, so the users kept are bounded: the idle ones are forgotten, as tokens are.

#include <chrono>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>

#include "game_world.h"
#include "user_table.h"

namespace lumivale::sandbox {

struct SandboxBagSettings {
  // Users kept at most: past this the one unseen longest is forgotten (its next request starts
  // from a fresh bag, as a forgotten token's user does).
  size_t maxUsers = 2000;
  // A user without a request for this long is forgotten.
  std::chrono::seconds memory{std::chrono::hours(1)};
  // An avatar picture must decode as PNG or JPEG within these; the pictures kept of all users
  // together stay within the budget, the users unseen longest giving theirs up first.
  size_t maxPictureBytes = 1024 * 1024;
  int maxPictureSide = 1024;
  size_t pictureBudget = 64 * 1024 * 1024;
};

class SandboxBag {
 public:
  using Field = std::function<std::string(const std::string&)>;
  using Settings = SandboxBagSettings;
  using Clock = std::chrono::steady_clock;

  explicit SandboxBag(Settings settings = Settings(), std::function<Clock::time_point()> clock = Clock::now);

  // The path the uploaded avatar picture of a user is served under.
  static std::string picturePath(int32_t userId) { return "/user_character/" + std::to_string(userId) + ".png"; }

  // Answers the bag's requests ("/invoke/item/...", "/invoke/model/get_items_from_suit",
  // "/invoke/shop/repair_price", "/invoke/shop/sell", "/invoke/upload/ask_render", "/invoke/upload/produce",
  // "/invoke/game/...", the golden box and the treasure maze's "/invoke/treasurehunt/..."); nothing
  // for other paths, nor for "/invoke/item/use" of an item not in the bag.
  std::optional<Json> invoke(int32_t userId, const std::string& path, const Field& field);
  // Puts a bought entry into a user's bag under an item id of its own; answers the entry.
  Json receive(int32_t userId, Json entry);
  // A prop of the kind `spId` given to the user (a prize, a find), as its own entry.
  Json receiveProp(int32_t userId, const std::string& spId, const std::string& name, int32_t category, int32_t amount);
  // Items leaving the bag for somewhere else the server keeps (a locker) and coming back:
  // `takeEntry` answers the whole entry it removed, nothing when the bag has no such item; `give`
  // adds the entry, or its amount to the entry of the same id.
  std::optional<Json> takeEntry(int32_t userId, int32_t itemId);
  void give(int32_t userId, Json entry);
  // The bag's furniture entries (those with an official design).
  Json furniture(int32_t userId);

  // Keeps an uploaded avatar picture, the user's only one, and answers where it is served; a file
  // that is not such a picture is refused.
  Json upload(int32_t userId, std::string bytes);
  std::optional<std::string> picture(int32_t userId) const;
  // Why `bytes` is no picture the sandbox keeps (not a PNG or JPEG, or past the settings' size);
  // nothing when it is one.
  std::optional<std::string> refusePicture(const std::string& bytes) const;
  const Settings& settings() const { return settings_; }
  // Spends one unit of a bag item of the kind `spId` (the item `itemId`, or any of that kind for
  // 0); false when the bag has none.
  bool take(int32_t userId, int32_t itemId, const std::string& spId);

  // A copy of the bag's entry of the item `itemId`, or nothing.
  std::optional<Json> entry(int32_t userId, int32_t itemId);
  // The id of the turntable ("cz5") every bag starts with; the action panels offer the same item.
  static int32_t turntableId(int32_t userId) { return static_cast<int32_t>(int64_t{userId} * 100 % 2000000000 + 55); }

  size_t userCount() const;
  size_t pictureBytes() const;

 private:
  struct State {
    Json bag = Json::array();
    Json worn = Json::array();
    int32_t clothGrid = 35, propGrid = 35, furnitureGrid = 35;
    int32_t leftGrid = 0;
    int32_t nextId = 0;
    // The treasure-maze level the user is on; 0 outside the maze.
    int32_t mazeLevel = 0;
    // The level whose treasure box was opened last (a box gives once per visit of its level).
    int32_t mazeBoxLevel = 0;
    int32_t boxesOpened = 0;
    std::optional<std::string> picture;
  };
  // The user's state, made when new; the user becomes the one seen last.
  State& state(int32_t userId);
  Json findItems(State& s, int32_t status) const;
  // Deleting, splitting, producing, exchanging and spending the bag's items.
  std::optional<Json> spend(State& s, int32_t userId, const std::string& path, const Field& field);
  // Opening a golden box and walking the treasure maze with a ticket.
  std::optional<Json> treasure(State& s, const std::string& path, const Field& field);

  Settings settings_;
  mutable std::mutex mutex_;
  UserTable<State> users_;
  size_t pictureBytes_ = 0;
};

}  // namespace lumivale::sandbox
