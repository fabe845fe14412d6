// Another player's profile as the host opens it: the three replies in their labels, the outfit grid
// and the dressed figure on the stage that the preview camera draws over the popup, the album and
// its viewer, turning the figure by dragging, follow and blacklist, the actions, and closing.

#include <gtest/gtest.h>


#include "core/host/host_entry.h"
#include "core/state/base_data_features.h"
#include "engine/camera.h"
#include "engine/collider.h"
#include "engine/component_registry.h"
#include "engine/input.h"
#include "engine/nav_mesh_agent.h"
#include "engine/render_target.h"
#include "engine/time.h"
#include "inventory/items/dress_item_grid.h"
#include "platform/image_codec.h"
#include "social/family/family_fixture.h"
#include "social/family/family_panel_parts.h"
#include "social/profiles/person_info_controller.h"
#include "social/profiles/profile_info_grid.h"
#include "support/ui_driver.h"

namespace lumivale {
namespace {

using InventorySystem::DressItemGrid;
using InventorySystem::ProfileInfoGrid;
using Form = std::vector<std::pair<std::string, std::string>>;

// Opens profiles with the host's viewUserInfo call against canned web replies, then inspects the
// popup, the figure on a remote stage and the calls made to server and host. Opening posts for the
// data, the outfit and the album at once, and the figure follows later when its parts are ready,
// so tests that need it wait for figureBuilt. PersonInfoController owns the state of the figure
// and its camera, while ProfileInfoGrid holds the labels and the album. A second view while the
// popup is open must replace what the first one left.
constexpr const char* kInfo = "/invoke/user/get_other_info";
constexpr const char* kDress = "/invoke/item/dressing";
constexpr const char* kAlbum = "/invoke/album/get_all_pictures";
constexpr const char* kFollow = "/invoke/friend/add_friend";
constexpr const char* kBan = "/invoke/friend/ban_friend";
constexpr const char* kPopup = "Canvas/ProfileInfoGrid(Clone)";
constexpr int kLayer = 11;
// Figure positions are checked relative to this point, far from where the room's avatars stand.
const glm::vec3 kStage{-600, 0, -600};

// The sign is null on purpose: its label has to come out empty. Birthday and origin arrive in two
// parts that the popup joins.
const char* kAnn = R"({"nickname":"Ann","sign":null,"level":7,"sex":1,"activity_value":40,
  "create_time":"2016-11-08 10:00:00","age":20,"consort_name":"Bo","constellation":"双鱼座","birth_m":3,
  "birth_d":14,"from_p":"浙江","from_c":"杭州","introduction":"你好"})";
// The first entry is complete, with an amount of 2 and a used-up share of its duration. The second
// has just the id and code, so missing fields are covered too.
const char* kOutfit = R"({"item_list":[{"id":501,"sp_id":"hair","amount":2,"name":"短发","description":"d",
  "category_id":101,"maker_name":"M","maker_id":9,"duration":250,"max_duration":1000,"gold":3,"money":40,
  "level_required":5},{"id":502,"sp_id":"top"}]})";

