/*
 * Follows SpawnPointHero as it builds and re-dresses the signed-in user's own avatar inside a
 * booted client. signIn hands the spawner its user, built() steps frames until an avatar stands
 * with the latest clothes, and each change of clothes is followed by another built(). Items arrive
 * as JSON through AddElement and DelElement, and their effect is read from the avatar's materials,
 * the user's item list and the per-category counts in spDic. Further tests clear the client state,
 * update the profile, hide the avatar behind a mount and let it walk to a tap.
 */
#include <gtest/gtest.h>

#include "core/host/host_entry.h"
#include "core/state/base_data.h"
#include "core/state/base_data_features.h"
#include "core/state/user.h"
#include "engine/camera.h"
#include "engine/collider.h"
#include "engine/input.h"
#include "engine/nav_mesh.h"
#include "engine/nav_mesh_agent.h"
#include "engine/skinned_mesh_renderer.h"
#include "scene/walking/character_animation_dungeon.h"
#include "scene/walking/player_controler.h"
#include "scene/avatars/player_property.h"
#include "scene/players/singleton_common.h"
#include "scene/avatars/spawn_point_hero.h"
#include "support/client_fixture.h"

namespace lumivale {
namespace {

using engine::GameObject;

// With is_diy 1 and fma_id 0 the item has a picture to download; from fma_id 1 up it gets an empty
// picture instead.
ProdutItemPtr item(int32_t id, const std::string& sp_id, int32_t is_diy = 0, int32_t fma_id = 0) {
  auto i = std::make_shared<ProdutItem>();
  i->item_id = id;
  i->sp_id = sp_id;
  i->is_diy = is_diy;
  i->fma_id = fma_id;
  return i;
}

// Writes the six fields an item is read from; the test of unreadable items shows that leaving some
// out throws. The category is inserted without escaping, so it has to be a plain word.
std::string itemJson(int32_t id, const std::string& sp_id, int32_t is_diy = 0) {
  return "{\"item_id\":" + std::to_string(id) + ",\"fma_id\":0,\"fm_id\":0,\"sp_id\":\"" + sp_id +
         "\",\"is_diy\":" + std::to_string(is_diy) + ",\"make_date\":\"2016-11-08 10:00:00\"}";
}

// The client booted as the executable does (its first scene places the spawner), with a signed-in
// user handed in directly. Pictures come from a static file host that refuses every connection.
class SpawnPointHeroTest : public testing::ClientFixture {
 protected:
  ClientSettings settings() const override {
    ClientSettings s = ClientFixture::settings();
    s.resHost = "127.0.0.1:1";
    return s;
  }
  // The user is prepared but not yet installed, so a test can still change it, as the one with sex
  // 0 does, before signIn lets the build begin. Sex 1 gives the boy's set and 0 the girl's.
  void SetUp() override {
    ClientFixture::SetUp();
    startClient();
    user = std::make_shared<User>();
    user->user_id = 1001;
    user->nickname = "小明";
    user->sex = 1;
    user->vip_type = 3;
    user->honor = 2;
    user->sign = "你好";
    user->gang_id = 8;
    user->gang_name = "家族";
    BaseData::pos_x = 3, BaseData::pos_y = 0.5f, BaseData::pos_z = -4;
  }
  SpawnPointHero& spawner() { return *SpawnPointHero::instance.get(); }
  GameObject* hero() { return SpawnPointHero::instance ? SpawnPointHero::instance->getPlayer() : nullptr; }
  // Both conditions are needed: during a re-dress the old avatar is still there, and only
  // usingLatestConfig tells that it wears the new clothes.
  bool built(double limit = 3) { return runUntil([&] { return hero() && spawner().usingLatestConfig; }, limit); }
  // The items go in before the user is installed, so the spawner never sees a user whose list is
  // still to come.
  void signIn(std::vector<ProdutItemPtr> items) {
    user->itemList = std::move(items);
    User::instance = user;
  }
  engine::SkinnedMeshRenderer& renderer() { return *hero()->GetComponent<engine::SkinnedMeshRenderer>(); }
  // Generated materials are copies with an " (Instance)" suffix, so an element counts as worn when
  // the copy of its material is on the renderer.
  bool wears(const std::string& elementMaterial) {
    for (const auto& m : renderer().materials())
      if (m->name == elementMaterial + " (Instance)") return true;
    return false;
  }
  std::shared_ptr<User> user;
};

TEST_F(SpawnPointHeroTest, TheFirstBuildStandsAtTheClientStatePositionAndCarriesTheUser) {
  signIn({item(1, "hair"), item(2, "top"), item(3, "bottom"), item(4, "shoes")});
  ASSERT_TRUE(SpawnPointHero::instance);
  ASSERT_TRUE(built());
  GameObject* avatar = hero();
  EXPECT_EQ(avatar->name(), "小明");
  EXPECT_EQ(avatar->tag(), "Player");
  // The avatar hangs under the spawner, but its world position is exactly the client state's.
  EXPECT_EQ(avatar->parent(), &spawner().gameObject());
  EXPECT_EQ(avatar->transform().position(), glm::vec3(3, 0.5f, -4));
  for (const char* m : {"boy_hips", "boy_hair_1", "boy_top_red", "boy_bottom_1", "boy_shoes_1"}) EXPECT_TRUE(wears(m)) << m;

  auto* p = avatar->GetComponent<PlayerProperty>();
  ASSERT_TRUE(p);
  EXPECT_EQ(p->user_id, 1001);
  EXPECT_EQ(p->nickname, "小明");
  EXPECT_EQ(p->sex, 1);
  EXPECT_EQ(p->vip_type, 3);
  EXPECT_EQ(p->sign, "你好");
  EXPECT_EQ(p->gang_name, "家族");
  EXPECT_EQ(p->itemList.get(), &user->itemList);  // the user's list itself

  ASSERT_EQ(host.count("controlRoomUIShow"), 1u);
  EXPECT_EQ(std::get<int32_t>(host.last("controlRoomUIShow")->args.at(0)), 2);
  EXPECT_EQ(BaseDataFeatures::slots().ownAvatar(), avatar);
  // Only items are counted. The hips are on the avatar without being an item and have no entry
  // here, though the log line below lists their bundle.
  EXPECT_EQ(spawner().spDic, (std::map<std::string, int32_t>{{"bottom", 1}, {"hair", 1}, {"shoes", 1}, {"top", 1}}));
  EXPECT_TRUE(log.contains("own avatar \"小明\" built from boy_bottom.assetbundle boy_hair.assetbundle boy_hips.assetbundle"));
  // The first build registers nothing.
  EXPECT_FALSE(SingletonCommon::GetInstance()->getPlayerFromToge(1001));
}

TEST_F(SpawnPointHeroTest, WithNothingWornTheAvatarHasOnlyItsBody) {
  user->sex = 0;
  signIn({});
  ASSERT_TRUE(built());
  EXPECT_EQ(renderer().sharedMesh->subMeshCount(), 2);  // the girl's body and face
  EXPECT_TRUE(wears("girl_hips"));
}

// spDic counts the items of each category, and a category leaves the avatar only when its count is
// used up. For the top it goes to 2, then 1, then the entry disappears.
TEST_F(SpawnPointHeroTest, PuttingOnAndTakingOffReDressesInPlaceCountingEachCategory) {
  signIn({item(1, "hair")});
  ASSERT_TRUE(built());
  GameObject* avatar = hero();
  spawner().AddElement(itemJson(20, "top"));
  spawner().AddElement(itemJson(21, "top"));
  // Two tops are counted, although the avatar shows only one element for the category.
  EXPECT_EQ(spawner().spDic.at("top"), 2);
  EXPECT_EQ(user->itemList.size(), 3u);
  ASSERT_TRUE(built());
  EXPECT_EQ(hero(), avatar);
  EXPECT_TRUE(wears("boy_top_red"));
  // A re-dress registers the avatar under the user's id, which the first build does not do.
  EXPECT_EQ(SingletonCommon::GetInstance()->getPlayerFromToge(1001).get(), avatar);

  spawner().DelElement(itemJson(20, "top"));
  ASSERT_TRUE(built());
  EXPECT_EQ(spawner().spDic.at("top"), 1);
  EXPECT_TRUE(wears("boy_top_red"));  // the other top still uses the category
  spawner().DelElement(itemJson(21, "top"));
  ASSERT_TRUE(built());
  EXPECT_FALSE(spawner().spDic.count("top"));
  EXPECT_FALSE(wears("boy_top_red"));
  EXPECT_EQ(hero(), avatar);
  // One item at first, two added and two taken off leave the hair.
  EXPECT_EQ(user->itemList.size(), 1u);
  // A category nobody counts leaves the avatar all the same.
  spawner().DelElement(itemJson(1, "hair"));
  ASSERT_TRUE(built());
  EXPECT_FALSE(wears("boy_hair_1"));
}

// Reading and checking must come before any change: when AddElement throws, the item list, the
// counts, the waiting dresses and the current build are all as before.
TEST_F(SpawnPointHeroTest, AnItemTheAvatarCannotWearOrCannotReadChangesNothing) {
  signIn({item(1, "hair")});
  ASSERT_TRUE(built());
  // In turn an unknown category, missing fields, an item_id given as a string, and text that is no
  // JSON.
  for (const std::string& bad : {itemJson(30, "wings"), std::string(R"({"item_id":30,"sp_id":"top"})"),
                                 std::string(R"({"item_id":"30","fma_id":0,"fm_id":0,"sp_id":"top","is_diy":0,"make_date":""})"),
                                 std::string("not json")}) {
    EXPECT_ANY_THROW(spawner().AddElement(bad)) << bad;
    EXPECT_EQ(user->itemList.size(), 1u) << bad;
    EXPECT_FALSE(spawner().spDic.count("wings")) << bad;
    EXPECT_TRUE(spawner().addItemList.empty()) << bad;
    EXPECT_TRUE(spawner().usingLatestConfig) << bad;
  }
  EXPECT_ANY_THROW(spawner().DelElement(R"({"sp_id":"hair"})"));
  EXPECT_EQ(user->itemList.size(), 1u);
}

TEST_F(SpawnPointHeroTest, TakingOffADesignWhosePictureIsPendingDropsItsPendingDress) {
  signIn({});
  ASSERT_TRUE(built());
  // is_diy is 1, so the dress waits in addItemList for its picture and the avatar stays out of
  // date.
  spawner().AddElement(itemJson(40, "top", 1));  // its picture never comes
  engine.stepFrames(3);
  EXPECT_FALSE(spawner().usingLatestConfig);
  // The waiting dress has to go with the item. If it stayed in the list, it could still be put on
  // after the user had taken it off.
  spawner().DelElement(itemJson(40, "top"));
  EXPECT_TRUE(spawner().addItemList.empty());
  ASSERT_TRUE(built());
  EXPECT_FALSE(wears("boy_top_red"));
  EXPECT_FALSE(spawner().generator->currentConfiguration.count("top"));
}

TEST_F(SpawnPointHeroTest, AMissingDesignPictureHoldsTheBuildALimitedTime) {
  signIn({item(1, "top", 1)});
  // Half a second before the limit there must be no avatar. The next wait allows one more second,
  // so the build has to come within half a second after the limit.
  EXPECT_FALSE(runUntil([&] { return hero() != nullptr; }, DesignPictureWait::kLimitSeconds - 0.5));
  EXPECT_TRUE(user->itemList[0]->isLoaded);  // its download was started
  ASSERT_TRUE(built(1));
  // The top is worn with its own material's picture, and no entry is left in dicItem for the one
  // that failed.
  EXPECT_TRUE(wears("boy_top_red"));
  EXPECT_TRUE(spawner().dicItem.empty());
  EXPECT_TRUE(log.contains("did not arrive in time"));
}

TEST_F(SpawnPointHeroTest, DesignPicturesGoOnTheAvatarAndAnUndownloadedOneIsEmpty) {
  auto mine = item(1, "top", 1);
  // Marked as loaded and given a picture by hand, so this item needs nothing from the file host.
  mine->isLoaded = true;
  mine->texture = engine::Texture2D::Create(4, 4);
  auto shop = item(2, "hair", 1, 5);  // fma_id 1 or more: no download, an empty picture
  signIn({mine, shop});
  ASSERT_TRUE(built());
  // The table is keyed by category and then by item id, here "top" and 1.
  EXPECT_EQ(spawner().dicItem.at("top").at(1), mine->texture);
  ASSERT_TRUE(shop->texture);
  EXPECT_EQ(shop->texture->width(), 0);
  for (const auto& m : renderer().materials()) {
    if (m->name == "boy_top_red (Instance)") {
      EXPECT_EQ(m->mainTexture(), mine->texture);
    }
    if (m->name == "boy_hair_1 (Instance)") {
      // The empty picture exists but must not be applied, or the hair would lose its own texture.
      EXPECT_NE(m->mainTexture(), shop->texture);
    }
  }
}

// A hidden avatar is not re-dressed in place: a new object replaces it at the place of the riding
// player registered for the user. It has to take over the hidden state and the registration.
TEST_F(SpawnPointHeroTest, ReDressingAHiddenAvatarBuildsItWhereTheUserRides) {
  signIn({item(1, "hair")});
  ASSERT_TRUE(built());
  // A Ref rather than a plain pointer, so that alive() can be asked after the object has been
  // destroyed.
  engine::Ref<GameObject> walking = hero();
  walking->SetActive(false);
  GameObject* mount = GameObject::Create("mount");
  mount->transform().setPosition(glm::vec3(5, 0, 7));
  SingletonCommon::GetInstance()->RegisterSingleRidingPlayer(1001, mount);

  spawner().AddElement(itemJson(2, "top"));
  ASSERT_TRUE(built());
  GameObject* rebuilt = hero();
  EXPECT_NE(rebuilt, walking.get());
  // The replaced avatar is gone once a frame has been stepped.
  engine.stepFrames(1);
  EXPECT_FALSE(walking.alive());
  EXPECT_FALSE(rebuilt->activeSelf());
  // While hidden it must not carry the own avatar's tag.
  EXPECT_EQ(rebuilt->tag(), "Untagged");
  // Rebuilding must not add a second controller or reporter.
  EXPECT_EQ(rebuilt->GetComponents<PlayerControler>().size(), 1u);
  EXPECT_EQ(rebuilt->GetComponents<CharacterAnimationDungeon>().size(), 1u);
  EXPECT_EQ(rebuilt->transform().position(), glm::vec3(5, 0, 7));
  EXPECT_EQ(rebuilt->name(), "小明");
  EXPECT_EQ(SingletonCommon::GetInstance()->getPlayerFromToge(1001).get(), rebuilt);
  EXPECT_TRUE(wears("boy_top_red"));
}

TEST_F(SpawnPointHeroTest, ClearingTheClientStateThrowsTheAvatarAwayAndBuildsANewOne) {
  signIn({item(1, "hair")});
  ASSERT_TRUE(built());
  engine::Ref<GameObject> first = hero();
  HostEntry::Call(BaseData::kObjectName, "clearInfo", "");
  // No frame is stepped in between, so the spawner has to let go of the avatar during the call
  // itself.
  EXPECT_EQ(hero(), nullptr);
  // The user is still signed in, and that alone is enough for a new build.
  ASSERT_TRUE(built());
  EXPECT_FALSE(first.alive());
  EXPECT_NE(hero(), nullptr);
  // Without an avatar, whatever carries the own tag goes.
  spawner().resetDataInfo();
  engine::Ref<GameObject> stray = GameObject::Create("stray");
  stray->setTag("Player");
  spawner().resetDataInfo();
  engine.stepFrames(1);
  EXPECT_FALSE(stray.alive());
}

TEST_F(SpawnPointHeroTest, ProfileUpdatesReachTheAvatarAndExpiredItemsLeaveIt) {
  signIn({item(1, "hair"), item(2, "top")});
  ASSERT_TRUE(built());
  HostEntry::Call(BaseData::kObjectName, "updateUserInfo", R"({"honor":9,"sign":"新签名"})");
  auto* p = hero()->GetComponent<PlayerProperty>();
  // Read straight after the call, with no frame stepped: the update goes to the component at once.
  EXPECT_EQ(p->honor, 9);
  EXPECT_EQ(p->sign, "新签名");

  GameObject* avatar = hero();
  // The list is changed behind the spawner's back, so updateOutDateItem has to work out by itself
  // that the top is no longer owned.
  user->itemList.pop_back();  // the bag found the top expired
  spawner().updateOutDateItem();
  ASSERT_TRUE(built());
  EXPECT_EQ(hero(), avatar);
  EXPECT_FALSE(wears("boy_top_red"));
  EXPECT_TRUE(wears("boy_hair_1"));
}

TEST_F(SpawnPointHeroTest, TheBuiltAvatarWalksWhereTheUserTapsAndTheServerHearsIt) {
  // The server must have received this frame before the walk is tested, since the walk has to
  // reach it as well.
  ASSERT_TRUE(waitForFrames("bz", 1));
  engine::GroundDescription ground;
  // A flat square of 40 by 40 at height 0, its two triangles wound so that their normals point up.
  // The collider below uses the same geometry, so the point a tap hits is also a point on the nav
  // mesh.
  ground.vertices = {{-20, 0, -20}, {20, 0, -20}, {20, 0, 20}, {-20, 0, 20}};
  ground.triangles = {{0, 2, 1}, {0, 3, 2}};
  ASSERT_TRUE(engine::NavMesh::Build(ground));
  auto* floor = GameObject::Create("Ground");
  floor->setTag("Ground");
  auto* collider = floor->AddComponent<engine::MeshCollider>();
  collider->vertices = ground.vertices;
  collider->triangles = ground.triangles;
  auto* eye = GameObject::Create("Main Camera");
  eye->setTag("MainCamera");
  // Twelve up and twelve back with a pitch of 45 degrees, so the view centres on the origin and
  // the target lies near it.
  eye->transform().setPosition({0, 12, -12});
  eye->transform().setEulerAngles({45, 0, 0});
  auto* camera = eye->AddComponent<engine::Camera>();

  // SetUp places the user at height 0.5; here the avatar has to start on the ground.
  BaseData::pos_y = 0;
  signIn({item(1, "hair")});
  ASSERT_TRUE(built());
  GameObject* avatar = hero();
  auto* controler = avatar->GetComponent<PlayerControler>();
  ASSERT_TRUE(controler) << "the own avatar walks by the local player controller";
  EXPECT_EQ(avatar->GetComponents<PlayerControler>().size(), 1u);
  EXPECT_EQ(avatar->GetComponents<CharacterAnimationDungeon>().size(), 1u);
  engine.stepFrames(2);  // the controller starts and finds the base's agent and clips

  const glm::vec3 target(-2, 0, 1);
  // Frames sent earlier are counted first, so the wait below is for a new one.
  const size_t before = server.framesOf("ca").size();
  // The target is projected to the screen and tapped there, so the camera, the collider and the
  // nav mesh all take part in finding it again.
  engine::Input::Tap(glm::vec2(camera->WorldToScreenPoint(target)), 0.1);
  ASSERT_TRUE(waitForFrames("ca", before + 1, 2));
  const std::string walk = server.framesOf("ca").back().body;
  // The text is only searched for its beginning, so x may carry decimals after -2.
  EXPECT_NE(walk.find(R"("x":-2)"), std::string::npos) << walk;
  // From (3, 0, -4) to (-2, 0, 1) is about 7.1 units, to be covered within the limit of 10.
  ASSERT_TRUE(runUntil([&] { return glm::distance(avatar->transform().position(), target) < 0.1f; }, 10));

  // A re-dress in place keeps the one controller and joystick reporter the avatar has.
  spawner().AddElement(itemJson(2, "top"));
  ASSERT_TRUE(built());
  EXPECT_EQ(hero(), avatar);
  EXPECT_EQ(avatar->GetComponents<PlayerControler>().size(), 1u);
  EXPECT_EQ(avatar->GetComponents<CharacterAnimationDungeon>().size(), 1u);
}

}  // namespace
}  // namespace lumivale
