/*
 * Runs the sandbox's shared scenes: it takes the commands of each connection, keeps the players'
 * state and tells the other players of the scene. connected() makes a Player for a peer, "bz" logs
 * it in, and from then on receive() hands its commands to the handlers by code; "bc" puts it in a
 * scene, which relays and public chat need. Methods that alter what others see of a player call
 * changed(), so that sceneEntry() writes its text again. online_ and scenes_ point to the players
 * in players_, so a player must be out of both before it is erased.
 */
#include "game_world.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <utility>

#include "platform/frame_codec.h"
#include "composed_dance.h"
#include "platform/json_body.h"
#include "web_catalog.h"

namespace lumivale::sandbox {
namespace {

// Clients send numbers as JSON numbers or as decimal text; anything else keeps the old value.
int32_t integer(const Json& body, const char* key, int32_t fallback) {
  auto it = body.find(key);
  if (it == body.end()) return fallback;
  if (it->is_number_integer()) return it->get<int32_t>();
  if (it->is_string()) {
    const auto& text = it->get_ref<const std::string&>();
    int32_t out = 0;
    auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    // "12" is taken; "12a", an empty text and "2147483648", which is past an int32_t, go on to the
    // fallback.
    if (ec == std::errc() && ptr == text.data() + text.size()) return out;
  }
  return fallback;
}

// A position or an angle: a JSON number or decimal text, finite and within a float's range, as the
// clients keep them ("nan", "inf" and 1e308 are not).
std::optional<double> finite(const Json& value) {
  double out = 0;
  if (value.is_number()) {
    out = value.get<double>();
  } else if (value.is_string()) {
    const auto& text = value.get_ref<const std::string&>();
    auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    if (ec != std::errc() || ptr != text.data() + text.size()) return std::nullopt;
  } else {
    return std::nullopt;
  }
  // std::from_chars reads "nan" and "inf" as values, so texts need this check as much as numbers
  // do.
  if (!std::isfinite(out) || std::fabs(out) > std::numeric_limits<float>::max()) return std::nullopt;
  return out;
}

// The coordinates named, where present, into `into`; false, changing nothing, when one present is
// not a finite number: such a command is refused whole, so no entry ever holds a non-number.
template <size_t N>
bool coordinates(const Json& object, const char* const (&keys)[N], double (&into)[N]) {
  if (!object.is_object()) return true;
  double read[N];
  for (size_t i = 0; i < N; ++i) {
    const auto it = object.find(keys[i]);
    if (it == object.end()) {
      // An absent key keeps the caller's value: {"y": 5} over (1, 2, 3) gives (1, 5, 3). The
      // values gather in read first, because a bad "z" may turn up after a good "x".
      read[i] = into[i];
    } else if (const auto value = finite(*it)) {
      read[i] = *value;
    } else {
      return false;
    }
  }
  std::copy(read, read + N, into);
  return true;
}
constexpr const char* kPoint[] = {"x", "y", "z"};
constexpr const char* kPosition[] = {"pos_x", "pos_y", "pos_z"};
constexpr const char* kRoute[] = {"route_x", "route_y", "route_z"};

// The members of an object as text without its braces, each preceded by a comma: ready to be
// spliced into another object's text.
std::string members(const Json& object) {
  auto text = platform::writeCompactJson(object);
  // "{}" is two characters and must give nothing, or the splice would leave a comma with no member
  // after it; {"a":1} gives ,"a":1.
  if (!text || text->size() <= 2) return {};
  return "," + text->substr(1, text->size() - 2);
}

// The bag item of a user with this id, when it is one of the given categories.
std::optional<Json> bagItem(int32_t userId, const Json& body, std::initializer_list<int32_t> categories) {
  const auto wanted = body.find("item_id");
  if (wanted == body.end() || !wanted->is_number_integer()) return std::nullopt;
  for (const auto& item : WebCatalog::items(userId, 2))
    if (item.value("id", 0) == wanted->get<int32_t>() &&
        std::find(categories.begin(), categories.end(), item.value("category_id", 0)) != categories.end())
      return item;
  return std::nullopt;
}

bool isSingleMount(const std::string& code) {
  // Holds for "yd2" to "yd9"; "yd1", "yd10" and the empty code that mount() passes for a missing
  // item do not match.
  return code.size() == 3 && code.compare(0, 2, "yd") == 0 && code[2] >= '2' && code[2] <= '9';
}

}  // namespace

// These handlers are called by receive() after login, so p.userId is set in each. Login does not
// put a player in a scene, which is why handlers that speak to one test inScene, directly or
// through relay().
GameWorld::GameWorld(Log log, Settings settings) : log_(std::move(log)), settings_(settings) {
  on("bc", [this](Player& p, const Json& b) { enterScene(p, b); });
  on("bf", [this](Player& p, const Json& b) { updateStatus(p, b); });
  on("ca", [this](Player& p, const Json& b) {
    double to[3] = {p.pos[0], p.pos[1], p.pos[2]};
    if (auto path = b.find("path"); path != b.end() && path->is_array()) {
      for (const auto& point : *path) {
        // Every point is tried on scratch values before anything is stored, since the whole path
        // is relayed and not just the point used below.
        double checked[3] = {0, 0, 0};
        if (!coordinates(point, kPoint, checked)) return refuse(p, "ca");
      }
      // The second point becomes the position: a path from (0, 0, 0) to (4, 0, 2) stores (4, 0,
      // 2). With fewer than two points the player stays where it is.
      if (path->size() >= 2) coordinates((*path)[1], kPoint, to);
    }
    std::copy(to, to + 3, p.pos);
    changed(p);
    relay(p, "ca", b, false);
  });
  on("cb", [this](Player& p, const Json& b) {
    // Both triples are read into copies, so a bad "route" also leaves the position as it was.
    double at[3] = {p.pos[0], p.pos[1], p.pos[2]}, facing[3] = {p.route[0], p.route[1], p.route[2]};
    if (auto it = b.find("pos"); it != b.end() && !coordinates(*it, kPoint, at)) return refuse(p, "cb");
    if (auto it = b.find("route"); it != b.end() && !coordinates(*it, kPoint, facing)) return refuse(p, "cb");
    std::copy(at, at + 3, p.pos);
    std::copy(facing, facing + 3, p.route);
    if (auto act = b.find("action"); act != b.end() && act->is_string()) p.action = act->get<std::string>();
    changed(p);
    relay(p, "cb", b, false);
  });
  // Chat: public words go to the whole scene, the speaker included, under the server's own name for
  // the speaker; a private word goes to its receiver when online, and back to its sender.
  for (const char* code : {"da", "dg"})
    on(code, [this, code](Player& p, const Json& b) { publicChat(p, code, b); });
  on("de", [this](Player& p, const Json& b) { privateChat(p, b); });
  on("cf", [this](Player& p, const Json& b) { relay(p, "cf", Json{{"expName", integer(b, "expName", 0)}}, true); });
  on("hm", [this](Player& p, const Json& b) { useAction(p, b); });
  on("hn", [this](Player& p, const Json& b) { mount(p, b); });
  on("cg", [this](Player& p, const Json& b) { dismount(p, b); });
  // A composed dance: the scene, the dancer included, hears its clips in order.
  on("hy", [this](Player& p, const Json& b) {
    auto clips = ComposedDance::actionList(b);
    if (!p.inScene || !clips) return;
    toScene(p.scene, "hy", Json{{"sender_id", p.userId}, {"action_list", std::move(*clips)}}, nullptr);
  });
  relayRideInvitations();
  answerCrowdSize();
  // A scene of the sandbox has no game tables and no pick-up objects yet.
  on("wc", [this](Player& p, const Json&) { sendTo(p, "wc", Json{{"game_info", Json::array()}, {"scene_type", 0}}); });
  on("hd", [this](Player& p, const Json&) { sendTo(p, "hd", Json{{"scene_id", p.scene}, {"items", Json::array()}}); });
}

GameWorld::~GameWorld() = default;

Frame GameWorld::encode(std::string_view cmd, const Json& body) const {
  auto text = platform::writeCompactJson(body);
  // A body that can't be written and a frame that can't be built end in the same failed result, so
  // one check logs either. Callers take the null frame as nothing to send.
  auto frame = text ? platform::encodeFrame(cmd, *text) : platform::Result<platform::Bytes>{platform::Failure{text.error()}};
  if (!frame) {
    log("could not write \"" + std::string(cmd) + "\": " + frame.error());
    return nullptr;
  }
  return std::make_shared<const platform::Bytes>(std::move(*frame));
}

std::optional<std::string> GameWorld::refusal(const std::string& token) {
  static constexpr std::string_view kRefused = "refused:";
  // "refused:full" gives "full"; "refused:" alone gives an empty reason, which still counts as a
  // refusal because the optional is set.
  if (!token.starts_with(kRefused)) return std::nullopt;
  return token.substr(kRefused.size());
}

std::optional<int32_t> GameWorld::userIdFor(const std::string& token) {
  if (token.empty() || refusal(token)) return std::nullopt;
  // try_emplace changes nothing for a known token, so that token keeps its id, and nextUserId_
  // moves on only when the entry is new. lastSeen is renewed in both cases.
  auto [known, fresh] = idsByToken_.try_emplace(token, Known{nextUserId_, now_, false});
  known->second.lastSeen = now_;
  const int32_t id = known->second.userId;
  if (fresh) {
    ++nextUserId_;
    if (idsByToken_.size() > std::max<size_t>(settings_.maxTokens, 1)) forgetOldestTokens();
  }
  return id;
}

bool GameWorld::knows(int32_t userId) const {
  return online_.contains(userId) ||
         std::any_of(idsByToken_.begin(), idsByToken_.end(), [userId](const auto& e) { return e.second.userId == userId; });
}

void GameWorld::forgetOldestTokens() {
  std::vector<decltype(idsByToken_)::iterator> offline;
  for (auto it = idsByToken_.begin(); it != idsByToken_.end(); ++it)
    if (!it->second.online) offline.push_back(it);
  // Cuts to nine tenths of the limit, so that the next new tokens don't each start another purge.
  // With a limit of 1000, the 1001st token makes keep 900 and drop 101, or fewer when not that
  // many are offline.
  const size_t keep = settings_.maxTokens - settings_.maxTokens / 10;
  if (idsByToken_.size() <= keep) return;
  const size_t drop = std::min(offline.size(), idsByToken_.size() - keep);
  // This only splits the list: the entries seen longest ago come first, in no order among
  // themselves, which is enough for the erase loop.
  std::nth_element(offline.begin(), offline.begin() + static_cast<std::ptrdiff_t>(drop), offline.end(),
                   [](const auto& a, const auto& b) { return a->second.lastSeen < b->second.lastSeen; });
  for (size_t i = 0; i < drop; ++i) idsByToken_.erase(offline[i]);
  log("forgot " + std::to_string(drop) + " token(s) seen longest ago: more than " + std::to_string(settings_.maxTokens) +
      " known");
}

void GameWorld::on(std::string cmd, Handler handler) { handlers_[std::move(cmd)] = std::move(handler); }

void GameWorld::onTick(std::function<void(Clock::time_point)> step) { tickSteps_.push_back(std::move(step)); }

void GameWorld::onSceneEntry(std::function<void(int32_t)> hook) { sceneEntryHook_ = std::move(hook); }

void GameWorld::tick(Clock::time_point now) {
  // now_ stands still between ticks, so a lastSeen written by a login or a disconnect is the time
  // of the latest tick.
  now_ = now;
  if (now_ - lastTokenSweep_ >= std::chrono::seconds(10)) {
    lastTokenSweep_ = now_;
    forgetIdleTokens();
  }
  for (const auto& step : tickSteps_) step(now_);
}

void GameWorld::forgetIdleTokens() {
  size_t forgotten = 0;
  for (auto it = idsByToken_.begin(); it != idsByToken_.end();)
    if (!it->second.online && now_ - it->second.lastSeen >= settings_.tokenMemory) {
      it = idsByToken_.erase(it);
      ++forgotten;
    } else {
      ++it;
    }
  if (forgotten) log("forgot " + std::to_string(forgotten) + " idle token(s)");
}

void GameWorld::connected(Peer& peer) { players_[&peer].peer = &peer; }

void GameWorld::disconnected(Peer& peer) {
  auto it = players_.find(&peer);
  if (it == players_.end()) return;
  Player& p = it->second;
  if (p.userId) {
    log("user " + std::to_string(p.userId) + " left");
    leaveScene(p, Json{{"user_id", p.userId}});
    inviterOf_.erase(p.userId);
    // A token logged in again elsewhere stays online with that connection.
    if (auto o = online_.find(p.userId); o != online_.end() && o->second == &p) {
      online_.erase(o);
      if (auto known = idsByToken_.find(p.token); known != idsByToken_.end()) {
        known->second.online = false;
        known->second.lastSeen = now_;
      }
    }
  }
  // This comes last, because scenes_ and online_ may point to this Player until the steps above
  // have removed it from them.
  players_.erase(it);
}

Player* GameWorld::player(const Peer& peer) {
  auto it = players_.find(const_cast<Peer*>(&peer));
  return it == players_.end() ? nullptr : &it->second;
}

Player* GameWorld::onlinePlayer(int32_t userId) {
  const auto it = online_.find(userId);
  return it == online_.end() ? nullptr : it->second;
}

const Player* GameWorld::player(const Peer& peer) const { return const_cast<GameWorld*>(this)->player(peer); }

void GameWorld::receive(Peer& peer, const std::string& cmd, const Json& body) {
  auto it = players_.find(&peer);
  if (it == players_.end()) return;
  Player& player = it->second;
  if (cmd == "bz") return login(player, body);
  if (cmd == "ae") return sendTo(player, "ae", Json::object());
  // userId is 0 until login, so up to then only "bz" and "ae" are answered. Later, a code without
  // a handler is dropped silently.
  if (!player.userId) return;
  if (auto h = handlers_.find(cmd); h != handlers_.end()) h->second(player, body);
}

void GameWorld::sendTo(Player& player, std::string_view cmd, const Json& body) {
  if (auto frame = encode(cmd, body)) player.peer->reply(frame);
}

void GameWorld::sendToUser(int32_t userId, std::string_view cmd, const Json& body) {
  auto it = online_.find(userId);
  if (it == online_.end() || !it->second->peer) return;
  if (auto frame = encode(cmd, body)) it->second->peer->sendFrame(frame);
}

void GameWorld::login(Player& player, const Json& body) {
  auto token = body.find("uuid");
  // A missing or non-text "uuid" becomes an empty token, which userIdFor() turns down, so it ends
  // in the error reply below.
  const std::string text = token != body.end() && token->is_string() ? token->get<std::string>() : std::string();
  const auto known = userIdFor(text);
  if (!known) {
    const auto refused = refusal(text);
    sendTo(player, "bz", Json{{"error", refused.value_or("登录凭证无效")}});
    return;
  }
  const int32_t id = *known;
  // The same token on another connection: that one is logged out, as the real server does.
  if (auto other = online_.find(id); other != online_.end() && other->second != &player) {
    sendTo(*other->second, "ib", Json::object());
    // If the old connection's disconnected() comes later, online_[id] already points to the new
    // player, and that call leaves the new login online.
    other->second->peer->close();
  }
  if (player.userId && player.userId != id) {
    leaveScene(player, Json{{"user_id", player.userId}});
    online_.erase(player.userId);
  }
  player.userId = id;
  player.token = text;
  player.nickname = WebCatalog::nickname(id);
  player.sex = WebCatalog::sex(id);
  player.worn = WebCatalog::items(id, 1);
  Json profile = Json::object();
  WebCatalog::addProfile(profile, id);
  // Profile and clothes are kept as ready text, so a player who only moves has just the head and
  // the action written again in sceneEntry().
  player.entryProfile = members(profile);
  player.entryItems = members(Json{{"item_list", player.worn}});
  changed(player);
  online_[id] = &player;
  idsByToken_[text].online = true;
  log("user " + std::to_string(id) + " logged in");
  sendTo(player, "bz", Json{{"user_id", id}, {"nickname", player.nickname}, {"sex", player.sex}});
}

void GameWorld::enterScene(Player& player, const Json& body) {
  const int32_t scene = integer(body, "scene_id", 0);
  // Coordinates left out mean 0 here, not the old position as in updateStatus(). They are read
  // before the old scene is left, so a refused command moves nobody.
  double at[3] = {0, 0, 0};
  if (!coordinates(body, kPosition, at)) return refuse(player, "bc");
  if (player.inScene && player.scene != scene)
    leaveScene(player, Json{{"user_id", player.userId}, {"to_scene_id", scene}, {"to_scene_name", ""}});
  if (sceneEntryHook_) sceneEntryHook_(scene);
  // False when the player asks again for the scene it is in: it then gets a new position and a new
  // list, but no second place in the scene, and no "bd" goes out. After a change of scene it is
  // true, since leaveScene() cleared inScene.
  const bool arriving = !player.inScene;
  std::copy(at, at + 3, player.pos);
  changed(player);
  if (arriving) {
    auto& members = scenes_[scene];
    // The slot is the player's index in the list, which leaveScene() uses to remove it without a
    // search.
    player.sceneSlot = members.size();
    members.push_back(&player);
    player.inScene = true;
    player.scene = scene;
  }

  // The reply is written from each player's kept entry; only entries that changed are rewritten.
  const auto& present = scenes_[scene];
  std::string text = "{\"scene_id\":" + std::to_string(scene) + ",\"users\":[";
  size_t size = text.size() + 2;
  // This pass also brings each entry up to date; the joining loop below reads entry directly and
  // would send old text without it. The 1 is for a comma, the 2 above for the closing "]}".
  for (Player* p : present) size += sceneEntry(*p).size() + 1;
  text.reserve(size);
  for (size_t i = 0; i < present.size(); ++i) {
    if (i) text += ',';
    text += present[i]->entry;
  }
  text += "]}";
  if (auto frame = platform::encodeFrame("bc", text))
    player.peer->reply(std::make_shared<const platform::Bytes>(std::move(*frame)));
  else
    log("could not write \"bc\": " + frame.error());
  if (arriving) toScene(scene, "bd", arrival(player), &player);
}

void GameWorld::updateStatus(Player& player, const Json& body) {
  // A report may name only some members, so the copies start from the present values, and they are
  // stored once all of them have passed.
  double at[3] = {player.pos[0], player.pos[1], player.pos[2]};
  double facing[3] = {player.route[0], player.route[1], player.route[2]};
  const auto act = body.find("action");
  const bool hasAction = act != body.end() && act->is_object();
  if (!coordinates(body, kPosition, at) || (hasAction && !coordinates(*act, kRoute, facing)))
    return refuse(player, "bf");
  const int32_t before = player.status;
  player.status = integer(body, "status", player.status);
  std::copy(at, at + 3, player.pos);
  std::copy(facing, facing + 3, player.route);
  if (hasAction)
    if (auto t = act->find("t"); t != act->end() && t->is_string()) player.action = t->get<std::string>();
  changed(player);
  // Every walk and posture also sends "bf" for the position; the scene hears only a status report.
  if (player.inScene && (body.contains("status") || player.status != before))
    toScene(player.scene, "bf", Json{{"user_id", player.userId}, {"status", player.status}}, &player);
}

void GameWorld::refuse(const Player& player, std::string_view cmd) const {
  log("user " + std::to_string(player.userId) + " sent \"" + std::string(cmd) +
      "\" with a position or angle that is not a finite number; dropped");
}

void GameWorld::relay(Player& player, std::string_view cmd, const Json& body, bool toSender) {
  if (!player.inScene) return;
  Json relayed = body.is_object() ? body : Json::object();
  // Written after the copy, so it replaces any sender_id the client sent. A body that is no object
  // is relayed with this member alone.
  relayed["sender_id"] = player.userId;
  toScene(player.scene, cmd, relayed, toSender ? nullptr : &player);
}

void GameWorld::publicChat(Player& player, std::string_view code, const Json& body) {
  if (!player.inScene) return;
  const auto word = body.find("word");
  if (word == body.end() || !word->is_string()) return log("user " + std::to_string(player.userId) + " sent chat without a word");
  Json out{{"receiver_id", integer(body, "receiver_id", 0)},
           {"sender_id", player.userId},
           {"word", *word},
           {"sender_nickname", player.nickname},
           {"receiver_nickname", body.value("receiver_nickname", std::string())},
           {"level", 1},
           {"vip_type", 0}};
  toScene(player.scene, code, out, nullptr);
}

void GameWorld::privateChat(Player& player, const Json& body) {
  const auto word = body.find("word");
  if (word == body.end() || !word->is_string()) return;
  const int32_t receiver = integer(body, "receiver_id", 0);
  Json out{{"sender_id", player.userId},
           {"receiver_id", receiver},
           {"word", *word},
           {"sender_nickname", player.nickname},
           {"date", body.value("date", std::string())},
           {"msgType", integer(body, "msgType", 0)}};
  // A word to oneself skips this send and arrives once, by the next line. With the receiver
  // offline only the sender's copy goes out, and nothing is kept for later.
  if (auto it = online_.find(receiver); it != online_.end() && it->second != &player) sendTo(*it->second, "de", out);
  sendTo(player, "de", out);
}

// The action panel names an action item of the bag ("item_id"); the scene, the sender included,
// hears its code. A body with the code itself is relayed as it is.
void GameWorld::useAction(Player& player, const Json& body) {
  if (body.contains("item_id")) {
    const auto item = bagItem(player.userId, body, {803});
    if (!item) return log("user " + std::to_string(player.userId) + " used an action it does not have");
    if (player.inScene)
      toScene(player.scene, "hm", Json{{"sender_id", player.userId}, {"sp_id", item->value("sp_id", "")}}, nullptr);
    return;
  }
  relay(player, "hm", body, true);
}

void GameWorld::mount(Player& player, const Json& body) {
  const auto item = bagItem(player.userId, body, {804, 805});
  const std::string code = item ? item->value("sp_id", "") : std::string();
  if (!isSingleMount(code)) return log("user " + std::to_string(player.userId) + " used a mount it does not have");
  // Kept on the player, so those who enter the scene later learn of the mount from sceneEntry();
  // the "hn" below tells those already there.
  player.rideSpId = code;
  changed(player);
  if (player.inScene)
    toScene(player.scene, "hn",
            Json{{"send_id", player.userId}, {"sp_id", code}, {"sex", player.sex}, {"status", player.status}}, nullptr);
}

void GameWorld::dismount(Player& player, const Json&) {
  if (player.rideSpId.empty()) return;
  player.rideSpId.clear();
  changed(player);
  if (player.inScene)
    toScene(player.scene, "cg", Json{{"sender_id", player.userId}, {"to_id", 0}, {"send_status", player.status}}, nullptr);
}

void GameWorld::redress(Player& player, Json items) {
  player.worn = std::move(items);
  // sceneEntry() appends this text as it stands, so it must be made anew whenever worn changes.
  player.entryItems = members(Json{{"item_list", player.worn}});
  changed(player);
  if (player.inScene)
    toScene(player.scene, "hh",
            Json{{"user_id", player.userId}, {"dress_effects", ""}, {"item_list", player.worn}, {"sex", player.sex}}, nullptr);
}

void GameWorld::leaveScene(Player& player, const Json& farewell) {
  if (!player.inScene) return;
  player.inScene = false;
  auto& members = scenes_[player.scene];
  if (player.sceneSlot < members.size() && members[player.sceneSlot] == &player) {
    // The last member fills the gap and learns its new slot, so nothing has to shift. From [A, B,
    // C], A leaving gives [C, B] with C at slot 0; the list therefore does not keep the order of
    // arrival.
    members[player.sceneSlot] = members.back();
    members[player.sceneSlot]->sceneSlot = player.sceneSlot;
    members.pop_back();
  }
  // When the scene's entry goes, members goes with it, so nothing after this line may use that
  // reference.
  if (members.empty()) scenes_.erase(player.scene);
  player.rideSpId.clear();
  forgetSharedRide(player);
  changed(player);
  // player.scene still names the scene just left, so the farewell reaches those who remain;
  // toScene() finds no scene when nobody does.
  toScene(player.scene, "be", farewell, &player);
}

void GameWorld::toScene(int32_t scene, std::string_view cmd, const Json& body, const Player* except) {
  auto found = scenes_.find(scene);
  if (found == scenes_.end()) return;
  // Saves writing a frame nobody would get when the one player present is the one left out.
  if (found->second.size() == 1 && found->second.front() == except) return;
  if (auto frame = encode(cmd, body)) sendToScene(scene, frame, except);
}

void GameWorld::sendToScene(int32_t scene, const Frame& frame, const Player* except) {
  auto found = scenes_.find(scene);
  if (found == scenes_.end()) return;
  // A recipient may be closed while it is sent to; closing never changes the scene's list here.
  for (Player* p : found->second)
    if (p != except) p->peer->sendFrame(frame);
}

std::vector<const Player*> GameWorld::playersIn(int32_t scene) const {
  std::vector<const Player*> out;
  // The list is copied, but its pointers last only as long as the players' connections, so callers
  // must not keep them.
  if (auto found = scenes_.find(scene); found != scenes_.end()) out.assign(found->second.begin(), found->second.end());
  return out;
}

std::vector<const Player*> GameWorld::onlinePlayers() const {
  std::vector<const Player*> out;
  out.reserve(online_.size());
  for (const auto& [id, p] : online_) out.push_back(p);
  return out;
}

const std::string& GameWorld::sceneEntry(Player& p) {
  if (!p.entryStale) return p.entry;
  Json head = {{"sex", p.sex},      {"nickname", p.nickname}, {"user_id", p.userId},
               {"status", p.status}, {"pos_x", p.pos[0]},      {"pos_y", p.pos[1]},   {"pos_z", p.pos[2]}};
  // A mount is told in its rider's entry; a shared ride in its driver's, the passenger's own entry
  // being a walker's.
  const SharedRide* shared = nullptr;
  // Finding a ride under this id is not enough, as only its driver tells it. A mount of the
  // player's own goes before a shared ride.
  if (const auto ride = sharedRides_.find(p.userId);
      p.rideSpId.empty() && ride != sharedRides_.end() && ride->second.driver == p.userId)
    shared = &ride->second;
  if (!p.rideSpId.empty() || shared) {
    head["is_drive"] = 1;
    head["send_id"] = p.userId;
    head["to_id"] = shared ? shared->passenger : 0;
    head["ride_sp_id"] = shared ? shared->spId : p.rideSpId;
  }
  Json action = {{"route_x", p.route[0]}, {"route_y", p.route[1]}, {"route_z", p.route[2]}};
  if (!p.action.empty()) action["t"] = p.action;
  auto text = platform::writeCompactJson(head);
  // The closing brace is cut off so that the kept pieces, each empty or starting with a comma, can
  // follow before the last brace is added. If head can't be written, the entry starts with the
  // user_id alone, as in {"user_id":7, and the pieces still fit.
  p.entry = text ? text->substr(0, text->size() - 1) : "{\"user_id\":" + std::to_string(p.userId);
  p.entry += p.entryProfile;
  p.entry += members(Json{{"action", std::move(action)}});
  p.entry += p.entryItems;
  p.entry += '}';
  p.entryStale = false;
  return p.entry;
}

Json GameWorld::arrival(const Player& p) {
  Json details = Json::object();
  // Here the profile and the clothes go together inside "item_map", while sceneEntry() puts them
  // at the top level beside user_id.
  WebCatalog::addProfile(details, p.userId);
  details["honor_name"] = "";
  details["item_list"] = p.worn;
  return Json{{"sex", p.sex},       {"nickname", p.nickname}, {"user_id", p.userId}, {"pos_x", p.pos[0]},
              {"pos_y", p.pos[1]},  {"pos_z", p.pos[2]},      {"item_map", std::move(details)}};
}

}  // namespace lumivale::sandbox
