#pragma once
// The sandbox's game: who is logged in, who is in which scene, and what each command does. It knows
// nothing of sockets: the server hands it decoded commands from a Peer and it answers through peers.
// It runs on the server's thread only.
//
// Commands so far: "bz" (login: any non-empty token; one user id per token), "ae" (heartbeat), "bc"
// (enter a scene: the reply lists its players with their profiles and worn items, the others hear
// "bd"), "bf" (position and posture; a status change is relayed as "bf"), the relayed movement
// "ca", "cb", the action "hm" and the single mounts "hn" / "cg" (the client names the item of its
// bag, the scene hears its code), and the scene's game tables "wc" and pick-up objects "hd" (none,
// unless SandboxPickups answers it). A player who leaves a scene or the game is announced with "be"; new clothes with "hh".
// Features add their commands with `on`. Simulated players (SandboxBots) are players whose peer has
// no socket.
//
// A command relayed to a scene is encoded once and the same bytes go to every recipient.

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/byte_reader.h"

namespace lumivale::sandbox {

using Json = nlohmann::ordered_json;
using Clock = std::chrono::steady_clock;
// One encoded frame (head and record), shared by every peer it goes to.
using Frame = std::shared_ptr<const platform::Bytes>;

// A connected client as the world sees it.
class Peer {
 public:
  virtual ~Peer() = default;
  virtual void sendFrame(const Frame& frame) = 0;
  // A reply to the peer's own request, which it waits for; relays may wait to be written together.
  virtual void reply(const Frame& frame) { sendFrame(frame); }
  // Ends the connection; the server then reports the peer gone.
  virtual void close() = 0;
};

struct Player {
  Peer* peer = nullptr;
  int32_t userId = 0;  // 0 until logged in
  std::string token;
  std::string nickname;
  int32_t sex = 0;
  int32_t status = 0;
  bool inScene = false;
  int32_t scene = 0;
  double pos[3] = {0, 0, 0};
  double route[3] = {0, 0, 0};
  std::string action;  // current posture or action code ("t"), may be empty
  std::string rideSpId;  // the single mount ridden, empty on foot
  Json worn = Json::array();  // the "item_list" of the worn items

  // The scene entry as text, kept until something in it changes; its profile and items, which
  // change least, are kept apart.
  std::string entry;
  bool entryStale = true;
  std::string entryProfile;
  std::string entryItems;
  size_t sceneSlot = 0;
};

struct WorldSettings {
  // A token whose user has been gone this long is forgotten: its next login is a new user.
  std::chrono::seconds tokenMemory{std::chrono::hours(1)};
  // Tokens known at most; past this the offline ones seen longest ago are forgotten first.
  size_t maxTokens = 2000;
};

class GameWorld {
 public:
  using Settings = WorldSettings;
  static constexpr int32_t kFirstUserId = 2000000;
  // A command of a logged-in player. The body is the received JSON object.
  using Handler = std::function<void(Player& player, const Json& body)>;
  using Log = std::function<void(std::string_view)>;

  explicit GameWorld(Log log = {}, Settings settings = Settings());
  ~GameWorld();

  void connected(Peer& peer);
  void disconnected(Peer& peer);
  void receive(Peer& peer, const std::string& cmd, const Json& body);
  // Whether a command costs in proportion to its scene (the reply to entering one lists everybody
  // there): the server lets such commands wait their turn.
  static bool costsTheScene(std::string_view cmd) { return cmd == "bc"; }
  // Time passing, from the server about every quarter second: forgets idle tokens and lets the
  // simulated players act. Tests pass made-up times.
  void tick(Clock::time_point now);

  // Adds or replaces the handler of a command; commands of players not logged in go only to "bz"
  // and "ae".
  void on(std::string cmd, Handler handler);
  // Every tick gets this too (the simulated players).
  void onTick(std::function<void(Clock::time_point)> step);
  // Called when a player (not a simulated one) is about to enter a scene, before the reply is built.
  void onSceneEntry(std::function<void(int32_t scene)> hook);

  // The user id of a token: the one it logged in with, else the one its login will get. Nothing for
  // the empty token. The web interface asks it too, so both sides agree on who a token is.
  std::optional<int32_t> userIdFor(const std::string& token);
  // A token made to be refused, "refused:" followed by a text: the login and the web interface
  // answer {"error": that text}, so a client's failure path can be tried. Nothing for others.
  static std::optional<std::string> refusal(const std::string& token);
  size_t knownTokens() const { return idsByToken_.size(); }
  // Whether a user id is logged in or its token is still remembered.
  bool knows(int32_t userId) const;

