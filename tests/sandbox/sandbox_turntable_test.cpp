// The sandbox's turntables, on loopback: filled from the owner's bag and kept at the turntable,
// offered to another player, drawn into the target's bag, closed by either; a simulated player
// offered one starts it by itself.

#include <gtest/gtest.h>

#include <httplib.h>

#include <chrono>
#include <optional>
#include <string>

#include "sandbox_bag.h"
#include "sandbox_loopback.h"
#include "sandbox_server.h"
#include "sandbox_turntable.h"
#include "support/wire_peer.h"

namespace lumivale::testing {
namespace {

using Json = nlohmann::ordered_json;
using namespace std::chrono_literals;

// Socket commands and web requests reach the same server here, and a test uses one string both to
// log in and as the Token of its posts, so both act for the same user.
struct SandboxTurntableTest : SandboxLoopbackTest {
  // The client needs the port the server listens on, so it is made after start(). post()
  // dereferences web, which is why each test calls open() first.
  void open(int bots = 0) {
    start(bots);
    web.emplace("127.0.0.1", server->webPort());
  }
  // The form is taken by value so the token can be added to it. No HTTP answer gives a null Json;
  // an answer is parsed whatever its status code.
  Json post(const std::string& token, const std::string& path, httplib::Params form) {
    form.emplace("Token", token);
    auto res = web->Post(path, form);
    return res ? Json::parse(res->body) : Json();
  }
  // The ids of the user's bag entries of the given kind.
  std::vector<int32_t> bagIds(const std::string& token, const std::string& listName) {
    std::vector<int32_t> out;
    // One reply carries several lists by name, and listName picks one. An absent list gives no
    // ids.
    const Json bag = post(token, "/invoke/item/find_items", {{"status", "2"}, {"category_ids", "100,40106"}});
    for (const Json& e : bag.value(listName, Json::array())) out.push_back(e.value("id", 0));
    return out;
  }
  Json prizes(const std::string& token, int32_t table) {
    // The same path lists a turntable's contents when position is the turntable's id. A missing
    // item_list becomes null, which counts as empty with size 0.
    return post(token, "/invoke/item/find_items", {{"status", "22"}, {"position", std::to_string(table)}}).value("item_list", Json());
  }
  std::optional<httplib::Client> web;
};

TEST_F(SandboxTurntableTest, PrizesLeaveTheBagForTheTurntableAndAnOfferIsDrawnIntoTheTargetsBag) {
  open();
  WirePeer ann(server->socketPort()), bo(server->socketPort());
  const int32_t annId = enter(ann, "ann"), boId = enter(bo, "bo");
  ASSERT_GT(annId, 0);
  ASSERT_GT(boId, 0);
  const int32_t table = sandbox::SandboxBag::turntableId(annId);
  const auto props = bagIds("ann", "prop_item_list");
  ASSERT_NE(std::find(props.begin(), props.end(), table), props.end()) << "the bag holds a turntable";
  // Two prizes plus the turntable itself. The two checks below make sure that neither prize is the
  // turntable.
  ASSERT_GE(props.size(), 3u);
  const int32_t a = props[0], b = props[1];
  ASSERT_NE(a, table);
  ASSERT_NE(b, table);

  struct Refusal {
    const char* what;
    std::string items;
    std::string name;
  };
  // The row without a name uses a real bag entry, so the empty name is what gets it refused.
  for (const Refusal& r : {Refusal{"a stranger's item", "99", "T"}, Refusal{"itself", std::to_string(table), "T"},
                           Refusal{"no name", std::to_string(a), ""},
                           Refusal{"thirteen", "1,2,3,4,5,6,7,8,9,10,11,12,13", "T"}}) {
    EXPECT_TRUE(post("ann", "/invoke/item/wheel_commission",
                     {{"item_id", std::to_string(table)}, {"name", r.name}, {"items_info", r.items}})
                    .contains("error"))
        << r.what;
  }
  EXPECT_TRUE(prizes("ann", table).empty());

  // Nothing to offer yet.
  ann.send("qx", Json{{"target_id", boId}, {"item_id", table}});
  // Silence fails here too, because a null Json contains no "error".
  ASSERT_TRUE(ann.expect("qx").value_or(Json()).contains("error"));

  ASSERT_FALSE(post("ann", "/invoke/item/wheel_commission",
                    {{"item_id", std::to_string(table)}, {"name", "T"}, {"items_info", std::to_string(a) + "," + std::to_string(b)}})
                   .contains("error"));
  EXPECT_EQ(prizes("ann", table).size(), 2u);
  auto left = bagIds("ann", "prop_item_list");
  EXPECT_EQ(std::count(left.begin(), left.end(), a) + std::count(left.begin(), left.end(), b), 0) << "out of the bag";
  // A prize taken off goes back.
  ASSERT_FALSE(post("ann", "/invoke/item/wheel_commission",
                    {{"item_id", std::to_string(table)}, {"name", "T"}, {"items_info", std::to_string(b)}})
                   .contains("error"));
  // items_info is the whole wanted content, not an addition: "a,b" was sent first and "b" now, so
  // a returns and b stays as the sole prize.
  left = bagIds("ann", "prop_item_list");
  EXPECT_EQ(std::count(left.begin(), left.end(), a), 1);

  ann.send("qx", Json{{"target_id", boId}, {"item_id", table}});
  for (WirePeer* peer : {&ann, &bo}) {
    const auto shown = peer->expect("qx");
    ASSERT_TRUE(shown.has_value());
    EXPECT_EQ((*shown)["target_id"], boId);
    EXPECT_EQ((*shown)["sender_id"], annId);
    // This must stop the test on a wrong size, since indexing a const array out of range is
    // undefined.
    ASSERT_EQ((*shown)["item_list"].size(), 1u);
    EXPECT_EQ((*shown)["item_list"][0]["id"], b);
  }
  // ann names bo in the body and is still refused, so the sending connection decides. The refusal
  // leaves the offer open for bo's own spin.
  ann.send("qz", Json{{"user_id", boId}});
  EXPECT_TRUE(ann.expect("qz").value_or(Json()).contains("error")) << "only the target spins";
  bo.send("qz", Json{{"user_id", boId}});
  for (WirePeer* peer : {&bo, &ann}) {
    const auto won = peer->expect("qz");
    ASSERT_TRUE(won.has_value());
    // With one prize on the turntable the draw has one possible outcome.
    EXPECT_EQ((*won)["get_item_id"], b);
    EXPECT_EQ((*won)["user_id"], boId);
  }
  EXPECT_TRUE(prizes("ann", table).empty());
  // props was counted in ann's bag at the start; the sum relies on bo's fresh bag holding equally
  // many.
  EXPECT_EQ(bagIds("bo", "prop_item_list").size(), props.size() + 1) << "the prize is bo's now";

  // Either player's close closes both.
  ASSERT_FALSE(post("ann", "/invoke/item/wheel_commission",
                    {{"item_id", std::to_string(table)}, {"name", "T"}, {"items_info", std::to_string(a)}})
                   .contains("error"));
  // a is free to offer because it went back to the bag earlier, while b now belongs to bo.
  ann.send("qx", Json{{"target_id", boId}, {"item_id", table}});
  ASSERT_TRUE(ann.expect("qx").has_value());
  ASSERT_TRUE(bo.expect("qx").has_value());
  ann.send("qy", Json{{"user_id", boId}});
  EXPECT_TRUE(ann.expect("qy").has_value());
  EXPECT_TRUE(bo.expect("qy").has_value());
  // bo could spin the earlier offer, so this refusal comes from the close.
  bo.send("qz", Json{{"user_id", boId}});
  EXPECT_TRUE(bo.expect("qz").value_or(Json()).contains("error")) << "the offer is over";
}

TEST_F(SandboxTurntableTest, ASimulatedPlayerOfferedATurntableStartsItAfterAMoment) {
  open(2);
  WirePeer me(server->socketPort());
  const int32_t myId = enter(me, "me");
  ASSERT_GT(myId, 0);
  int32_t bot = 0;
  // Any user in the scene other than the player is a simulated one; the last found is taken.
  for (const Json& u : (*entered)["users"])
    if (u.value("user_id", 0) != myId) bot = u.value("user_id", 0);
  ASSERT_GT(bot, 0);
  const int32_t table = sandbox::SandboxBag::turntableId(myId);
  const int32_t first = bagIds("me", "item_list").at(0);
  ASSERT_FALSE(post("me", "/invoke/item/wheel_commission",
                    {{"item_id", std::to_string(table)}, {"name", "T"}, {"items_info", std::to_string(first)}})
                   .contains("error"));
  // Taken before sending, so the measured time cannot be shorter than the simulated player's
  // delay.
  const auto sent = std::chrono::steady_clock::now();
  me.send("qx", Json{{"target_id", bot}, {"item_id", table}});
  ASSERT_TRUE(me.expect("qx").has_value());
  // Nobody sends "qz" in this test, so the frame comes from the simulated player's own start; the
  // longer wait leaves room for its delay.
  const auto won = me.expect("qz", 6s);
  ASSERT_TRUE(won.has_value());
  EXPECT_GE(std::chrono::steady_clock::now() - sent, sandbox::SandboxTurntable::simulatedStart);
  EXPECT_EQ((*won)["user_id"], bot);
  EXPECT_EQ((*won)["get_item_id"], first);
}

}  // namespace
}  // namespace lumivale::testing
