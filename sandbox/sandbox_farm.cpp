/*
 * Keeps farms, their crops and each user's farm goods in memory and answers the farm, shop and
 * item requests about them. invoke takes the lock and reads the time once, then hands the request
 * on; the helpers take no lock of their own. Nothing grows in the background: updateTile works out
 * what happened since a tile was last checked, so a handler has to update a farm before it judges
 * or changes its tiles. Goods and copper sit in the user's store, which storeOf fills on first
 * use. A refusal is an "error" object, while nullopt means the request is not handled here.
 */
#include "sandbox_farm.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <ctime>

#include "web_catalog.h"

namespace lumivale::sandbox {

namespace {

struct Crop {
  const char* seedSp;   // the seed item's picture, also its product id
  const char* seedName;
  const char* folder;   // the crop's picture folder on the client
  const char* fruitSp;
  const char* fruitName;
  int32_t hours;        // farm hours to ripen
  int32_t yield;
  int32_t seedPrice;    // copper
  int32_t fruitPrice;   // copper a fruit
};
// Tiles keep their crop as an index into this table, and the constructor picks crops with modulo
// 5, so a new row means changing that number too.
constexpr Crop kCrops[] = {
    {"zz1", "白菜种子", "baicai", "gs1", "白菜", 6, 8, 20, 30},
    {"zz2", "萝卜种子", "luobo", "gs2", "萝卜", 8, 10, 30, 35},
    {"zz3", "西瓜种子", "xigua", "gs3", "西瓜", 12, 4, 60, 150},
    {"zz4", "草莓种子", "caomei", "gs4", "草莓", 10, 12, 50, 40},
    {"zz5", "南瓜种子", "nangua", "gs5", "南瓜", 16, 5, 80, 170},
};

// Tools (40501) speed one tile up at once, fertilisers (40504) speed the whole farm up for a
// while; the category decides which request may use the item.
struct Supply {
  const char* sp;
  const char* name;
  int32_t category;
  int32_t hours;  // growth a tool gives, fertility a fertiliser gives
  int32_t price;
  const char* description;
};
constexpr Supply kSupplies[] = {
    {"js1", "加速剂", 40501, 2, 40, "作物立刻生长2小时"},
    {"js2", "高级加速剂", 40501, 5, 90, "作物立刻生长5小时"},
    {"fl1", "普通化肥", 40504, 24, 60, "一天内作物生长加快"},
    {"fl2", "高级化肥", 40504, 48, 110, "两天内作物生长加快"},
};

// find_items accepts just 40501 to 40504, so a further category outside that range would also need
// its check changed.
constexpr int32_t kSeeds = 40502, kFruit = 40503;
constexpr int32_t kMaxWater = 3;
constexpr int64_t kReclaimPrice = 200;

const Crop* cropBySeed(const std::string& sp) {
  for (const Crop& c : kCrops)
    if (sp == c.seedSp) return &c;
  return nullptr;
}
const Crop* cropByFruit(const std::string& sp) {
  for (const Crop& c : kCrops)
    if (sp == c.fruitSp) return &c;
  return nullptr;
}
const Supply* supply(const std::string& sp) {
  for (const Supply& s : kSupplies)
    if (sp == s.sp) return &s;
  return nullptr;
}

// The whole text must be one int32_t: "12" gives 12, while "", "12a" and a value too large give
// nothing. Negative numbers pass, so callers check the range themselves.
std::optional<int32_t> number(const std::string& text) {
  int32_t n = 0;
  auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), n);
  if (ec != std::errc() || ptr != text.data() + text.size()) return std::nullopt;
  return n;
}

Json error(const char* text) { return Json{{"error", text}}; }

// A linear congruential step whose unsigned overflow wraps by design. The state is the farm's own,
// so the same seed gives the same run of dry and troubled hours. The result is bits 16 to 30, a
// number from 0 to 32767.
uint32_t nextLuck(uint32_t& luck) {
  luck = luck * 1103515245u + 12345u;
  return (luck >> 16) & 0x7fff;
}

}  // namespace