// Builds the stage the controller works on and sets default replies for a player with an outfit
// and an empty album. Tests that need other replies set them before calling view, because the
// requests go out inside that call.
class ProfileViewerTest : public testing::FamilyFixture {
 protected:
  void SetUp() override {
    FamilyFixture::SetUp();
    // As the rooms place it: far from the room, on a layer of its own, its camera off.
    stage = engine::GameObject::Create("PersonInfoController");
    stage->setLayer(kLayer);
    stage->transform().setPosition(kStage);
    cameraObject = engine::GameObject::Create("PersonInfoCamera");
    cameraObject->setLayer(kLayer);
    cameraObject->SetParent(stage, false);
    ASSERT_NE(engine::ComponentRegistry::Create("Camera", *cameraObject, Json{{"clearFlags", "Depth"}, {"depth", 2}}), nullptr);
    // The camera starts inactive; opening a profile switches it on, and closing must switch it off
    // again.
    cameraObject->SetActive(false);
    ASSERT_NE(engine::ComponentRegistry::Create("PopupOpener", *stage, Json{{"popupPrefab", ProfileInfoGrid::kPanel}}), nullptr);
    ASSERT_NE(engine::ComponentRegistry::Create("UIShowController", *stage, Json::object()), nullptr);
    // Created last, after the camera object it refers to by name.
    ASSERT_NE(engine::ComponentRegistry::Create("PersonInfoController", *stage, Json{{"camera", "PersonInfoCamera"}}), nullptr);
    engine.step(kFrame);
    web.answer(kInfo, kAnn);
    web.answer(kDress, kOutfit);
    web.answer(kAlbum, R"({"pictures":[]})");
  }
  // Dereferences Instance directly, so it may be used only once SetUp has created the controller.
  // The grid accessor below may return null, which is how tests see that the popup is closed.
  static PersonInfoController& controller() { return *PersonInfoController::Instance.get(); }
  static ProfileInfoGrid* grid() { return ProfileInfoGrid::Instance.get(); }
  static std::string label(const std::string& child) { return uitest::Read(std::string(kPopup) + "/" + child); }
  static bool tap(const std::string& child) { return uitest::Click(std::string(kPopup) + "/" + child); }
  // Null until the figure is built, and null again after closing or when another player is opened.
  engine::GameObject* figure() const { return controller().monSpawn.get(); }
  // The id travels as text, as the host sends it. A failed ASSERT here leaves only this helper,
  // and the calling test goes on.
  void view(int32_t id) {
    HostEntry::Call("BaseData", "viewUserInfo", std::to_string(id));
    ASSERT_NE(grid(), nullptr);
  }
  bool figureBuilt(double seconds = 15) {
    return runUntil([&] { return figure() != nullptr; }, seconds);
  }
  // Keeps the paths of the three profile requests in the order sent and drops other traffic such
  // as pictures, so the whole sequence can be compared.
  std::vector<std::string> profilePosts() const {
    std::vector<std::string> paths;
    for (const auto& r : web.requests())
      if (r.path == kInfo || r.path == kDress || r.path == kAlbum) paths.push_back(r.path);
    return paths;
  }
  static platform::Bytes picture(uint8_t red) { return png(red); }
  engine::GameObject* stage = nullptr;
  engine::GameObject* cameraObject = nullptr;
};

