#pragma once
// The farm's data access: the blocking requests of the farm screens, the readers of their replies
// and three caches that live as long as the client (the user's own farm id, the seed catalogue and
// the farm's packaged templates). Every number in the records is the server's.
//
// Every request is a form post whose first field is "Token". A request that fails (no network, an
// HTTP error status, a reply that is not JSON) is logged and gives no result, so the screen action
// that asked stops; an "error" reply is shown as a toast and gives no result either, never an empty
// list that would pass for the user's own (empty) farm, store or messages.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/bus/message.h"
#include "core/records/produt_item.h"
#include "core/web/http_helper.h"
#include "engine/prefab.h"
#include "farm/land/farm_bean.h"
#include "farm/land/farm_message.h"
#include "farm/land/farm_seed_type.h"
#include "farm/land/land_info.h"
#include "ui/sprite.h"

namespace lumivale {

class FarmDataManager {
 public:
  // The signed-in user's farm id once known (0 before).
  static inline int32_t myFarm_id = 0;
  // The seed catalogue by id, filled once; the first entry of an id wins.
  static inline std::map<std::string, FarmSeedType> FarmSeedDic;
  // The farm's packaged templates by name; a missing one is kept as nothing.
  static inline std::map<std::string, std::shared_ptr<const engine::Prefab>> prefabs;

  // "/invoke/farm/create_farm" while the id is not known; later calls send nothing. 0 when it
  // could not be had (the next call asks again).
  static int32_t getMyFarmId();
  static std::optional<FarmBean> getFarmInfo(int32_t farm_id);
  // The fertility the reply gives (0 without one); -1 after an error reply or a failure.
  static int32_t fertilize(int32_t farm_id, int32_t item_id);
  // The whole catalogue; asked only while the cache is empty.
  static std::vector<FarmSeedType> getAllSeed();
  static std::optional<FarmSeedType> getSeedInfoByID(const std::string& id);
  // The user's stored items of a category ("/invoke/item/find_items", status 2, otherid 0).
  static std::optional<std::vector<ProdutItemPtr>> getDepository(const std::string& category_id);
  // The land requests: the tile's new record. `previous` is the tile's record before the request,
  // whose remaining time a reply without one keeps.
  static std::optional<LandInfo> seed(int32_t farm_id, int32_t land_id, int32_t item_id, const LandInfo* previous = nullptr);
  static std::optional<LandInfo> grow_fast(int32_t farm_id, int32_t land_id, int32_t item_id,
                                           const LandInfo* previous = nullptr);
  static std::optional<LandInfo> buy_land(int32_t farm_id, int32_t land_id, const LandInfo* previous = nullptr);
  static std::optional<std::vector<FarmMessage>> get_message(int32_t farm_id);
  static void closeFarm(int32_t farm_id);

  // The five care requests of a tile: path, whether they carry "key_info", and the number of
  // their operation animation.
  enum class Care { Water, Weed, Disinsect, Plough, Harvest };
  static const char* carePath(Care care);
  static bool careCarriesKey(Care care);
  static int careAnimState(Care care);
  // Their form: "Token", "farm_id", "land_id" and, for those that carry it, "key_info".
  static WebForm careForm(Care care, int32_t farm_id, int32_t land_id, bool withKey);
  // The blocking forms (the tiles post in the background; kept for callers that wait).
  static std::optional<LandInfo> care(Care care, int32_t farm_id, int32_t land_id, const LandInfo* previous = nullptr);

  // Reads a farm reply; `eachTile` gets every tile as it is read. A tile without a readable
  // "land_id" is skipped with a log line.
  static FarmBean readFarm(const Json& reply, const std::function<void(const LandInfo&)>& eachTile = {});
  // The land reply of any request: nothing (after the toast) for an "error" reply. "remain_hour"
  // is read when present; otherwise `previous`'s is kept.
  static std::optional<LandInfo> responseLandInfo(const Json& reply, const LandInfo* previous = nullptr);
  static FarmSeedType readSeedType(const Json& entry);

  // The packaged template "Farm/" + name, loaded once.
  static std::shared_ptr<const engine::Prefab> getPrefabByName(const std::string& name);
  // The packaged picture "Prop/" + name; nothing for a name that is no resource name.
  static std::shared_ptr<ui::Sprite> getSpByName(const std::string& name);
  // A packaged picture of the farm by its whole path, kept once loaded (the tiles redraw often).
  static std::shared_ptr<ui::Sprite> farmSprite(const std::string& path);
  // Names from replies become resource paths: only letters, digits, "_" and "-" are taken.
  static bool isResourceName(std::string_view name);

  static void resetStatics();

 private:
  // A blocking post and its reply as a tree; nothing (logged) when the request failed.
  static std::optional<Json> post(const std::string& path, const WebForm& form);
  static std::optional<LandInfo> landRequest(const std::string& path, const WebForm& form, const LandInfo* previous);
  static inline std::map<std::string, std::shared_ptr<ui::Sprite>> sprites_;
};

}  // namespace lumivale
