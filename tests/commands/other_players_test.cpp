// Other players in the scene, driven as the server drives them: the scene reply's table drained by
// the spawner, arrivals and departures, walks, seats, actions, dances, re-dressing and riding, on a
// walkable floor with the packaged avatars, on the simulated clock.

#include <gtest/gtest.h>

#include <cmath>

#include <filesystem>
#include <set>
#include <string>

#include "commands/socket_base_model.h"
#include "core/state/base_data.h"
#include "app/boot/client_boot.h"
#include "scene/decorations/status_bar.h"
#include "core/state/user.h"
#include "engine/animation.h"
#include "engine/camera.h"
#include "engine/collider.h"
#include "engine/input.h"
#include "engine/nav_mesh.h"
#include "engine/nav_mesh_agent.h"
#include "engine/skinned_mesh_renderer.h"
#include "engine/transform.h"
#include "core/records/obj_property.h"
#include "platform/image_codec.h"
#include "scene/walking/double_player_controler.h"
#include "scene/avatars/character_generator.h"
#include "scene/players/net_player_controler.h"
#include "scene/walking/player_controler.h"
#include "scene/avatars/player_property.h"
#include "scene/players/remote_avatar.h"
#include "scene/players/singleton_common.h"
#include "scene/players/spawn_budget.h"
#include "scene/players/spawner_on_line_player.h"
#include "scene/walking/tap_openers.h"
#include "support/client_fixture.h"
#include "support/web_test_server.h"

namespace lumivale::testing {
namespace {

namespace fs = std::filesystem;
using engine::GameObject;
using State = ControlAnimationState;
using Behavior = NetPlayerControler::MoveAroundBehavior;
using platform::HostArg;

// Each test boots the client, pushes frames under two-letter command codes and then reads the
// outcome from the SingletonCommon registry, the avatars' components, the recorded host calls and
// the log. A scene reply ("bc") fills a table that a SpawnerOnLinePlayer drains over later frames,
// and later commands find the avatars by user id. State written by a handler can be checked
// directly after deliver(), while new avatars and mounts have to be awaited with runUntil(). The
// slot tables, User::instance and BaseData are static and shared by the tests, so the fixture sets
// them up again for each test. A raw GameObject pointer goes stale when a re-dress or a new reply
// replaces the avatar, so it must then be fetched again by id.
constexpr int32_t kOwnId = 2000001;

// `extra` is pasted in front of "item_list" as raw JSON members and so must end with a comma,
// while `at` must not. The default position mixes a quoted and two plain numbers, so both
// spellings are read. vip_type is the last digit of the id: 2000002 gives 2 and 2000005 gives 5,
// which lets a test tell whose value landed in a field.
std::string player(int32_t id, int sex, const std::string& extra = "", const std::string& items = "[]",
                   const std::string& at = R"("pos_x":"1.5","pos_y":0,"pos_z":-2.25)") {
  return R"({"sex":)" + std::to_string(sex) + R"(,"nickname":"玩家)" + std::to_string(id) + R"(","user_id":)" +
         std::to_string(id) + R"(,"status":0,)" + at +
         R"(,"special_type":0,"admin_level":0,"vip_type":)" + std::to_string(id % 10) +
         R"(,"dress_effects":"","honor":0,"talk_box_color":2,"level":3,"sign":"签名)" + std::to_string(id) + R"(",)" +
         extra + R"("item_list":)" + items + "}";
}

// Unlike a scene entry, an arrival keeps the position and name at the top and nests the rest in
// "item_map". Tests cut pieces out of this text by exact spelling and length ("pos_x":2.0 is 11
// characters, "item_list":[] is 14), so a change of format here has to be followed there.
std::string arrival(int32_t id, const std::string& items = "[]") {
  return R"({"sex":1,"nickname":"来客","user_id":)" + std::to_string(id) +
         R"(,"pos_x":2.0,"pos_y":0.0,"pos_z":-1.0,"item_map":{"special_type":3,"admin_level":1,"vip_type":5,)"
         R"("dress_effects":"e1","honor":600,"honor_name":"护冠","talk_box_color":4,"level":12,"sign":"hi",)"
         R"("gang_id":9,"gang_name":"家族","item_list":)" +
         items + "}}";
}

// Signs in user 2000001 on a flat floor and leaves the first scene reply to the test, so that each
// test decides who is present. The helpers wait on simulated time; their limits are seconds of
// that clock.
class OtherPlayersTest : public ClientFixture {
 protected:
  // The order matters: the static slots and the user record are set before boot, the sign-in is
  // answered next, and the floor exists before the spawner that puts avatars on it.
  void SetUp() override {
    ClientFixture::SetUp();
    // These tables are static and outlive a test, so they are emptied before boot as well as in
    // TearDown.
    RemoteAvatar::BuildSequence::reset();
    AvatarDecorationSlots::reset();
    RidingSlots::reset();
    // The process id keeps test processes that run side by side out of each other's cache, and the
    // removal makes sure no picture from an earlier run is found there.
    cache_ = fs::temp_directory_path() / ("lumivale_other_players_" + std::to_string(::getpid()));
    fs::remove_all(cache_);
    // Sex 1 and this nickname come back in the tests of shared mounts, where the user's name shows
    // which side of the pair the user was given.
    User::instance = std::make_shared<User>();
    User::instance->user_id = kOwnId;
    User::instance->sex = 1;
    User::instance->nickname = "我";
    BaseData::sceneid = 7;
    ClientSettings s = web.pointSettings(settings());
    s.dataFolder = cache_.string();
    ClientBoot::boot(engine, s);
    // These tests play in the start scene; its start-up screen would move on to the first room.
    if (GameObject* life = GameObject::Find("Life")) GameObject::Destroy(life);
    // The sign-in exchange: the client's "bz" is awaited and answered with the own id, and then
    // its "bc" request is awaited. That request stays unanswered here; the scene reply is the
    // test's to send.
    ASSERT_TRUE(waitForFrames("bz", 1));
    deliver("bz", R"({"user_id":2000001})");
    ASSERT_TRUE(waitForFrames("bc", 1));

    // A square of 40 by 40 units at height 0, cut into two triangles. Their corners are listed so
    // that both face up: for 0, 2, 1 the edges (40,0,40) and (40,0,0) have a cross product along
    // +y.
    engine::GroundDescription ground;
    ground.vertices = {{-20, 0, -20}, {20, 0, -20}, {20, 0, 20}, {-20, 0, 20}};
    ground.triangles = {{0, 2, 1}, {0, 3, 2}};
    ASSERT_TRUE(engine::NavMesh::Build(ground));
    auto* g = GameObject::Create("Ground");
    g->setTag("Ground");
    // The collider takes the same geometry as the nav mesh, so a tap on the floor hits where
    // avatars can walk.
    auto* mesh = g->AddComponent<engine::MeshCollider>();
    mesh->vertices = ground.vertices;
    mesh->triangles = ground.triangles;
    // Twelve up, twelve back and pitched by 45 degrees: the middle of the view meets the floor at
    // the origin, so the points tapped near it are on screen.
    auto* cam = GameObject::Create("Main Camera");
    cam->setTag("MainCamera");
    cam->transform().setPosition({0, 12, -12});
    cam->transform().setEulerAngles({45, 0, 0});
    camera = cam->AddComponent<engine::Camera>();
    GameObject::Create("SpawnerOnLinePlayer")->AddComponent<SpawnerOnLinePlayer>();
  }
  // The slots hold lambdas that capture locals of the finished test by reference, so they are
  // cleared before the base class takes the client down. The cache folder goes last, when the
  // client no longer runs.
  void TearDown() override {
    engine::Input::setInterfaceTest(nullptr);
    AvatarDecorationSlots::reset();
    RidingSlots::reset();
    ClientFixture::TearDown();
    fs::remove_all(cache_);
  }

