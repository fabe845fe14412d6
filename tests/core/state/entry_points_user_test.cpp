// The entry points that set the signed-in user, against a scripted web interface.

#include <string>
#include <vector>

#include "core/state/base_data.h"
#include "core/state/base_data_features.h"
#include "core/host/host_entry.h"
#include "core/state/user.h"
#include "engine/debug_log.h"
#include "support/client_fixture.h"
#include "support/web_test_server.h"

namespace lumivale {
namespace {

constexpr const char* kHostToken = "host-token-5521";
constexpr const char* kSelfInfo = "/invoke/user/get_self_info";
constexpr const char* kItems = "/invoke/item/find_items";

// master_info holds an empty entry and a repeated id on purpose, to test how the list is read.
const std::string kOwnRecord = R"({"user_id":2000042,"nickname":"小明","sex":1,"money":300,"gold":12,
  "consort_id":2000050,"consort_name":"小红","master_info":"2000001,,2000003,2000001","gang_id":7,"gang_name":"星辰",
  "special_type":2,"admin_level":0,"vip_type":3,"dress_effects":"e1,e2","honor":4,"talk_box_color":5,"sign":"你好"})";

// Runs the logged-in client against a scripted web server. User is static state, so it is reset
// both before the client starts and before the client is taken down.
class UserEntryPointsTest : public testing::ClientFixture {
 protected:
  void SetUp() override {
    ClientFixture::SetUp();
    User::resetStatics();
    // The item list is scripted for all cases, since each accepted user is followed by a request
    // for items.
    web.answer(kItems, R"({"item_list":[{"id":11,"sp_id":"a1"},{"id":12,"sp_id":"b2"}]})");
    startAndLogIn();
  }
  void TearDown() override {
    User::resetStatics();
    ClientFixture::TearDown();
  }
  // Takes the base settings and points the web addresses at the local test server, so no request
  // leaves for a real one.
  ClientSettings settings() const override { return web.pointSettings(ClientFixture::settings()); }
  void handOver(const char* method, const std::string& arg) { ASSERT_TRUE(HostEntry::Call("BaseData", method, arg)); }
  // The form of the latest request to that path, or an empty list if there was none, so a missing
  // request shows up as a failed comparison.
  std::vector<std::pair<std::string, std::string>> formOf(std::string_view path) const {
    auto requests = web.requestsTo(path);
    return requests.empty() ? std::vector<std::pair<std::string, std::string>>{} : requests.back().form;
  }
  testing::WebTestServer web;
};

TEST_F(UserEntryPointsTest, AReplyEchoingTheTokenIsLoggedWithTheTokenMasked) {
  std::string echoing = kOwnRecord;
  // 6 is a length in bytes: the sign is two characters of three bytes each in UTF-8.
  echoing.replace(echoing.find("你好"), 6, std::string("echo ") + kHostToken + " and host-token%2D5521");
  web.answer(kSelfInfo, echoing);
  handOver("ReceiveUuidFromAndroid", kHostToken);
  ASSERT_NE(User::instance, nullptr);
  EXPECT_EQ(User::instance->sign, std::string("echo ") + kHostToken + " and host-token%2D5521");  // the data keeps it
  // The plain token is replaced by three stars, while the percent-encoded spelling is a different
  // text and passes through as it is.
  EXPECT_TRUE(log.contains("\"sign\":\"echo *** and host-token%2D5521\""));
  EXPECT_FALSE(log.contains(kHostToken));
  // Whatever writes it: a line of any other code, on any channel.
  engine::Debug::LogError(std::string("from elsewhere: ") + kHostToken + kHostToken);
  // Two tokens in a row give six stars, so each occurrence is masked on its own.
  EXPECT_TRUE(log.contains(engine::LogChannel::Error, "from elsewhere: ******"));
  EXPECT_FALSE(log.contains(kHostToken));
  engine::Debug::ClearMasks();
}

