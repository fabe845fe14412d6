// The sandbox's publishing centre as the client's requests meet it: the makers' releases on sale
// and announced, enrolment before a limited-quantity purchase, tiered prices charged, a published
// design reviewed by another user, then announced and withdrawn by its maker, and reports.

#include <gtest/gtest.h>

#include <chrono>
#include <ctime>
#include <map>
#include <string>

#include "sandbox_bag.h"
#include "sandbox_designs.h"
#include "sandbox_selling.h"
#include "sandbox_shops.h"

namespace lumivale::testing {
namespace {

using Json = nlohmann::ordered_json;

// Calls the publishing centre directly, without a server or sockets, and with a clock the tests
// move by hand.
class SandboxDesignsTest : public ::testing::Test {
 protected:
  static constexpr int32_t kMaker = 2000000, kReviewer = 2000001;

  // Fields missing from the form read as empty text, as the handler asks for them by name. A path
  // that gives no reply becomes a null Json, which equals none of the expected answers.
  Json call(int32_t user, const std::string& path, std::map<std::string, std::string> form = {}) {
    const auto field = [&](const std::string& k) { return form.count(k) ? form[k] : std::string(); };
    auto reply = designs.invoke(user, path, field);
    return reply ? *reply : Json();
  }
  // Returns the first entry of that name, or a null Json when there is none, so is_object() on the
  // result tells whether the design is listed.
  static Json find(const Json& list, const std::string& name) {
    for (const auto& d : list)
      if (d["name"] == name) return d;
    return Json();
  }
  // Local time the given hours from now, in the form's format. The seconds are cut off, so the
  // time can lie almost a minute earlier than asked; the tests keep an hour away from the 24-hour
  // limit. It reads the real clock, not the fixture's now.
  static std::string in(double hours) {
    const std::time_t t = std::time(nullptr) + static_cast<std::time_t>(hours * 3600);
    std::tm tm{};
    localtime_r(&t, &tm);
    char b[32];
    std::strftime(b, sizeof b, "%Y-%m-%d %H:%M", &tm);
    return b;
  }
  int64_t gold(int32_t user) {
    Json w;
    shops.showWallet(w, user);
    return w["gold"].get<int64_t>();
  }

  // A valid form with one item, the first the maker has for sale, so it can only be built while
  // that list is not empty. The price of 100 is the lowest accepted.
  std::map<std::string, std::string> publishForm(const std::string& name, double hoursAhead) {
    const Json own = call(kMaker, "/invoke/item/find_sale_cloth_items", {{"status", "2"}})["item_list"];
    return {{"name", name},   {"gold", ""},   {"money", "100"}, {"type", "1"},          {"category_id", "套装"}, {"color", "红"},
            {"at_time", in(hoursAhead)}, {"amount", "10"}, {"itemIds", std::to_string(own[0]["id"].get<int>())}};
  }