// Follows one opening from the three posts to labels, outfit, figure, camera picture and tabs. The
// posts are checked before any frame is stepped, which shows that they leave during the call.
TEST_F(ProfileViewerTest, OpeningPostsThreeRequestsFillsTheLabelsAndStandsTheDressedFigureOnTheStage) {
  ASSERT_TRUE(BaseDataFeatures::slots().viewUserInfo);
  view(77);
  EXPECT_EQ(hostCalls("controlRoomUIShow", {int32_t{1}}), 1u);
  // All three inside the call, in this order.
  EXPECT_EQ(profilePosts(), (std::vector<std::string>{kInfo, kDress, kAlbum}));
  EXPECT_EQ(formOf(kInfo), (Form{{"Token", kToken}, {"user_id", "77"}}));
  EXPECT_EQ(formOf(kDress), (Form{{"Token", kToken}, {"user_id", "77"}}));
  // The album request names the player other_id, unlike the two before it.
  EXPECT_EQ(formOf(kAlbum), (Form{{"Token", kToken}, {"other_id", "77"}}));
  engine.step(kFrame);
  // Expected texts from the reply: birth_m 3 and birth_d 14 become 3月14日, the two origin parts are
  // joined without a space, and the null sign gives an empty label.
  const std::pair<const char*, const char*> shown[] = {
      {"textNickName", "Ann"},         {"textId", "77"},       {"textLevel", "7"},
      {"InfoPane/textActivity", "40"}, {"InfoPane/textAge", "20"}, {"InfoPane/textRegister", "2016-11-08 10:00:00"},
      {"InfoPane/textMate", "Bo"},     {"InfoPane/textConstellation", "双鱼座"}, {"InfoPane/textBirthday", "3月14日"},
      {"InfoPane/textFrom", "浙江杭州"}, {"InfoPane/textSign", ""}, {"InfoPane/textIntroduce", "你好"}};
  for (const auto& [child, text] : shown) EXPECT_EQ(label(child), text) << child;
  EXPECT_EQ(grid()->sexIcon->sprite, familyparts::SexIcon(1));
  EXPECT_TRUE(waitForWeb("/resources/user/0/77.png"));

  // The outfit: two entries, the first a stack with its tooltip texts.
  DressItemGrid* outfit = DressItemGrid::Instance.get();
  ASSERT_NE(outfit, nullptr);
  ASSERT_EQ(outfit->allItemData.size(), 2u);
  const auto& hair = outfit->allItemData.at(0).second;
  EXPECT_EQ(hair.id, 501);
  // The amount of 2 makes it a stack; the second entry gives no amount and is not one.
  EXPECT_TRUE(hair.repeatable);
  // Duration is shown in hundreds, rounded down: 250 of 1000 reads 2/10.
  EXPECT_EQ(hair.tooltip.timeout, "2/10");
  EXPECT_EQ(hair.tooltip.price, "3金 40铜");
  EXPECT_EQ(hair.tooltip.grade, "5");
  EXPECT_FALSE(outfit->allItemData.at(1).second.repeatable);
  EXPECT_EQ(outfit->itemList.at(0)->id, 501) << "the grid is drawn";

  ASSERT_TRUE(figureBuilt());
  // Refers to the live transform, so the later position checks follow the figure as the tabs move
  // it.
  const auto& place = figure()->transform();
  // With the stage at (-600, 0, -600) the figure stands at (-600, -3, -575), 25 in front along z,
  // and is turned by 180 degrees.
  EXPECT_NEAR(glm::distance(place.position(), kStage + glm::vec3(0, -3, 25)), 0, 1e-3);
  EXPECT_EQ(place.localScale(), glm::vec3(2.5f));
  EXPECT_NEAR(place.eulerAngles().y, 180, 1e-3);
  EXPECT_EQ(figure()->layer(), kLayer);
  EXPECT_NEAR(figure()->GetComponent<engine::CapsuleCollider>()->radius, 1.2f, 1e-6);
  // The figure may or may not carry an agent. If it does, the agent must be off, as the figure is
  // placed by hand.
  if (auto* agent = figure()->GetComponent<engine::NavMeshAgent>()) {
    EXPECT_FALSE(agent->enabled());
  }
  EXPECT_NE(figure()->tag(), "Player") << "never taken for the user's own avatar";

  // The preview camera shows the stage's layer alone (the rooms draw it over the popup): its
  // picture has the figure where the camera sees it.
  auto* camera = cameraObject->GetComponent<engine::Camera>();
  ASSERT_TRUE(cameraObject->activeSelf());
  // One bit for the stage's layer, 1 << 11 = 2048, so the camera draws nothing from other layers.
  EXPECT_EQ(camera->cullingMask, 1 << kLayer);
  // The point lies 2.5 above the figure's origin, on the body and not at its feet. It is computed
  // once and stays valid because the figure does not move between the two renders.
  const glm::vec3 at = camera->WorldToScreenPoint(place.position() + glm::vec3(0, 2.5f, 0));
  const auto pixel = [&] { return camera->Render()->GetPixel(static_cast<int>(at.x), static_cast<int>(at.y)); };
  // The same pixel is rendered without and with the figure. Comparing the two avoids any
  // assumption about its colours.
  figure()->SetActive(false);
  const auto without = pixel();
  figure()->SetActive(true);
  EXPECT_NE(pixel(), without);

  // The outfit tab shows it a little aside, the album tab hides it, the data tab brings it back.
  ASSERT_TRUE(tap("TabDress"));
  EXPECT_NEAR(glm::distance(place.position(), kStage + glm::vec3(-0.2f, -2.5f, 25)), 0, 1e-3);
  EXPECT_TRUE(uitest::FindPath(std::string(kPopup) + "/DressPane")->activeSelf());
  ASSERT_TRUE(tap("TabAlbum"));
  EXPECT_FALSE(figure()->activeSelf());
  ASSERT_TRUE(tap("TabInfo"));
  EXPECT_TRUE(figure()->activeSelf());
  EXPECT_NEAR(glm::distance(place.position(), kStage + glm::vec3(0, -3, 25)), 0, 1e-3);
}