TEST_F(UserEntryPointsTest, TokenLoadsTheOwnRecordAndTheWornItemsWithoutLoggingTheToken) {
  web.answer(kSelfInfo, kOwnRecord);
  handOver("ReceiveUuidFromAndroid", kHostToken);
  EXPECT_EQ(BaseData::uuid, kHostToken);
  EXPECT_EQ(formOf(kSelfInfo), (std::vector<std::pair<std::string, std::string>>{{"Token", kHostToken}}));
  // The items are asked for with the token just received, not the one from the fixture's login.
  // The status is "1" here and "0" in the fitting room case.
  EXPECT_EQ(formOf(kItems),
            (std::vector<std::pair<std::string, std::string>>{{"Token", kHostToken}, {"status", "1"}, {"otherid", "0"}}));
  const User* me = User::instance.get();
  ASSERT_NE(me, nullptr);
  EXPECT_EQ(me->user_id, 2000042);
  EXPECT_EQ(me->nickname, "小明");
  EXPECT_EQ(me->sex, 1);
  EXPECT_EQ(me->money, 300);
  EXPECT_EQ(me->gold, 12);
  EXPECT_EQ(me->consort_id, 2000050);
  EXPECT_EQ(me->consort_name, "小红");
  // "2000001,,2000003,2000001" gives two entries: the gap is skipped and the repeated id is taken
  // once.
  EXPECT_EQ(me->masterList, (std::vector<int32_t>{2000001, 2000003}));
  EXPECT_EQ(me->gang_id, 7);
  EXPECT_EQ(me->gang_name, "星辰");
  EXPECT_EQ(me->special_type, 2);
  EXPECT_EQ(me->vip_type, 3);
  EXPECT_EQ(me->dress_effects, "e1,e2");
  EXPECT_EQ(me->honor, 4);
  EXPECT_EQ(me->talk_box_color, 5);
  EXPECT_EQ(me->sign, "你好");
  EXPECT_EQ(me->itemList.size(), 2u);
  EXPECT_TRUE(log.contains("the host handed over a login token of 15 characters"));
  EXPECT_TRUE(log.contains("own record loaded, user 2000042"));
  // A few more frames, so that a line written later by the running client would be caught too.
  engine.stepFrames(3);
  EXPECT_FALSE(log.contains(kHostToken));
}

// The first address answers with a redirect, and the record is served at the second; the caller
// must not notice the difference.
TEST_F(UserEntryPointsTest, MovedSelfInfoIsFollowedToTheRecord) {
  web.redirect(kSelfInfo, "/moved/get_self_info");
  web.serveFile("/moved/get_self_info", platform::Bytes(kOwnRecord.begin(), kOwnRecord.end()), "application/json");
  handOver("ReceiveUuidFromAndroid", kHostToken);
  ASSERT_NE(User::instance.get(), nullptr);
  EXPECT_EQ(User::instance->user_id, 2000042);
  EXPECT_FALSE(log.contains("RoomConfig parse json error"));
}

// The reply lacks the consort, master and gang members. They fall back to 0 or an empty list
// instead of making the record unreadable.
TEST_F(UserEntryPointsTest, OptionalMembersMayBeLeftOut) {
  web.answer(kSelfInfo, R"({"user_id":2000043,"nickname":"n","sex":0,"money":0,"gold":0,"special_type":0,
    "admin_level":1,"vip_type":0,"dress_effects":"","honor":0,"talk_box_color":0,"sign":""})");
  handOver("ReceiveUuidFromAndroid", kHostToken);
  ASSERT_NE(User::instance, nullptr);
  EXPECT_EQ(User::instance->consort_id, 0);
  EXPECT_TRUE(User::instance->masterList.empty());
  EXPECT_EQ(User::instance->admin_level, 1);
}

TEST_F(UserEntryPointsTest, ErrorReplyIsShownByTheHostAndIsNoUser) {
  web.answer(kSelfInfo, R"({"error":"登录已过期，请重新登录"})");
  handOver("ReceiveUuidFromAndroid", kHostToken);
  EXPECT_EQ(toastCount("登录已过期，请重新登录"), 1u);
  EXPECT_EQ(User::instance, nullptr);
  // Without a user there is nobody to load items for, so the second request is not made.
  EXPECT_EQ(web.count(kItems), 0u);
  EXPECT_FALSE(log.contains("RoomConfig parse json error"));
  // The token is stored before the reply is judged and stays, whatever the reply says.
  EXPECT_EQ(BaseData::uuid, kHostToken);
}

