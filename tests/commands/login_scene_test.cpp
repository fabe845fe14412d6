// The scene entry reply: the online-player table, the room list for the host and the follow-up
// requests, driven by frames from the scripted game server on the simulated clock.

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <unordered_set>
#include <vector>

#include "commands/socket_base_model.h"
#include "core/state/base_data.h"
#include "app/boot/client_boot.h"
#include "core/state/user.h"
#include "core/web/download_handle.h"
#include "platform/image_codec.h"
#include "engine/application.h"
#include "scene/players/singleton_common.h"
#include "support/client_fixture.h"
#include "support/web_test_server.h"

namespace lumivale::testing {
namespace {

using Args = std::vector<platform::HostArg>;
namespace fs = std::filesystem;

constexpr int32_t kOwnId = 2000001;

class LoginSceneTest : public ClientFixture {
 protected:
  void SetUp() override {
    ClientFixture::SetUp();
    cache_ = fs::temp_directory_path() / ("lumivale_login_scene_" + std::to_string(::getpid()));
    fs::remove_all(cache_);
    User::instance = std::make_shared<User>();
    User::instance->user_id = kOwnId;
  }
  void TearDown() override {
    fs::remove_all(cache_);
    ClientFixture::TearDown();
  }

  // Logs in with an accepted id, so the client has sent "bc" and takes its replies; the pictures
  // come from the web test server.
  void enterScene() {
    BaseData::sceneid = 7;
    ClientSettings s = web.pointSettings(settings());
    s.dataFolder = cache_.string();
    ClientBoot::boot(engine, s);
    ASSERT_TRUE(waitForFrames("bz", 1));
    deliver("bz", R"({"user_id":2000001})");
    ASSERT_TRUE(waitForFrames("bc", 1));
  }
  void deliver(const std::string& cmd, const std::string& body) {
    const size_t before = logCount("args==" + cmd);
    server.pushFrame(cmd, body);
    ASSERT_TRUE(runUntil([&] { return logCount("args==" + cmd) > before; }, 1)) << cmd;
  }
  SocketBaseModel::UserTable& users() { return model()->getListPlayers(); }

  static std::string player(int32_t id, const std::string& extra, const std::string& items = "[]") {
    return R"({"sex":1,"nickname":"玩家)" + std::to_string(id) + R"(","user_id":)" + std::to_string(id) +
           R"(,"status":0,"pos_x":"1.5","pos_y":0,"pos_z":-2.25,"special_type":0,"admin_level":0,"vip_type":1,)"
           R"("dress_effects":"","honor":0,"talk_box_color":0,"level":3,"sign":"",)" +
           extra + R"("item_list":)" + items + "}";
  }

