#pragma once
// The sandbox's families, shared by the web interface and the game world: three families at
// start, founded with the bag's founding prop, run by their leaders (notice, posts, titles,
// hand-over, disbanding, upgrades) and elders (kicking ordinary members), fed by the members'
// donations and materials, with a workshop whose runs take 30 s. Invitations go over the game
// socket ("Da", "Db"); a post change tells the member ("Dd"). A simulated invitee agrees after 2 s.
//
// Rights are checked against the user the token names. The web interface's threads and the
// world's thread both come here; one lock keeps the store.

#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "game_world.h"

namespace httplib {
class Server;
}

namespace lumivale::sandbox {

class SandboxBag;

class SandboxFamily {
 public:
  using Field = std::function<std::string(const std::string&)>;
  // A command for an online user, sent from the world's thread.
  using Push = std::function<void(int32_t userId, std::string cmd, Json body)>;
  using TokenLookup = std::function<std::optional<int32_t>(const std::string& token)>;
  static constexpr auto kProductionTime = std::chrono::seconds(30);
  static constexpr auto kSimulatedAnswer = std::chrono::seconds(2);
  static constexpr int32_t kTransferCost = 5000;
  static constexpr int kPageSize = 6;

  // Founded families are kept up to the users' bound (`maxUsers`): past it the one whose members
  // were seen longest ago goes; emblems must be pictures the bag would keep, all within its budget.
  explicit SandboxFamily(SandboxBag& bag);

  void setPush(Push push);
  // What the workshop's runs are timed by (tests pass one of their own).
  void setClock(std::function<Clock::time_point()> now);
  // "/invoke/gang/..." for the user; nothing for other paths.
  std::optional<Json> invoke(int32_t userId, const std::string& path, const Field& field);
  // The emblem uploads: "/invoke/upload/gang_logo", and "/invoke/upload/house_diy" with a family's
  // descriptor (nothing for another descriptor: a room's layout; the web server routes both).
  Json uploadLogo(int32_t userId, const std::string& gangId, std::string picture);
  std::optional<Json> uploadFounded(int32_t userId, const std::string& descriptor, std::string picture);
  // "/invoke/upload/gang_logo" and the pictures below "/resources/gang/" and "/resources/user/" (with the
  // "default" query honoured).
  void serve(httplib::Server& server, TokenLookup lookup, std::function<std::optional<std::string>(int32_t)> userPicture);
  // The user's family members of the own record ("gang_id", "gang_name").
  void addOwnFamily(Json& record, int32_t userId);
  size_t emblemBytes() const;

  // The world's side: the invitation commands and the simulated invitees' answers. Run it on the
  // world's thread.
  void attach(GameWorld& world);

  struct Member {
    int32_t user_id = 0;
    std::string name;
    int32_t sex = 0;
    int32_t post = 0;
    std::string title;
    int32_t mcp = 0, hcp = 0, point = 0, activity = 0, level = 1;
    std::string lastLogin = "2016-11-08 10:00";
  };
  struct Material {
    int32_t id = 0;
    std::string sp_id, name;
    int32_t amount = 1;
  };
  struct Family {
    int32_t id = 0;
    std::string name, announcement, created_at;
    int32_t level = 1, point = 0;
    std::vector<Member> members;  // in joining order
    std::map<std::string, int32_t> given;  // upgrade materials given so far
    std::optional<std::string> emblem;
    // When a member last asked about the family; the sandbox's own families are never forgotten.
    Clock::time_point seen{};
    bool founded = false;
  };

 private:
  struct Run {
    std::vector<Material> used;
    Clock::time_point end;
  };
  struct Wallet {
    int32_t gold = 120, money = 5000;
  };
  struct Invitation {
    int32_t gangId = 0, inviter = 0;
    std::optional<Clock::time_point> simulatedAnswer;
  };

  Family* familyOf(int32_t userId);
  // Forgets the family and what is kept of its members.
  void forget(int32_t gangId);
  Family* family(int32_t gangId);
  Member* memberOf(Family& f, int32_t userId);
  std::vector<Material>& materials(int32_t userId);
  Json familyInfo(const Family& f) const;
  int32_t rankOf(const Family& f) const;
  // The next level's needs: members, points, and the materials with how many of each.
  struct Needs {
    int32_t members = 0, points = 0;
    std::vector<std::pair<std::string, int32_t>> materials;
  };
  Needs needs(const Family& f) const;

  std::optional<Json> members(int32_t userId, const std::string& path, const Field& field);
  std::optional<Json> leading(int32_t userId, const std::string& path, const Field& field);
  std::optional<Json> workshop(int32_t userId, const std::string& path, const Field& field);
  std::optional<Json> upgrades(int32_t userId, const std::string& path, const Field& field);
  void tell(int32_t userId, const std::string& cmd, Json body);

  void invite(int32_t inviter, int32_t invitee, std::optional<Clock::time_point> simulatedAnswer);
  void answer(int32_t invitee, int32_t answer);

  SandboxBag& bag_;
  Push push_;
  std::function<Clock::time_point()> now_ = &Clock::now;
  mutable std::mutex mutex_;
  std::vector<Family> families_;
  size_t emblemBytes_ = 0;
  std::map<int32_t, std::vector<Material>> materials_;
  std::map<int32_t, Run> runs_;
  std::map<int32_t, Wallet> wallets_;
  std::map<int32_t, Invitation> invitations_;  // invited user -> the invitation
  int32_t nextFamily_ = 5001;
  int32_t nextMaterial_ = 9000;
};

}  // namespace lumivale::sandbox
