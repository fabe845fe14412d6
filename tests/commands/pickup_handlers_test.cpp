// Scene pick-ups and mannequins as the server drives them: "hd" places envelopes, chest boxes and
// mining spots for their life (a bad item costs only itself), "he" and "hs" take one from
// everybody and tell the one who took it, "hr" hands the mining result on, and "ho" re-dresses a
// mannequin where it stands, the newer outfit winning.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "commands/pickup_slots.h"
#include "commands/socket_base_model.h"
#include "core/records/obj_property.h"
#include "core/state/user.h"
#include "engine/animation.h"
#include "engine/transform.h"
#include "scene/avatars/character_generator.h"
#include "scene/avatars/player_property.h"
#include "scene/players/remote_avatar.h"
#include "scene/players/singleton_common.h"
#include "support/client_fixture.h"

namespace lumivale {
namespace {

using engine::GameObject;

// The bodies below spell this id out as 2000001, so changing it here means changing them too;
// 2000009 plays everybody else.
constexpr int32_t kOwnId = 2000001;

// Runs a client against the fixture's server and swaps the pick-up slots for lambdas that write
// into the members at the bottom, so a test can compare what the handlers passed on without any
// real panel.
class PickupHandlersTest : public testing::ClientFixture {
 protected:
  void SetUp() override {
    ClientFixture::SetUp();
    RemoteAvatar::BuildSequence::reset();
    User::instance = std::make_shared<User>();
    User::instance->user_id = kOwnId;
    startClient();
    if (GameObject* life = GameObject::Find("Life")) GameObject::Destroy(life);
    // The answer is pushed only once a "bz" frame has been seen, which keeps the login exchange in
    // order.
    ASSERT_TRUE(waitForFrames("bz", 1));
    deliver("bz", R"({"user_id":2000001})");
    auto& slots = PickupSlots::slots();
    // Reads the member at the moment of the call, so a test may open the captcha long after SetUp
    // and the handlers still see it.
    slots.chestBoxValidOpen = [this] { return captchaOpen; };
    slots.closeChestBoxValid = [this] { captchaOpen = false; };
    slots.miningCountdown = [this](const std::string& key, int32_t seconds) {
      countdowns.push_back(key + ":" + std::to_string(seconds));
    };
    slots.miningResult = [this](const std::string& sp, const std::string& name) { results.push_back(sp + ":" + name); };
  }
  // Counts the command's log lines before pushing and waits for one more, so a second "hd" is not
  // satisfied by the line of the first. A failed ASSERT here leaves only this helper, not the
  // calling test.
  void deliver(const std::string& cmd, const std::string& body) {
    const size_t before = logCount("args==" + cmd);
    server.pushFrame(cmd, body);
    ASSERT_TRUE(runUntil([&] { return logCount("args==" + cmd) > before; }, 1)) << cmd;
  }
  // Looks the key up with find, because indexing would insert an entry and change what is being
  // tested. The pointer is borrowed: once the pick-up's time has run out it may only be compared.
  GameObject* pickup(const std::string& key) {
    SingletonCommon* r = SingletonCommon::GetInstance();
    auto it = r->HongbaoDic.find(key);
    return it == r->HongbaoDic.end() ? nullptr : it->second.get();
  }

