#pragma once
// The sandbox's social side: full-body pictures of its users ("/resources/character/..."), drawn
// per user unless the user uploaded an avatar picture; flower and gem gifts ("tg"), whose effect
// the giver's scene sees; each user's master and disciple (two sandbox characters, until the
// user ends the bond: the first and second simulated players of the user's scene, else two sandbox
// characters); the vote prop's votes (stored, sent to the chosen voters, counted; a
// simulated voter votes 3 s after it was asked) and the random pick, uniform among the candidates.

#include <algorithm>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <random>
#include <set>
#include <vector>
#include <optional>
#include <string>

#include "game_world.h"
#include "user_table.h"

namespace httplib {
class Server;
}

namespace lumivale::sandbox {

class SandboxSocial {
 public:
  // Bonds are kept per user as `users` says, and as many votes at most (the oldest made goes first).
  explicit SandboxSocial(UserMemory users = {}) : maxVotes_(std::max<size_t>(users.maxUsers, 1)), bonds_(users) {}

  using Picture = std::function<std::optional<std::string>(int32_t userId)>;

  // A standing figure in the user's own colours, as PNG bytes.
  static std::string figure(int32_t userId);

  using Field = std::function<std::string(const std::string&)>;
  // The master and disciple of a user whose scene has no simulated players.
  static constexpr int32_t kMaster = 2000990, kDisciple = 2000991;
  // The simulated players of a user's scene, in the order they came; asked from the web's threads.
  using SceneBots = std::function<std::vector<int32_t>(int32_t userId)>;
  void setSceneBots(SceneBots sceneBots) { sceneBots_ = std::move(sceneBots); }

  void serve(httplib::Server& server, Picture uploaded);
  // The web interface's paths of these features, or nothing for another path.
  std::optional<Json> invoke(int32_t userId, const std::string& path, const Field& field);
  // The world's commands, on the world's thread.
  void attach(GameWorld& world);

 private:
  struct Option {
    int32_t id = 0;
    std::string desc;
    int32_t count = 0;
  };
  struct Vote {
    int32_t owner = 0;
    std::string topic;
    int32_t selectCount = 1, gold = 0, money = 0;
    std::vector<Option> options;
    std::set<int32_t> voted;
    bool ended = false;
    uint64_t made = 0;  // the order votes were made in
  };
  struct DueVote {
    Clock::time_point at;
    int32_t itemId = 0, voter = 0;
  };
  // The vote as the panels read it; "owner_id" and "can_vote" only where asked.
  Json voteBody(int32_t itemId, const Vote& v, std::optional<int32_t> owner, std::optional<int32_t> canVote) const;
  void cast(int32_t itemId, int32_t voter, const std::vector<int32_t>& optionIds);

  // The world's side, used on its thread alone.
  std::map<int32_t, Vote> votes_;
  size_t maxVotes_;
  uint64_t votesMade_ = 0;
  std::vector<DueVote> due_;
  int32_t nextOption_ = 1;
  std::mt19937 random_{35};

  struct Bonds {
    bool master = true, disciple = true;
  };
  SceneBots sceneBots_;
  std::mutex mutex_;
  UserTable<Bonds> bonds_;
};

}  // namespace lumivale::sandbox