  WebTestServer web;
  fs::path cache_;
};

TEST_F(LoginSceneTest, ThreePlayersFillTheTableAndTheFollowUpsGoOutAtZeroTwoAndFourSeconds) {
  enterScene();
  const std::string suit =
      R"([{"id":71,"sp_id":"gj1","make_date":"2016-11-08 10:00:00","custom_def":)"
      R"("[{\"id\":711,\"sp_id\":\"top\",\"fma_id\":5},{\"id\":712,\"sp_id\":\"bottom\",\"is_diy\":1}]"},)"
      R"({"id":72,"sp_id":"hair","fm_id":3,"is_diy":0,"duration":-1,"max_duration":300}])";
  const std::string reply =
      R"({"scene_id":7,"users":[)" +
      player(2000002, R"("gang_id":12,"gang_name":"花园","action":{"route_x":0,"route_y":"90.5","route_z":0,"t":"sit"},)",
             suit) +
      "," + player(2000003, R"("is_drive":1,"send_id":2000003,"to_id":0,"ride_sp_id":"yd3",)") + "," +
      player(kOwnId, "") + "]}";
  deliver("bc", reply);
  const double replyTime = engine.time();

  EXPECT_EQ(model()->scene_id, 7);
  ASSERT_EQ(users().size(), 2u);  // the signed-in user is not spawned from the table
  const User& sitter = users().at(2000002);
  EXPECT_EQ(sitter.nickname, "玩家2000002");
  EXPECT_FLOAT_EQ(sitter.pos_x, 1.5f);
  EXPECT_FLOAT_EQ(sitter.pos_z, -2.25f);
  EXPECT_FLOAT_EQ(sitter.rouat_y, 90.5f);
  EXPECT_EQ(sitter.sp_id, "sit");
  EXPECT_EQ(sitter.gang_id, 12);
  EXPECT_EQ(sitter.gang_name, "花园");
  EXPECT_FALSE(sitter.isDriver);

  // The suit gives its parts with duration 1 of 1 and its own make date; the plain entry stays
  // although its duration is -1.
  ASSERT_EQ(sitter.itemList.size(), 3u);
  const auto& top = *sitter.itemList[0];
  const auto& bottom = *sitter.itemList[1];
  const auto& hair = *sitter.itemList[2];
  EXPECT_EQ(top.item_id, 711);
  EXPECT_EQ(top.sp_id, "top");
  EXPECT_EQ(top.fma_id, 5);
  EXPECT_EQ(top.duration, 1);
  EXPECT_EQ(top.max_duration, 1);
  EXPECT_EQ(top.make_date, "2016-11-08 10:00:00");
  EXPECT_FALSE(top.isLoaded);
  EXPECT_EQ(bottom.item_id, 712);
  EXPECT_TRUE(bottom.isLoaded);  // player-made: its picture is loading
  EXPECT_EQ(hair.item_id, 72);
  EXPECT_EQ(hair.duration, -1);
  EXPECT_TRUE(hair.isLoaded);  // a flea-market product: its picture is loading

  const User& rider = users().at(2000003);
  EXPECT_TRUE(rider.isDriver);
  EXPECT_EQ(rider.ride_sp_id, "yd3");
  EXPECT_EQ(model()->DriverDic, (std::map<int32_t, int32_t>{{2000003, 0}}));

  ASSERT_EQ(host.count("getRoomUserList"), 1u);
  const std::string expectedList =
      R"([{"user_id":2000002,"nickname":"玩家2000002","sex":1,"special_type":0,"admin_level":0,"vip_type":1,"talk_box_color":0,"level":3},)"
      R"({"user_id":2000003,"nickname":"玩家2000003","sex":1,"special_type":0,"admin_level":0,"vip_type":1,"talk_box_color":0,"level":3},)"
      R"({"user_id":2000001,"nickname":"玩家2000001","sex":1,"special_type":0,"admin_level":0,"vip_type":1,"talk_box_color":0,"level":3}])";
  EXPECT_EQ(host.last("getRoomUserList")->args, (Args{expectedList}));

  ASSERT_TRUE(waitForFrames("hd", 1, 6));
  engine.advance(1);
  const auto bf = server.framesOf("bf");
  const auto wc = server.framesOf("wc");
  const auto hd = server.framesOf("hd");
  ASSERT_EQ(bf.size(), 1u);
  ASSERT_EQ(wc.size(), 1u);
  ASSERT_EQ(hd.size(), 1u);
  EXPECT_EQ(bf[0].body, R"({"status":0})");
  EXPECT_EQ(wc[0].body, "{}");
  EXPECT_EQ(hd[0].body, "{}");
  // Seen by the server one poll after they went out.
  EXPECT_NEAR(bf[0].time - replyTime, 0, 2 * kFrame);
  EXPECT_NEAR(wc[0].time - bf[0].time, 2, 1.5 * kFrame);
  EXPECT_NEAR(hd[0].time - bf[0].time, 4, 1.5 * kFrame);

  // The pictures of the player-made part and of the market item were asked for.
  EXPECT_TRUE(stepUntilDone(engine, [&] {
    return web.count("/resources/item_user/0/0/712.css") == 1 && web.count("/resources/item_flea_market/0/3.css") == 1;
  }));
}

TEST_F(LoginSceneTest, SceneZeroSpawnsNobodyYetKeepsRidersTellsTheHostAndFollowsUp) {
  enterScene();
  deliver("bc", R"({"scene_id":0,"users":[)" + player(2000003, R"("is_drive":1,"send_id":2000003,"to_id":2000004,"ride_sp_id":"ye1",)") + "]}");
  EXPECT_EQ(model()->scene_id, 0);
  EXPECT_TRUE(users().empty());
  EXPECT_EQ(model()->DriverDic, (std::map<int32_t, int32_t>{{2000003, 2000004}}));
  EXPECT_EQ(host.count("getRoomUserList"), 1u);
  EXPECT_TRUE(waitForFrames("hd", 1, 6));
  EXPECT_EQ(server.framesOf("bf").size(), 1u);
  EXPECT_EQ(server.framesOf("wc").size(), 1u);
}

TEST_F(LoginSceneTest, EmptySceneGivesTheHostTheEmptyTextAndEachReplyItsOwnFollowUps) {
  enterScene();
  deliver("bc", R"({"scene_id":7,"users":[]})");
  engine.advance(1);
  deliver("bc", R"({"scene_id":7,"users":[]})");
  ASSERT_EQ(host.count("getRoomUserList"), 2u);
  EXPECT_EQ(host.last("getRoomUserList")->args, (Args{std::string()}));
  engine.advance(6);
  EXPECT_EQ(server.framesOf("bf").size(), 2u);
  EXPECT_EQ(server.framesOf("wc").size(), 2u);
  EXPECT_EQ(server.framesOf("hd").size(), 2u);
}

TEST_F(LoginSceneTest, AReplyRemovesTheWalkingAvatarsOfTheLastScene) {
  enterScene();
  engine::Ref<engine::GameObject> avatar = engine::GameObject::Create("2000009");
  SingletonCommon::GetInstance()->RegisterOnlineObj(2000009, avatar.get());
  deliver("bc", R"({"scene_id":7,"users":[]})");
  engine.step(kFrame);
  EXPECT_FALSE(avatar.get());
  EXPECT_FALSE(SingletonCommon::GetInstance()->getGameObjById(2000009).get());
}

TEST_F(LoginSceneTest, EachSceneReplyListsTheRidersAnew) {
  enterScene();
  deliver("bc", R"({"scene_id":7,"users":[)" + player(2000003, R"("is_drive":1,"send_id":2000003,"to_id":2000004,"ride_sp_id":"ye1",)") + "]}");
  // Both riders of a shared ride are listed with it: the first listing holds within one reply.
  deliver("bc", R"({"scene_id":7,"users":[)" + player(2000003, R"("is_drive":1,"send_id":2000003,"to_id":0,"ride_sp_id":"yd2",)") + "," +
                    player(2000004, R"("is_drive":1,"send_id":2000003,"to_id":2000004,"ride_sp_id":"ye1",)") + "]}");
  // The pair of the older reply has split up: now 2000003 rides alone.
  EXPECT_EQ(model()->DriverDic, (std::map<int32_t, int32_t>{{2000003, 0}}));
  EXPECT_TRUE(users().at(2000003).isDriver);
  EXPECT_EQ(users().at(2000003).ride_sp_id, "yd2");
  deliver("bc", R"({"scene_id":7,"users":[)" + player(2000003, "") + "]}");
  EXPECT_TRUE(model()->DriverDic.empty());
}

TEST_F(LoginSceneTest, APlayerListedTwiceIsTakenAsLastListedAndTheReplyGoesOn) {
  enterScene();
  std::string second = player(2000002, "");
  second.replace(second.find("\"vip_type\":1"), 12, "\"vip_type\":4");
  deliver("bc", R"({"scene_id":7,"users":[)" + player(2000002, "") + "," + second + "," + player(2000005, "") + "]}");
  EXPECT_EQ(logCount("bc:网络连接超时！"), 0u);
  ASSERT_EQ(users().size(), 2u);
  EXPECT_EQ(users().at(2000002).vip_type, 4);
  EXPECT_TRUE(users().contains(2000005));
  EXPECT_TRUE(waitForFrames("bf", 1));
  EXPECT_EQ(host.count("getRoomUserList"), 1u);
}

TEST_F(LoginSceneTest, AnUnreadableItemEntryCostsOnlyItself) {
  enterScene();
  const std::string items =
      R"([{"sp_id":"hair"},)"                                      // no id
      R"({"id":81,"sp_id":"gj1","custom_def":"{\"id\":1}"},)"      // parts that are no array
      R"({"id":82,"sp_id":"bj1","custom_def":"[1,2]"},)"          // parts that are no objects
      R"({"id":83,"sp_id":"gj1","duration":-1,"custom_def":"[]"},)"  // a suit that has run out
      R"({"id":84,"sp_id":"top"}])";
  deliver("bc", R"({"scene_id":7,"users":[)" + player(2000002, "", items) + "]}");
  ASSERT_EQ(users().at(2000002).itemList.size(), 1u);
  EXPECT_EQ(users().at(2000002).itemList[0]->item_id, 84);
  EXPECT_EQ(logCount("bc: item entry skipped:"), 3u);
  EXPECT_EQ(logCount("bc:网络连接超时！"), 0u);
  EXPECT_EQ(host.count("getRoomUserList"), 1u);
}

TEST_F(LoginSceneTest, ABrokenPlayerEntryCostsOnlyThatPlayer) {
  engine::Application::setPlatform(engine::RuntimePlatform::Android);
  enterScene();
  auto at = [](const std::string& x) {
    std::string e = player(2000005, "");
    e.replace(e.find(R"("pos_x":"1.5")"), 13, R"("pos_x":)" + x);
    return e;
  };
  struct Case {
    std::string entry, why;
  };
  const Case cases[] = {
      {R"({"sex":1,"nickname":"x","user_id":2000005})", R"("status" is missing)"},
      {player(2000005, R"("action":[1],)"), R"("action" is not an object)"},
      {"[2000005]", "the body is not an object"},
      // Not finite, or no float: one such position would put the avatar nowhere.
      {at(R"("nan")"), R"("pos_x" is not a decimal number)"},
      {at(R"("inf")"), R"("pos_x" is not a decimal number)"},
      {at(R"("-Infinity")"), R"("pos_x" is not a decimal number)"},
      {at("1e308"), R"("pos_x" is not a decimal number)"},
      {player(2000005, R"("action":{"route_x":0,"route_y":"NaN","route_z":0},)"), R"("route_y" is not a decimal number)"},
  };
  size_t lists = 0;
  for (const auto& c : cases) {
    const size_t sent = server.framesOf("bf").size();
    const size_t skipped = logCount("bc: user entry skipped:  " + c.why);
    deliver("bc", R"({"scene_id":7,"users":[)" + player(2000002, "") + "," + c.entry + "," + player(2000006, "") + "]}");
    EXPECT_EQ(logCount("bc: user entry skipped:  " + c.why), skipped + 1) << c.entry;
    EXPECT_EQ(logCount("bc:网络连接超时！"), 0u) << c.entry;
    EXPECT_EQ(users().size(), 2u) << c.entry;
    EXPECT_TRUE(users().contains(2000002) && users().contains(2000006)) << c.entry;
    // The host is told of the players shown, and the follow-ups go out.
    ASSERT_EQ(host.count("getRoomUserList"), ++lists);
    const Json list = Json::parse(std::get<std::string>(host.callsTo("getRoomUserList").back()->args.at(0)));
    ASSERT_EQ(list.size(), 2u) << c.entry;
    EXPECT_EQ(list[0]["user_id"], 2000002);
    EXPECT_EQ(list[1]["user_id"], 2000006);
    EXPECT_TRUE(runUntil([&] { return server.framesOf("bf").size() > sent; }, 1)) << c.entry;
  }
  EXPECT_TRUE(model()->DriverDic.empty());
  // A rider whose entry cannot be read leaves no ride behind.
  deliver("bc", R"({"scene_id":7,"users":[)" + player(2000003, R"("is_drive":1,"send_id":2000003,"to_id":0,"ride_sp_id":"yd2","level":"x",)") + "]}");
  EXPECT_TRUE(model()->DriverDic.empty());
  EXPECT_TRUE(users().empty());
  engine::Application::setPlatform(engine::RuntimePlatform::Desktop);
}

// The client's sockets to `port` that are open or opening, read from the kernel's table.
// The kernel's table holds every program's sockets, and other test programs run beside this one:
// count only the connections this process holds (by the socket inodes among its descriptors).
// The table is no snapshot: it is written a page at a time from the live hash, and while thousands
// of closed connections come and go beside ours a line can come several times, so each socket is
// counted once.
size_t socketsTo(uint16_t port) {
  std::unordered_set<std::string> own;
  std::error_code error;
  for (const fs::directory_entry& fd : fs::directory_iterator("/proc/self/fd", error)) {
    const std::string target = fs::read_symlink(fd.path(), error).string();
    if (!error && target.starts_with("socket:[")) own.insert(target.substr(8, target.size() - 9));
  }
  std::unordered_set<std::string> counted;
  std::ifstream table("/proc/net/tcp");
  std::string line;
  std::getline(table, line);  // the heading
  while (std::getline(table, line)) {
    std::istringstream fields(line);
    std::string slot, local, remote, state, queues, timer, retransmits, uid, timeout, inode;
    fields >> slot >> local >> remote >> state >> queues >> timer >> retransmits >> uid >> timeout >> inode;
    const unsigned remotePort = std::stoul(remote.substr(remote.find(':') + 1), nullptr, 16);
    // 01 established, 02 connecting: a socket the transfer engine holds.
    if (remotePort == port && (state == "01" || state == "02") && own.contains(inode)) counted.insert(inode);
  }
  return counted.size();
}

TEST_F(LoginSceneTest, ThreeThousandPlayerMadeItemsLoadWithinTheSocketCapAndAllArrive) {
  // A killed run left a half-written copy beside the cache; the boot below clears it.
  const pid_t gone = ::fork();
  if (gone == 0) ::_exit(0);
  ASSERT_EQ(::waitpid(gone, nullptr, 0), gone);
  fs::create_directories(cache_);
  const fs::path stale = cache_ / ("-123.tmp" + std::to_string(gone) + "_0");
  std::ofstream(stale) << "half";

  const platform::Bytes png = platform::encodePng(platform::Image{4, 4, std::vector<uint8_t>(64, 200)}).value();
  constexpr int kPlayers = 10, kItemsEach = 300;
  std::string reply = R"({"scene_id":7,"users":[)";
  for (int p = 0; p < kPlayers; ++p) {
    std::string items = "[";
    for (int i = 0; i < kItemsEach; ++i) {
      const int id = 5000000 + p * kItemsEach + i;
      web.serveFile("/resources/item_user/0/" + std::to_string(id / 1000) + "/" + std::to_string(id) + ".css", png);
      items += (i ? "," : "") + (R"({"id":)" + std::to_string(id) + R"(,"sp_id":"diy","is_diy":1,"make_date":"2016-11-08 10:00:00"})");
    }
    reply += (p ? "," : "") + player(3000000 + p, "", items + "]");
  }
  reply += "]}";
  enterScene();
  EXPECT_FALSE(fs::exists(stale));
  // The web posts of the login may still hold a kept-alive connection: those are not downloads.
  const size_t idle = socketsTo(web.port());
  deliver("bc", reply);

  std::vector<ProdutItemPtr> items;
  for (const auto& [id, user] : users())
    for (const auto& item : user.itemList) items.push_back(item);
  ASSERT_EQ(items.size(), size_t{kPlayers * kItemsEach});
  const auto arrived = [&] {
    return std::count_if(items.begin(), items.end(), [](const ProdutItemPtr& item) { return item->texture != nullptr; });
  };
  size_t mostSockets = 0;
  int frames = 0;
  ASSERT_TRUE(stepUntilDone(engine, [&] {
    // The kernel's table is long on a busy machine: read every few frames. The limit is generous:
    // 3,000 real transfers under the sanitizers on a loaded machine take most of a minute.
    if (frames++ % 4 == 0) mostSockets = std::max(mostSockets, socketsTo(web.port()));
    return arrived() == kPlayers * kItemsEach;
  }, 180)) << arrived() << " of " << items.size() << " after " << frames << " frames";
  EXPECT_GT(mostSockets, 0u);
  // The test server closes every connection after its reply, and the transfer engine closes its side
  // before it reports the transfer done, so none is left open beside the running transfers.
  EXPECT_LE(mostSockets, DownloadHandle::transfersPerHost + idle);
  EXPECT_EQ(web.requests().size() - web.count("/invoke/user/get_self_info"), size_t{kPlayers * kItemsEach});
}

}  // namespace
}  // namespace lumivale::testing
