// The sandbox's gift codes and money tree on a clock of the test's own: codes once per user and
// only as listed, the online hours (a minute an hour) collected once, the interval money once a day.

#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "sandbox_bag.h"
#include "sandbox_rewards.h"
#include "sandbox_shops.h"

namespace lumivale::sandbox {
namespace {

using namespace std::chrono_literals;

// The order of the members matters: they are built as declared, so the clock, the bag and the
// shops exist before the rewards that are built from them.
struct SandboxRewardsTest : ::testing::Test {
  Json ask(int32_t user, const std::string& path, std::map<std::string, std::string> form = {}) {
    auto reply = rewards.invoke(user, path, [&](const std::string& name) { return form.count(name) ? form[name] : std::string(); });
    // An unanswered path gets a marker of its own, so that tests can tell it from an error reply.
    return reply.value_or(Json{{"unanswered", true}});
  }
  size_t props(int32_t user) {
    auto list = bag.invoke(user, "/invoke/item/find_items", [](const std::string& n) { return n == "status" ? "2" : ""; });
    return list ? (*list)["prop_item_list"].size() : 0;
  }
  Clock::time_point now = Clock::now();
  SandboxBag bag;
  SandboxShops shops{bag};
  SandboxRewards rewards{bag, shops, UserMemory{}, [this] { return now; }};
};

TEST_F(SandboxRewardsTest, ACodeGivesItsItemOncePerUserAndOnlyAsListed) {
  const size_t before = props(1);
  struct Case {
    int32_t user;
    const char* code;
    bool gives;
  };
  // The cases run in order and share state: the second A1 of user 1 fails because of the first,
  // while user 2 can still use the code.
  for (const Case& c : {Case{1, "A1", true}, Case{1, "A1", false}, Case{1, " A1 ", false}, Case{1, "a1", false},
                        Case{1, "", false}, Case{2, "A1", true}, Case{1, "LUMIVALE", true}}) {
    const Json reply = ask(c.user, "/invoke/card/getAward", {{"code", c.code}});
    EXPECT_EQ(!reply.contains("error"), c.gives) << c.user << " '" << c.code << "': " << reply.dump();
  }
  // Two of the cases give user 1 an item, A1 and LUMIVALE; user 2's item does not count here.
  EXPECT_EQ(props(1), before + 2);
  EXPECT_TRUE(ask(1, "/invoke/other").contains("unanswered"));
}

TEST_F(SandboxRewardsTest, TheHoursOnlineAreCollectedOnceAndTheIntervalMoneyOnceADay) {
  constexpr const char* kOnline = "/invoke/user/get_online_money";
  EXPECT_EQ(ask(7, kOnline), (Json{{"hour_time", 0}, {"min_time", 0}, {"base_money", 0}}));
  EXPECT_TRUE(ask(7, kOnline, {{"get", "1"}}).contains("error")) << "under an hour";
  // 125 s make two full minutes, counted as two hours, with 5 s left over as min_time.
  now += 2min + 5s;
  EXPECT_EQ(ask(7, kOnline), (Json{{"hour_time", 2}, {"min_time", 5}, {"base_money", 300}}));
  EXPECT_EQ(ask(7, kOnline, {{"get", "1"}}), (Json{{"hour", 2}, {"money", 300}}));
  EXPECT_EQ(ask(7, kOnline)["hour_time"], 0) << "collected";
  EXPECT_TRUE(ask(7, kOnline, {{"get", "1"}}).contains("error"));
  now += 1min;
  EXPECT_EQ(ask(7, kOnline)["hour_time"], 1);

  constexpr const char* kInterval = "/invoke/user/get_interval_money";
  EXPECT_TRUE(ask(7, kInterval).contains("message"));
  now += 23h;
  EXPECT_TRUE(ask(7, kInterval).contains("error"));
  // Now 25 h after the first payment. The refused request at 23 h must not restart the wait, or
  // only 2 h would have passed here.
  now += 2h;
  EXPECT_TRUE(ask(7, kInterval).contains("message"));
  Json info;
  shops.showWallet(info, 7);
  // The refused requests add nothing: the sum is one collection of 300 and two interval payments.
  EXPECT_EQ(info["money"], SandboxShops::kStartMoney + 300 + 2 * SandboxRewards::kIntervalMoney);
}

}  // namespace
}  // namespace lumivale::sandbox
