#pragma once
// The sandbox's side of selling own clothes: every user has DIY clothes of their own, which
// find_diy_items lists before the clothes of the bag (the sell panel and the mannequins read that
// one list); a pack of them put up for sale (diy_clothing_item) is a product that waits for
// review ("未审核", status 0) and that a sandbox reviewer puts on sale (status 3) 30 s later,
// into the clothing mall; simulated buyers then buy it now and then (the sale records). The maker
// takes a product off the mall, which gives its items back. A user's own clothes and products are
// kept as the bag keeps its users: those of the users unseen longest are forgotten past the bound,
// their products leaving the mall with them.

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "game_world.h"
#include "sandbox_bag.h"
#include "sandbox_shops.h"
#include "user_table.h"

namespace lumivale::sandbox {

class SandboxSelling {
 public:
  using Field = SandboxShops::Field;
  using Clock = std::chrono::steady_clock;
  static constexpr std::chrono::seconds kReview{30};
  // A simulated buyer every so often while a product is on sale, a few in all.
  static constexpr std::chrono::seconds kBuyerEvery{20};
  static constexpr int32_t kBuyersAtMost = 5;
  static constexpr int32_t kOwnClothes = 30;

  SandboxSelling(SandboxShops& shops, SandboxBag& bag, std::function<Clock::time_point()> clock = Clock::now,
                 UserMemory users = {});

  // Answers the selling requests, and the mall's pages and purchases of the users' products;
  // nothing for other paths.
  std::optional<Json> invoke(int32_t userId, const std::string& path, const Field& field);
  // The user's own DIY clothes that are in no product.
  Json ownClothes(int32_t userId);
  // An own DIY garment leaving the own clothes for somewhere else the server keeps (a mannequin), and
  // coming back: `giveOwn` takes only a garment of the user's own clothes, false for any other.
  std::optional<Json> takeOwn(int32_t userId, int32_t itemId);
  bool giveOwn(int32_t userId, Json item);
  // Users whose own clothes are kept.
  size_t userCount() const;

 private:
  struct Product {
    int32_t id = 0;
    int32_t maker = 0;
    std::string name;
    int32_t category = 0;  // the server's code, 0 to 4
    int32_t sex = 0;
    int32_t gold = 0, money = 0;
    std::vector<int32_t> itemIds;
    Clock::time_point made;
    std::string madeAt;
    int32_t boughtByUsers = 0;
  };
  struct Own {
    std::vector<Json> clothes;  // the DIY clothes not in a product
  };
  // Made with the user's first request that needs them; the caller holds the lock.
  Own& own(int32_t userId);
  // The ids of the user's own clothes.
  static bool ownId(int32_t userId, int32_t itemId);
  bool onSale(const Product& p, Clock::time_point now) const { return now - p.made >= kReview; }
  // Sales by simulated buyers so far.
  int32_t buyers(const Product& p, Clock::time_point now) const;
  Json mallEntry(const Product& p) const;
  std::optional<Json> sell(int32_t userId, const Field& field);
  std::optional<Json> mallPage(int32_t userId, const std::string& path, const Field& field);
  std::optional<Json> buy(int32_t userId, const Field& field);

  SandboxShops& shops_;
  SandboxBag& bag_;
  std::function<Clock::time_point()> clock_;
  mutable std::mutex mutex_;
  UserTable<Own> own_;
  std::map<int32_t, Product> products_;
  // The items of each product, as they were in the maker's own clothes.
  std::map<int32_t, std::vector<Json>> productItems_;
  int32_t nextProduct_ = 900001;
};

}  // namespace lumivale::sandbox