  // The log lines of the command are counted before the push, so a second frame with the same code
  // is waited for anew and not satisfied by the first. As ASSERT_TRUE returns from this helper
  // alone, a timeout fails the test but does not stop its body.
  void deliver(const std::string& cmd, const std::string& body) {
    const size_t before = logCount("args==" + cmd);
    server.pushFrame(cmd, body);
    ASSERT_TRUE(runUntil([&] { return logCount("args==" + cmd) > before; }, 1)) << cmd;
  }
  // Looked up on each call and not cached, so the helper doesn't hold a registry across a restart
  // of the client.
  SingletonCommon& reg() { return *SingletonCommon::GetInstance(); }
  // Gives null when the id has no walking avatar. A rider's walking avatar stays registered while
  // a mount stands in for it, so a result that is not null may still be inactive; tests check
  // activeSelf() for that.
  GameObject* walker(int32_t id) { return reg().getGameObjById(id).get(); }
  // Takes null, so it can be chained on walker() or a mount lookup.
  NetPlayerControler* net(GameObject* avatar) { return avatar ? avatar->GetComponent<NetPlayerControler>() : nullptr; }
  // Enters the scene with the given entries and waits for the spawner to register `waitFor`.
  void enterWith(const std::string& entries, int32_t waitFor) {
    // Scene 7 matches the BaseData::sceneid set in SetUp. The wait covers a single id; with
    // several entries the others may still be due, which is why tests with a couple wait once more
    // for the mount and the driver.
    deliver("bc", R"({"scene_id":7,"users":[)" + entries + "]}");
    ASSERT_TRUE(runUntil([&] { return walker(waitFor) != nullptr; }, 5)) << waitFor;
  }
  // This sends a whole scene reply, not an addition: a second call also takes away the players of
  // the first.
  void spawnWalker(int32_t id, const std::string& items = "[]") { enterWith(player(id, 1, "", items), id); }
  // Height is multiplied away on the avatar's side, so `at` must have y = 0. Being near is not
  // enough: the state must have gone back to Idle too, which tells an arrival from passing by.
  bool arrivedIdle(NetPlayerControler* c, glm::vec3 at, double limit = 10) {
    return runUntil(
        [&] {
          return c->ctrlAnimState == State::Idle && glm::distance(c->transform().position() * glm::vec3(1, 0, 1), at) < 0.3f;
        },
        limit);
  }
  // Puts a player on the one-person mount "yd2" and answers the mount.
  GameObject* rideSingle(int32_t id) {
    // A function that returns a value can't use ASSERT_TRUE, so a timeout is recorded by
    // EXPECT_TRUE and the result is null; callers that go on to use the mount check it first.
    deliver("hn", R"({"send_id":)" + std::to_string(id) + R"(,"sp_id":"yd2","sex":1,"status":0})");
    EXPECT_TRUE(runUntil([&] { return reg().getRidingGameObjById(id) != nullptr; }, 3));
    return reg().getRidingGameObjById(id).get();
  }
  // The own avatar as the client builds it.
  engine::GameObject* ownAvatar() {
    // Null after a timeout, for the same reason as in rideSingle().
    EXPECT_TRUE(runUntil([] { return RemoteAvatar::ownAvatar() != nullptr; }, 5));
    return RemoteAvatar::ownAvatar();
  }

