// The outdoor activities as a new user meets them in the running client against the sandbox:
// taps on a mining spot that the server laid out, the dig, its countdown and the find, which
// the bag then shows; taps on the laundry owner, the board's first order, the work panel's three
// steps after their waits and the finished order's reward in the wallet.

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "core/state/user.h"
#include "engine/game_object.h"
#include "farm/activities/mining/grid_mining.h"
#include "farm/activities/washing/wash_board.h"
#include "farm/activities/washing/wash_my_orders.h"
#include "farm/activities/washing/wash_work.h"
#include "inventory/bag/item_grid.h"
#include "room_fixture.h"
#include "sandbox_washing.h"

namespace lumivale::testing {
namespace {

using namespace std::chrono_literals;

constexpr const char* kTip = "Canvas/GridMiningTipPanel(Clone)";
constexpr const char* kWorking = "Canvas/GridMiningWorkingPanel(Clone)";
constexpr const char* kBoard = "Canvas/WashListPanel(Clone)";
constexpr const char* kWork = "Canvas/WashWorkPanel(Clone)";

class ActivitiesRoomTest : public RoomFixture {
 protected:
  // The outdoor scene with the own avatar standing at (x, 0, z).
  void goOutdoors(float x, float z) {
    const std::string request = R"({"sceneName":"outScene","jump":1,"sid":"1002","pos_x":")" + std::to_string(x) +
                                R"(","pos_y":"0","pos_z":")" + std::to_string(z) + R"("})";
    ASSERT_TRUE(HostEntry::Call("BaseData", "Load", request));
    ASSERT_TRUE(runUntilAnswered(
        [&] {
          engine::GameObject* own = ownAvatar();
          if (model()->scene_id != 1002 || engine.activeScene().name() != "outScene" || !own) return false;
          const glm::vec3 p = own->transform().position();
          return glm::distance(glm::vec2(p.x, p.z), glm::vec2(x, z)) < 0.3f;
        },
        15))
        << lastLog();
    engine.advance(0.5);
  }
  bool shown(const std::string& path) {
    engine::GameObject* o = uitest::FindPath(path);
    return o && o->activeInHierarchy();
  }
  // A tap on a scene object a little above its foot, as a finger would; the object must be the
  // first thing there.
  void tapObject(engine::GameObject& object, float height) {
    const glm::vec3 at = object.transform().position() + glm::vec3(0, height, 0);
    ASSERT_TRUE(reaches(at, object)) << object.name() << " is out of sight";
    engine::Input::Tap(screenOf(at), 0.1);
    engine.advance(0.3);
  }
  // Frames no faster than real time, for waits the sandbox times on its own clock.
  bool atRealPace(const std::function<bool()>& predicate, double seconds) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < end) {
      if (predicate()) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
      engine.step(kFrame);
    }
    return predicate();
  }
  // The bag's props of a kind, as the bag's props tab lists them (the host's guide opens it).
  int32_t inBag(const std::string& spId) {
    using InventorySystem::ItemGrid;
    using InventorySystem::ItemType;
    EXPECT_TRUE(HostEntry::Call("BaseData", "guide", "1004"));
    EXPECT_TRUE(runUntilAnswered([] { return ItemGrid::Instance && !ItemGrid::Instance->allItemData[ItemType::Tool].empty(); }, 15))
        << lastLog();
    if (!ItemGrid::Instance) return -1;
    int32_t amount = 0;
    for (const auto& [id, data] : ItemGrid::Instance->allItemData[ItemType::Tool])
      if (data.proItem && data.proItem->sp_id == spId) amount += data.proItem->amount;
    return amount;
  }
};

