// The farm's data access against a scripted web interface: the requests, the readers of their
// replies and the three caches.

#include <gtest/gtest.h>

#include "core/services/client_settings.h"
#include "core/state/base_data.h"
#include "core/web/global_vars.h"
#include "engine/application.h"
#include "engine/debug_log.h"
#include "engine/engine.h"
#include "farm/land/farm_data_manager.h"
#include "farm/land/farm_manager.h"
#include "platform/host_bridge.h"
#include "core/host/host_message.h"
#include "support/client_statics.h"
#include "support/offline.h"
#include "support/web_test_server.h"

namespace lumivale {
namespace {

using Form = std::vector<std::pair<std::string, std::string>>;

class FarmDataManagerTest : public ::testing::Test {
 protected:
  // Points the client at the scripted server and the recording host. The uuid "tok" set here is
  // the Token that the form checks expect, and the assets folder is what the template test loads
  // from.
  void SetUp() override {
    testing::resetClientStatics();
    engine::Application::setPlatform(engine::RuntimePlatform::Android);
    HostMessage::setBridge(&host);
    BaseData::uuid = "tok";
    ClientSettings s = web.pointSettings(ClientSettings{});
    s.assetsFolder = ClientSettings::defaultAssetsFolder();
    GlobalVars::apply(s);
    engine::Application::setDataPath(s.assetsFolder);
  }
  void TearDown() override {
    // The web server dies with the fixture while the settings are global, so they go back to the
    // offline ones before the next test.
    testing::resetClientStatics();
    GlobalVars::apply(testing::offlineSettings());
  }
  // Counts the showError calls whose first argument is exactly this text. The argument must hold a
  // string, since std::get throws on any other type.
  size_t toasts(const std::string& text) const {
    size_t n = 0;
    for (const auto* call : host.callsTo("showError"))
      if (std::get<std::string>(call->args[0]) == text) ++n;
    return n;
  }
  testing::WebTestServer web;
  platform::RecordingHost host;
  engine::Engine engine;
  engine::LogCapture log;
};

// The one-time answers are used up in order before the standing one. Zero means no id yet and is
// not cached, so the first three calls each send a request; the fourth returns 321 from the cache,
// which leaves the count at 3.
TEST_F(FarmDataManagerTest, TheFarmIdIsAskedForUntilItComesAndThenNeverAgain) {
  web.answerOnce("/invoke/farm/create_farm", R"({"error":"农场正在建设"})");
  web.answerOnce("/invoke/farm/create_farm", R"({"result":"ok"})");
  web.answer("/invoke/farm/create_farm", R"({"farm_id":321})");
  EXPECT_EQ(FarmDataManager::getMyFarmId(), 0);
  EXPECT_EQ(toasts("农场正在建设"), 1u);
  EXPECT_EQ(FarmDataManager::getMyFarmId(), 0);  // no "farm_id": logged, no result
  EXPECT_EQ(FarmDataManager::getMyFarmId(), 321);
  EXPECT_EQ(FarmDataManager::getMyFarmId(), 321);
  EXPECT_EQ(web.count("/invoke/farm/create_farm"), 3u);
  EXPECT_EQ(web.requestsTo("/invoke/farm/create_farm")[0].form, (Form{{"Token", "tok"}}));
}

// Neither a reply without seed_info nor a refusal fills the cache, so the next call asks again.
// Once a list has arrived, later calls and lookups by id are served without a request.
TEST_F(FarmDataManagerTest, TheCatalogueIsFetchedOnceTheFirstEntryOfAnIdWinsAndAnEmptyReplyAsksAgain) {
  web.answerOnce("/invoke/farm/get_all_seed_info", R"({"result":"none yet"})");
  web.answerOnce("/invoke/farm/get_all_seed_info", R"({"error":"商店关门了"})");
  web.answer("/invoke/farm/get_all_seed_info",
             R"({"seed_info":[{"id":"zz1","name":"白菜种子","category_id":40502,"maturity_hour":6,"money":20,"gold":0,
                 "level_required":1,"description":"快"},{"id":"zz1","name":"第二个"},{"id":"js1","name":"加速剂","category_id":40501}]})");
  EXPECT_TRUE(FarmDataManager::getAllSeed().empty());
  EXPECT_TRUE(FarmDataManager::getAllSeed().empty());
  EXPECT_EQ(toasts("商店关门了"), 1u);
  // The call that fetches returns the list as the server sent it, with both "zz1" entries, hence
  // 3.
  const auto first = FarmDataManager::getAllSeed();
  ASSERT_EQ(first.size(), 3u);
  EXPECT_EQ(first[1].name, "第二个");
  EXPECT_EQ(first[0].maturity_hour, 6);
  EXPECT_EQ(first[0].money, 20);
  // From the cache there is one entry per id, hence 2, and "zz1" keeps the name of its first
  // entry.
  const auto again = FarmDataManager::getAllSeed();
  ASSERT_EQ(again.size(), 2u);
  EXPECT_EQ(FarmDataManager::getSeedInfoByID("zz1")->name, "白菜种子");
  EXPECT_FALSE(FarmDataManager::getSeedInfoByID("zz9"));
  // Two failed fetches and one good one. The cached read and both lookups added none, not even the
  // one for the unknown "zz9".
  EXPECT_EQ(web.count("/invoke/farm/get_all_seed_info"), 3u);
}

