/*
 * Keeps a furnished house per user id together with lockers, and answers the web requests that
 * read or change them. A house is made on first use by house(), which furnishes it, opens its
 * wardrobe locker and puts spare pieces into the owner's bag. Each piece holds its record, expiry
 * and prices, while the layout holds the encoded text that is served, so code that changes records
 * has to renew the layout as well. Items move between room, bag and lockers by leaving one and
 * entering another. The public operations on this state take mutex_, and the private helpers
 * expect it to be held already.
 */
#include "sandbox_houses.h"

#include <algorithm>
#include <array>
#include <sstream>

#include "platform/base64.h"
#include "platform/des_cipher.h"
#include "web_catalog.h"

namespace lumivale::sandbox {
namespace {

// 43200 minutes, the unit of Piece::expire_time; a new or repaired piece lasts this long from now.
constexpr int64_t kMonthMinutes = 30 * 24 * 60;

// The packaged furniture the sandbox furnishes with ("Furniture/<fma_id>").
struct Design {
  int32_t fma_id;
  const char* name;
  const char* function_id;
  // Copied into the room object and from there into the Piece, where they are the price of its
  // repair.
  int32_t gold, money;
};
// furnish() places these pieces except kCounter, which starts as a spare in the bag;
// counterOwner() recognises a placed counter by kCounter's fma_id.
constexpr Design kSofa{5001, "沙发", "", 30, 0}, kWardrobe{5002, "衣柜", "", 40, 0}, kTeaTable{5005, "茶几", "", 10, 50},
    kLamp{5006, "吊灯", "", 12, 0}, kPainting{5007, "挂画", "onwallobj", 8, 0}, kRug{5008, "地毯", "ground", 6, 0},
    kCounter{5009, "柜台", "", 25, 0}, kPlant{5010, "盆栽", "", 3, 20}, kBed{5011, "床", "", 20, 50},
    kMannequin{5012, "模特", "", 50, 0};

std::string number(double v) {
  std::ostringstream os;
  os << v;
  return os.str();
}

Json vec(double x, double y, double z) { return Json{{"x", number(x)}, {"y", number(y)}, {"z", number(z)}}; }

// The full record of a placed piece. Its item_id is the key by which uploads, the expiry list and
// the mannequin find the piece again; the turn is in degrees about the y axis alone.
Json roomObject(const Design& d, int32_t itemId, std::array<double, 3> at, double turn, const char* spId = "") {
  return Json{{"position", vec(at[0], at[1], at[2])},
              {"rotation", vec(0, turn, 0)},
              {"scale", vec(1, 1, 1)},
              {"fma_id", d.fma_id},
              {"fm_id", 0},
              {"item_id", itemId},
              {"sp_id", spId},
              {"objname", d.name},
              {"description", std::string("沙盒里的") + d.name},
              {"maker_id", 0},
              {"maker_name", "官方"},
              {"make_date", ""},
              {"gold", d.gold},
              {"money", d.money},
              {"backup_fma_id", 0},
              {"function_id", d.function_id}};
}

// Members of an uploaded room object: a layout writes texts without a value as null.
std::string textOf(const Json& o, const char* key) {
  // A missing key or a value of another type also gives an empty text, so the get cannot throw on
  // uploaded data.
  const auto it = o.find(key);
  return it != o.end() && it->is_string() ? it->get<std::string>() : std::string();
}
int32_t intOf(const Json& o, const char* key) {
  const auto it = o.find(key);
  return it != o.end() && it->is_number_integer() ? it->get<int32_t>() : 0;
}

// A furniture item of the bag, as the editor's list and the bag read it.
Json bagEntry(const Json& o) {
  // Renames the room object's keys on the way: item_id becomes id and objname becomes name. The
  // coordinates are dropped, so a piece that returns to the bag forgets where it stood.
  return Json{{"id", intOf(o, "item_id")},             {"name", textOf(o, "objname")},
              {"fma_id", intOf(o, "fma_id")},          {"backup_fma_id", intOf(o, "backup_fma_id")},
              {"fm_id", intOf(o, "fm_id")},            {"sp_id", textOf(o, "sp_id")},
              {"is_diy", 0},                           {"description", textOf(o, "description")},
              {"maker_id", intOf(o, "maker_id")},      {"maker_name", textOf(o, "maker_name")},
              {"make_date", textOf(o, "make_date")},   {"gold", intOf(o, "gold")},
              {"money", intOf(o, "money")},            {"amount", 1},
              {"position", 0},                         {"function_id", textOf(o, "function_id")},
              {"category_id", 2}};
}

// Goes through roomObject() so that a spare has the same members as a piece taken out of a room;
// bagEntry() counts one, hence the amount set afterwards.
Json spare(const Design& d, int32_t itemId, int32_t amount) {
  Json e = bagEntry(roomObject(d, itemId, {0, 0, 0}, 0));
  e["amount"] = amount;
  return e;
}

// Returns -1 for an empty text, a text with anything after the number ("12a") or a value outside
// int32. Callers that need an id therefore only test for values above 0.
int32_t toInt(const std::string& text) {
  try {
    size_t used = 0;
    const long v = std::stol(text, &used);
    return used == text.size() && v >= INT32_MIN && v <= INT32_MAX ? static_cast<int32_t>(v) : -1;
  } catch (const std::exception&) {
    return -1;
  }
}

// The product is formed in 64 bits so that it cannot overflow, and the remainder leaves room in an
// int32 for the serials added to it. User 1234 has base 123400, so the wardrobe with serial 25 is
// item 123425.
int32_t itemBase(int32_t userId) { return static_cast<int32_t>(int64_t{userId} * 100 % 2000000000); }

// Bytes that are not valid UTF-8 are replaced; the default handler would throw on them.
std::string text(const Json& j) { return j.dump(-1, ' ', false, Json::error_handler_t::replace); }

// The view leaves out the terminating zero, which must not count as part of the key or the vector,
// and it does not own the bytes.
const platform::ByteView bytesOf(const char* s) {
  return platform::ByteView(reinterpret_cast<const uint8_t*>(s), std::char_traits<char>::length(s));
}

}  // namespace

int64_t SandboxHouses::minutesNow() {
  return std::chrono::duration_cast<std::chrono::minutes>(std::chrono::system_clock::now().time_since_epoch()).count();
}

// JSON text, then DES-CBC, then base64. A failed encryption gives an empty text instead of an
// error.
std::string SandboxHouses::encodeLayout(const std::string& json) {
  auto cipher = platform::desCbcEncrypt(
      platform::ByteView(reinterpret_cast<const uint8_t*>(json.data()), json.size()), bytesOf(kLayoutKey), bytesOf(kLayoutIv));
  return cipher ? platform::base64Encode(*cipher) : std::string();
}

// Undoes encodeLayout() in reverse order and gives nothing when either step fails. Whether the
// result is JSON is for the caller to find out.
std::optional<std::string> SandboxHouses::decodeLayout(const std::string& body) {
  auto cipher = platform::base64Decode(body);
  if (!cipher) return std::nullopt;
  auto plain = platform::desCbcDecrypt(*cipher, bytesOf(kLayoutKey), bytesOf(kLayoutIv));
  if (!plain) return std::nullopt;
  return std::string(plain->begin(), plain->end());
}

// The callback takes no lock of its own, so houses must only be forgotten while mutex_ is held, as
// house() does.
SandboxHouses::SandboxHouses(SandboxBag& bag, UserMemory users) : bag_(bag), houses_(users), sharedLockers_(users) {
  // The wardrobe goes with its house.
  houses_.onForget = [this](int32_t houseId, House&) { lockers_.erase(itemBase(houseId) + 25); };
}

size_t SandboxHouses::houseCount() {
  std::lock_guard lock(mutex_);
  return houses_.size();
}

// Needs mutex_. The reference points into houses_ and should not be kept past the lock, since a
// later call may forget idle houses.
SandboxHouses::House& SandboxHouses::house(int32_t houseId) {
  // A request reaches one house: the idle ones may go before it is looked up.
  houses_.forgetIdle();
  // Set by at() when the entry was made just now. Without the test each request would furnish the
  // house again and hand out the spare pieces once more.
  bool fresh = false;
  House& h = houses_.at(houseId, &fresh);
  if (!fresh) return h;
  furnish(h, houseId);
  // The locker has the id of the wardrobe piece that furnish() places, so the item in the room
  // leads straight to its contents.
  lockers_[itemBase(houseId) + 25] = Locker{houseId, "卧室衣柜", Json::array()};
  // Pieces to place with the editor wait in the owner's bag.
  const int32_t base = itemBase(houseId);
  // Given once per furnishing; the ids 30 to 33 stay clear of the pieces standing in the room.
  bag_.give(houseId, spare(kPainting, base + 30, 1));
  bag_.give(houseId, spare(kPlant, base + 31, 2));
  bag_.give(houseId, spare(kRug, base + 32, 1));
  bag_.give(houseId, spare(kCounter, base + 33, 1));
  return h;
}

// An unkept house gets no entry in houses_, no locker and no spares. The result may refer to the
// scratch house, which therefore has to outlive it.
const SandboxHouses::House& SandboxHouses::view(int32_t houseId, House& scratch) {
  if (houses_.find(houseId)) return houses_.at(houseId);
  furnish(scratch, houseId);
  return scratch;
}

// Item ids of a house's pieces: the owner's item base plus 20 to 28, the spare pieces 30 to 33 and
// the mannequin's clothes 34 to 37 (the catalog and the bag use the other serials).
void SandboxHouses::furnish(House& h, int32_t houseId) const {
  // Has to be set before writeLayout() at the end, which writes the owner into the layout.
  h.owner = houseId;
  const int32_t base = itemBase(houseId);
  const int64_t now = minutesNow();
  const auto add = [&](Json record, bool expired = false) {
    Piece p;
    p.gold = record.value("gold", 0);
    p.money = record.value("money", 0);
    // The prices are read before this line because the move empties the record.
    p.record = std::move(record);
    // One piece is past its time of use, so that its owner is offered the repair.
    p.expire_time = expired ? now - 60 : now + kMonthMinutes;
    h.pieces.push_back(std::move(p));
  };
  add(roomObject(kRug, base + 20, {0, 0.005, 0}, 0));
  add(roomObject(kSofa, base + 21, {0, 0, 3}, 180));
  add(roomObject(kTeaTable, base + 22, {0, 0, 1.5}, 0));
  // The expired piece: it ran out an hour ago, so the repair of a newly furnished house costs the
  // bed's 20 gold and 50 money.
  add(roomObject(kBed, base + 23, {-5, 0, 4}, 90), true);
  add(roomObject(kPainting, base + 24, {0, 1.6, 7.85}, 0));
  add(roomObject(kWardrobe, base + 25, {6, 0, 6}, 270));
  add(roomObject(kLamp, base + 26, {0, 2.4, 1.5}, 0));
  // The mannequin has its owner's body, so the owner's own clothes fit it.
  add(roomObject(kMannequin, base + 27, {4, 0, 4}, 200, WebCatalog::sex(houseId) == 1 ? "mo1" : "mo2"));
  add(roomObject(kPlant, base + 28, {-6, 0, -4}, 0));
  // The same id as the mannequin's piece above; changeOutfits() compares the two to see whether it
  // still stands in the room.
  h.mannequin = base + 27;
  // Comes last because it encodes the pieces added so far.
  writeLayout(h);
}

// Rebuilds the served text from the pieces' records, replacing whatever was there, including a
// text the owner uploaded.
void SandboxHouses::writeLayout(House& h) const {
  Json objects = Json::array();
  for (const auto& p : h.pieces) objects.push_back(p.record);
  h.layout = encodeLayout(text(Json{{"userid", h.owner}, {"roomobjs", objects}}));
}

// Expiry is kept in 64 bits but sent as an int32, so a larger value is capped at INT32_MAX and
// cannot wrap to a negative one.
Json SandboxHouses::expiryList(const House& h) const {
  Json list = Json::array();
  for (const auto& p : h.pieces)
    list.push_back(Json{{"id", intOf(p.record, "item_id")},
                        {"expire_time", static_cast<int32_t>(std::min<int64_t>(p.expire_time, INT32_MAX))},
                        {"gold", p.gold},
                        {"money", p.money}});
  return list;
}

Json SandboxHouses::outfitBody(const House& h) const {
  // The mannequin's outfits, one after the other, each in its own pose.
  static constexpr std::array<std::array<const char*, 4>, 3> kOutfits{
      {{"hair", "top", "bottom", "shoes"}, {"hair", "top", "bottom", nullptr}, {"top", "bottom", "shoes", nullptr}}};
  // The outfit number only counts up and the remainder picks the row. With outfit 1 user 1234's
  // mannequin wears hair, top and bottom as items 123434 to 123436, in pose 2.
  const auto& outfit = kOutfits[static_cast<size_t>(h.outfit) % kOutfits.size()];
  const int32_t base = itemBase(h.owner);
  Json items = Json::array();
  int32_t serial = 34;
  for (const char* sp : outfit) {
    // A null fills up the shorter rows; it is skipped before a serial is used, so the ids stay
    // consecutive.
    if (!sp) continue;
    items.push_back(Json{{"id", base + serial++}, {"fma_id", 0}, {"fm_id", 0}, {"sp_id", sp}, {"is_diy", 0}});
  }
  return Json{{"model_id", h.mannequin},
              {"item_list", items},
              {"pose", h.outfit % 3 + 1},
              {"name", WebCatalog::nickname(h.owner) + "的模特"}};
}

// The folder has to fit the id: house 12345 is served under folder 12 and nowhere else.
std::optional<std::string> SandboxHouses::file(int32_t folder, int32_t houseId, const std::string& extension) {
  if (houseId <= 0 || folder != houseId / 1000 || (extension != "set" && extension != "json")) return std::nullopt;
  // Asked before the lock: the world answers on its own thread, which takes the lock too.
  const bool keep = !known_ || known_(houseId);
  std::lock_guard lock(mutex_);
  House scratch;
  // Only a known user's house is made and kept. A request for another id is answered from the
  // scratch house and leaves nothing behind in the table, the lockers or the bag.
  const House& h = keep ? house(houseId) : view(houseId, scratch);
  if (extension == "set") return h.layout;
  if (extension == "json") return text(expiryList(h));
  return std::nullopt;
}

// Id 42 means the asking user's own locker, made empty on first use; other ids are looked up among
// the wardrobes. Null when there is none.
SandboxHouses::Locker* SandboxHouses::locker(int32_t userId, int32_t lockerId) {
  if (lockerId == kSharedLocker) {
    bool fresh = false;
    Locker& shared = sharedLockers_.at(userId, &fresh);
    if (fresh) shared = Locker{userId, "我的储物柜", Json::array()};
    return &shared;
  }
  auto it = lockers_.find(lockerId);
  return it == lockers_.end() ? nullptr : &it->second;
}

// Needs mutex_. Handles listing, putting in and taking out, in that order; an empty result tells
// the caller that the request was none of these.
std::optional<Json> SandboxHouses::lockerRequest(int32_t userId, const std::string& path, const Field& field) {
  if (path == "/invoke/item/find_items") {
    Locker* l = locker(userId, toInt(field("position")));
    if (!l) return Json{{"error", "储物柜不存在"}};
    return Json{{"name", l->name}, {"owner_id", l->owner}, {"item_list", l->items}};
  }
  // Into a locker: the form names it ("status_13_" and its id).
  std::vector<int32_t> known{kSharedLocker};
  // A form field can only be asked for by its name, not listed, so the name is built for each
  // existing locker until one has a value.
  for (const auto& [id, l] : lockers_) known.push_back(id);
  for (int32_t lockerId : known) {
    const std::string value = field("status_13_" + std::to_string(lockerId));
    if (value.empty()) continue;
    Locker* l = locker(userId, lockerId);
    if (!l || l->owner != userId) return Json{{"error", "不是你的储物柜"}};
    if (l->items.size() >= kLockerCapacity) return Json{{"error", "储物柜已满"}};
    // Taking the entry removes it from the bag, so the owner and the free space are checked first;
    // a refusal after this line would lose the item.
    auto entry = bag_.takeEntry(userId, toInt(value));
    if (!entry) return Json{{"error", "物品不存在"}};
    l->items.push_back(std::move(*entry));
    return Json{{"result", "ok"}};
  }
  // Out of one of the user's lockers; any other item back into the bag is the bag's own business.
  const int32_t out = toInt(field("status_2"));
  // An absent or unreadable field arrives here as -1.
  if (out <= 0) return std::nullopt;
  std::vector<Locker*> own{locker(userId, kSharedLocker)};
  for (auto& [id, l] : lockers_)
    if (l.owner == userId) own.push_back(&l);
  for (Locker* l : own) {
    auto it = std::find_if(l->items.begin(), l->items.end(), [out](const Json& e) { return e.value("id", 0) == out; });
    if (it == l->items.end()) continue;
    // Copied before the erase, which destroys the element the iterator points to.
    Json entry = *it;
    l->items.erase(it);
    bag_.give(userId, std::move(entry));
    return Json{{"result", "ok"}};
  }
  return std::nullopt;
}

// Searches all houses, since a model id is not turned back into a house id; the first match is
// kept.
std::optional<Json> SandboxHouses::mannequinList(int32_t modelId) {
  if (modelId <= 0) return std::nullopt;
  std::lock_guard lock(mutex_);
  std::optional<Json> found;
  houses_.forEach([&](int32_t, const House& h) {
    if (found || h.mannequin != modelId) return;
    Json reply = outfitBody(h);
    found = Json{{"name", reply["name"]}, {"gold", 50}, {"money", 0}, {"pose", reply["pose"]},
                 {"owner_id", h.owner}, {"items", reply["item_list"]}};
  });
  return found;
}

// Sets a flag that makes changeOutfits() pass over the house. An id that no house has changes
// nothing.
void SandboxHouses::keepOutfit(int32_t modelId) {
  std::lock_guard lock(mutex_);
  houses_.forEach([&](int32_t, House& h) {
    if (h.mannequin == modelId) h.outfitKept = true;
  });
}

// Both the item id and the furniture id must match, so another piece's id gives no owner. Counters
// still in a bag are not found, because only placed pieces are searched.
std::optional<int32_t> SandboxHouses::counterOwner(int32_t counterId) {
  if (counterId <= 0) return std::nullopt;
  std::lock_guard lock(mutex_);
  std::optional<int32_t> owner;
  houses_.forEach([&](int32_t, const House& h) {
    for (const auto& p : h.pieces)
      if (!owner && intOf(p.record, "item_id") == counterId && intOf(p.record, "fma_id") == kCounter.fma_id) owner = h.owner;
  });
  return owner;
}

// The item requests come first because they need no house id. An empty result means the request
// belongs to another handler.
std::optional<Json> SandboxHouses::invoke(int32_t userId, const std::string& path, const Field& field) {
  const int32_t houseId = toInt(field("house_id"));
  std::lock_guard lock(mutex_);
  if (path == "/invoke/item/find_items") {
    if (field("status") == "13") return lockerRequest(userId, path, field);
    if (field("category_id") == "2" && field("status") == "2") {
      house(userId);  // a new user's spare pieces are in the bag from the start
      return Json{{"item_list", bag_.furniture(userId)}};
    }
    return std::nullopt;
  }
  if (path == "/invoke/item/status_update2") return lockerRequest(userId, path, field);
  // The rest are a house's: a repair price without a house is the bag's worn items.
  if (houseId <= 0) return std::nullopt;
  const int64_t nowMs = std::chrono::duration_cast<std::chrono::milliseconds>(
                            std::chrono::system_clock::now().time_since_epoch()).count();
  // Turns minutes into milliseconds before comparing: an expire_time of 100 ends at 6,000,000 ms.
  // A time of 0 never expires.
  const auto expired = [nowMs](const Piece& p) { return p.expire_time > 0 && p.expire_time * 60000 < nowMs; };
  if (path == "/invoke/shop/repair_price") {
    // Anybody asks for any house: one not kept is priced as it would be furnished.
    House scratch;
    const House& h = view(houseId, scratch);
    int32_t gold = 0, money = 0;
    for (const auto& p : h.pieces)
      if (expired(p)) gold += p.gold, money += p.money;
    return Json{{"gold", gold}, {"money", money}};
  }
  const bool own = houseId == userId;
  if (path == "/invoke/shop/repair") {
    if (!own) return Json{{"error", "只能修复自己的房间"}};
    House& h = house(houseId);
    bool any = false;
    // Only expired pieces are renewed, each for 30 days from now rather than from its old expiry.
    // If none had expired the answer is an error.
    for (auto& p : h.pieces)
      if (expired(p)) p.expire_time = minutesNow() + kMonthMinutes, any = true;
    if (!any) return Json{{"error", "没有需要修复的物品"}};
    return Json{{"result", "ok"}};
  }
  if (path == "/invoke/upload/house_item_update") {
    if (!own) return Json{{"error", "只能更新自己的房间"}};
    writeLayout(house(houseId));
    return Json{{"result", "ok"}};
  }
  if (path == "/invoke/scene/update_house_enter") {
    if (!own) return Json{{"error", "只能装修自己的房间"}};
    House& h = house(houseId);
    const char* keys[] = {"x", "y", "z"};
    for (int i = 0; i < 3; ++i) {
      // std::stod throws on a text that does not begin with a number, an empty one included, and
      // on one out of range.
      try {
        h.enter[i] = std::stod(field(keys[i]));
      } catch (const std::exception&) {
        return Json{{"error", "入口位置错误"}};
      }
    }
    return Json{{"result", "ok"}};
  }
  return std::nullopt;
}

// Decodes the layout and checks that the named items are the owner's before any item moves. Then
// it rebuilds the list of pieces, taking new ones from the bag and giving back those that left the
// room.
Json SandboxHouses::upload(int32_t userId, const Field& field, const std::string& layout, const std::string& picture) {
  const int32_t houseId = toInt(field("house_id"));
  if (houseId != userId) return Json{{"error", "只能装修自己的房间"}};
  const auto plain = decodeLayout(layout);
  // Parsing without exceptions yields a discarded value on bad JSON, and a failed decoding yields
  // null; the one test below catches both.
  const Json parsed = plain ? Json::parse(*plain, nullptr, false) : Json();
  if (!parsed.is_object() || !parsed.contains("roomobjs") || !parsed["roomobjs"].is_array())
    return Json{{"error", "房间文件无法读取"}};
  // A set, so an id named twice counts once.
  std::set<int32_t> ids;
  std::stringstream list(field("item_ids"));
  for (std::string id; std::getline(list, id, ',');)
    if (!id.empty()) ids.insert(toInt(id));
  std::lock_guard lock(mutex_);
  House& h = house(houseId);
  std::map<int32_t, Piece> placed;
  // Copies, because the old pieces are still needed after the new list is built.
  for (const auto& p : h.pieces) placed.emplace(intOf(p.record, "item_id"), p);
  std::map<int32_t, Json> spares;
  for (const auto& e : bag_.furniture(userId)) spares.emplace(e.value("id", 0), e);
  // The owner's pieces only: each placed before, or waiting in the bag.
  for (int32_t id : ids)
    if (!placed.contains(id) && !spares.contains(id)) return Json{{"error", "物品不属于你"}};
  std::vector<Piece> pieces;
  for (const auto& o : parsed["roomobjs"]) {
    const int32_t id = o.is_object() ? intOf(o, "item_id") : 0;
    if (!ids.contains(id)) continue;
    Piece p;
    // A piece that already stood in the room keeps its expiry and prices, so moving it does not
    // renew it.
    if (auto it = placed.find(id); it != placed.end()) p = it->second;
    else {
      p.expire_time = minutesNow() + kMonthMinutes;
      p.gold = intOf(o, "gold");
      p.money = intOf(o, "money");
      // One piece of the bag's entry goes into the room.
      bag_.take(userId, id, textOf(o, "sp_id"));
    }
    // The uploaded object becomes the record and brings the new position with it.
    p.record = o;
    pieces.push_back(std::move(p));
  }
  // What left the room goes back into the bag.
  for (const auto& [id, p] : placed)
    if (!ids.contains(id)) bag_.give(userId, bagEntry(p.record));
  h.pieces = std::move(pieces);
  // The uploaded text is served unchanged until writeLayout() next replaces it.
  h.layout = layout;
  h.picture = picture;
  return Json{{"result", "ok"}};
}

// Returns the changes instead of sending them, so the caller sends without the lock. The occupied
// callback runs with mutex_ held and must not call back into this object.
std::vector<SandboxHouses::Outfit> SandboxHouses::changeOutfits(Clock::time_point now,
                                                                const std::function<bool(int32_t)>& occupied) {
  std::vector<Outfit> out;
  std::lock_guard lock(mutex_);
  houses_.forEach([&](int32_t id, House& h) {
    if (h.mannequin <= 0 || h.outfitKept || !occupied(id)) return;
    // The first change comes a period after somebody is there to see it.
    if (h.lastOutfit == Clock::time_point{}) h.lastOutfit = now;
    if (now - h.lastOutfit < kOutfitPeriod) return;
    const bool standing = std::any_of(h.pieces.begin(), h.pieces.end(),
                                      [&](const Piece& p) { return intOf(p.record, "item_id") == h.mannequin; });
    // The time of the last change is left alone here, so a mannequin put back after a long absence
    // changes at the next call.
    if (!standing) return;
    h.lastOutfit = now;
    ++h.outfit;
    out.push_back(Outfit{id, outfitBody(h)});
  });
  return out;
}

}  // namespace lumivale::sandbox