std::string SandboxFarm::nickname(int32_t userId) {
  static const char* kNeighbours[] = {"邻居阿花", "邻居小明", "邻居老王"};
  // The array has three names, so isNeighbour must hold for no more than the three ids from
  // kNeighbourId on.
  if (isNeighbour(userId)) return kNeighbours[userId - kNeighbourId];
  return WebCatalog::nickname(userId);
}

// A farm hour lasts secondsPerHour real seconds, 20 if the given value is not positive; a 6 hour
// crop then ripens in 120 seconds without fertiliser.
SandboxFarm::SandboxFarm(double secondsPerHour, Clock clock, UserMemory users)
    : secondsPerHour_(secondsPerHour > 0 ? secondsPerHour : 20), clock_(std::move(clock)), farmers_(users) {
  // The neighbours' farms: crops ripe to pick, others growing with their troubles.
  const double t = now();
  for (int n = 0; n < 3; ++n) {
    Farm& farm = farmOf(kNeighbourId + n);
    for (int i = 0; i < 9; ++i) {
      Tile& tile = farm.tiles[i];
      const Crop& crop = kCrops[(i + n) % 5];
      tile.status = 1;
      tile.seed = static_cast<int>(&crop - kCrops);
      tile.seeder = farm.owner;
      tile.seedTime = clockText(t);
      tile.checkedAt = t;
      // Tiles 0, 3 and 6 start fully grown; the others start at 0.5 or 0.7 of their hours, as i %
      // 3 is 1 or 2.
      tile.grown = i % 3 == 0 ? crop.hours : crop.hours * (0.3 + 0.2 * (i % 3));
      tile.ill = i == 4 ? 1 : i == 5 ? 2 : 0;
      tile.water = i == 7 ? 0 : kMaxWater;
      // No time has passed since checkedAt, so this call only turns the fully grown tiles ripe and
      // sets their fruit counts.
      updateTile(farm, tile, t);
    }
  }
}

// Seconds on the farm's own clock: the one passed in if there is one, otherwise the steady clock
// since start_. Only differences between these values mean anything, which is why clockText has to
// convert them.
double SandboxFarm::now() const {
  if (clock_) return clock_();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
}

std::string SandboxFarm::clockText(double at) const {
  // The farm's times as wall-clock text, the offset from now taken on the system clock.
  const std::time_t wall = std::time(nullptr) + static_cast<std::time_t>(at - now());
  std::tm tm{};
  localtime_r(&wall, &tm);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &tm);
  return text;
}

// Finds the user's farm or founds it on the first call. Neighbours' farms live in their own map,
// apart from the users' records that forgetIdle works on.
SandboxFarm::Farm& SandboxFarm::farmOf(int32_t userId) {
  std::unique_ptr<Farm>* kept = nullptr;
  if (!isNeighbour(userId)) {
    kept = &farmers_.at(userId).farm;
    if (*kept) return **kept;
  } else if (auto it = neighbours_.find(userId); it != neighbours_.end()) {
    return it->second;
  }
  Farm& farm = kept ? *(*kept = std::make_unique<Farm>()) : neighbours_[userId];
  farm.id = nextFarmId_++;
  farm.owner = userId;
  // Seeding with the id gives each farm its own repeatable course of luck.
  farm.luck = static_cast<uint32_t>(farm.id);
  const double t = now();
  for (int i = 0; i < kTiles; ++i) {
    Tile& tile = farm.tiles[i];
    // Tiles 0 to 5 can be sown at once, 6 to 8 can be bought with buy_land, and the rest stay
    // closed, since buy_land accepts only -2.
    tile.status = i < 6 ? 0 : i < 9 ? -2 : -1;
    tile.checkedAt = t;
  }
  return farm;
}

// Searches the neighbours first and then the users, and returns null for an unknown id; unlike
// farmOf it never founds a farm.
SandboxFarm::Farm* SandboxFarm::farmById(int32_t farmId) {
  for (auto& [owner, farm] : neighbours_)
    if (farm.id == farmId) return &farm;
  Farm* found = nullptr;
  farmers_.forEach([&](int32_t, Farmer& f) {
    if (f.farm && f.farm->id == farmId) found = &*f.farm;
  });
  return found;
}

