// The sandbox's families as clients reach them: the web interface with rights checked from the
// token's user, the emblems and pictures of the resource server, and the invitations and post
// changes over the game socket.

#include <gtest/gtest.h>

#include <httplib.h>

#include <string>
#include <thread>

#include "platform/base64.h"
#include "platform/des_cipher.h"
#include "platform/http_client.h"
#include "platform/image_codec.h"
#include "platform/json_body.h"
#include "core/services/client_settings.h"
#include "sandbox_bag.h"
#include "sandbox_family.h"
#include "sandbox_server.h"
#include "support/wire_peer.h"

namespace lumivale::testing {
namespace {

using Json = nlohmann::ordered_json;
using namespace std::chrono_literals;

// A body that is not JSON becomes a null value. Looking up a key in such a temporary reply gives
// null again, so the comparison fails as a plain expectation and the test goes on to its next
// check.
Json parsed(const std::string& body) {
  auto j = platform::parseJsonTree(body);
  return j ? *j : Json();
}

// The token goes in as the first form field of a copy, so the caller's fields stay untouched. A
// failed request is reported without ending the test, and the caller still gets whatever body
// there was. The port is a parameter so that a test can address a second server.
Json postTo(uint16_t port, const std::string& token, const std::string& path, platform::FormFields fields = {}) {
  fields.insert(fields.begin(), {"Token", token});
  auto r = platform::postForm("http://127.0.0.1:" + std::to_string(port) + path, fields, 5);
  EXPECT_TRUE(r.ok) << r.error;
  return parsed(r.body);
}

// GoogleTest builds the fixture anew for each test, so bags, users and families never carry over.
// The same token names the same user over the web and over the socket, which lets a test log a
// peer in as "a" and then post as "a".
class SandboxFamilyTest : public ::testing::Test {
 protected:
  // start() gives back a failure text or nothing. The fatal assertion keeps the test body from
  // running against a server that did not come up.
  void SetUp() override { ASSERT_EQ(sandbox.start(), std::nullopt); }
  std::string url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(sandbox.webPort()) + path; }
  Json post(const std::string& token, const std::string& path, platform::FormFields fields = {}) {
    return postTo(sandbox.webPort(), token, path, std::move(fields));
  }
  // Asks the bag over the web each time, so the answer reflects what earlier requests spent. The
  // result is 0 when the user holds no such item, which the founding test uses as proof that the
  // prop is gone.
  int32_t propOf(const std::string& token, const std::string& sp) {
    const Json lists = post(token, "/invoke/item/find_items", {{"status", "2"}});
    for (const auto& e : lists["prop_item_list"])
      if (e["sp_id"] == sp) return e["id"].get<int32_t>();
    return 0;
  }
  // A user who founds a family with the prop of the bag.
  int32_t found(const std::string& token, const std::string& name) {
    // Two requests in a row: the first finds the prop's own item id, the second spends it. A
    // refusal carries no gang_id and so comes out as 0, which callers assert against.
    const Json reply = post(token, "/invoke/gang/found", {{"item_id", std::to_string(propOf(token, "ga1"))}, {"name", name}});
    return reply.value("gang_id", 0);
  }
  // Builds what the emblem upload expects as its first file: the user and family ids as JSON,
  // encrypted with DES in CBC mode under the client's default key and vector, then written as
  // base64. The ids are parameters so that a test can name a user other than the token's.
  static std::string descriptor(int32_t userId, int32_t gangId) {
    const std::string plain = Json{{"userid", userId}, {"gang_id", gangId}}.dump();
    auto cipher = platform::desCbcEncrypt(platform::asBytes(plain), platform::asBytes(std::string_view(ClientSettings::kDefaultDesKey)),
                                          platform::asBytes(std::string_view(ClientSettings::kDefaultDesIv)));
    return platform::base64Encode(*cipher);
  }
  httplib::Result upload(const std::string& path, httplib::MultipartFormDataItems items) {
    httplib::Client client("127.0.0.1", sandbox.webPort());
    return client.Post(path, items);
  }
  // Four equal opaque pixels, encoded afresh on each call. The emblem test compares the served
  // bytes with a second call, so the picture must stay free of anything that varies between calls.
  static std::string png() {
    platform::Image image{2, 2, {}};
    for (int i = 0; i < 4; ++i) image.rgba.insert(image.rgba.end(), {1, 2, 3, 255});
    auto bytes = platform::encodePng(image).value();
    return std::string(bytes.begin(), bytes.end());
  }

