// The sandbox's gifts and pictures, on loopback: a gift shows over its receiver to the giver's
// scene; simulated players send one another gifts; everybody has a full-body picture.

#include <gtest/gtest.h>

#include <httplib.h>

#include <chrono>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "platform/image_codec.h"
#include "sandbox_loopback.h"
#include "sandbox_server.h"
#include "sandbox_social.h"
#include "support/wire_peer.h"
#include "web_catalog.h"

namespace lumivale::testing {
namespace {

using Json = nlohmann::ordered_json;
using namespace std::chrono_literals;

// Drives the sandbox from both sides: peers send two-letter commands on the game socket and wait
// for the answer or broadcast, while an HTTP client posts forms whose token is the name the peer
// entered with. start() comes first, since peers and client ask the server for its ports, and
// options have to be set before it. The tests then look for an effect where somebody else would
// see it: a gift or a ballot at another peer, an outfit or a profile in the web answers.
struct SandboxSocialTest : SandboxLoopbackTest {};

TEST_F(SandboxSocialTest, AGiftShowsOverItsReceiverToTheGiversScene) {
  start();
  WirePeer ann(server->socketPort()), bo(server->socketPort());
  const int32_t annId = enter(ann, "ann"), boId = enter(bo, "bo");
  ASSERT_GT(annId, 0);
  ASSERT_GT(boId, 0);
  // Being sent first, the empty gift would also arrive first if it were shown, so the stone as
  // Bo's first "tg" proves that nothing came of it.
  ann.send("tg", Json{{"player_id", boId}, {"flower", 0}, {"stone", 0}, {"content", ""}});
  ann.send("tg", Json{{"player_id", boId}, {"flower", 0}, {"stone", 50}, {"content", "hi"}});
  auto seen = bo.expect("tg");
  ASSERT_TRUE(seen.has_value());
  EXPECT_EQ(*seen, (Json{{"user_id", annId}, {"to_user_id", boId}, {"sp_id", "stone"}})) << "nothing for an empty gift";
  ann.send("tg", Json{{"player_id", boId}, {"flower", 52}, {"stone", 0}, {"content", ""}});
  seen = ann.expect("tg");
  ASSERT_TRUE(seen.has_value());
  // Ann is in the scene too, so the stone's broadcast may still be waiting in front of the
  // flower's; it is skipped once.
  if (seen->value("sp_id", "") == "stone") seen = ann.expect("tg");
  ASSERT_TRUE(seen.has_value());
  EXPECT_EQ(seen->value("sp_id", ""), "flower");
}

TEST_F(SandboxSocialTest, SimulatedPlayersSendGiftsAndEverybodyHasAFullBodyPicture) {
  start(3);
  WirePeer me(server->socketPort());
  const int32_t id = enter(me, "me");
  ASSERT_GT(id, 0);
  // No peer asks for this gift; the simulated players send it by themselves, hence the longer
  // wait.
  const auto gift = me.expect("tg", 15s);
  ASSERT_TRUE(gift.has_value()) << "within the gift clock";
  EXPECT_NE(gift->value("user_id", 0), gift->value("to_user_id", 0));

  httplib::Client web("127.0.0.1", server->webPort());
  // The folder is the id divided by 1000 without the remainder: user 2000001 would be at
  // /resources/character/2000/2000001.png.
  const std::string path = "/resources/character/" + std::to_string(id / 1000) + "/" + std::to_string(id) + ".png";
  auto res = web.Get(path);
  ASSERT_TRUE(res);
  EXPECT_EQ(res->status, 200);
  const auto picture = platform::decodeImage(platform::Bytes(res->body.begin(), res->body.end()));
  ASSERT_TRUE(picture.ok());
  EXPECT_GT(picture->height, picture->width) << "standing";
  res = web.Get("/resources/character/9/" + std::to_string(id) + ".png");
  ASSERT_TRUE(res);
  EXPECT_EQ(res->status, 404) << "the folder must match the id";
}

}  // namespace
}  // namespace lumivale::testing

