/*
 * Sends the farm requests and turns the replies into records. Requests go through post, which
 * turns exceptions into an empty result; replies that are read are first screened by
 * ShowReplyError and then read with BodyReader, whose BodyError is caught and logged. Actions on
 * one tile share landRequest and responseLandInfo, and readTileMembers serves both these and the
 * tiles of a whole farm. The farm id, the seed types, prefabs and sprites are cached until
 * resetStatics.
 */
#include "farm/land/farm_data_manager.h"

#include <exception>

#include "core/bus/body_reader.h"
#include "core/log/log4u.h"
#include "core/records/item_entry_reader.h"
#include "core/state/base_data.h"
#include "core/web/global_vars.h"
#include "core/web/http_helper.h"
#include "engine/resources.h"

namespace lumivale {
namespace {

// Replies are untrusted: a log line must not throw on bad UTF-8.
std::string shown(const Json& value) { return value.dump(-1, ' ', false, Json::error_handler_t::replace); }

// Passes each field's present value as the fallback, so a member the reply leaves out keeps what
// the caller put there. land_id is left to the callers, because only a farm's tile list insists on
// it.
void readTileMembers(const BodyReader& r, LandInfo& land) {
  land.farm_id = r.optInt("farm_id", land.farm_id);
  land.fruit_sp_id = r.optText("fruit_sp_id", land.fruit_sp_id);
  land.fruit_name = r.optText("fruit_name", land.fruit_name);
  land.ill_status = r.optInt("ill_status", land.ill_status);
  land.grow_rate = r.optInt("grow_rate", land.grow_rate);
  land.total_fruit = r.optInt("total_fruit", land.total_fruit);
  land.remain_fruit = r.optInt("remain_fruit", land.remain_fruit);
  land.status = r.optInt("status", land.status);
  land.maturity_time = r.optText("maturity_time", land.maturity_time);
  land.seeder = r.optInt("seeder", land.seeder);
  land.water = r.optInt("water", land.water);
  land.seed_time = r.optText("seed_time", land.seed_time);
  land.seed_sp_id = r.optText("seed_sp_id", land.seed_sp_id);
  // A number or a text holding one.
  land.remain_hour = static_cast<float>(r.optReal("remain_hour", land.remain_hour));
}

}  // namespace

// An empty result means that no usable reply came, and the cause is already logged. A reply in
// which the server reports an error is still returned, so callers must check for that themselves.
std::optional<Json> FarmDataManager::post(const std::string& path, const WebForm& form) {
  try {
    return HttpHelper::GetJsonDataFromResponse(HttpHelper::CreatePostHttpResponse(path, form, 5));
  } catch (const std::exception& e) {
    Log4U::LogError(path, ": ", e.what());
    return std::nullopt;
  }
}

// Asks the server only until a positive id is known. 0 stands for failure and is not kept as an
// answer, so the next call tries again.
int32_t FarmDataManager::getMyFarmId() {
  if (myFarm_id > 0) return myFarm_id;
  auto reply = post("/invoke/farm/create_farm", {{"Token", BaseData::uuid}});
  if (!reply || HttpHelper::ShowReplyError(*reply)) return 0;
  try {
    const int32_t id = BodyReader(*reply).asInt("farm_id");
    if (id > 0) myFarm_id = id;
    return myFarm_id;
  } catch (const BodyError& e) {
    Log4U::LogError("create_farm: ", e.what(), " ", shown(*reply));
    return 0;
  }
}

// Members of the farm itself that cannot be read throw BodyError to the caller, while a bad tile
// is logged and left out, so one broken entry does not cost the whole farm.
FarmBean FarmDataManager::readFarm(const Json& reply, const std::function<void(const LandInfo&)>& eachTile) {
  FarmBean farm;
  const BodyReader r(reply);
  farm.farm_id = r.optInt("farm_id", farm.farm_id);
  farm.owner_id = r.optInt("owner_id", farm.owner_id);
  farm.owner_nickname = r.optText("owner_nickname", farm.owner_nickname);
  farm.item_id = r.optInt("item_id", farm.item_id);
  farm.fertility = r.optInt("fertility", farm.fertility);
  farm.is_friend = r.optInt("is_friend", farm.is_friend);
  farm.weather = r.optInt("weather", farm.weather);
  farm.scene_id = r.optInt("scene_id", farm.scene_id);
  // A reply without the list is a valid farm with no tiles.
  if (!r.has("land_infos")) return farm;
  for (const BodyValue& entry : r.array("land_infos")) {
    try {
      const BodyReader tile(entry);
      LandInfo land;
      // The one member a tile must have: without it the entry is skipped, since nothing would tell
      // which tile it describes.
      land.land_id = tile.asInt("land_id");
      readTileMembers(tile, land);
      farm.land_infos.push_back(land);
    } catch (const BodyError& e) {
      Log4U::LogWarning("farm_info: tile skipped: ", e.what(), " ", shown(entry.json()));
      continue;
    }
    // Called outside the try block, so an error thrown by the callback is not logged as a bad
    // tile. The reference points into the vector and can become invalid with the next push_back,
    // so a callback that keeps the tile must copy it.
    if (eachTile) eachTile(farm.land_infos.back());
  }
  return farm;
}

std::optional<FarmBean> FarmDataManager::getFarmInfo(int32_t farm_id) {
  auto reply = post("/invoke/farm/farm_info", {{"Token", BaseData::uuid}, {"farm_id", farm_id}});
  if (!reply || HttpHelper::ShowReplyError(*reply)) return std::nullopt;
  try {
    return readFarm(*reply);
  } catch (const BodyError& e) {
    Log4U::LogError("farm_info: ", e.what(), " ", shown(*reply));
    return std::nullopt;
  }
}

// Returns the fertility the server reports, 0 when the reply does not mention it and -1 on
// failure, so callers have to test for a negative value and not for 0.
int32_t FarmDataManager::fertilize(int32_t farm_id, int32_t item_id) {
  auto reply = post("/invoke/farm/fertilize", {{"Token", BaseData::uuid}, {"farm_id", farm_id}, {"item_id", item_id}});
  if (!reply || HttpHelper::ShowReplyError(*reply)) return -1;
  try {
    return BodyReader(*reply).optInt("fertility", 0);
  } catch (const BodyError& e) {
    Log4U::LogError("fertilize: ", e.what(), " ", shown(*reply));
    return -1;
  }
}

FarmSeedType FarmDataManager::readSeedType(const Json& entry) {
  const BodyReader r(entry);
  FarmSeedType seed;
  seed.id = r.optText("id", seed.id);
  seed.name = r.optText("name", seed.name);
  seed.category_id = r.optInt("category_id", seed.category_id);
  seed.maturity_hour = r.optInt("maturity_hour", seed.maturity_hour);
  seed.money = r.optInt("money", seed.money);
  seed.gold = r.optInt("gold", seed.gold);
  seed.level_required = r.optInt("level_required", seed.level_required);
  seed.description = r.optText("description", seed.description);
  return seed;
}

// Answers from the cache once it holds anything. A failed or empty reply leaves it empty, so the
// next call asks the server again. The first call returns the seeds in reply order, later calls in
// the order of FarmSeedDic.
std::vector<FarmSeedType> FarmDataManager::getAllSeed() {
  std::vector<FarmSeedType> list;
  if (!FarmSeedDic.empty()) {
    for (const auto& [id, seed] : FarmSeedDic) list.push_back(seed);
    return list;
  }
  auto reply = post("/invoke/farm/get_all_seed_info", {{"Token", BaseData::uuid}});
  if (!reply || HttpHelper::ShowReplyError(*reply)) return list;
  try {
    const BodyReader r(*reply);
    if (!r.has("seed_info")) return list;
    for (const BodyValue& entry : r.array("seed_info")) {
      try {
        FarmSeedType seed = readSeedType(entry.json());
        // The cache takes its copy before the move below empties the record. For a repeated id it
        // keeps the first entry, while the list of this call holds both.
        FarmSeedDic.try_emplace(seed.id, seed);
        list.push_back(std::move(seed));
      } catch (const BodyError& e) {
        Log4U::LogWarning("get_all_seed_info: entry skipped: ", e.what(), " ", shown(entry.json()));
      }
    }
  } catch (const BodyError& e) {
    Log4U::LogError("get_all_seed_info: ", e.what());
  }
  return list;
}

// Loads the seed types on first use. An unknown id gives an empty result, and as long as the cache
// stays empty each lookup sends the request again.
std::optional<FarmSeedType> FarmDataManager::getSeedInfoByID(const std::string& id) {
  if (FarmSeedDic.empty()) getAllSeed();
  auto it = FarmSeedDic.find(id);
  if (it == FarmSeedDic.end()) return std::nullopt;
  return it->second;
}

// An empty result means the request failed or the list was unreadable; an empty vector means the
// server answered without items. Callers can thus tell an empty store from an error.
std::optional<std::vector<ProdutItemPtr>> FarmDataManager::getDepository(const std::string& category_id) {
  auto reply = post("/invoke/item/find_items",
                    {{"Token", BaseData::uuid}, {"status", 2}, {"otherid", 0}, {"category_id", category_id}});
  if (!reply || HttpHelper::ShowReplyError(*reply)) return std::nullopt;
  std::vector<ProdutItemPtr> items;
  try {
    const BodyReader r(*reply);
    if (!r.has("item_list")) return items;
    ItemEntryReader::forEachEntry(r.array("item_list"), "find_items",
                                  [&](const BodyValue& entry) { items.push_back(ItemEntryReader::readBagItem(entry)); });
  } catch (const BodyError& e) {
    Log4U::LogError("find_items: ", e.what());
    return std::nullopt;
  }
  return items;
}

std::optional<LandInfo> FarmDataManager::responseLandInfo(const Json& reply, const LandInfo* previous) {
  if (HttpHelper::ShowReplyError(reply)) return std::nullopt;
  try {
    const BodyReader r(reply);
    LandInfo land;
    // The old hours serve as the fallback for a reply that leaves them out: with 5.5 before and no
    // remain_hour in the reply, the tile keeps 5.5. Other missing members get the defaults of
    // LandInfo, not the previous tile's values.
    if (previous) land.remain_hour = previous->remain_hour;
    // Optional here, unlike in readFarm, so a reply without it still yields a tile, with the
    // default id.
    land.land_id = r.optInt("land_id", land.land_id);
    readTileMembers(r, land);
    return land;
  } catch (const BodyError& e) {
    Log4U::LogError("land reply: ", e.what(), " ", shown(reply));
    return std::nullopt;
  }
}

// Common path of the tile actions. No reply, a refusal and an unreadable reply all come back as an
// empty result, so a caller keeps its old tile then. previous may be null.
std::optional<LandInfo> FarmDataManager::landRequest(const std::string& path, const WebForm& form, const LandInfo* previous) {
  auto reply = post(path, form);
  if (!reply) return std::nullopt;
  return responseLandInfo(*reply, previous);
}

std::optional<LandInfo> FarmDataManager::seed(int32_t farm_id, int32_t land_id, int32_t item_id, const LandInfo* previous) {
  return landRequest("/invoke/farm/seed",
                     {{"Token", BaseData::uuid}, {"farm_id", farm_id}, {"land_id", land_id}, {"item_id", item_id}}, previous);
}

std::optional<LandInfo> FarmDataManager::grow_fast(int32_t farm_id, int32_t land_id, int32_t item_id,
                                                   const LandInfo* previous) {
  return landRequest("/invoke/farm/fast_grow",
                     {{"Token", BaseData::uuid}, {"farm_id", farm_id}, {"land_id", land_id}, {"item_id", item_id}}, previous);
}

std::optional<LandInfo> FarmDataManager::buy_land(int32_t farm_id, int32_t land_id, const LandInfo* previous) {
  return landRequest("/invoke/farm/buy_land", {{"Token", BaseData::uuid}, {"farm_id", farm_id}, {"land_id", land_id}},
                     previous);
}

// As with the store, an empty result is a failure and an empty vector means no messages. An entry
// without an id is logged and skipped, and the rest are still read.
std::optional<std::vector<FarmMessage>> FarmDataManager::get_message(int32_t farm_id) {
  auto reply = post("/invoke/farm/get_message", {{"Token", BaseData::uuid}, {"farm_id", farm_id}});
  if (!reply || HttpHelper::ShowReplyError(*reply)) return std::nullopt;
  std::vector<FarmMessage> list;
  try {
    const BodyReader r(*reply);
    if (!r.has("list")) return list;
    for (const BodyValue& entry : r.array("list")) {
      try {
        const BodyReader m(entry);
        FarmMessage msg;
        msg.id = m.asInt("id");
        msg.farm_id = m.optInt("farm_id", msg.farm_id);
        msg.user_id = m.optInt("user_id", msg.user_id);
        msg.data_str = m.optText("data_str", msg.data_str);
        msg.send = m.optInt("send", msg.send);
        msg.msg_type = m.optInt("msg_type", msg.msg_type);
        msg.at_time = m.optText("at_time", msg.at_time);
        msg.message = m.optText("message", msg.message);
        msg.to_user_id = m.optInt("to_user_id", msg.to_user_id);
        list.push_back(std::move(msg));
      } catch (const BodyError& e) {
        Log4U::LogWarning("get_message: entry skipped: ", e.what(), " ", shown(entry.json()));
      }
    }
  } catch (const BodyError& e) {
    Log4U::LogError("get_message: ", e.what());
    return std::nullopt;
  }
  return list;
}

void FarmDataManager::closeFarm(int32_t farm_id) {
  // The reply is not looked at; a failed request leaves only the log line written by post.
  post("/invoke/farm/close_farm", {{"Token", BaseData::uuid}, {"farm_id", farm_id}});
}

const char* FarmDataManager::carePath(Care care) {
  // There is no default case, so compilers that warn about unhandled enum values can point out a
  // Care added later. The return below serves values outside the enum.
  switch (care) {
    case Care::Water: return "/invoke/farm/water";
    case Care::Weed: return "/invoke/farm/weed";
    case Care::Disinsect: return "/invoke/farm/disinsect";
    case Care::Plough: return "/invoke/farm/plough";
    case Care::Harvest: return "/invoke/farm/harvest";
  }
  return "";
}

bool FarmDataManager::careCarriesKey(Care care) { return care == Care::Harvest; }

// The numbers are not consecutive: Harvest is 6 and no Care gives 5, so they cannot be derived
// from the enum's order. 0 is left for values outside the enum.
int FarmDataManager::careAnimState(Care care) {
  switch (care) {
    case Care::Water: return 1;
    case Care::Weed: return 2;
    case Care::Disinsect: return 3;
    case Care::Plough: return 4;
    case Care::Harvest: return 6;
  }
  return 0;
}

// The kind itself is not used; withKey alone decides whether key_info is added. care passes
// careCarriesKey for it, so only a harvest sends the key.
WebForm FarmDataManager::careForm(Care, int32_t farm_id, int32_t land_id, bool withKey) {
  WebForm form{{"Token", BaseData::uuid}, {"farm_id", farm_id}, {"land_id", land_id}};
  if (withKey) form.emplace_back("key_info", GlobalVars::UUID_CRYPT_KEY);
  return form;
}

std::optional<LandInfo> FarmDataManager::care(Care kind, int32_t farm_id, int32_t land_id, const LandInfo* previous) {
  return landRequest(carePath(kind), careForm(kind, farm_id, land_id, careCarriesKey(kind)), previous);
}

std::shared_ptr<const engine::Prefab> FarmDataManager::getPrefabByName(const std::string& name) {
  if (auto it = prefabs.find(name); it != prefabs.end()) return it->second;
  std::shared_ptr<const engine::Prefab> prefab;
  // The name becomes part of a resource path, so it is checked before anything is loaded.
  if (isResourceName(name)) prefab = engine::Resources::LoadPrefab("Farm/" + name);
  // A prefab without nodes counts as missing, so callers have only null to test for.
  if (prefab && prefab->nodes.empty()) prefab.reset();
  // Null is stored as well, so a name that is refused or not found is tried once and not on each
  // call.
  prefabs[name] = prefab;
  return prefab;
}

// Accepts 1 to 64 ASCII letters, digits, underscores and hyphens. Slashes and dots fail, so "a/b"
// and ".." cannot lead to another folder, and bytes of non-ASCII text fail too.
bool FarmDataManager::isResourceName(std::string_view name) {
  if (name.empty() || name.size() > 64) return false;
  for (char c : name)
    if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-'))
      return false;
  return true;
}

// Makes a new sprite on each call, unlike farmSprite, and gives null for a refused name or a
// missing texture.
std::shared_ptr<ui::Sprite> FarmDataManager::getSpByName(const std::string& name) {
  if (!isResourceName(name)) return nullptr;
  auto texture = engine::Resources::LoadTexture("Prop/" + name);
  return texture ? ui::Sprite::FromTexture(texture) : nullptr;
}

// Expects the whole resource path, which is also the cache key and the sprite's name. Callers
// share one sprite per path, so a change made to it shows everywhere; a missing texture is
// remembered as null.
std::shared_ptr<ui::Sprite> FarmDataManager::farmSprite(const std::string& path) {
  if (auto it = sprites_.find(path); it != sprites_.end()) return it->second;
  auto texture = engine::Resources::LoadTexture(path);
  auto sprite = texture ? ui::Sprite::FromTexture(texture) : nullptr;
  if (sprite) sprite->name = path;
  sprites_[path] = sprite;
  return sprite;
}

// Empties the four caches together, so the next calls ask the server and load resources again,
// including names that had been remembered as missing. Prefabs and sprites still held elsewhere
// live on through their shared pointers.
void FarmDataManager::resetStatics() {
  myFarm_id = 0;
  FarmSeedDic.clear();
  prefabs.clear();
  sprites_.clear();
}

}  // namespace lumivale