// The remaining time comes from the reply if it has one, otherwise from the earlier record passed
// in, otherwise it is 0. A refusal or a field of the wrong type gives no record at all.
TEST_F(FarmDataManagerTest, ALandReplyIsReadAsTheTilesRecordItsRemainingTimeKeptWhenItGivesNone) {
  const Json reply = Json::parse(R"({"land_id":4,"farm_id":77,"fruit_sp_id":"gs1","fruit_name":"白菜","ill_status":1,
      "grow_rate":35,"total_fruit":8,"remain_fruit":8,"status":1,"maturity_time":"2026-12-27 12:00:00","seeder":9,
      "water":2,"seed_time":"2026-12-27 10:00:00","seed_sp_id":"baicai"})");
  LandInfo before;
  // A value other than the default 0, so that keeping the earlier time can be told from resetting
  // it.
  before.remain_hour = 4.25f;
  auto land = FarmDataManager::responseLandInfo(reply, &before);
  ASSERT_TRUE(land);
  EXPECT_EQ(land->land_id, 4);
  EXPECT_EQ(land->fruit_name, "白菜");
  EXPECT_EQ(land->ill_status, 1);
  EXPECT_EQ(land->seed_sp_id, "baicai");
  EXPECT_EQ(land->maturity_time, "2026-12-27 12:00:00");
  EXPECT_FLOAT_EQ(land->remain_hour, 4.25f);
  EXPECT_FLOAT_EQ(FarmDataManager::responseLandInfo(reply)->remain_hour, 0);
  Json timed = reply;
  timed["remain_hour"] = "1.5";  // a text holding the number counts too
  EXPECT_FLOAT_EQ(FarmDataManager::responseLandInfo(timed, &before)->remain_hour, 1.5f);
  // A missing land_id still gives a record, with id 0; only the farm reader below drops such a
  // tile.
  EXPECT_EQ(FarmDataManager::responseLandInfo(Json::parse(R"({"status":0})"))->land_id, 0);
  EXPECT_FALSE(FarmDataManager::responseLandInfo(Json::parse(R"({"error":"地不是你的"})")));
  EXPECT_EQ(toasts("地不是你的"), 1u);
  EXPECT_FALSE(FarmDataManager::responseLandInfo(Json::parse(R"({"land_id":"four"})")));
}

// The callback runs for the tiles that are kept, in reply order. Of the three sent, the middle one
// has no land_id, so two are stored and the ids seen are 1 and 3.
TEST_F(FarmDataManagerTest, AFarmReplyTakesWhatItHasAndSkipsATileWithoutItsId) {
  std::vector<int32_t> seen;
  const FarmBean farm = FarmDataManager::readFarm(
      Json::parse(R"({"farm_id":77,"owner_id":9,"owner_nickname":"农夫","fertility":49,"weather":2,
                      "land_infos":[{"land_id":1,"status":1,"remain_hour":"2.75"},{"status":0},{"land_id":3,"water":0}]})"),
      [&](const LandInfo& l) { seen.push_back(l.land_id); });
  EXPECT_EQ(farm.farm_id, 77);
  EXPECT_EQ(farm.owner_nickname, "农夫");
  EXPECT_EQ(farm.fertility, 49);
  EXPECT_EQ(farm.weather, 2);
  ASSERT_EQ(farm.land_infos.size(), 2u);
  EXPECT_FLOAT_EQ(farm.land_infos[0].remain_hour, 2.75f);
  EXPECT_EQ(seen, (std::vector<int32_t>{1, 3}));
  // A reply without land_infos is still a farm, just one with no tiles.
  EXPECT_TRUE(FarmDataManager::readFarm(Json::parse(R"({"farm_id":1})")).land_infos.empty());
}