namespace lumivale::testing {
namespace {

TEST_F(SandboxSocialTest, EachUserHasAMasterAndADiscipleUntilTheBondEnds) {
  start();
  WirePeer me(server->socketPort());
  ASSERT_GT(enter(me, "me"), 0);
  httplib::Client web("127.0.0.1", server->webPort());
  // The form is a copy, so adding the token leaves the caller's alone. Without a response the
  // result is null: contains() on it is false and value() throws, so the test fails either way.
  const auto post = [&](const std::string& path, httplib::Params form) {
    form.emplace("Token", "me");
    auto res = web.Post(path, form);
    return res ? Json::parse(res->body) : Json();
  };
  EXPECT_EQ(post("/invoke/master/getMasterInfo", {}).value("nickname", ""), "师父阿明");
  EXPECT_TRUE(post("/invoke/master/offMaster", {}).contains("message"));
  // The first call ended the bond, so the second finds no master and is answered with an error, as
  // is the query after it.
  EXPECT_EQ(post("/invoke/master/offMaster", {}).value("error", ""), "您还没有师父");
  EXPECT_EQ(post("/invoke/master/getMasterInfo", {}).value("error", ""), "您还没有师父");

  const std::string disciple = std::to_string(sandbox::SandboxSocial::kDisciple);
  EXPECT_TRUE(post("/invoke/master/getDiscipleInfo", {{"user_id", "12"}}).contains("error"));
  EXPECT_EQ(post("/invoke/master/getDiscipleInfo", {{"user_id", disciple}}).value("nickname", ""), "徒弟小红");
  EXPECT_TRUE(post("/invoke/master/offDisciple", {{"user_id", disciple}}).contains("message"));
  // The same query succeeded before offDisciple, so the error now shows that the bond is gone.
  EXPECT_TRUE(post("/invoke/master/getDiscipleInfo", {{"user_id", disciple}}).contains("error"));
}

TEST_F(SandboxSocialTest, WithSimulatedPlayersTheMasterAndDiscipleAreTheScenesFirstTwo) {
  start(3);
  WirePeer me(server->socketPort());
  // Login and "bc" are sent by hand here because the answer's user list is needed, and enter()
  // returns just the id.
  const int32_t id = me.login("me");
  ASSERT_GT(id, 0);
  me.send("bc", Json{{"scene_id", 3}, {"pos_x", "0"}, {"pos_y", "0"}, {"pos_z", "0"}});
  const auto scene = me.expect("bc");
  ASSERT_TRUE(scene.has_value());
  // The order of the scene's list is kept: the first user other than oneself is expected as the
  // master, the second as the disciple.
  std::vector<int32_t> others;
  for (const Json& u : (*scene)["users"])
    if (u.value("user_id", 0) != id) others.push_back(u.value("user_id", 0));
  ASSERT_GE(others.size(), 2u);
  httplib::Client web("127.0.0.1", server->webPort());
  const auto post = [&](const std::string& path, httplib::Params form) {
    form.emplace("Token", "me");
    auto res = web.Post(path, form);
    return res ? Json::parse(res->body) : Json();
  };
  const Json master = post("/invoke/master/getMasterInfo", {});
  EXPECT_EQ(master.value("user_id", 0), others[0]);
  // nickname() works from the id alone, so it gives the expected name without asking the server.
  EXPECT_EQ(master.value("nickname", ""), sandbox::WebCatalog::nickname(others[0]));
  EXPECT_TRUE(post("/invoke/master/getDiscipleInfo", {{"user_id", std::to_string(others[0])}}).contains("error"));
  EXPECT_EQ(post("/invoke/master/getDiscipleInfo", {{"user_id", std::to_string(others[1])}}).value("user_id", 0), others[1]);
  EXPECT_EQ(post("/invoke/master/offDisciple", {{"user_id", std::to_string(others[1])}}).value("message", ""),
            "已将" + sandbox::WebCatalog::nickname(others[1]) + "逐出师门");
  EXPECT_TRUE(post("/invoke/master/getDiscipleInfo", {{"user_id", std::to_string(others[1])}}).contains("error"));
}

TEST_F(SandboxSocialTest, AProfileShowsAUsersDataOutfitAndAlbumAndThePokeAndTheDieReachTheScene) {
  start();
  WirePeer ann(server->socketPort()), bo(server->socketPort());
  const int32_t annId = enter(ann, "ann"), boId = enter(bo, "bo");
  ASSERT_GT(annId, 0);
  ASSERT_GT(boId, 0);
  httplib::Client web("127.0.0.1", server->webPort());
  const auto post = [&](const std::string& token, const std::string& path, httplib::Params form) {
    form.emplace("Token", token);
    auto res = web.Post(path, form);
    return res ? Json::parse(res->body) : Json();
  };
  const std::string ann_ = std::to_string(annId);
  const Json info = post("bo", "/invoke/user/get_other_info", {{"user_id", ann_}});
  // The two fallbacks differ, so a nickname missing from both answers fails instead of comparing
  // equal.
  EXPECT_EQ(info.value("nickname", ""), post("ann", "/invoke/user/get_self_info", {}).value("nickname", "-"));
  for (const char* key : {"sign", "level", "sex", "activity_value", "create_time", "age", "consort_name", "constellation",
                          "birth_m", "birth_d", "from_p", "from_c", "introduction"})
    EXPECT_TRUE(info.contains(key)) << key;
  EXPECT_EQ(info, post("ann", "/invoke/user/get_other_info", {{"user_id", ann_}})) << "the same for everybody";
  EXPECT_TRUE(post("bo", "/invoke/user/get_other_info", {{"user_id", "x"}}).contains("error"));

  // What Ann wears, as her own bag lists it.
  const Json worn = post("ann", "/invoke/item/find_items", {{"status", "1"}})["item_list"];
  ASSERT_FALSE(worn.empty());
  // The world's players are looked at a few times a second.
  Json dressing;
  // Asks at once and then after each pause, 40 times at the most, so it gives up after about two
  // seconds (39 pauses of 50 ms are 1950 ms). An answer without item_list means that the outfit is
  // not known yet.
  for (int i = 0; i < 40 && !dressing.contains("item_list"); ++i) {
    if (i) std::this_thread::sleep_for(50ms);
    dressing = post("bo", "/invoke/item/dressing", {{"user_id", ann_}});
  }
  EXPECT_EQ(dressing["item_list"], worn);

  // Three album pictures, each a picture of its own.
  const Json album = post("bo", "/invoke/album/get_all_pictures", {{"other_id", ann_}});
  ASSERT_EQ(album["pictures"].size(), 3u);
  std::set<std::string> seen;
  for (const Json& p : album["pictures"]) {
    EXPECT_EQ(p.value("user_id", 0), annId);
    auto res = web.Get("/resources/album3/" + p.value("filename", "") + ".png");
    ASSERT_TRUE(res);
    ASSERT_EQ(res->status, 200);
    EXPECT_TRUE(platform::decodeImage(platform::Bytes(res->body.begin(), res->body.end())).ok());
    // A set of the raw bytes: two equal pictures would collapse into one and leave fewer than
    // three.
    seen.insert(res->body);
  }
  EXPECT_EQ(seen.size(), 3u);
  auto missing = web.Get("/resources/album3/" + ann_ + "_4.png");
  ASSERT_TRUE(missing);
  EXPECT_EQ(missing->status, 404);

  EXPECT_EQ(post("bo", "/invoke/friend/ban_friend", {{"user_id", ann_}}), (Json{{"nickname", info.value("nickname", "")}}));
  EXPECT_TRUE(post("ann", "/invoke/friend/ban_friend", {{"user_id", ann_}}).contains("error"));

  bo.send("ta", Json{{"user_id", annId}});
  auto poke = ann.expect("ta");
  ASSERT_TRUE(poke.has_value());
  EXPECT_EQ(*poke, (Json{{"from_user_id", boId}, {"from_nickname", post("bo", "/invoke/user/get_self_info", {}).value("nickname", "")},
                         {"user_id", annId}, {"nickname", info.value("nickname", "")}}));
  EXPECT_TRUE(bo.expect("ta").has_value()) << "the whole scene";
  bo.send("tb", Json{{"user_id", annId}});
  auto die = ann.expect("tb");
  ASSERT_TRUE(die.has_value());
  // The id is that of the user named in the request, Ann, although Bo sent it.
  EXPECT_EQ(die->value("user_id", 0), annId);
  // A missing point reads as 0 and fails this lower bound.
  EXPECT_GE(die->value("point", 0), 1);
  EXPECT_LE(die->value("point", 0), 6);
}

}  // namespace
}  // namespace lumivale::testing