  // The clock handed to the selling and the designs, which read it through this at each call;
  // adding to it moves both forward together. It is declared first so that it is set before they
  // are built.
  sandbox::SandboxDesigns::Clock::time_point now = sandbox::SandboxDesigns::Clock::now();
  sandbox::SandboxBag bag;
  // Each of these objects is built from the ones above it, and members are initialised in order of
  // declaration, so the order must stay.
  sandbox::SandboxShops shops{bag};
  sandbox::SandboxSelling selling{shops, bag, [this] { return now; }};
  sandbox::SandboxDesigns designs{shops, bag, selling, [this] { return now; }, sandbox::UserMemory{100, std::chrono::hours(72)}};
};

TEST_F(SandboxDesignsTest, ReleasesAreEnrolledForAndBoughtAtTheirTier) {
  // Type 1 lists the releases limited by quantity, type 2 those limited by time.
  const Json quantity = find(call(kMaker, "/invoke/itemshop/get_cloth_sale", {{"type", "1"}})["list"], "Spring");
  const Json timed = find(call(kMaker, "/invoke/itemshop/get_cloth_sale", {{"type", "2"}})["list"], "Summer");
  ASSERT_TRUE(quantity.is_object() && timed.is_object());
  EXPECT_EQ(quantity["is_enroll"], 0);
  EXPECT_GT(timed["leave_time"].get<int>(), 0);
  // The tiers travel as JSON inside a text, not as a nested list, so the comparison is with a
  // string.
  EXPECT_EQ(timed["scale"], R"([{"amount":5,"scale":90},{"amount":10,"scale":80}])");
  const std::string q = std::to_string(quantity["id"].get<int>()), t = std::to_string(timed["id"].get<int>());
  // A quantity release refuses the purchase until the user has enrolled; the timed one below is
  // bought without enrolling.
  EXPECT_EQ(call(kMaker, "/invoke/itemshop/cloth_buy", {{"id", q}, {"amount", "1"}}), (Json{{"error", "请先报名"}}));
  EXPECT_EQ(call(kMaker, "/invoke/itemshop/cloth_enroll", {{"id", q}}), (Json{{"result", "ok"}}));
  EXPECT_EQ(call(kMaker, "/invoke/itemshop/cloth_enroll", {{"id", q}}), (Json{{"error", "您已报名"}}));
  EXPECT_EQ(find(call(kMaker, "/invoke/itemshop/get_cloth_sale", {{"type", "1"}})["list"], "Spring")["is_enroll"], 1);
  // 7 of 10 gold at 90%: 63 gold.
  const int64_t before = gold(kMaker);
  // 7 reaches the tier from 5 but not the one from 10, so 7 * 10 * 90 / 100 = 63.
  EXPECT_EQ(call(kMaker, "/invoke/itemshop/cloth_buy", {{"id", t}, {"amount", "7"}}), (Json{{"result", "ok"}}));
  EXPECT_EQ(gold(kMaker), before - 63);
  EXPECT_EQ(call(kMaker, "/invoke/itemshop/cloth_buy", {{"id", t}, {"amount", "100"}}), (Json{{"error", "购买数量错误"}}));
}

TEST_F(SandboxDesignsTest, APublishedDesignIsReviewedByAnotherUserThenWithdrawnByItsMaker) {
  const Json own = call(kMaker, "/invoke/item/find_sale_cloth_items", {{"status", "2"}})["item_list"];
  // The form below names two items, so the maker must have at least two for sale.
  ASSERT_GE(own.size(), 2u);
  const std::string ids = std::to_string(own[0]["id"].get<int>()) + "," + std::to_string(own[1]["id"].get<int>());
  std::map<std::string, std::string> form{{"name", "Mine"}, {"gold", ""},   {"money", "100"}, {"type", "1"},  {"category_id", "套装"},
                                          {"color", "红"},  {"at_time", in(25)}, {"amount", "10"}, {"itemIds", ids}, {"filepath", "p.png"}};
  // One field of the form, a bad value for it and the error it must bring.
  struct Refused {
    const char* key;
    std::string value;
    const char* error;
  };
  // Each value fails one rule, some of them narrowly: 23 hours against the 24 needed, 99 against a
  // least price of 100.
  const Refused refused[] = {{"at_time", in(23), "时间必须大于24小时！"}, {"at_time", "明天", "发布时间格式不正确！"},
                             {"money", "99", "不能小于100铜！"},       {"itemIds", "12", "物品不存在"},
                             {"amount", "0", "限量输入不正确"}};
  for (const Refused& r : refused) {
    // A fresh copy each time, so only the one field is wrong and the error can come from nothing
    // else.
    auto bad = form;
    bad[r.key] = r.value;
    EXPECT_EQ(call(kMaker, "/invoke/upload/publish_cloth", bad), (Json{{"error", r.error}})) << r.key;
  }
  ASSERT_EQ(call(kMaker, "/invoke/upload/publish_cloth", form), (Json{{"result", "ok"}}));
  // Not the maker's own review; another user's.
  EXPECT_FALSE(find(call(kMaker, "/invoke/itemshop/get_cloth_for_check")["list"], "Mine").is_object());
  const Json pending = find(call(kReviewer, "/invoke/itemshop/get_cloth_for_check")["list"], "Mine");
  ASSERT_TRUE(pending.is_object());
  // The picture's path is the uploaded file name with "cloth/" put before it.
  EXPECT_EQ(pending["pic"], "cloth/p.png");
  const std::string id = std::to_string(pending["id"].get<int>());
  // The maker's refused attempt must leave the design pending, since the reviewer passes it
  // further down.
  EXPECT_EQ(call(kMaker, "/invoke/itemshop/check_cloth_publish", {{"id", id}, {"pass", "1"}}), (Json{{"error", "不能审核自己的作品"}}));
  EXPECT_EQ(call(kReviewer, "/invoke/upload/report_cloth", {{"id", id}, {"content", "抄袭"}, {"file1", "r1.png"}}), (Json{{"result", "ok"}}));
  const Json reports = call(kMaker, "/invoke/itemshop/get_cloth_report_list", {{"id", id}})["list"];
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(reports[0]["user_id"], kReviewer);
  // Only file1 was sent, so the list has one picture and no empty entries for the others.
  EXPECT_EQ(reports[0]["pic_list"], (Json::array({Json{{"filename", "r1.png"}}})));
  EXPECT_EQ(call(kReviewer, "/invoke/itemshop/check_cloth_publish", {{"id", id}, {"pass", "1"}}), (Json{{"result", "ok"}}));
  // Passing the review does not put the design on sale: its time is still a day away, so it is
  // announced first.
  ASSERT_TRUE(find(call(kMaker, "/invoke/itemshop/get_cloth_foreshow")["list"], "Mine").is_object());
  // Having reviewed a design gives no right to withdraw it; the maker's own request after this one
  // succeeds.
  EXPECT_EQ(call(kReviewer, "/invoke/itemshop/delete_cloth", {{"id", id}}), (Json{{"error", "只能撤回自己的作品"}}));
  EXPECT_EQ(call(kMaker, "/invoke/itemshop/delete_cloth", {{"id", id}}), (Json{{"result", "ok"}}));
  EXPECT_FALSE(find(call(kMaker, "/invoke/itemshop/get_cloth_foreshow")["list"], "Mine").is_object());
}

// An announced release goes on sale at its time: the makers' "Autumn" a few minutes after the
// start, a user's design passed in review when its day comes; its sale counts down from then.
TEST_F(SandboxDesignsTest, AnAnnouncedReleaseIsOnSaleFromItsReleaseTime) {
  using namespace std::chrono_literals;
  // Asks for type 1, the type that publishForm() gives, so a user's design shows up here as well.
  // The list is fetched anew at each call and so follows the moved clock.
  const auto onSale = [&](const std::string& name) { return find(call(kReviewer, "/invoke/itemshop/get_cloth_sale", {{"type", "1"}})["list"], name); };
  const auto announced = [&](const std::string& name) { return find(call(kReviewer, "/invoke/itemshop/get_cloth_foreshow")["list"], name).is_object(); };
  ASSERT_EQ(call(kMaker, "/invoke/upload/publish_cloth", publishForm("Mine", 25)), (Json{{"result", "ok"}}));
  const std::string mine = std::to_string(find(call(kReviewer, "/invoke/itemshop/get_cloth_for_check")["list"], "Mine")["id"].get<int>());
  ASSERT_EQ(call(kReviewer, "/invoke/itemshop/check_cloth_publish", {{"id", mine}, {"pass", "1"}}), (Json{{"result", "ok"}}));
  EXPECT_TRUE(announced("Autumn"));
  EXPECT_TRUE(announced("Mine"));

  // One second short of the release, counted from the fixture's start.
  now += sandbox::SandboxDesigns::kFirstRelease - 1s;
  EXPECT_TRUE(announced("Autumn")) << "not before its time";
  EXPECT_FALSE(onSale("Autumn").is_object());
  // One second reaches the release and 61 go past it, so the day of 86400 seconds has about 86339
  // left; the bounds below allow for rounding.
  now += 62s;
  EXPECT_FALSE(announced("Autumn"));
  const Json autumn = onSale("Autumn");
  ASSERT_TRUE(autumn.is_object());
  EXPECT_EQ(autumn["is_enroll"], 0);
  const int left = autumn["leave_time"].get<int>();
  EXPECT_LE(left, 86400);
  EXPECT_GT(left, 86400 - 62);
  now += 10s;
  EXPECT_EQ(onSale("Autumn")["leave_time"].get<int>(), left - 10) << "counting down from the release";
  EXPECT_EQ(call(kReviewer, "/invoke/itemshop/cloth_enroll", {{"id", std::to_string(autumn["id"].get<int>())}}), (Json{{"result", "ok"}}));

  // The other release going on sale has not touched this one, which has its own time.
  EXPECT_TRUE(announced("Mine"));
  // With the minutes already added this is past the 25 hours of the form, yet well within the
  // first day of the sale.
  now += 25h;
  EXPECT_FALSE(announced("Mine"));
  EXPECT_TRUE(onSale("Mine").is_object());
}

}  // namespace
}  // namespace lumivale::testing