  // Serves pictures to the client and can hold back a single path, which lets a test decide the
  // order in which two builds finish.
  WebTestServer web;
  // Data folder of the client under test; created per process and removed in SetUp and TearDown.
  fs::path cache_;
  // Borrowed from the "Main Camera" object and valid for one test; used to turn world points into
  // screen points for taps.
  engine::Camera* camera = nullptr;
};

// One reply covers the cases side by side: the user's own entry, a walker in an action, a single
// rider, and a couple that comes as two entries with the same send_id and to_id.
TEST_F(OtherPlayersTest, ASceneReplyBuildsTheWalkerTheRiderAndThePairButNeverTheUser) {
  const std::string entries =
      player(kOwnId, 1) + "," +
      player(2000002, 1, R"("action":{"route_x":0,"route_y":90,"route_z":0,"t":"yc6"},)") + "," +
      player(2000003, 1, R"("is_drive":1,"send_id":2000003,"to_id":0,"ride_sp_id":"yd4",)") + "," +
      player(2000004, 1, R"("is_drive":1,"send_id":2000004,"to_id":2000005,"ride_sp_id":"ye2",)") + "," +
      player(2000005, 0, R"("is_drive":1,"send_id":2000004,"to_id":2000005,"ride_sp_id":"ye2",)");
  deliver("bc", R"({"scene_id":7,"users":[)" + entries + "]}");
  // The riders' walking avatars are awaited along with the mounts, since the spawner registers
  // them separately and in no order that the test relies on.
  ASSERT_TRUE(runUntil([&] { return walker(2000002) && reg().getRidingGameObjById(2000003) && reg().getTogeGameObjById(2000004) &&
                                    walker(2000003) && walker(2000004) && walker(2000005); }, 5));

  GameObject* w = walker(2000002);
  EXPECT_EQ(w->tag(), "OnlinePlayer");
  EXPECT_EQ(w->name(), "玩家2000002");
  // "yc6" opens with its prepare state, and the route of the action is taken as the avatar's
  // angles.
  EXPECT_EQ(net(w)->ctrlAnimState, State::handstand_prepare);
  EXPECT_EQ(net(w)->moveBehavior, Behavior::Action);
  EXPECT_LT(glm::distance(w->transform().eulerAngles(), glm::vec3(0, 90, 0)), 0.01f);
  const auto* wp = w->GetComponent<PlayerProperty>();
  EXPECT_EQ(wp->vip_type, 2);
  EXPECT_EQ(wp->sign, "签名2000002");
  // The handstand's first part ends and its loop holds.
  ASSERT_TRUE(runUntil([&] { return net(w)->ctrlAnimState == State::handstand; }, 3));
  // A further second on the clock shows that the loop does not run out into Idle.
  engine.advance(1);
  EXPECT_EQ(net(w)->ctrlAnimState, State::handstand);

  GameObject* car = reg().getRidingGameObjById(2000003).get();
  EXPECT_EQ(car->tag(), "OnlinePlayer");
  EXPECT_EQ(car->GetComponent<PlayerProperty>()->charcter, "bbcar");
  EXPECT_EQ(car->GetComponent<PlayerProperty>()->riding, "car");
  EXPECT_TRUE(net(car));
  // The rider is not replaced but put aside: the same object, inactive, is what
  // getPlayerFromToge() hands back when the ride ends.
  EXPECT_FALSE(walker(2000003)->activeSelf());
  EXPECT_EQ(reg().getPlayerFromToge(2000003).get(), walker(2000003));

  // A shared mount is registered under the driver's id, the send_id; the passenger is found
  // through getToID().
  GameObject* pair = reg().getTogeGameObjById(2000004).get();
  const auto* pp = pair->GetComponent<PlayerProperty>();
  EXPECT_EQ(pp->charcter, "bbggyt");
  EXPECT_EQ(pp->riding, "yangtuo");
  EXPECT_EQ(pp->user_id, 2000004);
  EXPECT_EQ(pp->boyNickname, "玩家2000004");
  EXPECT_EQ(pp->girlNickname, "玩家2000005");
  // The passenger's own value, 2000005 % 10 = 5; the driver's would be 4.
  EXPECT_EQ(pp->girl_vip_type, 5);
  EXPECT_EQ(reg().getToID(2000004), 2000005);
  EXPECT_FALSE(walker(2000004)->activeSelf());
  EXPECT_FALSE(walker(2000005)->activeSelf());

  // The server lists the user among the players, and that entry must not produce a second avatar
  // of the user.
  EXPECT_EQ(walker(kOwnId), nullptr);
  // Nothing may be left waiting: an entry that stayed in either table would be taken up again in a
  // later frame.
  EXPECT_TRUE(model()->DriverDic.empty());
  EXPECT_TRUE(model()->getListPlayers().empty());
}

// The reply holds rides that need special handling, all at once, so that one of them failing to
// build would also show if it held up the rest.
TEST_F(OtherPlayersTest, MendedRidesOfTheSceneReply) {
  // The signed-in user is the passenger: the user counts as present and the pair is built once.
  GameObject* me = ownAvatar();
  // Counts instead of setting a flag, so that a pair built twice would show as 2.
  int upRiding = 0;
  RidingSlots::slots().upRiding = [&] { ++upRiding; };
  const std::string entries =
      player(2000004, 1, R"("is_drive":1,"send_id":2000004,"to_id":2000001,"ride_sp_id":"ye2",)") + "," +
      // Same sex on a two-person mount: both sides are filled.
      player(2000006, 1, R"("is_drive":1,"send_id":2000006,"to_id":2000007,"ride_sp_id":"ye2",)") + "," +
      player(2000007, 1, R"("is_drive":1,"send_id":2000006,"to_id":2000007,"ride_sp_id":"ye2",)") + "," +
      // A ride code outside its table: the rider walks, visible.
      player(2000008, 1, R"("is_drive":1,"send_id":2000008,"to_id":0,"ride_sp_id":"yd12",)") + "," +
      // One non-zero angle turns a mount.
      player(2000009, 1, R"("is_drive":1,"send_id":2000009,"to_id":0,"ride_sp_id":"yd2","action":{"route_x":0,"route_y":90,"route_z":0},)");
  deliver("bc", R"({"scene_id":7,"users":[)" + entries + "]}");
  ASSERT_TRUE(runUntil([&] { return reg().getTogeGameObjById(2000004) && reg().getTogeGameObjById(2000006) && walker(2000008) &&
                                    reg().getRidingGameObjById(2000009); }, 5));
  // Time for a second build of the same pair to happen, if there were one, before the count is
  // read.
  engine.advance(0.5);
  GameObject* shared = reg().getTogeGameObjById(2000004).get();
  // The tag tells whose mount it is: with the user on board it is "Player", otherwise
  // "OnlinePlayer". As a passenger the user gets the controller that hears taps, while the remote
  // controller moves the mount.
  EXPECT_EQ(shared->tag(), "Player");
  EXPECT_TRUE(shared->GetComponent<DoublePlayerControler>());
  EXPECT_TRUE(net(shared));
  // The girl fields mean the second side of the mount, not the sex: the user has sex 1 and still
  // stands there as the passenger.
  EXPECT_EQ(shared->GetComponent<PlayerProperty>()->girlNickname, "我");
  EXPECT_FALSE(me->activeSelf());
  EXPECT_EQ(reg().getPlayerFromToge(kOwnId).get(), me);
  EXPECT_EQ(upRiding, 1);
  EXPECT_TRUE(model()->DriverDic.empty());

  // With two riders of the same sex the driver takes the boy side and the passenger the girl side,
  // so neither name overwrites the other.
  const auto* same = reg().getTogeGameObjById(2000006)->GetComponent<PlayerProperty>();
  EXPECT_EQ(same->boyNickname, "玩家2000006");
  EXPECT_EQ(same->girlNickname, "玩家2000007");

  // The refused code must not leave the rider hidden, as hiding belongs to a mount that was really
  // built.
  EXPECT_TRUE(walker(2000008)->activeSelf());
  EXPECT_EQ(reg().getRidingGameObjById(2000008).get(), nullptr);

  EXPECT_LT(glm::distance(reg().getRidingGameObjById(2000009)->transform().eulerAngles(), glm::vec3(0, 90, 0)), 0.01f);
}

// The first point of a path is the start and the last is the goal; the speed follows from the "t"
// member and not from "speed", which is 1 in both reports.
TEST_F(OtherPlayersTest, AWalkReportWalksOrRunsToTheEndAndStopsIdle) {
  spawnWalker(2000002);
  GameObject* w = walker(2000002);
  NetPlayerControler* c = net(w);
  engine::NavMeshAgent* agent = w->GetComponent<engine::NavMeshAgent>();
  // Set to the end of the range so that the next walk has to wrap: 99 is followed by 1.
  BaseData::walkPriority = 99;
  deliver("ca", R"({"sender_id":2000002,"speed":1,"path":[{"x":"1.5","y":"0","z":"-2.25"},{"x":"5","y":"0","z":"-2.25"}]})");
  ASSERT_TRUE(runUntil([&] { return c->ctrlAnimState == State::Walk; }, 1));
  engine.advance(0.1);
  // 2.3 is the walking speed; the report with "t":"run" below gives 5.
  EXPECT_FLOAT_EQ(agent->speed, 2.3f);
  EXPECT_EQ(agent->avoidancePriority(), 1);  // the shared counter wrapped
  EXPECT_EQ(agent->lookout, engine::NavMeshAgent::Lookout::Near) << "it walks where the server says";
  ASSERT_TRUE(arrivedIdle(c, {5, 0, -2.25f}));
  // The agent is switched off on arrival. The next report can therefore be awaited by the agent
  // coming on again.
  EXPECT_FALSE(agent->enabled());

  deliver("ca", R"({"sender_id":2000002,"speed":1,"t":"run","path":[{"x":"0","y":"0","z":"0"},{"x":"-3","y":"0","z":"2"}]})");
  // The state can't be awaited here as simply as the agent: it is Idle from the first walk until
  // the new one starts.
  ASSERT_TRUE(runUntil([&] { return agent->enabled(); }, 1));
  engine.advance(0.1);
  EXPECT_EQ(c->ctrlAnimState, State::run);
  EXPECT_FLOAT_EQ(agent->speed, 5.0f);
  ASSERT_TRUE(arrivedIdle(c, {-3, 0, 2}));

  // The own echo and a path without its end move nobody.
  const glm::vec3 here = w->transform().position();
  deliver("ca", R"({"sender_id":2000001,"speed":1,"path":[{"x":"0","y":"0","z":"0"},{"x":"9","y":"0","z":"9"}]})");
  deliver("ca", R"({"sender_id":2000002,"speed":1,"path":[{"x":"9","y":"0","z":"9"}]})");
  engine.advance(0.5);
  // Two reports were ignored but one is logged as failed: the path with a single point. The user's
  // own echo is a normal message and is dropped without a log line.
  EXPECT_EQ(logCount("ca:网络连接超时！"), 1u);
  // Exact equality is meant: the avatar must not move at all, not even by a frame's step.
  EXPECT_EQ(w->transform().position(), here);
}

// A position that is not finite would spread through every later calculation with it, so the whole
// command is refused before any of it reaches the avatar.
TEST_F(OtherPlayersTest, APositionOrAngleThatIsNotFiniteDropsTheCommandAndMovesNobody) {
  spawnWalker(2000002);
  GameObject* w = walker(2000002);
  NetPlayerControler* c = net(w);
  const glm::vec3 here = w->transform().position();
  struct Case {
    const char *code, *body;
  };
  // The cases reach a bad value in different ways: spelled out as text, at the start or at the end
  // of a path, and as numbers that are finite as double but too large for a float, whose limit is
  // about 3.4e38 (1e308 and 1e39). The last one has a good position and a bad angle.
  const Case cases[] = {
      {"ca", R"({"sender_id":2000002,"speed":1,"path":[{"x":"0","y":"0","z":"0"},{"x":"nan","y":"0","z":"1"}]})"},
      {"ca", R"({"sender_id":2000002,"speed":1,"path":[{"x":"0","y":"0","z":"0"},{"x":"1","y":"0","z":"inf"}]})"},
      {"ca", R"({"sender_id":2000002,"speed":1,"path":[{"x":"0","y":"0","z":"0"},{"x":1e308,"y":0,"z":1}]})"},
      {"ca", R"({"sender_id":2000002,"speed":1,"path":[{"x":"-Infinity","y":"0","z":"0"},{"x":"1","y":"0","z":"1"}]})"},
      {"cb", R"({"sender_id":2000002,"action":"sit","pos":{"x":"NaN","y":"0","z":"1"},"route":{"x":"0","y":"0","z":"0"}})"},
      {"cb", R"({"sender_id":2000002,"action":"sit","pos":{"x":"3","y":"0","z":"1"},"route":{"x":"0","y":"1e39","z":"0"}})"},
  };
  // One counter for "ca" and one for "cb", as the failure line carries the code; each case must
  // add exactly one line to its own.
  size_t failed[2] = {0, 0};
  for (const auto& k : cases) {
    deliver(k.code, k.body);
    const bool walk = std::string(k.code) == "ca";
    EXPECT_EQ(logCount(std::string(k.code) + ":网络连接超时！"), ++failed[walk ? 0 : 1]) << k.body;
    EXPECT_EQ(c->moveBehavior, Behavior::MoveToNext) << k.body;
    // The goal must be untouched as well. If it were set and merely not yet acted on, the avatar
    // would start moving in a later frame.
    EXPECT_EQ(c->randomMoveVector, here) << k.body;
  }
  // Half a second in which a walk that was started after all would show.
  engine.advance(0.5);
  EXPECT_EQ(w->transform().position(), here);

  // An arrival at such a place is not spawned: it would stand nowhere.
  deliver("bd", R"({"sex":1,"nickname":"来客","user_id":2000010,"pos_x":"nan","pos_y":0,"pos_z":0,"item_map":{}})");
  // Text again, but beyond even a double, whose limit is about 1.8e308. The replaced piece
  // "pos_x":2.0 is 11 characters long.
  std::string far = arrival(2000011);
  far.replace(far.find(R"("pos_x":2.0)"), 11, R"("pos_x":"1e309")");
  deliver("bd", far);
  engine.advance(1);
  // Both arrivals must be refused while reading; a missing avatar alone could also mean that the
  // spawner had not got to it yet.
  EXPECT_EQ(logCount("bd:网络连接超时！"), 2u);
  EXPECT_EQ(walker(2000010), nullptr);
  EXPECT_EQ(walker(2000011), nullptr);
}

// A scene reply is more forgiving than a walk report: a bad entry costs that player alone, since
// refusing the reply would leave the scene empty.
TEST_F(OtherPlayersTest, ASceneReplyWithOneUnreadablePlayerShowsTheOthers) {
  // The `at` argument replaces the whole position, so the entry is otherwise like its neighbours.
  const std::string poisoned = player(2000003, 0, "", "[]", R"("pos_x":"nan","pos_y":0,"pos_z":0)");
  // The wait is for an entry behind the bad one, which shows that reading went on past it.
  enterWith(player(2000002, 1) + "," + poisoned + "," + player(2000004, 0), 2000004);
  EXPECT_NE(walker(2000002), nullptr);
  EXPECT_EQ(walker(2000003), nullptr);
  for (int32_t id : {2000002, 2000004}) {
    const glm::vec3 at = walker(id)->transform().position();
    EXPECT_TRUE(std::isfinite(at.x) && std::isfinite(at.y) && std::isfinite(at.z)) << id;
  }
  // Skipped and logged once, so the missing player can be traced.
  EXPECT_EQ(logCount("bc: user entry skipped:"), 1u);
}

// Runs one reply through its whole course: partly spawned, one player withdrawn while waiting, the
// rest built, and all of it replaced by the next reply.
TEST_F(OtherPlayersTest, ALargeSceneReplyIsSpawnedOverFramesAndALeaverOfItIsNot) {
  // A share so small that a frame builds one avatar: the players appear a frame at a time.
  struct SmallShare {
    // The budget is static, so the old value is kept and put back by the destructor, also when an
    // ASSERT leaves the test early.
    std::chrono::microseconds was = SpawnBudget::perFrame;
    SmallShare() { SpawnBudget::perFrame = std::chrono::microseconds(1); }
    ~SmallShare() { SpawnBudget::perFrame = was; }
  } small;
  std::string entries;
  // Eight players, ids 2000002 to 2000009, of alternating sex.
  for (int32_t id = 2000002; id < 2000010; ++id) entries += (entries.empty() ? "" : ",") + player(id, id % 2);
  deliver("bc", R"({"scene_id":7,"users":[)" + entries + "]}");
  engine.step(kFrame);
  // At one avatar a frame, the frames used by deliver() and this step can't have reached four of
  // the eight.
  EXPECT_LT(reg().onLinePlayerDic.size(), 4u) << "not all in one frame";
  EXPECT_FALSE(model()->getListPlayers().empty());
  // One who leaves before being spawned is never shown.
  deliver("be", R"({"user_id":2000009})");
  // An empty list means the spawner has taken up the last entry; the half second after it lets a
  // build that is still running end.
  EXPECT_TRUE(runUntil([&] { return model()->getListPlayers().empty(); }, 2));
  engine.advance(0.5);
  // Eight entries less the one who left.
  EXPECT_EQ(reg().onLinePlayerDic.size(), 7u);
  EXPECT_EQ(walker(2000009), nullptr);
  // The next reply takes the avatars away over frames too, and builds the new ones.
  deliver("bc", R"({"scene_id":7,"users":[)" + player(2000002, 1) + "]}");
  // Read directly after the reply: the old avatars are out of use but are still being taken down.
  EXPECT_GT(reg().retiringCount(), 0u);
  EXPECT_TRUE(runUntil([&] { return reg().retiringCount() == 0 && walker(2000002) != nullptr; }, 2));
  // Destroyed objects go at the end of a frame, so one more step is needed before objects are
  // counted.
  engine.step(kFrame);
  // Counted by tag in the scene and not in the registry, so an old avatar that was unregistered
  // but never destroyed would be noticed.
  EXPECT_EQ(GameObject::FindGameObjectsWithTag("OnlinePlayer").size(), 1u);
}

// The behaviour changes with the report, but the state follows when the avatar has got there. From
// the default place (1.5, -2.25) to the seat at (3, 1) is about 3.6 units, hence the longer limit.
TEST_F(OtherPlayersTest, ASeatReportSeatsTheAvatarOnceAndItStaysSeatedUntilTheNextWalk) {
  spawnWalker(2000002);
  NetPlayerControler* c = net(walker(2000002));
  deliver("cb", R"({"sender_id":2000002,"action":"sit","pos":{"x":"3","y":"0","z":"1"},"route":{"x":"0","y":"180","z":"0"}})");
  EXPECT_EQ(c->moveBehavior, Behavior::Sit);
  ASSERT_TRUE(runUntil([&] { return c->ctrlAnimState == State::Sit; }, 6));
  // Compared exactly: on reaching the seat the avatar is set onto the reported place and angle,
  // not left where the walk happened to end.
  EXPECT_EQ(c->transform().position(), glm::vec3(3, 0, 1));
  EXPECT_LT(glm::distance(c->transform().eulerAngles(), glm::vec3(0, 180, 0)), 0.01f);
  ASSERT_TRUE(runUntil([&] { return c->ctrlAnimState == State::Sit_Chair_Idle; }, 2));
  engine.advance(2);  // seated, not sat down again every frame
  // Sitting down again would put the state back to Sit, so this fails if the seat is applied on
  // each frame.
  EXPECT_EQ(c->ctrlAnimState, State::Sit_Chair_Idle);

  deliver("ca", R"({"sender_id":2000002,"speed":1,"path":[{"x":"3","y":"0","z":"1"},{"x":"0","y":"0","z":"1"}]})");
  // A seated avatar has to get up before it walks; without this state in between it would slide
  // off the chair.
  ASSERT_TRUE(runUntil([&] { return c->ctrlAnimState == State::Sit_Chair_Up; }, 1));
  ASSERT_TRUE(runUntil([&] { return c->ctrlAnimState == State::Walk; }, 2));

  // Sent in the middle of the walk, so it also shows that a new posture takes over from a path
  // that is not finished.
  deliver("cb", R"({"sender_id":2000002,"action":"pingtang","pos":{"x":"1","y":"0","z":"1"},"route":{"x":"0","y":"0","z":"0"}})");
  EXPECT_EQ(c->moveBehavior, Behavior::Pingtang);
  ASSERT_TRUE(runUntil([&] { return c->ctrlAnimState == State::pingtang; }, 6));
}

// Covers the two kinds of action: "hm" picks a state by its code, while "hy" plays a list of clips
// by name under the single state dance.
TEST_F(OtherPlayersTest, ActionsAndComposedDancesPlayTheirStatesAndClips) {
  spawnWalker(2000002);
  GameObject* w = walker(2000002);
  NetPlayerControler* c = net(w);
  deliver("hm", R"({"sender_id":2000002,"sp_id":"yc5"})");
  // The state is set by the handler itself, so no frame has to pass before the check.
  EXPECT_EQ(c->ctrlAnimState, State::thomas_prepare);
  EXPECT_EQ(c->moveBehavior, Behavior::Action);
  ASSERT_TRUE(runUntil([&] { return c->ctrlAnimState == State::thomas; }, 2));
  deliver("ca", R"({"sender_id":2000002,"speed":1,"path":[{"x":"0","y":"0","z":"0"},{"x":"4","y":"0","z":"4"}]})");
  // The walk must wait for the closing part of the action, as it does for getting up from a seat.
  ASSERT_TRUE(runUntil([&] { return c->ctrlAnimState == State::thomas_finish; }, 1));
  ASSERT_TRUE(runUntil([&] { return c->ctrlAnimState == State::Walk; }, 2));

  // A code outside the table only holds the action.
  c->moveBehavior = Behavior::MoveToNext;
  // The behaviour was put back by hand just before, as the earlier action would otherwise hide
  // whether this report changed it.
  deliver("hm", R"({"sender_id":2000002,"sp_id":"yc99"})");
  EXPECT_EQ(c->moveBehavior, Behavior::Action);

  auto* clips = w->GetComponent<engine::Animation>();
  ASSERT_TRUE(clips);
  // The clip in the middle does not exist; the dance must go on to the one behind it and not stop
  // there.
  deliver("hy", R"({"sender_id":2000002,"action_list":["jump","nosuchclip","flip"]})");
  EXPECT_EQ(c->ctrlAnimState, State::dance);
  ASSERT_TRUE(runUntil([&] { return clips->IsPlaying("jump"); }, 1));
  // Dance clips play on layer 1, apart from clips on the layer below.
  EXPECT_EQ((*clips)["jump"]->layer, 1);
  EXPECT_EQ(c->ctrlAnimState, State::dance);
  // "jump" lasts 0.8 s; the missing clip is passed over and "flip" fades in, then the state is Idle.
  ASSERT_TRUE(runUntil([&] { return clips->IsPlaying("flip"); }, 2));
  EXPECT_EQ((*clips)["flip"]->layer, 1);
  // The state is written by the controller's update, so it is read one frame after the last clip
  // has begun.
  engine.step(kFrame);
  EXPECT_EQ(c->ctrlAnimState, State::Idle);
}

// The host is told about an arrival when the body has been read, whether or not an avatar comes of
// it; the counts of "userInRoom" below rest on that.
TEST_F(OtherPlayersTest, AnArrivalIsSpawnedAndToldToTheHostAfterItsWholeBodyWasRead) {
  int crowns = 0;
  // The arrival carries honor 600 and an honor_name, and the crown is to be shown once, not again
  // on later frames.
  AvatarDecorationSlots::slots().showCrown = [&](GameObject&) { ++crowns; };
  // Before any scene reply the arrival waits for the scene.
  deliver("bd", arrival(2000010));
  engine.advance(1);
  EXPECT_EQ(walker(2000010), nullptr);
  deliver("bc", R"({"scene_id":7,"users":[]})");
  ASSERT_TRUE(runUntil([&] { return walker(2000010) != nullptr; }, 5));
  GameObject* a = walker(2000010);
  EXPECT_EQ(a->tag(), "OnlinePlayer");
  EXPECT_EQ(a->transform().position(), glm::vec3(2, 0, -1));
  const auto* p = a->GetComponent<PlayerProperty>();
  EXPECT_EQ(p->gang_name, "家族");
  EXPECT_EQ(p->talk_box_color, 4);
  EXPECT_EQ(crowns, 1);
  // Told once in all, although the arrival had to wait for the scene: spawning it later does not
  // repeat the call.
  ASSERT_EQ(host.count("userInRoom"), 1u);
  // The order is what the host reads: id, nickname, sex, special_type 3, admin_level 1, vip_type
  // 5, talk_box_color 4, level 12, honor_name.
  EXPECT_EQ(host.callsTo("userInRoom")[0]->args,
            (std::vector<HostArg>{2000010, std::string("来客"), 1, 3, 1, 5, 4, 12, std::string("护冠")}));

  // The user's own arrival spawns nothing; a body that cannot be read tells the host nothing.
  deliver("bd", arrival(kOwnId));
  std::string broken = arrival(2000011);
  // An object where a list belongs. It sits at the very end of the body, so the id and the name
  // had already been readable when the error was met.
  broken.replace(broken.find(R"("item_list":[])"), 14, R"("item_list":{})");
  deliver("bd", broken);
  engine.advance(1);
  EXPECT_EQ(walker(kOwnId), nullptr);
  EXPECT_EQ(walker(2000011), nullptr);
  EXPECT_EQ(logCount("bd:网络连接超时！"), 1u);
  // The first arrival and the user's own make two. The broken body adds none, although its id
  // could be read.
  EXPECT_EQ(host.count("userInRoom"), 2u);
}

// With the driver gone the shared mount has no one to steer it, so it is removed and the passenger
// is put back on foot.
TEST_F(OtherPlayersTest, TheDriverLeavingPutsThePassengerBesideTheMountAndTellsTheHost) {
  enterWith(player(2000004, 1, R"("is_drive":1,"send_id":2000004,"to_id":2000005,"ride_sp_id":"ye2",)") + "," +
                player(2000005, 0, R"("is_drive":1,"send_id":2000004,"to_id":2000005,"ride_sp_id":"ye2",)"),
            2000005);
  ASSERT_TRUE(runUntil([&] { return reg().getTogeGameObjById(2000004) && walker(2000004); }, 5));
  engine.advance(0.2);
  GameObject* mount = reg().getTogeGameObjById(2000004).get();
  // The mount is moved away from the place where the riders were spawned, so the passenger's new
  // place can only have come from the mount.
  mount->transform().setPosition({2, 0, 3});
  deliver("be", R"({"user_id":2000004})");
  GameObject* partner = walker(2000005);
  EXPECT_TRUE(partner->activeSelf());
  // Half a unit to the side of the mount along x: 2 + 0.5 = 2.5.
  EXPECT_EQ(partner->transform().position(), glm::vec3(2.5f, 0, 3));
  EXPECT_LT(glm::distance(partner->transform().eulerAngles(), glm::vec3(0)), 0.01f);
  // The goal is set to the mount's place and the behaviour to Waiting, so an older goal does not
  // send the passenger walking off.
  EXPECT_EQ(net(partner)->randomMoveVector, glm::vec3(2, 0, 3));
  EXPECT_EQ(net(partner)->moveBehavior, Behavior::Waiting);
  EXPECT_EQ(partner->tag(), "OnlinePlayer");
  EXPECT_EQ(walker(2000004), nullptr);
  EXPECT_EQ(reg().getToID(2000004), 0);
  // The mount is destroyed at the end of the frame; until then the lookup could still find it.
  engine.step(kFrame);
  EXPECT_EQ(reg().getTogeGameObjById(2000004).get(), nullptr);
  // The report named no target scene, which reaches the host as 0 and an empty name.
  EXPECT_EQ(host.callsTo("userOutRoom").back()->args, (std::vector<HostArg>{2000004, 0, std::string()}));
}

// The counterpart of the test before: here the passenger leaves, and the mount has vanished
// without the registry being told.
TEST_F(OtherPlayersTest, ALeaverWhoseMountIsGoneIsStillRemovedAndToldToTheHost) {
  enterWith(player(2000004, 1, R"("is_drive":1,"send_id":2000004,"to_id":2000005,"ride_sp_id":"ye2",)") + "," +
                player(2000005, 0, R"("is_drive":1,"send_id":2000004,"to_id":2000005,"ride_sp_id":"ye2",)"),
            2000005);
  ASSERT_TRUE(runUntil([&] { return reg().getTogeGameObjById(2000004) && walker(2000004); }, 5));
  // Destroyed directly, so the ride's records are still there and point to an object that is gone.
  GameObject::Destroy(reg().getTogeGameObjById(2000004).get());
  engine.step(kFrame);
  deliver("be", R"({"user_id":2000005,"to_scene_id":8,"to_scene_name":"广场"})");
  EXPECT_EQ(walker(2000005), nullptr);
  // The driver who stays must not remain hidden for a ride that no longer exists.
  EXPECT_TRUE(walker(2000004)->activeSelf());
  // The handler has to cope with the missing mount itself; a failure there would be logged and
  // would lose the call to the host.
  EXPECT_EQ(logCount("be:网络连接超时！"), 0u);
  EXPECT_EQ(host.callsTo("userOutRoom").back()->args, (std::vector<HostArg>{2000005, 8, std::string("广场")}));
}

// The slots are replaced by recorders, so the test sees which calls are made and in what order,
// without any icon being drawn.
TEST_F(OtherPlayersTest, StatusReportsAndHidingReachTheShownAvatar) {
  std::vector<std::pair<std::string, bool>> icons;
  AvatarDecorationSlots::slots().showMicStatus = [&](GameObject& a, bool on) { icons.emplace_back("mic " + a.name(), on); };
  AvatarDecorationSlots::slots().showGameStatus = [&](GameObject& a, bool on) { icons.emplace_back("game " + a.name(), on); };
  int plates = 0;
  // A balance: +1 for a plate shown, -1 for one hidden. It is not cleared after the spawn, so the
  // -1 at the end covers the whole test.
  AvatarDecorationSlots::slots().showNamePlate = [&](GameObject&, bool on) { plates += on ? 1 : -1; };
  spawnWalker(2000002);
  // Building the avatar may report icons too; they are dropped so that the list holds the calls of
  // one status report.
  icons.clear();
  deliver("bf", R"({"user_id":2000002,"status":6})");
  // Both icons are set on each report, also the one to be switched off, so no icon is left from
  // the status before.
  EXPECT_EQ(icons, (std::vector<std::pair<std::string, bool>>{{"mic 玩家2000002", true}, {"game 玩家2000002", false}}));
  EXPECT_EQ(walker(2000002)->GetComponent<PlayerProperty>()->status, 6);
  icons.clear();
  deliver("bf", R"({"user_id":2000002,"status":3})");
  EXPECT_EQ(icons, (std::vector<std::pair<std::string, bool>>{{"mic 玩家2000002", false}, {"game 玩家2000002", false}}));
  // The second id is not in the scene and must not keep the first from being hidden.
  deliver("bs", R"({"users":[{"user_id":2000002},{"user_id":2000099}]})");
  EXPECT_FALSE(walker(2000002)->activeSelf());
  EXPECT_EQ(plates, -1);
}

// No slot is replaced here, so a report goes the whole way to the StatusBar on the avatar: 6 shows
// the mic, 2 the game icon, 3 neither.
TEST_F(OtherPlayersTest, AStatusReportShowsTheRealIconsOverTheAvatar) {
  spawnWalker(2000002);
  auto* bar = walker(2000002)->GetComponent<StatusBar>();
  ASSERT_NE(bar, nullptr);
  // An icon that was never created counts as not shown, the same as one that is inactive.
  const auto shown = [](const auto& icon) { return icon.get() && icon.get()->activeSelf(); };
  deliver("bf", R"({"user_id":2000002,"status":6})");
  EXPECT_TRUE(shown(bar->micGo));
  EXPECT_FALSE(shown(bar->gameGo));
  deliver("bf", R"({"user_id":2000002,"status":2})");
  EXPECT_FALSE(shown(bar->micGo));
  EXPECT_TRUE(shown(bar->gameGo));
  deliver("bf", R"({"user_id":2000002,"status":3})");
  EXPECT_FALSE(shown(bar->micGo));
  EXPECT_FALSE(shown(bar->gameGo));
}

// Two builds for one player overlap: the first is held up by its picture, the second overtakes it.
// The avatar on show must end up with the outfit that was asked for last, not the one that
// finished last.
TEST_F(OtherPlayersTest, ARedressSwapsTheAvatarInPlaceWhenThePictureArrivesAndTheNewestOutfitWins) {
  // Four by four pixels at four bytes each, which is the 64 bytes of the vector.
  const platform::Bytes png = platform::encodePng(platform::Image{4, 4, std::vector<uint8_t>(64, 90)}).value();
  web.serveFile("/resources/item_user/0/5000/5000001.css", png);
  web.serveFile("/resources/item_user/0/5000/5000002.css", png);
  // Holds back the picture of the first outfit; the second stays free to load.
  web.stall("/resources/item_user/0/5000/5000001.css");
  spawnWalker(2000002);
  GameObject* old = walker(2000002);
  // Seated before the swap, at an angle of 45 degrees, so that place, angle and posture can each
  // be compared on the new avatar.
  deliver("cb", R"({"sender_id":2000002,"action":"sit","pos":{"x":"1.5","y":"0","z":"-2.25"},"route":{"x":"0","y":"45","z":"0"}})");
  ASSERT_TRUE(runUntil([&] { return net(old)->ctrlAnimState == State::Sit_Chair_Idle; }, 4));

  deliver("hh", R"({"user_id":2000002,"dress_effects":"x","sex":1,"item_list":[{"sp_id":"top","id":5000001,"is_diy":1}]})");
  engine.advance(0.5);
  EXPECT_EQ(walker(2000002), old);  // the old avatar stays while the picture loads
  // The effects are written into the record at once; the clothes have to wait for the new avatar.
  EXPECT_EQ(old->GetComponent<PlayerProperty>()->dress_effects, "x");

  // A newer outfit whose picture comes at once goes on; the older one, later, does not replace it.
  deliver("hh", R"({"user_id":2000002,"dress_effects":"y","sex":1,"item_list":[{"sp_id":"top","id":5000002,"is_diy":1}]})");
  ASSERT_TRUE(runUntilAnswered([&] { return walker(2000002) && walker(2000002) != old; }, 3)) << web.count("/resources/item_user/0/5000/5000002.css") << " " << web.count("/resources/item_user/0/5000/5000001.css");
  GameObject* dressed = walker(2000002);
  EXPECT_EQ(dressed->transform().position(), glm::vec3(1.5f, 0, -2.25f));
  EXPECT_LT(glm::distance(dressed->transform().eulerAngles(), glm::vec3(0, 45, 0)), 0.01f);
  EXPECT_EQ(dressed->tag(), "OnlinePlayer");
  EXPECT_EQ(dressed->name(), "玩家2000002");
  EXPECT_EQ(dressed->GetComponent<PlayerProperty>()->itemList->at(0)->item_id, 5000002);
  // A new controller starts afresh, so a second passes to show that it was given the seat and
  // keeps it.
  engine.advance(1);
  EXPECT_EQ(net(dressed)->ctrlAnimState, State::Sit_Chair_Idle);
  EXPECT_EQ(net(dressed)->moveBehavior, Behavior::Sit);
  // The older build goes on (its picture arrives, or is given up past the wait) and finds itself
  // outdated.
  web.release();
  // The condition is never true, so this simply runs for its full time to let the released answer
  // come in.
  runUntilAnswered([] { return false; }, 0.5);
  engine.advance(6);
  // The same object as before: the older build did not take its place, neither on arrival of its
  // picture nor by giving up.
  EXPECT_EQ(walker(2000002), dressed);

  // Nobody to re-dress: nothing is built.
  deliver("hh", R"({"user_id":2000077,"dress_effects":"","sex":0,"item_list":[]})");
  engine.advance(1);
  EXPECT_EQ(walker(2000077), nullptr);
  EXPECT_EQ(reg().getPlayerFromToge(2000077).get(), nullptr);
}

// There is no avatar to swap yet, so the outfit has to be kept and put on when the first build
// ends; otherwise the player would appear in the old clothes.
TEST_F(OtherPlayersTest, AnOutfitThatComesWhileTheAvatarIsBuiltGoesOnWhenTheBuildEnds) {
  // The player's own design holds its build until its picture comes.
  const platform::Bytes png = platform::encodePng(platform::Image{4, 4, std::vector<uint8_t>(64, 90)}).value();
  web.serveFile("/resources/item_user/0/5000/5000001.css", png);
  web.stall("/resources/item_user/0/5000/5000001.css");
  deliver("bc", R"({"scene_id":7,"users":[)" + player(2000002, 1, "", R"([{"sp_id":"top","id":5000001,"is_diy":1}])") + "]}");
  // The outfits must be sent while the build is running; sent earlier or later they would take
  // another way.
  ASSERT_TRUE(runUntil([&] { return SpawnerOnLinePlayer::isBuilding(2000002); }, 2));
  // Two outfits come in a row. The second must replace the first in waiting, not be added to it,
  // which is why one item is expected at the end.
  deliver("hh", R"({"user_id":2000002,"dress_effects":"","sex":1,"item_list":[{"sp_id":"hat","id":61},{"sp_id":"top","id":62}]})");
  deliver("hh", R"({"user_id":2000002,"dress_effects":"","sex":1,"item_list":[{"sp_id":"glasses","id":63}]})");
  EXPECT_EQ(walker(2000002), nullptr) << "still being built";
  web.release();
  ASSERT_TRUE(runUntilAnswered([&] {
    GameObject* w = walker(2000002);
    const auto* p = w ? w->GetComponent<PlayerProperty>() : nullptr;
    return p && p->itemList && p->itemList->size() == 1 && p->itemList->at(0)->sp_id == "glasses";
  }, 8)) << "the newest outfit goes on once the avatar stands";
  GameObject* dressed = walker(2000002);
  EXPECT_EQ(dressed->name(), "玩家2000002");
  EXPECT_TRUE(dressed->activeSelf());
  // An outfit left in the table would be put on again after a later build.
  EXPECT_TRUE(model()->pendingOutfits.empty());
  EXPECT_FALSE(SpawnerOnLinePlayer::isBuilding(2000002));
}

// A walking avatar may be hidden once its mount exists and not before, or a mount that fails would
// make the player vanish.
TEST_F(OtherPlayersTest, ARiderWhoseMountCannotBeBuiltStaysOnFootInSight) {
  // The own avatar is awaited first, so that the generator's table is in place when entries are
  // taken out of it.
  ownAvatar();
  // A package that lacks the riders of the car and of the shared alpaca.
  CharacterGenerator::sortedElements->erase("bbcar");
  CharacterGenerator::sortedElements->erase("bbggyt");
  const std::string entries =
      player(2000003, 1, R"("is_drive":1,"send_id":2000003,"to_id":0,"ride_sp_id":"yd4",)") + "," +
      player(2000004, 1, R"("is_drive":1,"send_id":2000004,"to_id":2000005,"ride_sp_id":"ye2",)") + "," +
      player(2000005, 0, R"("is_drive":1,"send_id":2000004,"to_id":2000005,"ride_sp_id":"ye2",)");
  deliver("bc", R"({"scene_id":7,"users":[)" + entries + "]}");
  ASSERT_TRUE(runUntil([&] { return walker(2000003) && walker(2000004) && walker(2000005); }, 5));
  engine.advance(1);
  // The failure is logged once for each rider, the passenger included, and not again on later
  // frames.
  for (int32_t id : {2000003, 2000004, 2000005}) {
    SCOPED_TRACE(id);
    EXPECT_TRUE(walker(id)->activeSelf()) << "the walking avatar stays in sight";
    EXPECT_EQ(walker(id)->tag(), "OnlinePlayer");
    EXPECT_EQ(logCount("the mount of " + std::to_string(id) + " cannot be built"), 1u);
  }
  EXPECT_EQ(reg().getRidingGameObjById(2000003).get(), nullptr);
  EXPECT_EQ(reg().getTogeGameObjById(2000004).get(), nullptr);
}

// The mount is one mesh for two wearers, so each item has to be matched to the half of the person
// who wears it. Materials and bones of the new mesh show which clothes went where.
TEST_F(OtherPlayersTest, ARedressOfACoupleDressesEachHalfByItsWearersSex) {
  enterWith(player(2000004, 1, R"("is_drive":1,"send_id":2000004,"to_id":2000005,"ride_sp_id":"ye2",)",
                   R"([{"sp_id":"top","id":40}])") + "," +
                player(2000005, 0, R"("is_drive":1,"send_id":2000004,"to_id":2000005,"ride_sp_id":"ye2",)"),
            2000005);
  ASSERT_TRUE(runUntil([&] { return reg().getTogeGameObjById(2000004) && walker(2000004); }, 5));
  GameObject* old = reg().getTogeGameObjById(2000004).get();
  // The girl changes into codes without a sex mark: her half wears them, not the boy's.
  deliver("hh", R"({"user_id":2000005,"dress_effects":"","sex":0,"item_list":[{"sp_id":"hair","id":77},{"sp_id":"shoes","id":78}]})");
  // The old mount stays registered until the new one is ready, so the wait is for a different
  // object and not merely for one that exists.
  ASSERT_TRUE(runUntil([&] { return reg().getTogeGameObjById(2000004) && reg().getTogeGameObjById(2000004).get() != old; }, 3));
  const auto& r = *reg().getTogeGameObjById(2000004)->GetComponent<engine::SkinnedMeshRenderer>();
  std::set<std::string> materials, bones;
  // An instance's name carries a suffix in brackets, which is cut off at " (". A name without it
  // stays whole, as substr then runs to the end.
  for (const auto& m : r.sharedMaterials()) materials.insert(m->name.substr(0, m->name.find(" (")));
  for (const auto& b : r.bones) bones.insert(b->name());
  // Code 77 itself says nothing about a sex, so it has to resolve to girl_hair_1 through the
  // wearer; boy_hair_1 must not appear.
  EXPECT_TRUE(materials.count("girl_hair_1") && materials.count("girl_shoes_1")) << "the girl's clothes on the girl";
  EXPECT_TRUE(materials.count("boy_top_red")) << "the partner's by the partner's sex";
  EXPECT_FALSE(materials.count("boy_hair_1"));
  // Two skeletons with their own prefixes, Bip01 and Bip02; both must be bound, or one half would
  // not move with its rider.
  EXPECT_TRUE(bones.count("Bip02 L Toe") && bones.count("Bip01 Spine"));
  EXPECT_FALSE(log.contains("the root stands in"));
}

// Goes through a ride alone, a ride with the user as invited passenger and a refused code, one
// after the other on the same scene.
TEST_F(OtherPlayersTest, GettingOnAndOffMounts) {
  spawnWalker(2000002);
  GameObject* rider = walker(2000002);
  GameObject* mount = rideSingle(2000002);
  ASSERT_NE(mount, nullptr);
  EXPECT_EQ(mount->GetComponent<PlayerProperty>()->charcter, "bbyt");
  EXPECT_FALSE(rider->activeSelf());
  // The hidden rider loses the tag as well, so a search by tag finds the mount and not both.
  EXPECT_EQ(rider->tag(), "Untagged");
  // The mount walks in the rider's place.
  deliver("ca", R"({"sender_id":2000002,"speed":1,"path":[{"x":"0","y":"0","z":"0"},{"x":"-2","y":"0","z":"0"}]})");
  // The report names the rider's id, yet the goal has to be set on the mount, as the walking
  // avatar is inactive.
  EXPECT_EQ(net(mount)->randomMoveVector, glm::vec3(-2, 0, 0));
  // to_id 0 means that there is no partner to set down.
  deliver("cg", R"({"sender_id":2000002,"to_id":0,"send_status":6})");
  EXPECT_TRUE(rider->activeSelf());
  EXPECT_EQ(rider->tag(), "OnlinePlayer");
  EXPECT_EQ(net(rider)->moveBehavior, Behavior::Waiting);
  // Lets the destroyed mount go before the registry is asked for it.
  engine.step(kFrame);
  EXPECT_EQ(reg().getRidingGameObjById(2000002).get(), nullptr);

  // The user invited as passenger: the mount taps through, and the get-off button shows once the
  // mount is there.
  GameObject* me = ownAvatar();
  int upRiding = 0;
  RidingSlots::slots().upRiding = [&] { ++upRiding; };
  deliver("hq", R"({"send_id":2000002,"to_id":2000001,"sp_id":"ye2","status":2})");
  // Nothing yet, directly after the report: the mount is built in later frames, and a button to
  // get off would have nothing to act on.
  EXPECT_EQ(upRiding, 0);
  ASSERT_TRUE(runUntil([&] { return reg().getTogeGameObjById(2000002) != nullptr; }, 3));
  EXPECT_EQ(upRiding, 1);
  GameObject* pair = reg().getTogeGameObjById(2000002).get();
  // The user is on board, so it is tagged "Player" although someone else steers it.
  EXPECT_EQ(pair->tag(), "Player");
  EXPECT_TRUE(pair->GetComponent<DoublePlayerControler>());
  EXPECT_FALSE(me->activeSelf());
  EXPECT_FALSE(rider->activeSelf());
  EXPECT_EQ(pair->GetComponent<PlayerProperty>()->boyNickname, "玩家2000002");

  // A code outside the table builds nothing and leaves everyone standing.
  spawnWalker(2000003);
  // "yd2" was mounted with sex 1 above; here sex 2 is what the table does not have.
  deliver("hn", R"({"send_id":2000003,"sp_id":"yd2","sex":2,"status":0})");
  engine.advance(0.5);
  EXPECT_EQ(reg().getRidingGameObjById(2000003).get(), nullptr);
  EXPECT_TRUE(walker(2000003)->activeSelf());
}

// Three taps, each with its own outcome: a box that opens, a box that has expired, and bare floor.
TEST_F(OtherPlayersTest, ThePassengersTapsOpenPanelsOrSayWhoSteers) {
  int lockers = 0;
  TapOpeners::slots().openStorage = [&](GameObject&) { ++lockers; };
  // As a passenger the user's own walking avatar is put aside: only the mount hears the taps.
  ownAvatar()->SetActive(false);
  // A bare object with the controller is enough, since taps are read from the input and the
  // colliders, not from the mount's own shape.
  auto* mount = GameObject::Create("mount");
  mount->AddComponent<DoublePlayerControler>();
  // The collider makes the box hit by a tap's ray, the tag says what kind of thing was hit, and
  // ObjProperty carries the end of its time: 0 has no end, 1 is long past.
  auto box = [](const char* tag, glm::vec3 at, int64_t expire) {
    auto* go = GameObject::Create(tag);
    go->setTag(tag);
    go->transform().setPosition(at);
    go->AddComponent<engine::BoxCollider>()->size = {1, 1, 1};
    go->AddComponent<ObjProperty>()->expire_time = expire;
    return go;
  };
  box("storageobj", {3, 0.5f, 0}, 0);
  box("storageobj", {-3, 0.5f, 0}, 1);  // long expired
  auto tapAt = [&](glm::vec3 p) {
    // The world point is projected by the same camera that the tap is cast from, so the ray meets
    // that point again. The wait is longer than the tap, so the release is seen too.
    engine::Input::Tap(glm::vec2(camera->WorldToScreenPoint(p)), 0.1);
    engine.advance(0.2);
  };
  tapAt({3, 0.5f, 0});
  EXPECT_EQ(lockers, 1);
  tapAt({-3, 0.5f, 0});
  // Still 1: the expired box answers with a toast in place of opening.
  EXPECT_EQ(lockers, 1);
  EXPECT_EQ(toastCount(DoublePlayerControler::kExpired), 1u);
  // Floor with no box on it: the passenger can't steer, so the tap is answered by a toast and not
  // by a walk.
  tapAt({0, 0, 5});
  EXPECT_EQ(toastCount(DoublePlayerControler::kOnlyInviter), 1u);
  // TearDown does not reset these openers, and the lambda refers to a local of this test.
  TapOpeners::reset();
}

// A mount belongs to the scene it was built in, so entering the next one has to give the user back
// the walking avatar.
TEST_F(OtherPlayersTest, TheUserOnAMountGetsOffWhenTheNextSceneIsEntered) {
  GameObject* me = ownAvatar();
  int upRiding = 0, getOn = 0, tasks = 0;
  RidingSlots::slots().upRiding = [&] { ++upRiding; };
  RidingSlots::slots().enableUpGo = [&] { ++getOn; };
  // Adds 1 for this task id and 0 for any other, so the count below also shows that the task is
  // reported once.
  RidingSlots::slots().finishTask = [&](int32_t id) { tasks += id == SocketBaseModel::TASK_1017; };
  deliver("hn", R"({"send_id":2000001,"sp_id":"yd2","sex":1,"status":0})");
  EXPECT_EQ(tasks, 1);
  ASSERT_TRUE(runUntil([&] { return reg().getRidingGameObjById(kOwnId) != nullptr; }, 3));
  GameObject* mount = reg().getRidingGameObjById(kOwnId).get();
  // Alone on the mount the user steers it, so it gets the local controls that the walking avatar
  // has.
  EXPECT_EQ(mount->tag(), "Player");
  EXPECT_TRUE(mount->GetComponent<PlayerControler>());
  EXPECT_EQ(upRiding, 1);
  EXPECT_FALSE(me->activeSelf());
  // Moved, so that the place where the user gets off can be told from the place where the user got
  // on.
  mount->transform().setPosition({4, 0, 4});
  // A re-dress of the user while riding changes the record's effects, not the walking avatar.
  deliver("hh", R"({"user_id":2000001,"dress_effects":"glow","sex":1,"item_list":[]})");
  EXPECT_EQ(User::instance->dress_effects, "glow");

  // An empty scene is enough: the getting off is checked directly after the reply, before any
  // frame of the spawner is needed.
  deliver("bc", R"({"scene_id":7,"users":[]})");
  EXPECT_EQ(getOn, 1);
  EXPECT_TRUE(me->activeSelf());
  EXPECT_EQ(me->tag(), "Player");
  EXPECT_EQ(me->transform().position(), glm::vec3(4, 0, 4));
  // The mount is destroyed at the end of the frame.
  engine.step(kFrame);
  EXPECT_EQ(reg().getRidingGameObjById(kOwnId).get(), nullptr);
}

// "hi" opens the dialog on the invited side, and "hj" brings the answer back to the inviter.
TEST_F(OtherPlayersTest, AnInvitationOpensTheDialogAndItsAnswerIsToasted) {
  spawnWalker(2000002);
  bool open = false;
  // Starts with some other text, so that a dialog opened without setting its text would be
  // noticed.
  std::string text = "旧";
  // The slot returns whether the dialog is open, so the assignment serves as its result too.
  RidingSlots::slots().openInvitation = [&] { return open = true; };
  RidingSlots::slots().setInvitationText = [&](const std::string& t) { text = t; };
  deliver("hi", R"({"send_id":2000099})");  // an inviter not in the scene is named by id
  EXPECT_TRUE(open);
  EXPECT_EQ(text, "【2000099】邀请你和她一起坐骑，请选择......");
  deliver("hi", R"({"send_id":2000002})");
  EXPECT_EQ(text, "【玩家2000002】邀请你和她一起坐骑，请选择......");

  // reject 1 is a refusal and 0 an acceptance. A missing value and an unknown one such as 5 must
  // not be taken for either, and each goes to the host as an error.
  deliver("hj", R"({"reject":1,"to_id":2000002})");
  deliver("hj", R"({"reject":0,"to_id":2000002})");
  deliver("hj", R"({"to_id":2000002})");
  deliver("hj", R"({"reject":5,"to_id":2000002})");
  EXPECT_EQ(toastCount("【玩家2000002】拒绝了你一起坐骑的邀请"), 1u);
  EXPECT_EQ(toastCount("【玩家2000002】同意了你一起坐骑的邀请"), 1u);
  EXPECT_EQ(host.count("showError"), 2u);
}

// The report names the passenger, while the mount is registered under the driver, so the handler
// has to go from the one to the other. Two things are rebuilt, the mount and the passenger's
// walking avatar.
TEST_F(OtherPlayersTest, ARedressOfAPassengerRebuildsTheSharedMountInPlace) {
  enterWith(player(2000004, 1, R"("is_drive":1,"send_id":2000004,"to_id":2000005,"ride_sp_id":"ye2",)") + "," +
                player(2000005, 0, R"("is_drive":1,"send_id":2000004,"to_id":2000005,"ride_sp_id":"ye2",)"),
            2000005);
  ASSERT_TRUE(runUntil([&] { return reg().getTogeGameObjById(2000004) && walker(2000004); }, 5));
  GameObject* old = reg().getTogeGameObjById(2000004).get();
  // Any place other than the default, to show that the new mount takes over where the old one
  // stood.
  old->transform().setPosition({1, 0, 2});
  deliver("hh", R"({"user_id":2000005,"dress_effects":"fx","sex":0,"item_list":[{"sp_id":"gtop","id":77}]})");
  ASSERT_TRUE(runUntil([&] { return reg().getTogeGameObjById(2000004) && reg().getTogeGameObjById(2000004).get() != old; }, 3));
  GameObject* mount = reg().getTogeGameObjById(2000004).get();
  const auto* p = mount->GetComponent<PlayerProperty>();
  EXPECT_EQ(mount->transform().position(), glm::vec3(1, 0, 2));
  EXPECT_EQ(p->charcter, "bbggyt");
  EXPECT_EQ(p->boyNickname, "玩家2000004");
  // Both names are still there: the driver's half has to be filled again from what is known, as
  // the report speaks of the passenger alone.
  EXPECT_EQ(p->girlNickname, "玩家2000005");
  EXPECT_EQ(p->girl_dress_effects, "fx");
  EXPECT_EQ(mount->tag(), "OnlinePlayer");
  // The pairing must outlast the swap, or getting off would not find the passenger.
  EXPECT_EQ(reg().getToID(2000004), 2000005);
  // The passenger's hidden walking avatar is rebuilt too, hidden.
  ASSERT_TRUE(runUntil([&] { return walker(2000005) && walker(2000005)->GetComponent<PlayerProperty>()->itemList->size() == 1; }, 3));
  EXPECT_FALSE(walker(2000005)->activeSelf());
  // The record must point to the rebuilt avatar; the object it held before has been replaced.
  EXPECT_EQ(reg().getPlayerFromToge(2000005).get(), walker(2000005));
}

// The opposite of being invited: the user is the send_id, so the mount is driven from here and not
// by the server's walk reports.
TEST_F(OtherPlayersTest, TheUserDrivingATwoPersonMountSteersItWithTheInvitedPlayerOnBoard) {
  spawnWalker(2000002);
  GameObject* guest = walker(2000002);
  GameObject* me = ownAvatar();
  // The mount is to appear where the user stands, so the user is moved away from the start.
  me->transform().setPosition({2, 0, 3});
  int upRiding = 0;
  RidingSlots::slots().upRiding = [&] { ++upRiding; };
  deliver("hq", R"({"send_id":2000001,"to_id":2000002,"sp_id":"ye2","status":6})");
  ASSERT_TRUE(runUntil([&] { return reg().getTogeGameObjById(kOwnId) != nullptr; }, 3));
  GameObject* mount = reg().getTogeGameObjById(kOwnId).get();
  EXPECT_EQ(upRiding, 1);
  // The user steers: the local controls take the mount, no remote controller moves it.
  EXPECT_EQ(mount->tag(), "Player");
  EXPECT_TRUE(mount->GetComponent<PlayerControler>());
  // A remote controller next to the local one would set goals of its own and pull against the
  // user's steering.
  EXPECT_FALSE(mount->GetComponent<NetPlayerControler>());
  EXPECT_EQ(mount->transform().position(), glm::vec3(2, 0, 3));
  const auto* p = mount->GetComponent<PlayerProperty>();
  EXPECT_EQ(p->user_id, kOwnId);
  EXPECT_EQ(p->charcter, "bbggyt");
  // Both riders are boys: the invited one takes the other side.
  EXPECT_EQ(p->boyNickname, "我");
  EXPECT_EQ(p->girlNickname, "玩家2000002");
  EXPECT_EQ(reg().getToID(kOwnId), 2000002);
  // Both walking avatars wait, hidden, for the ride's end.
  EXPECT_FALSE(me->activeSelf());
  EXPECT_FALSE(guest->activeSelf());
  // Both are kept by id, as each has to be brought back when the ride ends.
  EXPECT_EQ(reg().getPlayerFromToge(kOwnId).get(), me);
  EXPECT_EQ(reg().getPlayerFromToge(2000002).get(), guest);
  auto* bar = mount->GetComponent<StatusBar>();
  ASSERT_NE(bar, nullptr);
  // The report carried status 6, the value that shows the mic icon in the status reports as well.
  EXPECT_TRUE(bar->micGo.get() && bar->micGo.get()->activeSelf());
}

// The rider has two bodies, the mount in sight and the walking avatar put aside. Both must wear
// the new outfit, or the old clothes would come back on getting off.
TEST_F(OtherPlayersTest, ARedressOfARiderRebuildsItsMountInPlaceAndItsHiddenWalker) {
  spawnWalker(2000002);
  GameObject* rider = walker(2000002);
  GameObject* old = rideSingle(2000002);
  ASSERT_NE(old, nullptr);
  // A Ref turns false when its object is destroyed, which the raw pointer can't tell; `old` is
  // afterwards used for comparison alone.
  engine::Ref<GameObject> oldRef = old;
  old->transform().setPosition({3, 0, 1});
  old->transform().setEulerAngles({0, 30, 0});
  deliver("hh", R"({"user_id":2000002,"dress_effects":"fx","sex":1,"item_list":[{"sp_id":"top","id":5000003}]})");
  ASSERT_TRUE(runUntil([&] { return reg().getRidingGameObjById(2000002) && reg().getRidingGameObjById(2000002).get() != old; }, 3));
  GameObject* mount = reg().getRidingGameObjById(2000002).get();
  EXPECT_FALSE(oldRef);
  EXPECT_EQ(mount->transform().position(), glm::vec3(3, 0, 1));
  EXPECT_LT(glm::distance(mount->transform().eulerAngles(), glm::vec3(0, 30, 0)), 0.01f);
  EXPECT_EQ(mount->name(), "玩家2000002");
  EXPECT_EQ(mount->tag(), "OnlinePlayer");
  EXPECT_TRUE(mount->GetComponent<NetPlayerControler>());
  const auto* p = mount->GetComponent<PlayerProperty>();
  EXPECT_EQ(p->user_id, 2000002);
  // The same mount as before: the re-dress changes the clothes and not the ride.
  EXPECT_EQ(p->charcter, "bbyt");
  EXPECT_EQ(p->dress_effects, "fx");
  // The walking avatar is re-dressed too, and stays aside until the rider gets off.
  ASSERT_TRUE(runUntil([&] { return walker(2000002) && walker(2000002) != rider; }, 3));
  GameObject* dressed = walker(2000002);
  EXPECT_EQ(dressed->GetComponent<PlayerProperty>()->itemList->at(0)->item_id, 5000003);
  EXPECT_FALSE(dressed->activeSelf());
  EXPECT_EQ(reg().getPlayerFromToge(2000002).get(), dressed);
  // Getting off has to find the rebuilt avatar and put it at the mount's place, (3, 0, 1), not
  // where it was spawned.
  deliver("cg", R"({"sender_id":2000002,"to_id":0,"send_status":6})");
  EXPECT_TRUE(dressed->activeSelf());
  EXPECT_EQ(dressed->transform().position(), glm::vec3(3, 0, 1));
}

// The host reads the arguments by position, so whole lists are compared and not single values.
TEST_F(OtherPlayersTest, ProfilesAndInvitationsGoToTheHostInTheirOrder) {
  // Ends with a comma; both bodies continue from it and differ in what follows.
  const std::string head =
      R"({"user_id":2000002,"home_id":5,"scene":1001,"is_friend":1,"is_black":0,"create_time":"2016-11-08","age":"20",)"
      R"("area":"上海","vip_type":2,"level":7,"sex":0,)";
  // The house kind under the member name the server sends.
  const std::string kind = "\"" + std::string(kHouseKindMember) + "\":4";
  // Marked private, the place is withheld: the scene name goes out empty, and the house id and
  // kind as 0, although the body has all three. The position is passed on, with 0 for the parts
  // that are missing.
  deliver("bi", head + R"("private":true,"scene_name":"家","house_id":3,)" + kind + R"(,"pos_x":1.5})");
  deliver("bi", head + R"("scene_name":"家","house_id":3,)" + kind + "}");
  const auto calls = host.callsTo("getOtherPosition");
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[0]->args, (std::vector<HostArg>{2000002, 1001, std::string(), true, 0, 0, 5, 1, 0, std::string("2016-11-08"),
                                                  std::string("20"), std::string("上海"), 2, 7, 0, 1.5f, 0.0f, 0.0f}));
  // Without the mark the same values come through: the name, house 3 and kind 4.
  EXPECT_EQ(calls[1]->args, (std::vector<HostArg>{2000002, 1001, std::string("家"), false, 3, 4, 5, 1, 0,
                                                  std::string("2016-11-08"), std::string("20"), std::string("上海"), 2, 7, 0,
                                                  0.0f, 0.0f, 0.0f}));
  // pos_z comes as text and must reach the host as a number.
  deliver("by", R"({"user_id":2000003,"nickname":"邀请者","sex":1,"scene_id":8,"scene_name":"广场","pos_x":1,"pos_y":0,"pos_z":"2.5"})");
  EXPECT_EQ(host.callsTo("inviteUser").at(0)->args,
            (std::vector<HostArg>{2000003, std::string("邀请者"), 1, 8, std::string("广场"), 1.0f, 0.0f, 2.5f}));
  // The same body without pos_z. A profile may lack its position, but an invitation leads to a
  // place, so it is refused as a whole and the count stays at 1.
  deliver("by", R"({"user_id":2000003,"nickname":"邀请者","sex":1,"scene_id":8,"scene_name":"广场","pos_x":1,"pos_y":0})");
  EXPECT_EQ(host.count("inviteUser"), 1u);
  EXPECT_EQ(logCount("by:网络连接超时！"), 1u);
}

}  // namespace
}  // namespace lumivale::testing