// A refusal gives an empty optional and a toast, so a caller can tell it from a list that holds
// nothing.
TEST_F(FarmDataManagerTest, StoredItemsAndMessagesAreListedAndARefusalIsToastedNotAnEmptyList) {
  web.answerOnce("/invoke/item/find_items", R"({"error":"背包忙"})");
  // The second entry has no id and is left out, which is why one item is expected from two.
  web.answer("/invoke/item/find_items",
             R"({"item_list":[{"id":11,"sp_id":"gs1","name":"白菜","amount":5,"category_id":40503,"money":30},{"sp_id":"x"}]})");
  EXPECT_FALSE(FarmDataManager::getDepository("40503"));
  EXPECT_EQ(toasts("背包忙"), 1u);
  auto items = FarmDataManager::getDepository("40503");
  ASSERT_TRUE(items);
  ASSERT_EQ(items->size(), 1u);
  EXPECT_EQ((*items)[0]->item_id, 11);
  EXPECT_EQ((*items)[0]->amount, 5);
  // Index 1 is the second request, the one that succeeded; the refused one is at index 0.
  EXPECT_EQ(web.requestsTo("/invoke/item/find_items")[1].form,
            (Form{{"Token", "tok"}, {"status", "2"}, {"otherid", "0"}, {"category_id", "40503"}}));

  web.answerOnce("/invoke/farm/get_message", R"({"error":"没有留言板"})");
  web.answer("/invoke/farm/get_message",
             R"({"list":[{"id":1,"farm_id":77,"user_id":5,"message":"来过","at_time":"12:00","msg_type":1}]})");
  EXPECT_FALSE(FarmDataManager::get_message(77));
  EXPECT_EQ(toasts("没有留言板"), 1u);
  auto messages = FarmDataManager::get_message(77);
  ASSERT_TRUE(messages);
  ASSERT_EQ(messages->size(), 1u);
  EXPECT_EQ((*messages)[0].message, "来过");
  EXPECT_EQ((*messages)[0].at_time, "12:00");
  EXPECT_EQ(web.requestsTo("/invoke/farm/get_message")[1].form, (Form{{"Token", "tok"}, {"farm_id", "77"}}));
}

// Zero and -1 must stay apart: 0 is an accepted request whose reply names no fertility, -1 is a
// refusal or no answer.
TEST_F(FarmDataManagerTest, FertilisingGivesTheNewFertilityZeroWithoutOneAndMinusOneWhenRefused) {
  web.answerOnce("/invoke/farm/fertilize", R"({"fertility":30})");
  web.answerOnce("/invoke/farm/fertilize", R"({"result":"ok"})");
  web.answerOnce("/invoke/farm/fertilize", R"({"error":"没有化肥"})");
  EXPECT_EQ(FarmDataManager::fertilize(77, 12), 30);
  EXPECT_EQ(FarmDataManager::fertilize(77, 12), 0);
  EXPECT_EQ(FarmDataManager::fertilize(77, 12), -1);
  EXPECT_EQ(toasts("没有化肥"), 1u);
  EXPECT_EQ(web.requestsTo("/invoke/farm/fertilize")[0].form, (Form{{"Token", "tok"}, {"farm_id", "77"}, {"item_id", "12"}}));
  // A server that does not answer: no result, and the request is not retried.
  ClientSettings closed = web.pointSettings(ClientSettings{});
  // Only the port differs from the working settings, so the connection itself is what fails.
  closed.webPort = testing::refusingPort();
  GlobalVars::apply(closed);
  EXPECT_EQ(FarmDataManager::fertilize(77, 12), -1);
  // An unanswered list request ends like a refused one, with an empty optional and not an empty
  // list.
  EXPECT_FALSE(FarmDataManager::getDepository("40502"));
}

// Asking twice for a template must give the same object, and a failed name is remembered as well.
TEST_F(FarmDataManagerTest, TemplatesAreLoadedOnceAndAMissingOneStaysMissingWithoutAnotherLoad) {
  auto effect = FarmDataManager::getPrefabByName(FarmManager::kHarvestEffect);
  ASSERT_NE(effect, nullptr);
  EXPECT_EQ(FarmDataManager::getPrefabByName(FarmManager::kHarvestEffect), effect);
  EXPECT_EQ(FarmDataManager::getPrefabByName("NoSuchThing"), nullptr);
  // Read after the first miss, so it includes whatever that load logged. An unchanged count after
  // the second call shows that no new load was tried.
  const size_t warned = log.count("NoSuchThing");
  EXPECT_EQ(FarmDataManager::getPrefabByName("NoSuchThing"), nullptr);
  EXPECT_EQ(log.count("NoSuchThing"), warned);
  // Names that step out of the folder with ".." give null, for templates here and for sprites
  // below.
  EXPECT_EQ(FarmDataManager::getPrefabByName("../Loading/x"), nullptr);
  EXPECT_NE(FarmDataManager::getSpByName("gs1"), nullptr);
  EXPECT_EQ(FarmDataManager::getSpByName("../Loading/start_bg"), nullptr);
}

}  // namespace
}  // namespace lumivale