namespace lumivale::testing {
namespace {

TEST_F(SandboxSocialTest, AVoteIsStoredSentToItsVotersCountedAndEndedAndAPickTellsTheScene) {
  start();
  WirePeer ann(server->socketPort()), bo(server->socketPort());
  const int32_t annId = enter(ann, "ann"), boId = enter(bo, "bo");
  ann.send("ql", Json{{"item_id", 3}});
  EXPECT_EQ(ann.expect("ql"), (Json{{"item_id", 3}})) << "no vote yet";
  // options is a string holding a JSON array, not an array itself; select_count 2 leaves room for
  // the two options Bo picks below.
  ann.send("qf", Json{{"item_id", 3}, {"select_count", 2}, {"topic", "T"}, {"options", R"(["a","b","c"])"}, {"gold", 5}, {"money", 0}});
  ASSERT_TRUE(ann.expect("qf").has_value());
  ann.send("bk", Json{{"item_id", 3}, {"type", 2}});
  const auto listed = ann.expect("bk");
  ASSERT_TRUE(listed.has_value());
  // Ann, who asks, is not in the list, which leaves Bo alone.
  ASSERT_EQ((*listed)["users"].size(), 1u);
  EXPECT_EQ((*listed)["users"][0]["user_id"], boId);

  ann.send("qg", Json{{"item_id", 3}, {"user_ids", std::to_string(boId)}});
  const auto ballot = bo.expect("qg");
  ASSERT_TRUE(ballot.has_value());
  EXPECT_EQ((*ballot)["owner_id"], annId);
  EXPECT_EQ((*ballot)["topic"], "T");
  ASSERT_EQ((*ballot)["options"].size(), 3u);
  // A voter answers with option ids, not positions, so they are read from the ballot Bo received.
  const int32_t first = (*ballot)["options"][0]["option_id"], third = (*ballot)["options"][2]["option_id"];
  bo.send("qh", Json{{"option_ids", std::to_string(first) + "," + std::to_string(third)}, {"item_id", 3}});
  // A second ballot from the same voter must not add up. The first one gives 2 votes, 1 of them
  // for the first option, so its rate is 1 of 2, or 50; with this one counted too there would be 3
  // votes.
  bo.send("qh", Json{{"option_ids", std::to_string(first)}, {"item_id", 3}});
  // Ann asks for the counts on another socket, so Bo's answer is awaited before she does.
  ASSERT_TRUE(bo.expect("qh").has_value());
  ann.send("qi", Json{{"item_id", 3}});
  const auto counts = ann.expect("qi");
  ASSERT_TRUE(counts.has_value());
  EXPECT_EQ((*counts)["vote_count"], 2) << "one ballot counts once";
  EXPECT_EQ((*counts)["options"][0]["vote_rate"], 50);
  EXPECT_EQ((*counts)["options"][1]["vote_count"], 0);
  ann.send("qj", Json{{"item_id", 3}});
  ASSERT_TRUE(ann.expect("qj").has_value());

  ann.send("qe", Json{{"item_id", 4}, {"user_ids", std::to_string(annId) + "," + std::to_string(boId)}});
  const auto pick = bo.expect("qe");
  ASSERT_TRUE(pick.has_value());
  EXPECT_EQ((*pick)["user_id"], annId);
  // Either of the two may be picked, so the test accepts both.
  EXPECT_TRUE((*pick)["select_user"] == annId || (*pick)["select_user"] == boId);
  EXPECT_EQ((*pick)["user_list"].size(), 2u);
}

}  // namespace
}  // namespace lumivale::testing