TEST_F(UserEntryPointsTest, UnreadableRecordIsLoggedAndKeepsTheToken) {
  // In order: required members missing, an id given as a text, a master list with an entry that is
  // no number, and no JSON at all. Unlike a task list, which keeps the entries before a bad one, a
  // bad master list spoils the whole record.
  const std::vector<std::string> replies = {
      R"({"user_id":2000043,"nickname":"n","sex":0,"money":0,"gold":0})",
      R"({"user_id":"2000043","nickname":"n","sex":0,"money":0,"gold":0,"special_type":0,"admin_level":0,
        "vip_type":0,"dress_effects":"","honor":0,"talk_box_color":0,"sign":""})",
      R"({"user_id":2000043,"nickname":"n","sex":0,"money":0,"gold":0,"master_info":"2000001,x","special_type":0,
        "admin_level":0,"vip_type":0,"dress_effects":"","honor":0,"talk_box_color":0,"sign":""})",
      "not json",
  };
  for (const auto& reply : replies) {
    SCOPED_TRACE(reply);
    log.clear();
    web.answerOnce(kSelfInfo, reply);
    handOver("ReceiveUuidFromAndroid", kHostToken);
    EXPECT_TRUE(log.contains(engine::LogChannel::Error, "RoomConfig parse json error: "));
    EXPECT_EQ(User::instance, nullptr);
    EXPECT_EQ(BaseData::uuid, kHostToken);
  }
  EXPECT_EQ(web.count(kItems), 0u);
}

TEST_F(UserEntryPointsTest, NoWebInterfaceIsLoggedAndKeepsTheToken) {
  // The body is a well-formed error reply, but with status 500 it counts as a failed request and
  // ends in the log.
  web.answer(kSelfInfo, R"({"error":"x"})", 500);
  handOver("ReceiveUuidFromAndroid", kHostToken);
  EXPECT_TRUE(log.contains(engine::LogChannel::Error, "RoomConfig parse json error: "));
  EXPECT_EQ(BaseData::uuid, kHostToken);
}

TEST_F(UserEntryPointsTest, FittingRoomRecordBecomesTheSignedInUserWithItsItems) {
  handOver("setCloth", R"({"user_id":2000077,"nickname":"试衣","sex":0})");
  ASSERT_NE(User::instance, nullptr);
  EXPECT_EQ(User::instance->user_id, 2000077);
  EXPECT_EQ(User::instance->nickname, "试衣");
  EXPECT_EQ(User::instance->sex, 0);
  EXPECT_EQ(User::instance->itemList.size(), 2u);
  // No token came from the host in this case, so the request carries the one from the fixture's
  // login.
  EXPECT_EQ(formOf(kItems),
            (std::vector<std::pair<std::string, std::string>>{{"Token", kToken}, {"status", "0"}, {"otherid", "0"}}));

  // An id given as a text makes the record unreadable, and the user set before stays signed in.
  handOver("setCloth", R"({"user_id":"2000078","nickname":"x","sex":0})");
  EXPECT_EQ(User::instance->user_id, 2000077);
}

TEST_F(UserEntryPointsTest, ProfileUpdateSetsThePresentFieldsOnTheUserAndTheAvatar) {
  web.answer(kSelfInfo, kOwnRecord);
  handOver("ReceiveUuidFromAndroid", kHostToken);
  std::vector<BaseDataFeatures::ProfileUpdate> copied;
  // Takes the place of the avatar and keeps each update it is handed.
  BaseDataFeatures::slots().updateAvatarProfile = [&](const BaseDataFeatures::ProfileUpdate& u) { copied.push_back(u); };

  handOver("updateUserInfo", R"({"sign":"新签名","honor":9})");
  EXPECT_EQ(User::instance->honor, 9);
  EXPECT_EQ(User::instance->special_type, 2);
  EXPECT_EQ(User::instance->sign, "新签名");
  ASSERT_EQ(copied.size(), 1u);
  EXPECT_EQ(copied[0].honor, 9);
  // An absent field stays without a value rather than becoming 0, so the avatar can tell "not
  // sent" from "set to zero".
  EXPECT_FALSE(copied[0].special_type.has_value());
  EXPECT_EQ(copied[0].sign, "新签名");

  // special_type is valid here and honor is not. Neither may change and the avatar is not told, so
  // the update has to be read completely before any of it is applied.
  handOver("updateUserInfo", R"({"special_type":1,"honor":"ten"})");
  EXPECT_EQ(User::instance->special_type, 2);
  EXPECT_EQ(User::instance->honor, 9);
  EXPECT_EQ(copied.size(), 1u);
}

}  // namespace
}  // namespace lumivale