TEST_F(ActivitiesRoomTest, ADugSpotCountsDownGoesFromTheSceneAndItsFindIsInTheBag) {
  enterRoom();
  ASSERT_NO_FATAL_FAILURE(goOutdoors(0, -2));
  int finds = 0;
  for (int dug = 0; dug < 6 && finds == 0; ++dug) {
    // The spots the server laid out, asked for a few seconds after the scene came.
    ASSERT_TRUE(runUntilAnswered([] { return !engine::GameObject::FindGameObjectsWithTag("MiningObj").empty(); }, 15))
        << lastLog();
    engine::GameObject* spot = engine::GameObject::FindGameObjectsWithTag("MiningObj").front();
    const glm::vec3 at = spot->transform().position();
    // Standing a few steps before it, so that it is in sight.
    const std::string name = spot->name();
    ASSERT_NO_FATAL_FAILURE(goOutdoors(at.x, at.z - 3));
    // The scene's spots come again a few seconds after it; each request's answer lays them anew.
    engine.advance(4);
    ASSERT_TRUE(runUntilAnswered([&] {
      engine::GameObject* again = engine::GameObject::Find(name);
      return again && again->scene() == &engine.activeScene();
    }, 10)) << lastLog();
    engine.advance(0.5);
    spot = engine::GameObject::Find(name);
    ASSERT_NO_FATAL_FAILURE(tapObject(*spot, 0.3f));

    // The avatar walks up; the prompt asks.
    ASSERT_TRUE(runUntilAnswered([] { return GridMiningTip::Instance.get() != nullptr; }, 10)) << lastLog();
    engine.advance(0.2);
    EXPECT_EQ(uitest::Read(std::string(kTip) + "/tip_text"), GridMiningTip::kAsk);
    ASSERT_TRUE(uitest::Tap(std::string(kTip) + "/BtnOk"));

    // The server's 5 s, in whole seconds, the controls hidden meanwhile; the spot is gone.
    ASSERT_TRUE(runUntilAnswered([] { return GridMiningWorking::Instance.get() != nullptr; }, 5)) << lastLog();
    EXPECT_FALSE(shown(std::string(kWorking) + "/BtnOk"));
    std::vector<std::string> seen;
    for (int i = 0; i < 60 * 8 && GridMiningWorking::Instance.get(); ++i) {
      const std::string t = uitest::Read(std::string(kWorking) + "/time_text");
      if (!t.empty() && (seen.empty() || seen.back() != t)) seen.push_back(t);
      engine.step(kFrame);
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"4", "3", "2", "1", "0"}));
    EXPECT_EQ(engine::GameObject::Find(name), nullptr) << "claimed: gone from the scene";

    // The find, or the empty text, in the prompt; OK closes it.
    ASSERT_TRUE(runUntilAnswered([] { return GridMiningTip::Instance.get() && GridMiningTip::Instance->isEnd; }, 5))
        << lastLog();
    engine.advance(0.2);
    if (shown(std::string(kTip) + "/prod_panel")) {
      ++finds;
      EXPECT_EQ(uitest::Read(std::string(kTip) + "/prod_panel/name_text"), "水晶矿石");
      EXPECT_FALSE(shown(std::string(kTip) + "/tip_text"));
    } else {
      EXPECT_EQ(uitest::Read(std::string(kTip) + "/tip_text"), GridMiningTip::kNothing);
    }
    ASSERT_TRUE(uitest::Tap(std::string(kTip) + "/BtnOk"));
    ASSERT_TRUE(runUntil([] { return GridMiningTip::Instance.get() == nullptr; }, 3));
    EXPECT_EQ(GridMiningWorking::Instance.get(), nullptr) << "OK on a find digs nothing";
  }
  ASSERT_EQ(finds, 1) << "no find in six spots";
  // Back in the room, the bag shows it.
  ASSERT_TRUE(HostEntry::Call(
      "BaseData", "Load", R"({"sceneName":"shinei","jump":1,"sid":"1001","pos_x":"0","pos_y":"0","pos_z":"0"})"));
  ASSERT_TRUE(runUntilAnswered([&] { return model()->scene_id == 1001 && engine.activeScene().name() == "shinei"; }, 15));
  engine.advance(0.5);
  EXPECT_EQ(inBag("ks1"), 1);
}