// The turn depends on the number of move events and their direction, not on the distance dragged.
TEST_F(ProfileViewerTest, DragEventsOverTheFigureTurnItTenDegreesEach) {
  view(77);
  ASSERT_TRUE(figureBuilt());
  auto* camera = cameraObject->GetComponent<engine::Camera>();
  // Aims at the body, since a drag turns the figure only while the pointer is over it.
  const glm::vec2 at(camera->WorldToScreenPoint(figure()->transform().position() + glm::vec3(0, 2.5f, 0)));
  engine::Input::Press(at);
  engine.step(kFrame);
  for (int i = 1; i <= 10; ++i) {
    engine::Input::Move({at.x + static_cast<float>(i), at.y});  // however little it moves
    engine.step(kFrame);
  }
  // The figure starts at 180, and ten events of one pixel to the right take off 10 degrees each:
  // 180 - 100 = 80.
  EXPECT_NEAR(controller().rouatY, 80, 1e-3) << "ten steps to the right: 100 degrees the other way";
  EXPECT_NEAR(figure()->transform().eulerAngles().y, 80, 1e-3);
  // A single event 50 pixels to the left adds just 10 degrees, from 80 to 90.
  engine::Input::Move({at.x - 40, at.y});
  engine.step(kFrame);
  EXPECT_NEAR(controller().rouatY, 90, 1e-3);
  engine::Input::Move({10, 10});  // off the figure: no turn
  engine.step(kFrame);
  EXPECT_NEAR(controller().rouatY, 90, 1e-3);
  engine::Input::Release({10, 10});
  engine.step(kFrame);
}

// Three pictures, of which the middle one has no file served, cover both a loaded row and a failed
// one. The third entry also lacks a picture_id and must still get its row.
TEST_F(ProfileViewerTest, TheAlbumShowsItsRowsOnceAndTheViewerWrapsBothWays) {
  web.answer(kAlbum, R"({"pictures":[{"user_id":77,"picture_id":1,"filename":"a","flower":3,"kiss":1},
    {"user_id":77,"picture_id":2,"filename":"b","flower":4,"kiss":2},{"user_id":77,"filename":"c","flower":5,"kiss":3}]})");
  web.serveFile("/resources/album3/a.png", picture(10));
  web.serveFile("/resources/album3/c.png", picture(30));
  view(77);
  ASSERT_EQ(grid()->photos.size(), 3u);
  ASSERT_TRUE(tap("TabAlbum"));
  // Waits for the last picture to be requested and turned into a sprite; the settle after it gives
  // the remaining replies time to arrive.
  ASSERT_TRUE(runUntilAnswered([&] { return web.count("/resources/album3/c.png") == 1 && grid()->listItem.at(2)->sp; }, 5));
  settle(0.3);
  ASSERT_EQ(grid()->listItem.size(), 3u);
  for (int i = 0; i < 3; ++i) {
    const auto* row = grid()->listItem.at(static_cast<size_t>(i)).get();
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->index, i);
    // Rows follow the reply's order, so flowers run 3, 4, 5 and kisses 1, 2, 3, the latter shown
    // in diamond_text.
    EXPECT_EQ(uitest::Read(row->flower_text.get() ? &row->flower_text->gameObject() : nullptr), std::to_string(3 + i));
    EXPECT_EQ(uitest::Read(&row->diamond_text->gameObject()), std::to_string(1 + i));
  }
  EXPECT_EQ(web.count("/resources/album3/b.png"), 1u);
  EXPECT_EQ(grid()->listItem.at(1)->sp, nullptr) << "a failed download leaves the row without a picture";
  // The rows are built on the first visit to the tab; pressing it again must not append them a
  // second time.
  ASSERT_TRUE(tap("TabAlbum"));
  settle(0.1);
  EXPECT_EQ(grid()->listItem.size(), 3u) << "a second press adds nothing";

  ASSERT_TRUE(uitest::Click(&grid()->listItem.at(2)->gameObject()));
  engine::GameObject* viewer = grid()->photoPanel.get();
  ASSERT_TRUE(viewer->activeSelf());
  // Compares the viewer's sprite with the one held by the row, so it tests which picture is shown
  // and not its pixels.
  const auto shows = [&](size_t row) { return grid()->photoImage->sprite == grid()->listItem.at(row)->sp; };
  EXPECT_EQ(grid()->currentIndex, 2);
  EXPECT_TRUE(shows(2));
  ASSERT_TRUE(tap("photoPanel/BtnNext"));
  // With three rows the index steps from 2 to 0 going forward, and from 0 back to 2.
  EXPECT_EQ(grid()->currentIndex, 0) << "after the last, the first";
  EXPECT_TRUE(shows(0));
  ASSERT_TRUE(tap("photoPanel/BtnPre"));
  EXPECT_EQ(grid()->currentIndex, 2) << "before the first, the last";
  ASSERT_TRUE(tap("photoPanel/BtnPre"));
  // Row 1 is the one whose download failed, so the viewer must switch its image off instead of
  // leaving the previous picture up.
  EXPECT_EQ(grid()->currentIndex, 1);
  EXPECT_FALSE(grid()->photoImage->enabled()) << "a row without a picture shows none";
  ASSERT_TRUE(tap("photoPanel/BtnCloseImage"));
  EXPECT_FALSE(viewer->activeSelf());
}