SandboxFarm::Store& SandboxFarm::storeOf(int32_t userId) {
  Farmer& farmer = farmers_.at(userId);
  if (farmer.stocked) return farmer.store;
  // Set before the first addItem, because addItem calls storeOf again and would otherwise recurse
  // without end.
  farmer.stocked = true;
  // Spreads item ids by user, 100 apart: user 1234 starts at 123470. The product is taken in 64
  // bits and reduced so that the result fits int32_t.
  farmer.store.nextId = static_cast<int32_t>(int64_t{userId} * 100 % 2000000000) + 70;
  // A new farmer's first supplies.
  addItem(userId, "zz1", 3);
  addItem(userId, "zz2", 2);
  addItem(userId, "js1", 2);
  addItem(userId, "fl1", 1);
  return farmer.store;
}

// Goods of one kind share a stack: a known sp_id only raises the amount and keeps its item id. A
// new stack copies name, category and price from the tables; an id found in none of them is stored
// without these.
void SandboxFarm::addItem(int32_t userId, const std::string& spId, int32_t amount) {
  Store& store = storeOf(userId);
  for (Json& item : store.items)
    if (item.value("sp_id", "") == spId) {
      item["amount"] = item.value("amount", 0) + amount;
      return;
    }
  Json item{{"id", store.nextId++}, {"sp_id", spId}, {"amount", amount}, {"fma_id", 0}, {"fm_id", 0}, {"is_diy", 0}};
  if (const Crop* seed = cropBySeed(spId)) {
    item["name"] = seed->seedName;
    item["category_id"] = kSeeds;
    item["money"] = seed->seedPrice;
    item["description"] = std::string("种下后") + std::to_string(seed->hours) + "小时成熟";
  } else if (const Crop* fruit = cropByFruit(spId)) {
    item["name"] = fruit->fruitName;
    item["category_id"] = kFruit;
    item["money"] = fruit->fruitPrice;
    item["description"] = std::string("自己种的") + fruit->fruitName;
  } else if (const Supply* s = supply(spId)) {
    item["name"] = s->name;
    item["category_id"] = s->category;
    item["money"] = s->price;
    item["description"] = s->description;
  }
  store.items.push_back(std::move(item));
}

// Uses up one piece of a stack. Id and category must both match, so a fruit's id cannot pass as a
// seed. spId is written only when the call succeeds, and the last piece removes the stack.
bool SandboxFarm::takeItem(int32_t userId, int32_t itemId, int32_t category, std::string* spId) {
  Json& items = storeOf(userId).items;
  for (auto it = items.begin(); it != items.end(); ++it) {
    if (it->value("id", 0) != itemId || it->value("category_id", 0) != category) continue;
    const int32_t amount = it->value("amount", 0);
    if (amount <= 0) return false;
    *spId = it->value("sp_id", "");
    if (amount == 1)
      items.erase(it);
    else
      (*it)["amount"] = amount - 1;
    return true;
  }
  return false;
}

// Replays the time since the last check in steps of at most one farm hour, so that drying, trouble
// and the end of fertility take effect in the hour they occur.
void SandboxFarm::updateTile(Farm& farm, Tile& tile, double at) {
  double hours = (at - tile.checkedAt) / secondsPerHour_;
  const double stepStart = tile.checkedAt;
  // Moved on even for a tile with nothing growing, so idle time never turns into growth later.
  tile.checkedAt = at;
  if (tile.status != 1 || tile.seed < 0) return;
  const Crop& crop = kCrops[tile.seed];
  // Fixes the harvest at the moment of ripening. A crop yielding 8 with 2.5 poor hours gives 8 - 2
  // = 6 fruits, and with 10 poor hours the floor of 4.
  const auto ripen = [&] {
    tile.grown = crop.hours;
    tile.status = 2;
    // Each farm hour spent dry or troubled costs a fruit, down to half the crop.
    tile.total = tile.remain = std::max(crop.yield / 2, crop.yield - static_cast<int32_t>(tile.poorHours));
    tile.ill = 0;
  };
  // Catches growth added from outside, as fast_grow does, even when no time has passed.
  if (tile.grown >= crop.hours) return ripen();
  double elapsed = 0;
  for (int guard = 0; hours > 1e-9 && guard < 100000; ++guard) {
    const double step = std::min(hours, 1.0);
    // Fertility is judged at the start of each step, so a step that begins fertile counts as
    // fertile throughout.
    const bool fertile = stepStart + elapsed * secondsPerHour_ < farm.fertileUntil;
    // A tile both dry and troubled loses the step once, not twice.
    if (tile.water <= 0 || tile.ill != 0) tile.poorHours += step;
    // With fertiliser all along, a 6 hour crop ripens after 4 steps, as 4 * 1.5 = 6.
    tile.grown += step * (fertile ? 1.5 : 1.0);
    hours -= step;
    elapsed += step;
    if (tile.grown >= crop.hours) return ripen();
    if (step < 1.0) break;
    // Each whole hour the ground dries a little and trouble may come.
    const uint32_t chance = nextLuck(farm.luck);
    // One draw serves all the tests: about one hour in three takes a unit of water, and one in
    // four brings trouble to a healthy tile.
    if ((chance >> 3) % 3 == 0 && tile.water > 0) --tile.water;
    // Gives 1 for weeds or 2 for insects, the values that weed and disinsect look for.
    if (tile.ill == 0 && chance % 4 == 0) tile.ill = 1 + static_cast<int32_t>((chance >> 9) % 2);
  }
}

