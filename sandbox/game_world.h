#pragma once
// The sandbox's game: who is logged in, who is in which scene, and what each command does. It knows
// nothing of sockets: the server hands it decoded commands from a Peer and it answers through peers.
// It runs on the server's thread only.
//
// Commands so far: "bz" (login: any non-empty token; one user id per token), "ae" (heartbeat), "bc"
// (enter a scene: the reply lists its players with their profiles and worn items, the others hear
// "bd"), "bf" (status and position, relayed as "bf"), the relayed movement "ca", "cb" and action
// "hm", and the scene's game tables "wc" and pick-up objects "hd" (none yet). A player who leaves a
// scene or the game is announced with "be". Features add their commands with `on`.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <nlohmann/json.hpp>

namespace lumivale::sandbox {

using Json = nlohmann::ordered_json;

// A connected client as the world sees it.
class Peer {
 public:
  virtual ~Peer() = default;
  virtual void send(std::string_view cmd, const Json& body) = 0;
  // Ends the connection; the server then reports the peer gone.
  virtual void close() = 0;
};

struct Player {
  Peer* peer = nullptr;
  int32_t userId = 0;  // 0 until logged in
  std::string nickname;
  int32_t sex = 0;
  int32_t status = 0;
  bool inScene = false;
  int32_t scene = 0;
  double pos[3] = {0, 0, 0};
  double route[3] = {0, 0, 0};
  std::string action;  // current posture or action code ("t"), may be empty
};

class GameWorld {
 public:
  static constexpr int32_t kFirstUserId = 2000000;
  // A command of a logged-in player. The body is the received JSON object.
  using Handler = std::function<void(Player& player, const Json& body)>;

  using Log = std::function<void(std::string_view)>;
  explicit GameWorld(Log log = {});

  void connected(Peer& peer);
  void disconnected(Peer& peer);
  void receive(Peer& peer, const std::string& cmd, const Json& body);

  // Adds or replaces the handler of a command; commands of players not logged in go only to "bz"
  // and "ae".
  void on(std::string cmd, Handler handler);

  // The user id of a token: the one it logged in with, else the one its login will get. Nothing for
  // the empty token. The web interface asks it too, so both sides agree on who a token is.
  std::optional<int32_t> userIdFor(const std::string& token);
  // A token made to be refused, "refused:" followed by a text: the login and the web interface
  // answer {"error": that text}, so a client's failure path can be tried. Nothing for others.
  static std::optional<std::string> refusal(const std::string& token);

  // Sends to every logged-in player of a scene but `except` (nullptr: everyone).
  void toScene(int32_t scene, std::string_view cmd, const Json& body, const Player* except);
  std::vector<const Player*> playersIn(int32_t scene) const;

 private:
  void login(Player& player, const Json& body);
  void enterScene(Player& player, const Json& body);
  void updateStatus(Player& player, const Json& body);
  // Relays a command to the others of the sender's scene (or to all of it) with "sender_id" added.
  void relay(Player& player, std::string_view cmd, const Json& body, bool toSender);
  void leaveScene(Player& player, const Json& farewell);

  static Json sceneEntry(const Player& p);
  static Json arrival(const Player& p);

  Log log_;
  std::unordered_map<Peer*, Player> players_;
  std::unordered_map<std::string, int32_t> idsByToken_;
  int32_t nextUserId_ = kFirstUserId;
  std::unordered_map<std::string, Handler> handlers_;
};

}  // namespace lumivale::sandbox
