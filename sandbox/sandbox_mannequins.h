#pragma once
// The mannequins of the rooms as the web interface keeps them: their name, whole-outfit price,
// pose, mode (1 sale, 2 display) and the items on them at their owners' prices. The first room's
// mannequin 43 is a shopkeeper's, dressed and priced from the start; a house's mannequin is its
// owner's and starts dressed as the house has it; from then on it changes only here. The owner dresses it with
// own clothes or clothes of the bag (items taken off go back where they came from) and exports the outfit as a suit into
// the bag; anybody else buys an item (it leaves the mannequin) or the whole outfit (copies of its
// items): the goods go into the buyer's bag and the price to the owner's wallet. A change of a
// house's mannequin is heard by everybody in the house ("ho").
//
// Mannequins are kept as many as the users are: past the bound the one asked for longest ago goes,
// its items with it.
//
// The web server's threads share it: every operation takes its lock.

#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <set>
#include <string>

#include "game_world.h"
#include "sandbox_bag.h"
#include "sandbox_shops.h"
#include "user_table.h"

namespace lumivale::sandbox {

class SandboxMannequins {
 public:
  using Field = std::function<std::string(const std::string&)>;
  // A house mannequin's list answer as the house gives it ("owner_id", "name", "pose", "items"),
  // or nothing when no house has that mannequin.
  using HouseMannequin = std::function<std::optional<Json>(int32_t modelId)>;
  // Tells everybody in a scene.
  using ScenePush = std::function<void(int32_t scene, const std::string& cmd, const Json& body)>;
  static constexpr int32_t kShopMannequin = 43;
  static constexpr int32_t kShopkeeper = 1999001;
  static constexpr size_t kCells = 8;
  static constexpr int32_t kLeastOutfitPrice = 100;

  // Told once a house's mannequin is kept here: the house changes its outfit no more.
  using Kept = std::function<void(int32_t modelId)>;

  SandboxMannequins(SandboxBag& bag, SandboxShops& shops, HouseMannequin house, Kept kept = nullptr,
                    size_t maxMannequins = 2000)
      : bag_(bag), shops_(shops), house_(std::move(house)), kept_hook_(std::move(kept)), kept_(UserMemory{maxMannequins}) {}
  void setScenePush(ScenePush push) { push_ = std::move(push); }
  // The users' own DIY clothes where another part keeps them (it lists them, with the bag's
  // clothes, for find_diy_items): a mannequin is dressed from them and gives them back there; other
  // clothes come from the bag and go back into it.
  struct OwnClothes {
    std::function<std::optional<Json>(int32_t userId, int32_t itemId)> take;
    std::function<bool(int32_t userId, Json item)> give;
  };
  void setOwnClothes(OwnClothes own) { own_ = std::move(own); }

  // "/invoke/model/model_item_list", "model_save", "item_buy" and "item_buy_all"; nothing for
  // other paths.
  std::optional<Json> invoke(int32_t userId, const std::string& path, const Field& field);
  // "/invoke/upload/export_cloth_suit": the form's fields and its PNG picture.
  Json exportSuit(int32_t userId, const Field& field, const std::string& picture);

 private:
  struct Mannequin {
    int32_t owner = 0;
    std::string name;
    int32_t gold = kLeastOutfitPrice, money = kLeastOutfitPrice, pose = 1, mode = 1;
    Json items = Json::array();
    // The scene that hears its changes (a house's id); 0 for none.
    int32_t scene = 0;
  };
  // The kept mannequin, or one made (and kept) from the shop's or the house's.
  Mannequin* mannequin(int32_t modelId);
  Mannequin* keep(int32_t modelId, Mannequin m);
  Json listAnswer(const Mannequin& m) const;
  std::optional<Json> save(int32_t userId, const Field& field);
  std::optional<Json> buyOne(int32_t userId, const Field& field);
  std::optional<Json> buyAll(int32_t userId, const Field& field);
  void tellScene(int32_t modelId, const Mannequin& m);

  SandboxBag& bag_;
  SandboxShops& shops_;
  HouseMannequin house_;
  Kept kept_hook_;
  ScenePush push_;
  OwnClothes own_;
  std::mutex mutex_;
  // By model id; only the bound forgets one.
  UserTable<Mannequin> kept_;
};

}  // namespace lumivale::sandbox