void SandboxFarm::update(Farm& farm, double at) {
  for (Tile& tile : farm.tiles) updateTile(farm, tile, at);
}

// Describes the tile as it stands without advancing it, so callers update first. landId counts
// from 1, the tiles array from 0.
Json SandboxFarm::tileJson(const Farm& farm, int landId, double at) const {
  const Tile& tile = farm.tiles[landId - 1];
  Json land{{"land_id", landId}, {"farm_id", farm.id}, {"status", tile.status}, {"water", tile.water},
            {"ill_status", tile.ill}, {"seeder", tile.seeder}};
  if (tile.seed >= 0 && tile.status >= 1) {
    const Crop& crop = kCrops[tile.seed];
    const double rate = at < farm.fertileUntil ? 1.5 : 1.0;
    // Assumes the present rate lasts until the crop is ripe: 3 of 6 hours grown on fertile ground
    // leaves 3 / 1.5 = 2 hours.
    const double left = tile.status == 1 ? std::max(0.0, crop.hours - tile.grown) / rate : 0;
    land["fruit_sp_id"] = crop.fruitSp;
    land["fruit_name"] = crop.fruitName;
    land["seed_sp_id"] = crop.folder;
    land["grow_rate"] = tile.status == 1 ? static_cast<int32_t>(tile.grown * 100 / crop.hours) : 100;
    land["total_fruit"] = tile.total;
    land["remain_fruit"] = tile.remain;
    land["remain_hour"] = std::round(left * 100) / 100;
    land["maturity_time"] = clockText(at + left * secondsPerHour_);
    land["seed_time"] = tile.seedTime;
  } else {
    land["grow_rate"] = 0;
    land["total_fruit"] = 0;
    land["remain_fruit"] = 0;
    land["remain_hour"] = 0;
  }
  return land;
}

Json SandboxFarm::farmJson(const Farm& farm, int32_t viewer, double at) const {
  Json lands = Json::array();
  for (int i = 1; i <= kTiles; ++i) lands.push_back(tileJson(farm, i, at));
  // Cuts off the begun hour, and an expired fertiliser gives 0 rather than a negative number.
  const int32_t fertility = static_cast<int32_t>(std::max(0.0, (farm.fertileUntil - at) / secondsPerHour_));
  return Json{{"farm_id", farm.id},
              {"owner_id", farm.owner},
              {"owner_nickname", nickname(farm.owner)},
              {"item_id", 0},
              {"fertility", fertility},
              {"is_friend", viewer == farm.owner ? 0 : 1},
              {"weather", 1},
              {"scene_id", 1001},
              {"land_infos", lands}};
}

void SandboxFarm::note(Farm& farm, int32_t userId, const std::string& text, double at) {
  const int32_t id = static_cast<int32_t>(farm.messages.size()) + 1;
  farm.messages.push_back(Json{{"id", id},
                               {"farm_id", farm.id},
                               {"user_id", userId},
                               {"send", 0},
                               {"msg_type", 1},
                               {"at_time", clockText(at)},
                               {"data_str", ""},
                               {"to_user_id", farm.owner},
                               {"message", nickname(userId) + text}});
  // Keeps the newest 50 messages, which also caps the "love" number that friend_farm takes from
  // their count.
  if (farm.messages.size() > 50) farm.messages.erase(farm.messages.begin());
}