  // The zero ports let the system pick free ones, so tests can run side by side; read them with
  // webPort() and socketPort() after the start. Peers declared in a test body are destroyed before
  // this member, so they close while the server still exists.
  sandbox::SandboxServer sandbox{{"127.0.0.1", 0, {}, 0}};
};

TEST_F(SandboxFamilyTest, ThreeFamiliesAreThereAtStartAndANewUserFoundsOneWithTheProp) {
  const Json ranking = post("a", "/invoke/gang/gangs");
  ASSERT_EQ(ranking["gangs"].size(), 3u);
  EXPECT_EQ(ranking["gangs"][0]["id"], 4567) << "the most points first";
  EXPECT_EQ(post("a", "/invoke/gang/my_gang")["error"], "您还没有加入家族");
  // A user without a family has the id 0 here, while my_gang answers the same state with an error.
  EXPECT_EQ(post("a", "/invoke/user/get_self_info")["gang_id"], 0);

  // An item id that is not in the user's bag is refused, and the real prop stays available for the
  // founding below.
  EXPECT_EQ(post("a", "/invoke/gang/found", {{"item_id", "12345"}, {"name", "F"}})["error"], "您没有家族令");
  const int32_t id = found("a", "测试家族");
  ASSERT_GT(id, 0);
  EXPECT_EQ(propOf("a", "ga1"), 0) << "the prop was spent";
  const Json mine = post("a", "/invoke/gang/my_gang");
  EXPECT_EQ(mine["id"], id);
  // Post 10 is the leader's. In the tests below a newly joined member has 0 and an elder has 8.
  EXPECT_EQ(mine["my_post"], 10);
  EXPECT_EQ(mine["member_count"], 1);
  EXPECT_EQ(mine["name"], "测试家族");
  EXPECT_EQ(post("a", "/invoke/user/get_self_info")["gang_name"], "测试家族");
  // User b offers a prop of its own, so the refusal comes from the name being taken and not from a
  // lack of the prop.
  EXPECT_EQ(post("b", "/invoke/gang/found", {{"item_id", std::to_string(propOf("b", "ga1"))}, {"name", "测试家族"}})["error"],
            "家族名称已存在");
  EXPECT_EQ(post("a", "/invoke/gang/info", {{"gang_id", std::to_string(id)}})["godfather_name"],
            post("a", "/invoke/user/get_self_info")["nickname"]);
  // Renaming spends the rename card; only the leader may.
  EXPECT_EQ(post("a", "/invoke/gang/rename", {{"gang_id", std::to_string(id)}, {"name", "新家族"}})["content"], "家族改名成功");
  // The first renaming used up the card, so the same leader asking again is turned down for the
  // card and not for the rights.
  EXPECT_EQ(post("a", "/invoke/gang/rename", {{"gang_id", std::to_string(id)}, {"name", "再改"}})["error"], "您没有家族改名卡");
  EXPECT_EQ(post("b", "/invoke/gang/rename", {{"gang_id", "1001"}, {"name", "x"}})["error"], "只有族长才能这样做");
}

TEST_F(SandboxFamilyTest, AnInvitationJoinsOverTheSocketAndAPostChangeTellsTheMember) {
  WirePeer inviter(sandbox.socketPort());
  WirePeer invited(sandbox.socketPort());
  const int32_t a = inviter.login("a");
  const int32_t b = invited.login("b");
  // The family is founded after both logins, and the invitation below names the invited user
  // alone. The server must therefore look up the inviter's family itself and add its id and name.
  const int32_t id = found("a", "F");
  ASSERT_GT(id, 0);
  inviter.send("Da", Json{{"to_user", b}});
  auto invitation = invited.expect("Da");
  ASSERT_TRUE(invitation);
  EXPECT_EQ((*invitation)["gang_id"], id);
  EXPECT_EQ((*invitation)["gang_name"], "F");
  EXPECT_EQ((*invitation)["from_user"], a);
  // The answer names neither the family nor the inviter, so the server has to match it with the
  // invitation still open for this user.
  invited.send("Db", Json{{"answer", 1}});
  // Socket and web requests travel on separate connections with no order between them. Waiting for
  // this message makes sure the answer has been handled before the web interface is asked about
  // the membership.
  auto told = inviter.expect("Db");
  ASSERT_TRUE(told);
  EXPECT_EQ((*told)["answer"], 1);
  EXPECT_EQ((*told)["to_user"], b);
  EXPECT_EQ(post("b", "/invoke/gang/my_gang")["my_post"], 0);
  const Json page = post("a", "/invoke/gang/members", {{"page", "1"}, {"gang_id", std::to_string(id)}});
  ASSERT_EQ(page["members"].size(), 2u);
  // The leader comes first in the list, so the new member stands at index 1.
  EXPECT_EQ(page["members"][1]["user_id"], b);

  // User b tries to raise itself. The rights come from the token's user, and the user_id field
  // merely says whose post is to change.
  EXPECT_EQ(post("b", "/invoke/gang/organize_post", {{"gang_id", std::to_string(id)}, {"user_id", std::to_string(b)}, {"post", "8"}})["error"],
            "只有族长才能这样做");
  EXPECT_FALSE(post("a", "/invoke/gang/organize_post", {{"gang_id", std::to_string(id)}, {"user_id", std::to_string(b)}, {"post", "8"}})
                   .contains("error"));
  auto post8 = invited.expect("Dd");
  ASSERT_TRUE(post8);
  // An ordered_json compares its members in sequence, so the message must hold exactly these two,
  // with new_post first.
  EXPECT_EQ(*post8, (Json{{"new_post", 8}, {"old_post", 0}}));
  // A refusal joins nobody.
  WirePeer third(sandbox.socketPort());
  const int32_t c = third.login("c");
  inviter.send("Da", Json{{"to_user", c}});
  ASSERT_TRUE(third.expect("Da"));
  third.send("Db", Json{{"answer", 0}});
  auto refusal = inviter.expect("Db");
  ASSERT_TRUE(refusal);
  EXPECT_EQ((*refusal)["answer"], 0);
  // Checked after the inviter has heard the refusal, so a join that happened by mistake would
  // already be visible.
  EXPECT_TRUE(post("c", "/invoke/gang/my_gang").contains("error"));
}

// The rights are tried in a family that a founds during the test: a leads it, b is raised to elder
// and c stays an ordinary member. The order matters, since c must still belong when b removes it
// and the disbanding has to come last.
TEST_F(SandboxFamilyTest, LeadersAndEldersHaveTheirRightsAndNoMore) {
  // Family 1001: leader 1000001, elders 1000002 and 1000003; the users join by invitation.
  WirePeer leader(sandbox.socketPort());
  WirePeer elder(sandbox.socketPort());
  WirePeer member(sandbox.socketPort());
  const int32_t a = leader.login("a");
  const int32_t b = elder.login("b");
  const int32_t c = member.login("c");
  const int32_t id = found("a", "F");
  // Each invitation is sent, answered and reported back before the next one goes out, so the
  // message the leader receives belongs to the peer of that round. The pairs hold pointers so that
  // the loop drives the connections logged in above.
  for (auto [peer, user] : {std::pair{&elder, b}, std::pair{&member, c}}) {
    leader.send("Da", Json{{"to_user", user}});
    ASSERT_TRUE(peer->expect("Da"));
    peer->send("Db", Json{{"answer", 1}});
    ASSERT_TRUE(leader.expect("Db"));
  }
  const std::string gang = std::to_string(id);
  ASSERT_FALSE(post("a", "/invoke/gang/organize_post", {{"gang_id", gang}, {"user_id", std::to_string(b)}, {"post", "8"}}).contains("error"));
  // From here b is an elder, and an elder's rights still do not reach the announcement.
  EXPECT_EQ(post("b", "/invoke/gang/set_announcement", {{"gang_id", gang}, {"content", "x"}})["error"], "只有族长才能这样做");
  // Quitting with somebody else's user_id is a removal. An elder may not remove the leader, and in
  // the next request an ordinary member may not remove an elder.
  EXPECT_EQ(post("b", "/invoke/gang/quit", {{"user_id", std::to_string(a)}, {"gang_id", gang}})["error"], "您没有权限");
  EXPECT_EQ(post("c", "/invoke/gang/quit", {{"user_id", std::to_string(b)}, {"gang_id", gang}})["error"], "您没有权限");
  EXPECT_EQ(post("a", "/invoke/gang/quit", {{"user_id", std::to_string(a)}, {"gang_id", gang}})["error"],
            "族长不能退出家族，请先转让或解散家族");
  // The hand-over costs 5000 family points.
  EXPECT_EQ(post("a", "/invoke/gang/power_transfer", {{"to_user", std::to_string(b)}})["error"], "家族贡献不足5000，不能转让");
  // The gold alone decides this refusal. The point total checked after the next contribution is
  // exact, so a refused call must leave no points behind.
  EXPECT_EQ(post("a", "/invoke/gang/contribute", {{"money", "5000"}, {"gold", "121"}, {"gang_id", gang}})["error"], "您的金不足");
  ASSERT_FALSE(post("a", "/invoke/gang/contribute", {{"money", "25"}, {"gold", "3"}, {"gang_id", gang}}).contains("error"));
  EXPECT_EQ(post("a", "/invoke/gang/my_gang")["point"], 32);
  ASSERT_FALSE(post("b", "/invoke/gang/quit", {{"user_id", std::to_string(c)}, {"gang_id", gang}}).contains("error"))
      << "an elder kicks an ordinary member";
  EXPECT_TRUE(post("c", "/invoke/gang/my_gang").contains("error"));
  EXPECT_FALSE(post("a", "/invoke/gang/title", {{"gang_id", gang}, {"user_id", std::to_string(b)}, {"title", "军师"}}).contains("error"));
  // With c gone, the list holds the leader and then b, so index 1 is the member who got the title.
  // The elder reads it, which shows that the title is not kept for the leader's eyes alone.
  EXPECT_EQ(post("b", "/invoke/gang/members", {{"page", "1"}, {"gang_id", gang}})["members"][1]["title"], "军师");
  ASSERT_FALSE(post("a", "/invoke/gang/disband", {{"gang_id", gang}}).contains("error"));
  // Disbanding ends the membership of those who were still in it, and the id stops resolving for
  // everybody who asks by number.
  EXPECT_TRUE(post("b", "/invoke/gang/my_gang").contains("error"));
  EXPECT_EQ(post("b", "/invoke/gang/info", {{"gang_id", gang}})["error"], "家族不存在");
}

TEST_F(SandboxFamilyTest, TheFoundersEmblemIsCheckedAgainstTheTokensUserAndServedBack) {
  WirePeer peer(sandbox.socketPort());
  const int32_t a = peer.login("a");
  const int32_t id = found("a", "F");
  // Emblems lie in folders of 2000 ids by integer division: family 4567 would be at
  // /resources/gang/2/4567.png, because 4567 / 2000 is 2.
  const std::string folder = "/resources/gang/" + std::to_string(id / 2000) + "/" + std::to_string(id) + ".png";
  httplib::Client client("127.0.0.1", sandbox.webPort());
  EXPECT_EQ(client.Get(folder)->status, 404) << "no emblem and no default asked for";
  const auto fallback = client.Get(folder + "?default=avata/gang.png");
  ASSERT_TRUE(fallback);
  EXPECT_EQ(fallback->status, 200);
  // The fallback need only be a readable picture; its exact bytes are not fixed here.
  EXPECT_TRUE(platform::decodeImage(platform::asBytes(fallback->body)));

  // A transfer that failed has no body to read, so it is turned into empty text and ends as a null
  // value, which matches none of the expected replies.
  const auto reply = [](const httplib::Result& r) { return parsed(r ? r->body : ""); };
  // Token and pictures are the same as in the accepted upload below. The one difference is the
  // user id inside the descriptor, a + 1 instead of a, so the refusal must come from comparing it
  // with the token's user.
  EXPECT_EQ(reply(upload("/invoke/upload/house_diy", {{"Token", "a", "", ""}, {"types", "set,png", "", ""},
                                                       {"file1", descriptor(a + 1, id), "file1", ""}, {"file2", png(), "file2.png", "image/png"}}))["error"],
            "您不能修改别人的家族图标");
  // Success is an empty object, with no result field to look for.
  EXPECT_EQ(reply(upload("/invoke/upload/house_diy", {{"Token", "a", "", ""}, {"types", "set,png", "", ""},
                                                       {"file1", descriptor(a, id), "file1", ""}, {"file2", png(), "file2.png", "image/png"}})),
            Json::object());
  const auto emblem = client.Get(folder + "?default=avata/gang.png");
  // The query still asks for the default, so a stored emblem must take precedence over it. It has
  // to come back byte for byte, without being encoded again.
  EXPECT_EQ(emblem->body, png());
  // The leader's own upload; another user may not.
  EXPECT_TRUE(reply(upload("/invoke/upload/gang_logo", {{"Token", "b", "", ""}, {"gang_id", std::to_string(id), "", ""},
                                                        {"file1", png(), "file1.png", "image/png"}}))
                  .contains("error"));
  // Members' pictures honour the default too.
  EXPECT_EQ(client.Get("/resources/user/2000/2000001.png?default=avata/ic_launcher.png")->status, 200);
}

TEST_F(SandboxFamilyTest, ASimulatedInviteeAgreesAfterTwoSeconds) {
  // This is a second server beside the fixture's, this one with a simulated player. The fixture's
  // helpers talk to the other server, so the requests below go through postTo with this one's
  // port.
  sandbox::SandboxServer withBots{{"127.0.0.1", 0, {}, 0, "assets/sandbox/files", 1}};
  ASSERT_EQ(withBots.start(), std::nullopt);
  WirePeer peer(withBots.socketPort());
  const int32_t own = peer.login("a");
  peer.send("bc", Json{{"scene_id", 1001}, {"pos_x", "0"}, {"pos_y", "0"}, {"pos_z", "0"}});
  auto scene = peer.expect("bc");
  ASSERT_TRUE(scene);
  // The scene's user list may include the one who entered, so the own id is skipped. The value
  // stays 0 if nobody else is there, which the assertion below catches.
  int32_t bot = 0;
  for (const auto& p : (*scene)["users"])
    if (p.value("user_id", 0) != own) bot = p.value("user_id", 0);
  ASSERT_NE(bot, 0);
  int32_t prop = 0;
  const Json lists = postTo(withBots.webPort(), "a", "/invoke/item/find_items", {{"status", "2"}});
  for (const auto& e : lists["prop_item_list"])
    if (e["sp_id"] == "ga1") prop = e["id"].get<int32_t>();
  ASSERT_GT(postTo(withBots.webPort(), "a", "/invoke/gang/found", {{"item_id", std::to_string(prop)}, {"name", "F"}}).value("gang_id", 0), 0);
  // The time is taken before sending, so the measured span includes the whole wait on the server.
  // The lower bound of 1800 ms leaves a fifth of a second below the two seconds for timer
  // tolerance, and the 6 s limit leaves room for a slow machine.
  const auto asked = std::chrono::steady_clock::now();
  peer.send("Da", Json{{"to_user", bot}});
  auto told = peer.expect("Db", 6s);
  ASSERT_TRUE(told);
  EXPECT_GE(std::chrono::steady_clock::now() - asked, 1800ms);
  EXPECT_EQ((*told)["answer"], 1);
  EXPECT_EQ((*told)["to_user"], bot);
}

// Works on the store directly, without server or network, because the workshop's half minute has
// to pass at the test's command.
TEST(SandboxFamilyStoreTest, AWorkshopRunTakesThirtySecondsAndMaterialsRaiseTheLevel) {
  sandbox::SandboxBag bag;
  // The families take the founding prop and the materials from this bag, so both objects must be
  // used with the same user id.
  sandbox::SandboxFamily families(bag);
  auto now = sandbox::Clock::now();
  // The lambda holds a reference to now, so adding to the variable moves the workshop's time at
  // once.
  families.setClock([&now] { return now; });
  // Stands in for the form of a web request. The returned function keeps its own copy of the
  // fields, since the map passed in is gone by the time it is called, and an absent field reads as
  // empty text.
  const auto field = [](std::map<std::string, std::string> fields) {
    return [fields](const std::string& name) {
      auto it = fields.find(name);
      return it == fields.end() ? std::string() : it->second;
    };
  };
  const int32_t user = 2000008;
  int32_t prop = 0;
  const Json lists = *bag.invoke(user, "/invoke/item/find_items", field({{"status", "2"}}));
  for (const auto& e : lists["prop_item_list"])
    if (e["sp_id"] == "ga1") prop = e["id"].get<int32_t>();
  const Json founded = *families.invoke(user, "/invoke/gang/found", field({{"item_id", std::to_string(prop)}, {"name", "F"}}));
  const std::string gang = std::to_string(founded["gang_id"].get<int32_t>());

  const Json items = *families.invoke(user, "/invoke/gang/get_items", field({}));
  ASSERT_EQ(items["item_list"].size(), 12u);
  // The workshop takes its items as ids joined by commas; two go in, and two come out in
  // new_tech_list below.
  const std::string ids = std::to_string(items["item_list"][0]["id"].get<int32_t>()) + "," +
                          std::to_string(items["item_list"][1]["id"].get<int32_t>());
  const Json started = *families.invoke(user, "/invoke/gang/gang_produce", field({{"items", ids}}));
  EXPECT_EQ(started["time"], 30);
  EXPECT_EQ(started["max_count"], 30);
  EXPECT_EQ((*families.invoke(user, "/invoke/gang/gang_tech", field({})))["tech_list"].size(), 2u);
  // Asking too early is refused and must not disturb the run, as the remaining time checked next
  // shows.
  EXPECT_EQ((*families.invoke(user, "/invoke/gang/gang_extract", field({})))["error"], "生产尚未完成");
  now += std::chrono::seconds(10);
  // 30 seconds less the 10 that passed.
  EXPECT_EQ((*families.invoke(user, "/invoke/gang/gang_tech", field({})))["time"], 20);
  // 10 + 20 is exactly 30, so the run must count as finished at the very second it ends.
  now += std::chrono::seconds(20);
  const Json extracted = *families.invoke(user, "/invoke/gang/gang_extract", field({}));
  ASSERT_EQ(extracted["new_tech_list"].size(), 2u);
  // Extracting empties the workshop, so no run is left to report.
  EXPECT_EQ(extracted["max_count"], 0);

  // Level 1 to 2: three members, 1000 points and two of each of five materials.
  Json needs = *families.invoke(user, "/invoke/gang/upgrade_info", field({}));
  EXPECT_EQ(needs["level_limit"], "3人");
  EXPECT_EQ(needs["need_point"], 1000);
  ASSERT_EQ(needs["sp_list"].size(), 5u);
  // Index 2 is the material cl3, which the donations below use. The amount held is read and not
  // written down as a number, so the test does not depend on how much a new bag contains.
  const int32_t had = needs["sp_list"][2]["have_amount"].get<int32_t>();
  ASSERT_GT(had, 0);
  // One more than the user holds. The materials arrive as JSON text inside a single form field.
  EXPECT_EQ((*families.invoke(user, "/invoke/gang/gang_donate",
                              field({{"sp_info", R"([{"sp_id":"cl3","amount":)" + std::to_string(had + 1) + "}]"}})))["error"],
            "材料数量错误");
  EXPECT_FALSE(families.invoke(user, "/invoke/gang/gang_donate", field({{"sp_info", R"([{"sp_id":"cl3","amount":1}])"}}))->contains("error"));
  needs = *families.invoke(user, "/invoke/gang/upgrade_info", field({}));
  // amount is what the level still needs: one donated piece brings it from 2 to 1 and takes one
  // out of the donor's bag.
  EXPECT_EQ(needs["sp_list"][2]["amount"], 1);
  EXPECT_EQ(needs["sp_list"][2]["have_amount"], had - 1);
  // The founder is the sole member and materials are still short, so the level stays.
  EXPECT_EQ((*families.invoke(user, "/invoke/gang/upgrade", field({{"gang_id", gang}})))["error"], "升级条件不足");
}

}  // namespace
}  // namespace lumivale::testing