// Runs follow and blacklist through a reply with a name, one without, and an error. The server's
// name wins over the profile's, and an error is shown exactly as sent.
TEST_F(ProfileViewerTest, FollowAndBlacklistSayTheServersWord) {
  struct Case {
    const char* button;
    const char* path;
    const char* reply;
    const char* said;  // the one toast the host shows
    // The expected request body: follow adds an add_type field that the blacklist request does not
    // have.
    Form form;
  };
  const Form follow{{"Token", kToken}, {"user_id", "77"}, {"add_type", "1"}};
  const Form ban{{"Token", kToken}, {"user_id", "77"}};
  const Case cases[] = {
      {"BtnFollow", kFollow, R"({"nickname":"Ann2"})", "关注Ann2成功", follow},
      // Without "error" it is a success, the name the profile's.
      {"BtnFollow", kFollow, R"({"result":"ok"})", "关注Ann成功", follow},
      {"BtnFollow", kFollow, R"({"error":"已关注"})", "已关注", follow},
      {"BtnBlack", kBan, R"({"nickname":"Ann3"})", "添加黑名单Ann3成功", ban},
      {"BtnBlack", kBan, R"({})", "添加黑名单Ann成功", ban},
      {"BtnBlack", kBan, R"({"error":"不能拉黑"})", "不能拉黑", ban},
  };
  view(77);
  // Lets the profile replies arrive first, because the cases without a nickname fall back on the
  // loaded name "Ann".
  settle(0.2);
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.button) + " " + c.reply);
    // The count before the press shows that exactly one toast was added. The six texts all differ,
    // so each may also be counted as 1 over the whole test.
    const size_t hostBefore = host.callsTo("showError").size();
    web.answer(c.path, c.reply);
    ASSERT_TRUE(tap(c.button));
    EXPECT_EQ(formOf(c.path), c.form);
    EXPECT_EQ(hostCalls("showError", {std::string(c.said)}), 1u);
    EXPECT_EQ(host.callsTo("showError").size(), hostBefore + 1) << "nothing besides";
  }
}

// Poke, die and flower leave as server frames, while chat and visit are calls to the host. None of
// them may close the profile.
TEST_F(ProfileViewerTest, ThePokeTheDieAndTheFlowerGoToTheServerChatAndVisitToTheHost) {
  view(77);
  engine.step(kFrame);
  // The flower frame names its target player_id and carries a count, unlike the other two, which
  // use user_id.
  const std::pair<const char*, std::pair<const char*, const char*>> sends[] = {
      {"BtnDoo", {"ta", R"({"user_id":77})"}}, {"BtnDice", {"tb", R"({"user_id":77})"}}, {"BtnFlower", {"tg", R"({"player_id":77,"flower":1})"}}};
  for (const auto& [button, frame] : sends) {
    ASSERT_TRUE(tap(button));
    ASSERT_TRUE(waitForFrames(frame.first, 1)) << button;
    EXPECT_EQ(server.framesOf(frame.first).back().body, frame.second);
  }
  ASSERT_TRUE(tap("BtnChat"));
  // Chat passes the name along with the id, so it depends on the info reply having arrived.
  EXPECT_EQ(hostCalls("toChatWithOther", {int32_t{77}, std::string("Ann")}), 1u);
  ASSERT_TRUE(tap("BtnVisit"));
  EXPECT_EQ(hostCalls("visitToHome", {int32_t{77}}), 1u);
  EXPECT_NE(grid(), nullptr) << "the profile stays open";
}