// Only reads, so a user without a record gets an empty list; invoke calls storeOf beforehand so
// that a new user sees the first supplies.
Json SandboxFarm::findItems(int32_t userId, int32_t category) const {
  Json list = Json::array();
  if (const Farmer* farmer = farmers_.find(userId))
    for (const Json& item : farmer->store.items)
      if (item.value("category_id", 0) == category) list.push_back(item);
  return Json{{"item_list", list}};
}

std::optional<Json> SandboxFarm::landRequest(int32_t userId, const std::string& action, const Field& field, double at) {
  const auto farmId = number(field("farm_id"));
  const auto landId = number(field("land_id"));
  Farm* farm = farmId ? farmById(*farmId) : nullptr;
  if (!farm) return error("没有这个农场");
  if (!landId || *landId < 1 || *landId > kTiles) return error("没有这块地");
  // Comes before the status checks, so a crop that ripened since the last request is already ripe
  // for them.
  update(*farm, at);
  Tile& tile = farm->tiles[*landId - 1];
  const bool owner = farm->owner == userId;
  const auto itemId = number(field("item_id")).value_or(0);
  std::string sp;
  if (action == "seed") {
    if (!owner) return error("只能在自己的农场播种");
    if (tile.status != 0) return error("这块地不能播种");
    // The last check of the branch, because takeItem spends the seed: a refusal for the wrong
    // owner or tile must cost nothing.
    if (!takeItem(userId, itemId, kSeeds, &sp) || !cropBySeed(sp)) return error("没有这个种子");
    // The ground's water outlives the reset, so watering an empty tile before sowing pays off.
    const int32_t water = tile.water;
    tile = Tile{};
    tile.status = 1;
    tile.seed = static_cast<int>(cropBySeed(sp) - kCrops);
    tile.water = water;
    tile.seeder = userId;
    tile.seedTime = clockText(at);
    tile.checkedAt = at;
  } else if (action == "fast_grow") {
    if (tile.status != 1) return error("没有可以加速的作物");
    if (!takeItem(userId, itemId, 40501, &sp) || !supply(sp)) return error("没有这个道具");
    // Adds hours directly, without the fertiliser's rate; the updateTile call below then ripens
    // the crop if that was enough. Visitors may do this too, with a tool from their own store.
    tile.grown += supply(sp)->hours;
    updateTile(*farm, tile, at);
    if (!owner) note(*farm, userId, "帮你的作物加速生长了", at);
  } else if (action == "buy_land") {
    if (!owner) return error("只能开垦自己的土地");
    if (tile.status != -2) return error("这块地不能开垦");
    Store& store = storeOf(userId);
    if (store.copper < kReclaimPrice) return error("金币不足");
    store.copper -= kReclaimPrice;
    tile = Tile{};
    // A fresh tile has to start its time here, or the next sowing or update would reckon from a
    // default value.
    tile.checkedAt = at;
  } else if (tile.status < 0) {
    // The branches above check the status themselves; those below can rely on the land being
    // opened.
    return error("这块地还没有开垦");
  } else if (action == "water") {
    if (tile.water >= kMaxWater) return error("土地很湿润，不需要浇水");
    tile.water = kMaxWater;
    if (!owner) note(*farm, userId, "给你的农场浇了水", at);
  } else if (action == "weed") {
    if (tile.status != 1 || tile.ill != 1) return error("没有杂草");
    tile.ill = 0;
    if (!owner) note(*farm, userId, "帮你的农场除了草", at);
  } else if (action == "disinsect") {
    if (tile.status != 1 || tile.ill != 2) return error("没有虫子");
    tile.ill = 0;
    if (!owner) note(*farm, userId, "帮你的农场除了虫", at);
  } else if (action == "plough") {
    if (!owner) return error("只能铲除自己的作物");
    const int32_t water = tile.water;
    tile = Tile{};
    tile.water = water;
    tile.checkedAt = at;
  } else if (action == "harvest") {
    if (tile.status != 2 || tile.seed < 0) return error("作物还没有成熟");
    const Crop& crop = kCrops[tile.seed];
    if (owner) {
      if (tile.remain > 0) addItem(userId, crop.fruitSp, tile.remain);
      tile.remain = 0;
      // A harvested tile still shows its crop, and seed refuses it as long as its status is not 0.
      tile.status = 3;
    } else {
      // The pickers belong to this crop: the reset of the tile on ploughing or sowing clears them,
      // and visitors may pick again.
      if (std::find(tile.pickers.begin(), tile.pickers.end(), userId) != tile.pickers.end())
        return error("你已经摘过这块地了");
      // Leaves the owner about half: of 8 fruits visitors can take 4, of 5 they can take 3, one
      // fruit each.
      if (tile.remain * 2 <= tile.total) return error("已经被摘得差不多了");
      addItem(userId, crop.fruitSp, 1);
      --tile.remain;
      tile.pickers.push_back(userId);
      note(*farm, userId, std::string("摘走了你的1个") + crop.fruitName, at);
    }
  } else {
    return std::nullopt;
  }
  return tileJson(*farm, *landId, at);
}

