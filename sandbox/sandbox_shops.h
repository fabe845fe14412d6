#pragma once
// The sandbox's shops: the system shops' catalog (props for every tab, furniture of each type,
// system clothes by category and sex), the clothing mall's products of sandbox makers, and the
// purchases. Every user has a wallet of gold and copper (get_self_info shows it); a purchase is
// charged ("金币不足" when it is short), puts the goods into the buyer's bag, or the receiver's for
// a gift (furniture into the furniture tab), and pushes "it" with the new money to the buyer. The
// mall counts what is left of each product; the VIP goods make the user a VIP.

#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>

#include "game_world.h"
#include "user_table.h"
#include "sandbox_bag.h"

namespace httplib {
class Server;
}

namespace lumivale::sandbox {

class SandboxShops {
 public:
  using Field = std::function<std::string(const std::string&)>;
  // A command for a logged-in user's client (the money push "it").
  using Push = std::function<void(int32_t userId, const std::string& cmd, const Json& body)>;

  static constexpr int32_t kStartGold = 120;
  static constexpr int32_t kStartMoney = 5000;

  explicit SandboxShops(SandboxBag& bag, UserMemory users = {}) : bag_(bag), wallets_(users) {}

  void setPush(Push push) { push_ = std::move(push); }
  // Answers the shop and mall requests; nothing for other paths.
  std::optional<Json> invoke(int32_t userId, const std::string& path, const Field& field);
  // Charges a purchase the shops do not sell themselves (the users' own products) and tells the
  // buyer's client its new money; the refusal text when the wallet does not reach.
  std::optional<std::string> chargeAndTell(int32_t userId, int64_t gold, int64_t money);
  // Moves a price from the buyer's wallet to the seller's (a counter's or a mannequin's owner);
  // the refusal text when it does not reach. Both hear their new money.
  std::optional<std::string> pay(int32_t buyer, int32_t seller, int64_t gold, int64_t money);
  // The user's money and VIP status in a get_self_info answer.
  void showWallet(Json& info, int32_t userId);
  // Gold and copper paid to the user (a reward), told to the user's client as its new money.
  void reward(int32_t userId, int32_t gold, int32_t money);
  // The pictures the shops name that the static files do not hold: official furniture designs,
  // mall products and the pictures and textures of their items.
  void serve(httplib::Server& server) const;

 private:
  struct Wallet {
    int32_t gold = kStartGold;
    int32_t money = kStartMoney;
    bool vip = false;
  };
  Wallet& wallet(int32_t userId);
  // Takes the price from the wallet; the refusal text when it does not reach.
  std::optional<std::string> charge(int32_t userId, int64_t gold, int64_t money);
  void pushMoney(int32_t userId);
  std::optional<Json> buyProp(int32_t userId, const Field& field);
  std::optional<Json> buyFurniture(int32_t userId, const Field& field);
  std::optional<Json> buyCloth(int32_t userId, const Field& field);
  std::optional<Json> buyMallProduct(int32_t userId, const Field& field);
  std::optional<Json> upgradeVip(int32_t userId, const Field& field);

  SandboxBag& bag_;
  Push push_;
  std::mutex mutex_;
  UserTable<Wallet> wallets_;
  // What is left of each mall product (the catalog's amount until one is sold).
  std::map<int32_t, int32_t> onSale_;
};

}  // namespace lumivale::sandbox