namespace lumivale::testing {
namespace {

// Any item id makes a vote: the votes kept are bounded like the users, the oldest made going first.
TEST_F(SandboxSocialTest, VotesPastTheBoundDropTheOldestMade) {
  // The bound on users also bounds the votes: with 3, the five votes made below leave items 3, 4
  // and 5, and items 1 and 2 are gone.
  options.maxUsers = 3;
  start();
  WirePeer ann(server->socketPort());
  ASSERT_GT(enter(ann, "ann"), 0);
  for (int item = 1; item <= 5; ++item) {
    ann.send("qf", Json{{"item_id", item}, {"select_count", 1}, {"topic", "T" + std::to_string(item)}, {"options", R"(["a","b"])"}});
    // Waiting for each answer before the next vote fixes the order they are made in, which decides
    // what is dropped.
    ASSERT_TRUE(ann.expect("qf").has_value()) << item;
  }
  for (int item = 1; item <= 5; ++item) {
    ann.send("ql", Json{{"item_id", item}});
    const auto vote = ann.expect("ql");
    ASSERT_TRUE(vote.has_value()) << item;
    // A dropped vote is answered like one that was never made, with the item id alone.
    if (item <= 2) EXPECT_EQ(*vote, (Json{{"item_id", item}})) << item << " was dropped";
    else EXPECT_EQ(vote->value("topic", ""), "T" + std::to_string(item)) << item << " is kept";
  }
}

}  // namespace
}  // namespace lumivale::testing