// Sells whole stacks named by a comma-separated list of item ids. Pieces that are no number,
// unknown ids and goods other than fruit are passed over, and it is an error only if nothing was
// sold.
Json SandboxFarm::sell(int32_t userId, const std::string& ids) {
  Json& items = storeOf(userId).items;
  int64_t total = 0;
  bool sold = false;
  size_t from = 0;
  while (from <= ids.size()) {
    size_t comma = ids.find(',', from);
    if (comma == std::string::npos) comma = ids.size();
    if (auto id = number(ids.substr(from, comma - from)))
      for (auto it = items.begin(); it != items.end(); ++it)
        if (it->value("id", 0) == *id && it->value("category_id", 0) == kFruit) {
          total += int64_t{it->value("money", 0)} * it->value("amount", 0);
          // The erase invalidates the iterator, so the loop must end here. An id listed twice
          // finds nothing the second time and is paid once.
          items.erase(it);
          sold = true;
          break;
        }
    from = comma + 1;
  }
  if (!sold) return error("没有可以出售的果实");
  storeOf(userId).copper += total;
  // Shows the proceeds with 1000 copper to one gold: 1140 copper becomes 1 gold and 140 money. The
  // store itself keeps plain copper.
  return Json{{"gold", total / 1000}, {"money", total % 1000}};
}

// Relies on invoke having let through only products from the tables, since an unknown one would
// keep the price 0. The amount is limited to 1 to 99 and the cost is reckoned in 64 bits.
Json SandboxFarm::buy(int32_t userId, const Field& field) {
  const std::string product = field("product_id");
  const auto amount = number(field("amount"));
  if (!amount || *amount < 1 || *amount > 99) return error("购买数量不对");
  int32_t price = 0;
  if (const Crop* seed = cropBySeed(product)) price = seed->seedPrice;
  if (const Supply* s = supply(product)) price = s->price;
  Store& store = storeOf(userId);
  const int64_t cost = int64_t{price} * *amount;
  if (store.copper < cost) return error("金币不足");
  store.copper -= cost;
  addItem(userId, product, *amount);
  return Json{{"result", "ok"}, {"money", storeOf(userId).copper}};
}