// Errors on the three requests are independent: each is told once, and the popup still opens
// showing the id it was given.
TEST_F(ProfileViewerTest, ErrorRepliesAreToldAndLeaveTheProfileEmptyWithoutFigure) {
  web.answer(kInfo, R"({"error":"用户不存在"})");
  web.answer(kDress, R"({"error":"没有装扮"})");
  web.answer(kAlbum, R"({"error":"相册已关闭"})");
  view(88);
  for (const char* text : {"用户不存在", "没有装扮", "相册已关闭"}) EXPECT_EQ(toastCount(text), 1u) << text;
  settle(1);
  EXPECT_EQ(label("textId"), "88");
  EXPECT_EQ(label("textNickName"), "");
  // Without birthday fields both numbers count as 0, and the label is still written.
  EXPECT_EQ(label("InfoPane/textBirthday"), "0月0日");
  EXPECT_EQ(DressItemGrid::Instance->allItemData.size(), 0u);
  EXPECT_TRUE(grid()->photos.empty());
  EXPECT_EQ(figure(), nullptr);

  // A dressing reply without an outfit builds no figure either.
  web.answer(kInfo, "{}");
  web.answer(kDress, "{}");
  // Opened while the previous profile is still up. An empty object is no error reply, so this
  // covers missing data as such.
  view(89);
  // A figure is built some time after the reply, so its absence means something only after a wait.
  settle(3);
  EXPECT_EQ(figure(), nullptr);
  EXPECT_EQ(label("InfoPane/textBirthday"), "0月0日");
}

// The first player gets a figure and an album row so that there is something to replace. The
// second has different data throughout, which makes leftovers show up.
TEST_F(ProfileViewerTest, AnotherPlayerWhileOpenReplacesTheFirstAndClosingGivesTheRoomBack) {
  web.answer(kAlbum, R"({"pictures":[{"user_id":77,"filename":"a"}]})");
  view(77);
  ASSERT_TRUE(figureBuilt());
  ASSERT_TRUE(tap("TabAlbum"));
  settle(0.3);
  ASSERT_EQ(grid()->listItem.size(), 1u);
  // Kept for the comparison of addresses below; after the second view the object is gone and must
  // not be used through this pointer.
  engine::GameObject* first = figure();

  web.answer(kInfo, R"({"nickname":"Cy","sex":0})");
  web.answer(kDress, R"({"item_list":[{"id":601,"sp_id":"ghair"}]})");
  web.answer(kAlbum, R"({"pictures":[]})");
  view(78);
  // Checked with no frame stepped since view, so the old figure is let go during the call and not
  // when the new one is ready.
  EXPECT_EQ(figure(), nullptr) << "the first player's figure went at once";
  ASSERT_TRUE(figureBuilt());
  EXPECT_NE(figure(), first);
  EXPECT_EQ(label("textNickName"), "Cy");
  EXPECT_TRUE(grid()->listItem.empty()) << "nor do the first one's album rows stay";
  ASSERT_EQ(DressItemGrid::Instance->allItemData.size(), 1u);
  EXPECT_EQ(DressItemGrid::Instance->allItemData.at(0).second.id, 601);
  size_t figures = 0;
  // Counts the scene's root objects on the stage's layer, leaving out the stage. The preview
  // camera shares the layer but is a child of the stage, so it is not among the roots.
  for (engine::GameObject* root : engine.activeScene().rootObjects())
    figures += root->layer() == kLayer && root != stage;
  EXPECT_EQ(figures, 1u) << "one figure on the stage";

  ASSERT_TRUE(tap("BtnClose"));
  settle(0.5);
  EXPECT_EQ(grid(), nullptr);
  EXPECT_EQ(figure(), nullptr);
  // Closing undoes the opening: the figure is dropped, the camera goes off and the host is told
  // mode 0 once, although two profiles were viewed.
  EXPECT_FALSE(cameraObject->activeSelf());
  EXPECT_EQ(hostCalls("controlRoomUIShow", {int32_t{0}}), 1u) << "the room's interface comes back";
}

// An item marked is_diy waits for a picture that never comes here. The wait must end after five
// seconds and the figure be built anyway.
TEST_F(ProfileViewerTest, APlayerMadeItemsPictureIsAwaitedFiveSecondsThenTheFigureStandsWithoutIt) {
  // The design's picture is never served.
  web.answer(kDress, R"({"item_list":[{"id":701,"sp_id":"top","is_diy":1},{"id":702,"sp_id":"hair"}]})");
  view(77);
  // Taken right after the requests went out, in engine time, which is the clock the wait is
  // measured against.
  const double opened = engine::Time::time();
  ASSERT_TRUE(figureBuilt(10));
  // The tiny allowance absorbs rounding in the summed frame times. The upper bound of 6 leaves a
  // second for building the figure once the wait is over.
  EXPECT_GE(engine::Time::time() - opened, 5 - 1e-6);
  EXPECT_LT(engine::Time::time() - opened, 6);
}

}  // namespace
}  // namespace lumivale
