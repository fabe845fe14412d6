// The sandbox's laundry orders as the board asks for them: an order whose time runs out fails and
// costs its worker a point of reputation, and the reputations kept are bounded.

#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <string>

#include "sandbox_washing.h"

namespace lumivale::sandbox {
namespace {

using namespace std::chrono_literals;

TEST(SandboxWashingTest, AnOrderThatRunsOutFailsAndCostsAPointAndAForgottenWorkerStartsAfresh) {
  const auto orderTime = SandboxWashing::orderTime;
  SandboxWashing::orderTime = 0s;
  SandboxWashing washing(UserMemory{.maxUsers = 1});
  const auto ask = [&](int32_t user, const std::string& path, std::map<std::string, std::string> form = {}) {
    return washing.invoke(user, path, [&](const std::string& name) { return form.count(name) ? form[name] : ""; }).value_or(Json());
  };
  EXPECT_EQ(ask(1, "/invoke/task/washtask_list")["repution"], SandboxWashing::kStartReputation);
  EXPECT_TRUE(ask(1, "/invoke/task/accept_washtask", {{"taskid", "9"}}).contains("info"));
  const Json mine = ask(1, "/invoke/task/washtask_myorderlist");
  EXPECT_EQ(mine["repution"], SandboxWashing::kStartReputation - 1);
  ASSERT_EQ(mine["list"].size(), 1u);
  EXPECT_EQ(mine["list"][0]["status"], 101);
  EXPECT_TRUE(ask(1, "/invoke/task/opr_washtask", {{"taskid", "9"}, {"opr", "1"}}).contains("error"));
  // Another user past the bound: the first is forgotten and starts again.
  EXPECT_EQ(ask(2, "/invoke/task/washtask_list")["repution"], SandboxWashing::kStartReputation);
  EXPECT_EQ(ask(1, "/invoke/task/washtask_list")["repution"], SandboxWashing::kStartReputation);
  SandboxWashing::orderTime = orderTime;
}

}  // namespace
}  // namespace lumivale::sandbox