  bool captchaOpen = false;
  std::vector<std::string> countdowns, results;
};

TEST_F(PickupHandlersTest, ItemsArePlacedForTheirLifeAndABadOneCostsOnlyItself) {
  // Two items are good and two are bad: k7 has a type that is not placed, and the third lacks
  // "rand_str". Coordinates come as strings and as numbers, and both forms must be read.
  deliver("hd", R"({"scene_id":7,"items":[{"type":3,"remain":30,"pos_x":"1.5","pos_z":2,"rand_str":"k1"},)"
                R"({"type":7,"remain":30,"pos_x":0,"pos_z":0,"rand_str":"k7"},)"
                R"({"type":2,"remain":30,"pos_x":0,"pos_z":0},)"
                R"({"type":1,"remain":0,"pos_x":-3,"pos_z":"4","rand_str":"k2"}]})");
  GameObject* spot = pickup("k1");
  ASSERT_NE(spot, nullptr);
  EXPECT_EQ(spot->name(), "k1");
  EXPECT_EQ(spot->tag(), "MiningObj");
  // The height 0.05 is not in the body; placing the item adds it.
  EXPECT_EQ(spot->transform().position(), glm::vec3(1.5f, 0.05f, 2));
  EXPECT_EQ(spot->transform().rotation(), glm::quat(1, 0, 0, 0));
  EXPECT_EQ(pickup("k7"), nullptr);
  ASSERT_NE(pickup("k2"), nullptr);
  EXPECT_EQ(pickup("k2")->tag(), "hongbao");
  // With "remain" 0, k2 is still placed first, as the checks above show, and is gone two frames
  // later.
  engine.stepFrames(2);
  EXPECT_EQ(pickup("k2"), nullptr);
  EXPECT_NE(pickup("k1"), nullptr);
  // k1 lives 30 seconds: after 29 it must still stand, and 1.1 more brings the total past 30.
  engine.advance(29);
  EXPECT_NE(pickup("k1"), nullptr);
  engine.advance(1.1);
  EXPECT_EQ(pickup("k1"), nullptr);
  EXPECT_EQ(logCount("hd: item"), 2u);
}

TEST_F(PickupHandlersTest, AnOlderTimerLeavesTheNewerObjectUnderItsKeyAlone) {
  deliver("hd", R"({"scene_id":7,"items":[{"type":2,"remain":1,"pos_x":0,"pos_z":0,"rand_str":"c1"}]})");
  GameObject* first = pickup("c1");
  // The first timer has half a second left when the key is announced again with a life of 10.
  engine.advance(0.5);
  deliver("hd", R"({"scene_id":7,"items":[{"type":2,"remain":10,"pos_x":2,"pos_z":2,"rand_str":"c1"}]})");
  GameObject* newer = pickup("c1");
  ASSERT_NE(newer, nullptr);
  EXPECT_EQ(newer, first) << "announced again, the object a walk may be heading for stays";
  EXPECT_EQ(newer->transform().position().x, 2);
  // This is about 1.5 seconds after the first announcement, so its 1-second timer has run out and
  // must not have removed the object.
  engine.advance(1);
  EXPECT_EQ(pickup("c1"), newer);
  // Together with the second before it, this makes up the 10 seconds of the second announcement.
  engine.advance(9);
  EXPECT_EQ(pickup("c1"), nullptr);
}

TEST_F(PickupHandlersTest, ATakenSpotOrChestGoesForEverybodyAndOnlyItsTakerHearsMore) {
  // Types 3 and 4 are both taken with "hs", the two chests of type 2 with "he".
  deliver("hd", R"({"scene_id":7,"items":[{"type":3,"remain":60,"pos_x":0,"pos_z":0,"rand_str":"m1"},)"
                R"({"type":4,"remain":60,"pos_x":1,"pos_z":0,"rand_str":"m2"},)"
                R"({"type":2,"remain":60,"pos_x":2,"pos_z":0,"rand_str":"c1"},{"type":2,"remain":60,"pos_x":3,"pos_z":0,"rand_str":"c2"}]})");
  deliver("hs", R"({"user_id":2000009,"rand_str":"m1","countdown":5})");
  deliver("hs", R"({"user_id":2000001,"rand_str":"m2","countdown":5})");
  engine.stepFrames(2);
  EXPECT_EQ(pickup("m1"), nullptr);
  EXPECT_EQ(pickup("m2"), nullptr);
  // Both spots are gone, yet only m2, taken under the client's own id, starts a countdown.
  EXPECT_EQ(countdowns, std::vector<std::string>{"m2:5"});

  // Opened before somebody else's take, so the test can tell that c1 leaves the captcha alone
  // while the client's own c2 closes it.
  captchaOpen = true;
  deliver("he", R"({"user_id":2000009,"rand_str":"c1","content":"别人的奖励"})");
  engine.stepFrames(2);
  EXPECT_EQ(pickup("c1"), nullptr);
  EXPECT_TRUE(captchaOpen);
  EXPECT_EQ(toastCount("别人的奖励"), 0u);
  deliver("he", R"({"user_id":2000001,"rand_str":"c2","content":"恭喜获得100铜"})");
  EXPECT_FALSE(captchaOpen);
  EXPECT_EQ(toastCount("恭喜获得100铜"), 1u);

  deliver("hr", R"({"sp_id":"ks1","name":"水晶矿石"})");
  // Empty fields are handed on like any others and show up as ":" in the list.
  deliver("hr", R"({"sp_id":"","name":""})");
  EXPECT_EQ(results, (std::vector<std::string>{"ks1:水晶矿石", ":"}));
}

// Adds a registered mannequin to the pick-up fixture, so "ho" has something to replace.
class MannequinRedressTest : public PickupHandlersTest {
 protected:
  // A mannequin of the room as the builder left it: its record, its place and its turn.
  GameObject* standing(int32_t id, const std::string& spId) {
    // The name is the handle by which a test later checks that the replaced object has gone.
    GameObject* old = GameObject::Create("old mannequin");
    old->transform().setPosition({4, 0, 4});
    old->transform().setEulerAngles({0, 200, 0});
    old->transform().setLocalScale({1.2f, 1.2f, 1.2f});
    auto* record = old->AddComponent<ObjProperty>();
    record->item_id = id;
    record->sp_id = spId;
    record->objname = "模特";
    record->gold = 50;
    // Registration under the id is what lets mannequin() find the object; 999 is never registered
    // in these tests.
    SingletonCommon::GetInstance()->RegisterModelObj(id, old);
    return old;
  }
  GameObject* mannequin(int32_t id) { return SingletonCommon::GetInstance()->getModelById(id).get(); }
};

TEST_F(MannequinRedressTest, TheMannequinIsRebuiltWhereItStoodInItsNewOutfitAndPose) {
  ASSERT_TRUE(runUntil([] { return CharacterGenerator::ReadyToUse(); }, 15));
  GameObject* old = standing(300, "mo1");
  deliver("ho", R"({"model_id":300,"item_list":[{"id":61,"sp_id":"hair"},{"id":62,"fma_id":0,"sp_id":"top","is_diy":0}],"pose":2,"name":"新装"})");
  // Waits until the id leads to a different object, allowing for none in between. From here on the
  // old pointer is only an address to compare with.
  ASSERT_TRUE(runUntil([&] { return mannequin(300) && mannequin(300) != old; }, 10));
  GameObject* now = mannequin(300);
  EXPECT_EQ(now->tag(), "modelobj");
  EXPECT_EQ(now->transform().position(), glm::vec3(4, 0, 4));
  EXPECT_NEAR(now->transform().eulerAngles().y, 200, 1e-3);
  EXPECT_EQ(now->transform().localScale(), glm::vec3(1.2f));
  auto* animation = now->GetComponent<engine::Animation>();
  ASSERT_NE(animation, nullptr);
  // Pose 2 gives the boy's clip "boy_mo2" and sex 1; the next test's pose 7 gives "girl_mo1".
  EXPECT_TRUE(animation->IsPlaying("boy_mo2"));
  EXPECT_FLOAT_EQ(animation->state("boy_mo2")->speed, 0.2f);
  // Name and price are carried over from the old record, while the "name" in the body ends up as
  // the player's nickname.
  const auto* record = now->GetComponent<ObjProperty>();
  EXPECT_EQ(record->objname, "模特");
  EXPECT_EQ(record->gold, 50);
  const auto* player = now->GetComponent<PlayerProperty>();
  EXPECT_EQ(player->user_id, 300);
  EXPECT_EQ(player->sex, 1);
  EXPECT_EQ(player->nickname, "新装");
  EXPECT_EQ(SingletonCommon::GetInstance()->getRoomObjById(300).get(), now);
  engine.stepFrames(1);
  EXPECT_EQ(GameObject::Find("old mannequin"), nullptr);
}

TEST_F(MannequinRedressTest, OfTwoOutfitsOnTheirWayTheNewerStaysAndAnUnknownMannequinIsLeftAlone) {
  ASSERT_TRUE(runUntil([] { return CharacterGenerator::ReadyToUse(); }, 15));
  standing(301, "mo2");
  deliver("ho", R"({"model_id":301,"item_list":[{"id":61,"sp_id":"hair"}],"pose":3,"name":"第一套"})");
  deliver("ho", R"({"model_id":301,"item_list":[{"id":62,"sp_id":"top"}],"pose":7,"name":"第二套"})");
  deliver("ho", R"({"model_id":999,"item_list":[],"pose":1,"name":"没有"})");
  // A fixed wait rather than one that ends at the first swap: an older outfit finishing late would
  // otherwise go unnoticed.
  engine.advance(3);
  GameObject* now = mannequin(301);
  ASSERT_NE(now, nullptr);
  EXPECT_EQ(now->GetComponent<PlayerProperty>()->nickname, "第二套");
  EXPECT_TRUE(now->GetComponent<engine::Animation>()->IsPlaying("girl_mo1"));
  EXPECT_EQ(mannequin(999), nullptr);
  // standing() sets no tag, so this counts rebuilt mannequins only; a second one would be the
  // first outfit left behind in the scene.
  size_t mannequins = 0;
  for (GameObject* m : GameObject::FindGameObjectsWithTag("modelobj")) mannequins += m != nullptr;
  EXPECT_EQ(mannequins, 1u);
}

}  // namespace
}  // namespace lumivale
