#pragma once
// The sandbox's publishing centre of clothing designs. Sandbox makers' releases are on sale (a
// limited quantity one that asks for enrolment and a limited time one with bulk tiers, counting
// down) and announced, and two of their designs wait for review. A user publishes a design of own
// clothes (the form checked as the server does: a release time 24 h ahead, at least 100 copper);
// it waits for review by other users, is announced once one passes it, and its maker may withdraw
// it. An announced design goes on sale at its release time (one of the makers' a few minutes
// after the sandbox starts). Enrolment, tiered buying (charged, the items into the bag), reports and
// review are kept. What users did is kept as the bag keeps its users: the designs, reports and
// enrolments of the users unseen longest are forgotten past the bound, and each user keeps a few
// designs and reports at most, the oldest making room.

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "game_world.h"
#include "sandbox_bag.h"
#include "sandbox_selling.h"
#include "sandbox_shops.h"
#include "user_table.h"

namespace httplib {
class Server;
}

namespace lumivale::sandbox {

class SandboxDesigns {
 public:
  using Field = SandboxShops::Field;
  using Clock = std::chrono::steady_clock;
  // Makers of the sandbox's own designs.
  static constexpr int32_t kMakerA = 1999001, kMakerB = 1999002;
  static constexpr size_t kDesignsPerUser = 20, kReportsPerUser = 20;
  // The makers' announced "Autumn" is released this long after the start, give or take a minute.
  static constexpr std::chrono::seconds kFirstRelease{120};

  SandboxDesigns(SandboxShops& shops, SandboxBag& bag, SandboxSelling& selling, std::function<Clock::time_point()> clock = Clock::now,
                 UserMemory users = {});

  std::optional<Json> invoke(int32_t userId, const std::string& path, const Field& field);
  // The design pictures and report photos the host answers with, under "/resources/cloth/".
  static void serve(httplib::Server& server);
  // Users of whom something is kept; designs and reports kept.
  size_t userCount() const;
  size_t designCount() const;
  size_t reportCount() const;

 private:
  enum class State { Review, Announced, OnSale };
  struct Design {
    int32_t id = 0;
    int32_t maker = 0;
    std::string makerName, name, color, category, pic, atTime, scale;
    int32_t sex = 1, type = 1, amount = 0, limitTime = 0, gold = 0, money = 0;
    State state = State::Review;
    // When an announced design goes on sale; on sale since then.
    Clock::time_point releaseAt;
    Clock::time_point onSaleSince;
    std::vector<Json> items;
    std::set<int32_t> enrolled;
    std::set<int32_t> reporters;
  };
  struct Report {
    int32_t id = 0, clothId = 0, userId = 0;
    std::string content;
    std::vector<std::string> pics;
  };
  // What is kept of a user: the designs and reports are found by their maker and reporter.
  struct Activity {};
  Json entry(const Design& d, int32_t userId, bool withSaleKeys, bool withReport) const;
  // Under the lock, as a request begins: idle users forgotten, due releases put on sale, and the
  // user counted as seen (made when `acts`, the request keeping something of the user).
  void begin(int32_t userId, bool acts);
  void forget(int32_t userId);
  std::optional<Json> publish(int32_t userId, const Field& field);
  std::optional<Json> buy(int32_t userId, const Field& field);
  static std::vector<Json> sampleItems(int32_t first, int32_t sex);

  SandboxShops& shops_;
  SandboxBag& bag_;
  SandboxSelling& selling_;
  std::function<Clock::time_point()> clock_;
  mutable std::mutex mutex_;
  UserTable<Activity> users_;
  std::map<int32_t, Design> designs_;
  std::vector<Report> reports_;
  int32_t nextDesign_ = 5001;
  int32_t nextReport_ = 1;
};

}  // namespace lumivale::sandbox