std::optional<Json> SandboxFarm::invoke(int32_t userId, const std::string& path, const Field& field) {
  const std::lock_guard lock(mutex_);
  // Done before any farm or store is looked up, so no pointer or reference below is held across
  // it.
  farmers_.forgetIdle();
  const double at = now();
  if (path == "/invoke/item/find_items") {
    const auto category = number(field("category_id"));
    // Item queries with another category or status are left unanswered here rather than refused.
    if (!category || *category < 40501 || *category > 40504 || field("status") != "2") return std::nullopt;
    storeOf(userId);
    return findItems(userId, *category);
  }
  if (path == "/invoke/shop/buy") {
    const std::string product = field("product_id");
    if (!cropBySeed(product) && !supply(product)) return std::nullopt;
    return buy(userId, field);
  }
  static const std::string kFarm = "/invoke/farm/";
  if (path.compare(0, kFarm.size(), kFarm) != 0) return std::nullopt;
  const std::string action = path.substr(kFarm.size());
  storeOf(userId);
  // Asking again returns the same farm's id, as farmOf founds one only when there is none.
  if (action == "create_farm") return Json{{"farm_id", farmOf(userId).id}};
  if (action == "farm_info") {
    const auto id = number(field("farm_id"));
    Farm* farm = id ? farmById(*id) : nullptr;
    if (!farm) return error("没有这个农场");
    update(*farm, at);
    return farmJson(*farm, userId, at);
  }
  if (action == "get_all_seed_info") {
    Json list = Json::array();
    for (const Crop& c : kCrops)
      list.push_back(Json{{"id", c.seedSp},       {"name", c.seedName},  {"maturity_hour", c.hours},
                          {"category_id", kSeeds}, {"money", c.seedPrice}, {"gold", 0},
                          {"level_required", 1},  {"description", std::string("种下后") + std::to_string(c.hours) + "小时成熟，收获" + std::to_string(c.yield) + "个" + c.fruitName}});
    for (const Supply& s : kSupplies)
      list.push_back(Json{{"id", s.sp},           {"name", s.name}, {"maturity_hour", 0}, {"category_id", s.category},
                          {"money", s.price},     {"gold", 0},      {"level_required", 1}, {"description", s.description}});
    return Json{{"seed_info", list}};
  }
  if (action == "fertilize") {
    const auto id = number(field("farm_id"));
    Farm* farm = id ? farmById(*id) : nullptr;
    if (!farm || farm->owner != userId) return error("只能给自己的农场施肥");
    std::string sp;
    const Supply* s = nullptr;
    if (!takeItem(userId, number(field("item_id")).value_or(0), 40504, &sp) || !(s = supply(sp))) return error("没有这个化肥");
    // Has to come before fertileUntil moves, or the unfertilised hours since the last check would
    // be replayed at the faster rate.
    update(*farm, at);
    // Fertilisers add up: with 10 hours left, one of 24 makes 34; after the old one has run out,
    // the new one counts from now.
    farm->fertileUntil = std::max(farm->fertileUntil, at) + s->hours * secondsPerHour_;
    // Rounded, because the division may come out just under a whole number and a cast would then
    // show an hour less.
    return Json{{"fertility", static_cast<int32_t>(std::lround((farm->fertileUntil - at) / secondsPerHour_))}};
  }
  if (action == "get_message") {
    const auto id = number(field("farm_id"));
    Farm* farm = id ? farmById(*id) : nullptr;
    if (!farm) return error("没有这个农场");
    return Json{{"list", farm->messages}};
  }
  if (action == "friend_farm") {
    Json list = Json::array();
    // The neighbours first, then the users by id.
    std::vector<std::pair<int32_t, Farm*>> farms;
    for (auto& [owner, farm] : neighbours_) farms.emplace_back(owner, &farm);
    farmers_.forEach([&](int32_t owner, Farmer& f) {
      if (f.farm) farms.emplace_back(owner, &*f.farm);
    });
    // Each owner appears once, so the ids alone settle the order and the pointers are never
    // compared.
    std::sort(farms.begin(), farms.end());
    for (auto& [owner, kept] : farms) {
      if (owner == userId) continue;
      Farm& farm = *kept;
      update(farm, at);
      // The same half rule as in harvest, so a farm counts as ripe only while some tile still has
      // fruit to spare for visitors.
      const bool ripe = std::any_of(std::begin(farm.tiles), std::end(farm.tiles), [](const Tile& t) { return t.status == 2 && t.remain * 2 > t.total; });
      list.push_back(Json{{"farm_id", farm.id},
                          {"owner_id", owner},
                          {"owner_nickname", nickname(owner)},
                          {"owner_sex", isNeighbour(owner) ? (owner - kNeighbourId) % 2 : WebCatalog::sex(owner)},
                          {"status", ripe ? 2 : 1},
                          {"love", static_cast<int32_t>(farm.messages.size())}});
    }
    return Json{{"list", list}};
  }
  if (action == "farm_sell_fruit") return sell(userId, field("item_ids"));
  if (action == "close_farm") return Json{{"result", "ok"}};
  // All other actions concern a single tile; an action unknown there as well can come back as
  // nullopt.
  return landRequest(userId, action, field, at);
}

}  // namespace lumivale::sandbox