TEST_F(ActivitiesRoomTest, AnAcceptedOrderIsWashedRinsedAndDriedAfterItsWaitsAndPaysItsReward) {
  sandbox::SandboxWashing::minWait = sandbox::SandboxWashing::maxWait = 3s;
  struct Restore {
    ~Restore() { sandbox::SandboxWashing::minWait = 5s, sandbox::SandboxWashing::maxWait = 10s; }
  } restore;
  enterRoom();
  ASSERT_NO_FATAL_FAILURE(goOutdoors(-4, -4));
  engine::GameObject* npc = engine::GameObject::FindWithTag("WashNPC");
  ASSERT_NE(npc, nullptr);
  ASSERT_NO_FATAL_FAILURE(tapObject(*npc, 1.0f));
  ASSERT_TRUE(runUntilAnswered([] { return WashNPCGrid::Instance.get() != nullptr; }, 10)) << lastLog();
  ASSERT_TRUE(uitest::Tap("Canvas/WashNPCPanel(Clone)/BtnGoto"));

  // The board's first order, accepted: its toast, and the board again from page 1.
  ASSERT_TRUE(runUntilAnswered([&] { return WashListGrid::Instance.get() && shown(std::string(kBoard) + "/Row0"); }, 5));
  engine.advance(0.2);
  const std::string owner = uitest::Read(std::string(kBoard) + "/Row0/NameText");
  const std::string pay = uitest::Read(std::string(kBoard) + "/Row0/MoneyText");
  ASSERT_FALSE(owner.empty());
  EXPECT_EQ(uitest::Read(std::string(kBoard) + "/Row0/StatusText"), "待接单");
  ASSERT_TRUE(uitest::Tap(std::string(kBoard) + "/Row0/BtnAccept"));
  ASSERT_TRUE(runUntilAnswered([&] { return uitest::Read(std::string(kBoard) + "/Row0/StatusText") == "已接单"; }, 5))
      << lastLog();
  EXPECT_EQ(toastCount("接单成功，请在30分钟内洗好" + owner + "的衣服"), 1u) << lastLog();
  EXPECT_EQ(uitest::Read(std::string(kBoard) + "/currentPage"), "1");

  // The work panel: each step after the server's wait (real seconds on the sandbox).
  ASSERT_TRUE(uitest::Tap(std::string(kBoard) + "/BtnWork"));
  // From here on the panel waits out the server's seconds.
  ASSERT_TRUE(atRealPace([] { return WashWorkOprGrid::Instance.get() != nullptr; }, 5)) << lastLog();
  engine.step(kFrame);
  EXPECT_EQ(uitest::Read(std::string(kWork) + "/orderNameTxt"), owner + " 的衣服");
  const struct {
    const char* button;
    const char* done;
  } steps[] = {{"Wash", "洗涤完成"}, {"Rinsing", "漂洗完成"}, {"Dry", "脱水完成，订单已完成，请到我的订单领取报酬"}};
  for (const auto& s : steps) {
    const std::string button = std::string(kWork) + "/" + s.button;
    ASSERT_TRUE(atRealPace([&] { return shown(button); }, 15)) << s.button << "\n" << lastLog();
    EXPECT_TRUE(shown(std::string(kWork) + "/oprTimeTxt"));
    ASSERT_TRUE(uitest::Tap(button));
    ASSERT_TRUE(atRealPace([&] { return toastCount(s.done) == 1; }, 10))
        << s.done << ": " << uitest::Read(std::string(kWork) + "/oprTipsText") << "\n" << lastLog();
    // The next step's wait, with the turning washer.
    if (std::string(s.button) != "Dry") {
      EXPECT_EQ(uitest::Read(std::string(kWork) + "/oprTipsText"), WashWorkOprGrid::kWaiting);
      EXPECT_TRUE(WashWorkOprGrid::Instance->washAnimation->enabled());
      EXPECT_FALSE(shown(std::string(kWork) + "/Rinsing") || shown(std::string(kWork) + "/Dry"));
    }
  }
  ASSERT_TRUE(runUntilAnswered([&] { return uitest::Read(std::string(kWork) + "/oprTipsText") == WashWorkOprGrid::kDone; }, 5));
  for (const char* b : {"Wash", "Rinsing", "Dry"}) EXPECT_FALSE(shown(std::string(kWork) + "/" + b));

  // The user's orders: the finished one's reward, paid into the wallet.
  ASSERT_TRUE(uitest::Tap(std::string(kWork) + "/BtnClose"));
  ASSERT_TRUE(runUntil([] { return WashWorkOprGrid::Instance.get() == nullptr; }, 3));
  // The laundry owner again, her board, and its "我的订单".
  ASSERT_NO_FATAL_FAILURE(tapObject(*npc, 1.0f));
  ASSERT_TRUE(runUntilAnswered([] { return WashNPCGrid::Instance.get() != nullptr; }, 10)) << lastLog();
  ASSERT_TRUE(uitest::Tap("Canvas/WashNPCPanel(Clone)/BtnGoto"));
  ASSERT_TRUE(runUntilAnswered([&] { return WashListGrid::Instance.get() && shown(std::string(kBoard) + "/Row0"); }, 5));
  engine.advance(0.2);
  ASSERT_TRUE(uitest::Tap(std::string(kBoard) + "/BtnMyOrder"));
  WashMyOrderItem* row = nullptr;
  ASSERT_TRUE(runUntilAnswered([&] {
    WashMyOrderListGrid* grid = WashMyOrderListGrid::Instance.get();
    engine::GameObject* first = grid && !grid->_itemList.empty() ? grid->_itemList.front().get() : nullptr;
    row = first ? first->GetComponent<WashMyOrderItem>() : nullptr;
    return row && row->btn_getReward_enable.get() && row->btn_getReward_enable->activeInHierarchy();
  }, 5)) << lastLog();
  const int32_t gold = User::instance->gold, money = User::instance->money;
  ASSERT_TRUE(uitest::Tap(row->btn_getReward_enable.get()));
  const std::string paid = "领取成功，获得" + pay;
  ASSERT_TRUE(runUntilAnswered([&] { return toastCount(paid) == 1; }, 5)) << paid << "\n" << lastLog();
  const auto gain = [&] { return std::pair(User::instance->gold - gold, User::instance->money - money); };
  ASSERT_TRUE(runUntilAnswered([&] { return gain() != std::pair(0, 0); }, 5)) << "the wallet's news";
  EXPECT_EQ(std::to_string(gain().first) + "金" + std::to_string(gain().second) + "铜", pay);
}

}  // namespace
}  // namespace lumivale::testing
