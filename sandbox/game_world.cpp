#include "game_world.h"

#include <charconv>
#include <type_traits>
#include <utility>

#include "web_catalog.h"

namespace lumivale::sandbox {
namespace {

// Clients send numbers as JSON numbers or as decimal text; anything else keeps the old value.
template <class T>
T read(const Json& body, const char* key, T fallback) {
  auto it = body.find(key);
  if (it == body.end()) return fallback;
  if (std::is_floating_point_v<T> ? it->is_number() : it->is_number_integer()) return it->get<T>();
  if (it->is_string()) {
    const auto& text = it->get_ref<const std::string&>();
    T out{};
    auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    if (ec == std::errc() && ptr == text.data() + text.size()) return out;
  }
  return fallback;
}
double number(const Json& body, const char* key, double fallback) { return read(body, key, fallback); }
int32_t integer(const Json& body, const char* key, int32_t fallback) { return read(body, key, fallback); }

void readPoint(const Json& point, double (&into)[3]) {
  if (!point.is_object()) return;
  into[0] = number(point, "x", into[0]);
  into[1] = number(point, "y", into[1]);
  into[2] = number(point, "z", into[2]);
}

}  // namespace

GameWorld::GameWorld(Log log) : log_(std::move(log)) {
  on("bc", [this](Player& p, const Json& b) { enterScene(p, b); });
  on("bf", [this](Player& p, const Json& b) { updateStatus(p, b); });
  on("ca", [this](Player& p, const Json& b) {
    if (auto path = b.find("path"); path != b.end() && path->is_array() && path->size() >= 2)
      readPoint((*path)[1], p.pos);
    relay(p, "ca", b, false);
  });
  on("cb", [this](Player& p, const Json& b) {
    if (auto at = b.find("pos"); at != b.end()) readPoint(*at, p.pos);
    if (auto facing = b.find("route"); facing != b.end()) readPoint(*facing, p.route);
    if (auto act = b.find("action"); act != b.end() && act->is_string()) p.action = act->get<std::string>();
    relay(p, "cb", b, false);
  });
  // The action panel's answer comes back to the sender too.
  on("hm", [this](Player& p, const Json& b) { relay(p, "hm", b, true); });
  // A scene of the sandbox has no game tables and no pick-up objects yet.
  on("wc", [](Player& p, const Json&) { p.peer->send("wc", Json{{"game_info", Json::array()}, {"scene_type", 0}}); });
  on("hd", [](Player& p, const Json&) { p.peer->send("hd", Json{{"scene_id", p.scene}, {"items", Json::array()}}); });
}

std::optional<std::string> GameWorld::refusal(const std::string& token) {
  static constexpr std::string_view kRefused = "refused:";
  if (!token.starts_with(kRefused)) return std::nullopt;
  return token.substr(kRefused.size());
}

std::optional<int32_t> GameWorld::userIdFor(const std::string& token) {
  if (token.empty() || refusal(token)) return std::nullopt;
  auto [known, fresh] = idsByToken_.try_emplace(token, nextUserId_);
  if (fresh) ++nextUserId_;
  return known->second;
}

void GameWorld::on(std::string cmd, Handler handler) { handlers_[std::move(cmd)] = std::move(handler); }

void GameWorld::connected(Peer& peer) { players_[&peer].peer = &peer; }

void GameWorld::disconnected(Peer& peer) {
  auto it = players_.find(&peer);
  if (it == players_.end()) return;
  if (it->second.userId && log_) log_("user " + std::to_string(it->second.userId) + " left");
  leaveScene(it->second, Json{{"user_id", it->second.userId}});
  players_.erase(it);
}

void GameWorld::receive(Peer& peer, const std::string& cmd, const Json& body) {
  auto it = players_.find(&peer);
  if (it == players_.end()) return;
  Player& player = it->second;
  if (cmd == "bz") return login(player, body);
  if (cmd == "ae") return peer.send("ae", Json::object());
  if (!player.userId) return;
  if (auto h = handlers_.find(cmd); h != handlers_.end()) h->second(player, body);
}

void GameWorld::login(Player& player, const Json& body) {
  auto token = body.find("uuid");
  const auto known = token != body.end() && token->is_string() ? userIdFor(token->get<std::string>()) : std::nullopt;
  if (!known) {
    const auto refused = token != body.end() && token->is_string() ? refusal(token->get<std::string>()) : std::nullopt;
    player.peer->send("bz", Json{{"error", refused.value_or("登录凭证无效")}});
    return;
  }
  const int32_t id = *known;
  // The same token on another connection: that one is logged out, as the real server does.
  for (auto& [other, p] : players_)
    if (other != player.peer && p.userId == id) {
      other->send("ib", Json::object());
      other->close();
    }
  player.userId = id;
  player.nickname = WebCatalog::nickname(id);
  player.sex = WebCatalog::sex(id);
  if (log_) log_("user " + std::to_string(id) + " logged in");
  player.peer->send("bz", Json{{"user_id", id}, {"nickname", player.nickname}, {"sex", player.sex}});
}

void GameWorld::enterScene(Player& player, const Json& body) {
  const int32_t scene = integer(body, "scene_id", 0);
  if (player.inScene && player.scene != scene)
    leaveScene(player, Json{{"user_id", player.userId}, {"to_scene_id", scene}, {"to_scene_name", ""}});
  const bool arriving = !player.inScene;
  player.inScene = true;
  player.scene = scene;
  player.pos[0] = number(body, "pos_x", 0);
  player.pos[1] = number(body, "pos_y", 0);
  player.pos[2] = number(body, "pos_z", 0);

  Json users = Json::array();
  for (const Player* p : playersIn(scene)) users.push_back(sceneEntry(*p));
  player.peer->send("bc", Json{{"scene_id", scene}, {"users", std::move(users)}});
  if (arriving) toScene(scene, "bd", arrival(player), &player);
}

void GameWorld::updateStatus(Player& player, const Json& body) {
  player.status = integer(body, "status", player.status);
  player.pos[0] = number(body, "pos_x", player.pos[0]);
  player.pos[1] = number(body, "pos_y", player.pos[1]);
  player.pos[2] = number(body, "pos_z", player.pos[2]);
  if (auto act = body.find("action"); act != body.end() && act->is_object()) {
    player.route[0] = number(*act, "route_x", player.route[0]);
    player.route[1] = number(*act, "route_y", player.route[1]);
    player.route[2] = number(*act, "route_z", player.route[2]);
    if (auto t = act->find("t"); t != act->end() && t->is_string()) player.action = t->get<std::string>();
  }
  if (player.inScene) toScene(player.scene, "bf", Json{{"user_id", player.userId}, {"status", player.status}}, &player);
}

void GameWorld::relay(Player& player, std::string_view cmd, const Json& body, bool toSender) {
  if (!player.inScene) return;
  Json relayed = body.is_object() ? body : Json::object();
  relayed["sender_id"] = player.userId;
  toScene(player.scene, cmd, relayed, toSender ? nullptr : &player);
}

void GameWorld::leaveScene(Player& player, const Json& farewell) {
  if (!player.inScene) return;
  player.inScene = false;
  toScene(player.scene, "be", farewell, &player);
}

void GameWorld::toScene(int32_t scene, std::string_view cmd, const Json& body, const Player* except) {
  for (auto& [peer, p] : players_)
    if (&p != except && p.userId && p.inScene && p.scene == scene) peer->send(cmd, body);
}

std::vector<const Player*> GameWorld::playersIn(int32_t scene) const {
  std::vector<const Player*> out;
  for (const auto& [peer, p] : players_)
    if (p.userId && p.inScene && p.scene == scene) out.push_back(&p);
  return out;
}

Json GameWorld::sceneEntry(const Player& p) {
  Json entry = {{"sex", p.sex},      {"nickname", p.nickname}, {"user_id", p.userId},
                {"status", p.status}, {"pos_x", p.pos[0]},      {"pos_y", p.pos[1]},   {"pos_z", p.pos[2]}};
  WebCatalog::addProfile(entry, p.userId);
  Json action = {{"route_x", p.route[0]}, {"route_y", p.route[1]}, {"route_z", p.route[2]}};
  if (!p.action.empty()) action["t"] = p.action;
  entry["action"] = std::move(action);
  entry["item_list"] = WebCatalog::items(p.userId, 1);
  return entry;
}

Json GameWorld::arrival(const Player& p) {
  Json details = Json::object();
  WebCatalog::addProfile(details, p.userId);
  details["honor_name"] = "";
  details["item_list"] = WebCatalog::items(p.userId, 1);
  return Json{{"sex", p.sex},       {"nickname", p.nickname}, {"user_id", p.userId}, {"pos_x", p.pos[0]},
              {"pos_y", p.pos[1]},  {"pos_z", p.pos[2]},      {"item_map", std::move(details)}};
}

}  // namespace lumivale::sandbox
