/*
 * Tests the registry that finds scene objects by id. The avatar tests build bodies whose plate,
 * shadow, icons and gifts are parentless objects held by the body's components, register a body,
 * act again under the same id, step the engine and ask weak handles what survived. The step comes
 * before those checks because destruction is judged after a frame. The tables differ in a way that
 * matters to callers: some destroy what they drop, others only forget it.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/boot/client_boot.h"
#include "core/dialogs/popup.h"
#include "engine/engine.h"
#include "scene/decorations/caiquan_bar.h"
#include "scene/decorations/flower_bar.h"
#include "scene/players/singleton_common.h"

namespace lumivale {
namespace {

using engine::GameObject;

// Stand-ins of the avatar's plate, shadow and status icons: each holds a plain object beside
// the avatar, as the real components do.
template <AvatarDecoration::Kind K>
struct Holder : AvatarDecoration {
  // Weak handle: it reads null once the object is destroyed, so DestroyDecoration can run after
  // the object has already gone without destroying anything twice.
  engine::Ref<GameObject> held;
  Kind decorationKind() const override { return K; }
  void DestroyDecoration() override {
    if (GameObject* g = held.get()) GameObject::Destroy(g);
  }
};
using Plate = Holder<AvatarDecoration::Kind::NamePlate>;
using Shadow = Holder<AvatarDecoration::Kind::Shadow>;
using Icons = Holder<AvatarDecoration::Kind::StatusIcons>;

struct Avatar {
  engine::Ref<GameObject> body, plate, shadow, icons, hand, flower, crown;
  std::vector<engine::Ref<GameObject>> decorations() const { return {plate, shadow, icons, hand, flower}; }
};

Avatar makeAvatar(const std::string& name) {
  Avatar a;
  GameObject* body = GameObject::Create(name);
  a.body = body;
  a.plate = GameObject::Create(name + " plate");
  a.shadow = GameObject::Create(name + " shadow");
  a.icons = GameObject::Create(name + " icons");
  a.hand = GameObject::Create(name + " hand");
  a.flower = GameObject::Create(name + " flower");
  a.crown = GameObject::Create(name + " crown");
  // The objects have no parent link to the body, so destroying the body alone would leave them
  // behind. These component handles are the link by which the registry can take them along.
  body->AddComponent<Plate>()->held = a.plate;
  body->AddComponent<Shadow>()->held = a.shadow;
  body->AddComponent<Icons>()->held = a.icons;
  body->AddComponent<CaiquanBar>()->pointGo = a.hand;
  auto* gifts = body->AddComponent<FlowerBar>();
  gifts->flowerGo = a.flower;
  gifts->hguan02Go = a.crown;
  return a;
}

// Not the opposite of allAlive: with the body gone but the plate left, both return false.
bool allGone(const Avatar& a) {
  for (const auto& r : a.decorations())
    if (r.alive()) return false;
  return !a.body.alive() && !a.crown.alive();
}

bool allAlive(const Avatar& a) {
  for (const auto& r : a.decorations())
    if (!r.alive()) return false;
  return a.body.alive() && a.crown.alive();
}

class RegistryTest : public ::testing::Test {
 protected:
  engine::Engine engine;
  // Members are initialised in declaration order, so the engine already exists when this lambda
  // creates GameRoot. Slots are filled before the instance is set and Init runs.
  SingletonCommon* registry = [] {
    ClientBoot::fillSlots();
    auto* r = GameObject::Create("GameRoot")->AddComponent<SingletonCommon>();
    SingletonCommon::SetInstance(r);
    r->Init();
    return r;
  }();
  void frame() { engine.step(1.0 / 60); }
};

TEST_F(RegistryTest, ASecondWalkingAvatarReplacesTheFirstWithEverythingBesideIt) {
  Avatar first = makeAvatar("first"), second = makeAvatar("second");
  registry->RegisterOnlineObj(7, first.body.get());
  registry->RegisterOnlineObj(7, second.body.get());
  frame();
  EXPECT_TRUE(allGone(first));
  EXPECT_TRUE(allAlive(second));
  EXPECT_EQ(registry->getGameObjById(7).get(), second.body.get());

  // The same avatar registered again (re-dressed in place) stays.
  registry->RegisterOnlineObj(7, second.body.get());
  // Had the replacement destroyed the stored object without comparing it with the new one, this
  // frame would remove the avatar just registered.
  frame();
  EXPECT_TRUE(allAlive(second));

  registry->DestroryObjById(7);
  frame();
  EXPECT_TRUE(allGone(second));
  EXPECT_FALSE(registry->getGameObjById(7));
  // A lookup also comes back empty for a dead handle, so the table itself is checked to prove that
  // the entry was erased.
  EXPECT_TRUE(registry->onLinePlayerDic.empty());
  registry->DestroryObjById(7);  // no longer registered: nothing
}

TEST_F(RegistryTest, HandlesOutliveTheirObjects) {
  Avatar a = makeAvatar("a"), b = makeAvatar("b");
  registry->RegisterOnlineObj(1, a.body.get());
  registry->RegisterOnlineObj(2, b.body.get());
  GameObject::Destroy(a.body.get());  // a scene change took it
  frame();
  const auto stale = registry->getGameObjById(1);
  EXPECT_EQ(stale.get(), nullptr);
  // Destroying an object behind the registry's back does not shrink the table: entry 1 stays with
  // a dead handle until clearOnlinePlayer, which has to pass over it and still destroy b fully.
  EXPECT_EQ(registry->onLinePlayerDic.size(), 2u);
  registry->clearOnlinePlayer();
  frame();
  EXPECT_TRUE(registry->onLinePlayerDic.empty());
  EXPECT_TRUE(allGone(b));
  EXPECT_TRUE(a.plate.alive());  // whoever destroyed the avatar itself owned its plate
  registry->DestroryObjById(1);
}

TEST_F(RegistryTest, TwoPersonMountsAndTheirPassengers) {
  Avatar mount = makeAvatar("mount"), next = makeAvatar("next");
  GameObject* walker = GameObject::Create("walker");
  registry->RegisterTogePlayerObj(5, 7, mount.body.get());
  registry->RegisterBeTogePlayer(5, walker);
  registry->RegisterBeTogePlayer(7, walker);
  // The first argument is the key: sender 5 gets a new partner, 8 instead of 7, and a new mount,
  // so the old mount goes with its decorations.
  registry->RegisterTogePlayerObj(5, 8, next.body.get());
  frame();
  EXPECT_TRUE(allGone(mount));
  EXPECT_EQ(registry->getToID(5), 8);
  EXPECT_EQ(registry->getTogeGameObjById(5).get(), next.body.get());

  GameObject* other = GameObject::Create("other");
  registry->RegisterTogePlayerObj(9, 8, other);
  int lastMatch = 0;
  // Senders 5 and 9 now both point to 8, so the reverse lookup has two candidates. The expected
  // value is the last match in the table's own iteration order.
  for (const auto& [send, to] : registry->TogeSendToIDDic)
    if (to == 8) lastMatch = send;
  EXPECT_EQ(registry->getSendIDByToID(8), lastMatch);
  EXPECT_EQ(registry->getSendIDByToID(3), 0);
  EXPECT_EQ(registry->getToID(3), 0);

  // Forgetting a mount destroys nothing and leaves the passenger's own entry.
  registry->RemoveTogeBySendId(5);
  frame();
  EXPECT_TRUE(allAlive(next));
  EXPECT_FALSE(registry->getTogeGameObjById(5));
  EXPECT_EQ(registry->getToID(5), 0);
  EXPECT_FALSE(registry->getPlayerFromToge(5));
  // Passengers are keyed separately: the same walker was registered under 5 and 7, and removing
  // mount 5 drops just the first of these entries.
  EXPECT_EQ(registry->getPlayerFromToge(7).get(), walker);
  // Replacing a left-behind walker only forgets the old one.
  registry->RegisterBeTogePlayer(7, other);
  frame();
  EXPECT_TRUE(engine::Ref<GameObject>(walker).alive());
}

TEST_F(RegistryTest, OnePersonMountsGoWithHandGiftsIconsPlateAndShadow) {
  Avatar mount = makeAvatar("mount"), next = makeAvatar("next");
  registry->RegisterSingleRidingPlayer(3, mount.body.get());
  registry->RegisterSingleRidingPlayer(3, next.body.get());
  frame();
  EXPECT_TRUE(allGone(mount));
  EXPECT_EQ(registry->getRidingGameObjById(3).get(), next.body.get());
  registry->DestroySingleRidingPlayer(3);
  frame();
  EXPECT_TRUE(allGone(next));
  EXPECT_FALSE(registry->getRidingGameObjById(3));
}

TEST_F(RegistryTest, MannequinsTakeTheirPlatesAndShadowsAlong) {
  Avatar one = makeAvatar("one"), two = makeAvatar("two"), three = makeAvatar("three");
  registry->RegisterModelObj(11, one.body.get());
  registry->DestroryModelById(12);  // not registered: nothing destroyed or released
  // The counter follows mannequins actually destroyed: 0 after the unknown id 12, 1 after id 11.
  EXPECT_EQ(registry->assetReleaseRequests(), 0);
  registry->DestroryModelById(11);
  frame();
  EXPECT_TRUE(allGone(one));
  EXPECT_EQ(registry->assetReleaseRequests(), 1);

  registry->RegisterModelObj(21, two.body.get());
  registry->RegisterModelObj(22, three.body.get());
  registry->ClearModelObj();
  frame();
  EXPECT_TRUE(allGone(two));
  EXPECT_TRUE(allGone(three));
  EXPECT_TRUE(registry->ModelDic.empty());
}

TEST_F(RegistryTest, KeyedPickupsHeartsAndRoomObjects) {
  // One row ties a register method, its destroy method and the table both work on, so three kinds
  // of keyed object run through identical steps.
  struct Case {
    void (SingletonCommon::*reg)(const std::string&, GameObject*);
    void (SingletonCommon::*destroy)(const std::string&);
    std::unordered_map<std::string, SingletonCommon::ObjRef> SingletonCommon::*table;
  };
  const Case cases[] = {
      {&SingletonCommon::RegisterHongbaoObj, &SingletonCommon::DestroryHongbaoObj, &SingletonCommon::HongbaoDic},
      {&SingletonCommon::RegisterCoupleHeartObj, &SingletonCommon::DestroryCoupleHeartObj, &SingletonCommon::CoupleHeartDic},
      {&SingletonCommon::RegisterCoupleMasterHeartObj, &SingletonCommon::DestroryCoupleMasterHeartObj,
       &SingletonCommon::CoupleMasterHeartDic},
  };
  SingletonCommon& r = *registry;
  for (const Case& c : cases) {
    engine::Ref<GameObject> old = GameObject::Create("old"), now = GameObject::Create("now");
    (r.*c.reg)("10012002", old.get());
    (r.*c.reg)("10012002", now.get());
    frame();
    EXPECT_FALSE(old.alive());
    EXPECT_EQ((r.*c.table).at("10012002").get(), now.get());
    (r.*c.destroy)("10012002");
    (r.*c.destroy)("missing");
    frame();
    EXPECT_FALSE(now.alive());
    EXPECT_TRUE((r.*c.table).empty());
  }
  engine::Ref<GameObject> heart = GameObject::Create("heart");
  registry->RegisterCoupleHeartObj("12", heart.get());
  EXPECT_EQ(registry->GetCoupleHeartObj("12").get(), heart.get());
  // The two heart tables do not share keys: 12 in the couple table is unknown to the master table.
  EXPECT_FALSE(registry->GetCoupleMasterHeartObj("12"));

  engine::Ref<GameObject> sofa = GameObject::Create("sofa");
  registry->RegisterRoomObj(900, sofa.get());
  EXPECT_EQ(registry->getRoomObjById(900).get(), sofa.get());
  // Unlike clearOnlinePlayer, this only forgets: the sofa lives on while its id no longer
  // resolves.
  registry->clearRoomObj();
  frame();
  EXPECT_TRUE(sofa.alive());
  EXPECT_FALSE(registry->getRoomObjById(900));

  registry->getCouples().push_back(heart);
  EXPECT_EQ(registry->marryIngCouple.size(), 1u);
  registry->Init();  // a second call keeps what the tables hold
  EXPECT_EQ(registry->marryIngCouple.size(), 1u);
  EXPECT_EQ(registry->CoupleHeartDic.size(), 1u);
}

struct CountingPopup : Pavoni::Popup {
  int closes = 0;
  // Counts the call and then runs the base Close, which the test needs because popups leave the
  // table through the real closing path.
  void Close() override {
    ++closes;
    Popup::Close();
  }
};

TEST_F(RegistryTest, PopupsRegisterByNameOnce) {
  registry->closeAllPopup();  // empty: nothing
  auto* a = GameObject::Create("A")->AddComponent<CountingPopup>();
  auto* b = GameObject::Create("B")->AddComponent<CountingPopup>();
  auto* c = GameObject::Create("C")->AddComponent<CountingPopup>();
  auto* again = GameObject::Create("A")->AddComponent<CountingPopup>();
  registry->RegisterPopup("A", a);
  // The first registration wins, the reverse of the avatar tables: while A holds a live popup, a
  // second one under that name is ignored.
  registry->RegisterPopup("A", again);
  EXPECT_EQ(registry->popupDic.at("A").get(), a);
  registry->removePopup("A");
  registry->removePopup("missing");
  registry->RegisterPopup("A", again);
  EXPECT_EQ(registry->popupDic.at("A").get(), again);
  registry->RegisterPopup("B", b);
  registry->RegisterPopup("C", c);

  registry->closeAllPopup();
  EXPECT_EQ(again->closes + b->closes + c->closes, 3);
  EXPECT_EQ(again->closes, 1);
  // removePopup took this one out of the table without closing it, so closeAllPopup did not reach
  // it.
  EXPECT_EQ(a->closes, 0);
  EXPECT_EQ(registry->popupDic.size(), 3u);  // each leaves when its destroy task ends
  engine.advance(1);
  EXPECT_TRUE(registry->popupDic.empty());

  // A popup that went with its scene does not block its name.
  auto* gone = GameObject::Create("D")->AddComponent<CountingPopup>();
  registry->RegisterPopup("D", gone);
  GameObject::Destroy(&gone->gameObject());
  frame();
  auto* fresh = GameObject::Create("D")->AddComponent<CountingPopup>();
  // An occupied name would normally win. The handle under D is dead after the frame above, so this
  // registration goes through.
  registry->RegisterPopup("D", fresh);
  EXPECT_EQ(registry->popupDic.at("D").get(), fresh);
}

}  // namespace
}  // namespace lumivale
