#pragma once
// The bag of each sandbox user: what lies in the bag and what is worn, the capacities, the
// avatar picture last uploaded. The web interface's item requests read and change it; it starts
// from the catalog's worn items and a bag of clothes, props and a suit.

#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>

#include "game_world.h"

namespace lumivale::sandbox {

class SandboxBag {
 public:
  using Field = std::function<std::string(const std::string&)>;
  // The path the uploaded avatar picture of a user is served under.
  static std::string picturePath(int32_t userId) { return "/user_character/" + std::to_string(userId) + ".png"; }

  // Answers the bag's requests ("/invoke/item/...", "/invoke/model/get_items_from_suit",
  // "/invoke/shop/repair_price", "/invoke/shop/sell", "/invoke/upload/ask_render", "/invoke/upload/produce",
  // "/invoke/game/...", the golden box and the treasure maze's "/invoke/treasurehunt/..."); nothing
  // for other paths, nor for "/invoke/item/use" of an item not in the bag.
  std::optional<Json> invoke(int32_t userId, const std::string& path, const Field& field);
  // Keeps an uploaded avatar picture and answers where it is served.
  Json upload(int32_t userId, std::string bytes);
  std::optional<std::string> picture(int32_t userId) const;
  // Spends one unit of a bag item of the kind `spId` (the item `itemId`, or any of that kind for
  // 0); false when the bag has none.
  bool take(int32_t userId, int32_t itemId, const std::string& spId);

 private:
  struct State {
    Json bag = Json::array();
    Json worn = Json::array();
    int32_t clothGrid = 35, propGrid = 35, furnitureGrid = 35;
    int32_t leftGrid = 0;
    int32_t nextId = 0;
    // The treasure-maze level the user is on; 0 outside the maze.
    int32_t mazeLevel = 0;
    int32_t boxesOpened = 0;
    std::optional<std::string> picture;
  };
  State& state(int32_t userId);
  Json findItems(State& s, int32_t status) const;
  // Deleting, splitting, producing, exchanging and spending the bag's items.
  std::optional<Json> spend(State& s, int32_t userId, const std::string& path, const Field& field);
  // Opening a golden box and walking the treasure maze with a ticket.
  std::optional<Json> treasure(State& s, const std::string& path, const Field& field);

  mutable std::mutex mutex_;
  std::map<int32_t, State> users_;
};

}  // namespace lumivale::sandbox