  // Sends to every logged-in player of a scene but `except` (nullptr: everyone).
  void toScene(int32_t scene, std::string_view cmd, const Json& body, const Player* except);
  void sendTo(Player& player, std::string_view cmd, const Json& body);
  // A push to a logged-in user wherever they are (the web interface's purchases tell the new
  // money); nothing for a user not online.
  void sendToUser(int32_t userId, std::string_view cmd, const Json& body);
  std::vector<const Player*> playersIn(int32_t scene) const;
  // Every logged-in player, in no particular order.
  std::vector<const Player*> onlinePlayers() const;
  const Player* player(const Peer& peer) const;
  Player* player(const Peer& peer);
  // The logged-in player of a user id, or nothing.
  Player* onlinePlayer(int32_t userId);
  // New worn items for a player: the scene hears "hh".
  void redress(Player& player, Json items);

  Clock::time_point now() const { return now_; }
  void log(std::string_view line) const {
    if (log_) log_(line);
  }

  // The frame of a command, or nothing (with a log line) when it cannot be written.
  Frame encode(std::string_view cmd, const Json& body) const;

 private:
  struct Known {
    int32_t userId = 0;
    Clock::time_point lastSeen;
    bool online = false;
  };

  void login(Player& player, const Json& body);
  void enterScene(Player& player, const Json& body);
  void updateStatus(Player& player, const Json& body);
  // Relays a command to the others of the sender's scene (or to all of it) with "sender_id" added.
  void relay(Player& player, std::string_view cmd, const Json& body, bool toSender);
  // A command whose position or angle is not a finite number: dropped with a log line, so that
  // nothing but numbers reaches an entry or the others.
  void refuse(const Player& player, std::string_view cmd) const;
  void leaveScene(Player& player, const Json& farewell);
  // "da" / "dg" to the whole scene and "de" to its receiver, with the sender's own name.
  void publicChat(Player& player, std::string_view code, const Json& body);
  void privateChat(Player& player, const Json& body);
  void useAction(Player& player, const Json& body);
  void mount(Player& player, const Json& body);
  void dismount(Player& player, const Json& body);
  // "hi" from an inviter goes to the invited player, whose "hj" goes back to the inviter; an
  // agreed invitation seats both on the inviter's two-person mount ("hq") until one gets off ("cg").
  void relayRideInvitations();
  void endSharedRide(Player& player);
  // A rider leaving the scene ends its shared ride without a "cg": the others' clients take the
  // partner off on the "be" that follows.
  void forgetSharedRide(const Player& player);
  // "bs" {"count"}: the players of the sender's scene past that many others, for its client to hide.
  void answerCrowdSize();
  void forgetIdleTokens();
  // Down to nine tenths of the bound, the offline tokens seen longest ago first.
  void forgetOldestTokens();
  void changed(Player& player) { player.entryStale = true; }

  const std::string& sceneEntry(Player& p);
  static Json arrival(const Player& p);
  void sendToScene(int32_t scene, const Frame& frame, const Player* except);

  Log log_;
  Settings settings_;
  Clock::time_point now_ = Clock::now();
  Clock::time_point lastTokenSweep_ = now_;
  std::unordered_map<Peer*, Player> players_;
  std::unordered_map<int32_t, Player*> online_;
  std::unordered_map<int32_t, std::vector<Player*>> scenes_;
  std::unordered_map<std::string, Known> idsByToken_;
  int32_t nextUserId_ = kFirstUserId;
  struct Invitation {
    int32_t inviter = 0;
    std::string spId;  // the two-person mount it offers
  };
  std::unordered_map<int32_t, Invitation> inviterOf_;  // invited user -> the last invitation
  struct SharedRide {
    int32_t driver = 0;
    int32_t passenger = 0;
    std::string spId;  // the two-person mount
  };
  // Each rider of a shared ride -> the ride.
  std::unordered_map<int32_t, SharedRide> sharedRides_;
  std::unordered_map<std::string, Handler> handlers_;
  std::vector<std::function<void(Clock::time_point)>> tickSteps_;
  std::function<void(int32_t)> sceneEntryHook_;
};

}  // namespace lumivale::sandbox
