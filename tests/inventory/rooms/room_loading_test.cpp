// Entering a house as the host asks for it: the three requests of a room load, the layout's
// objects built one a frame in the packaged house scene, the expiry stamps, the retried layout
// download, a later load ending an earlier one, player-made textures and mannequins.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "commands/socket_base_model.h"
#include "engine/animation.h"
#include "engine/mesh_renderer.h"
#include "engine/time.h"
#include "inventory/rooms/on_mouse_cd.h"
#include "inventory/rooms/room_loading.h"
#include "platform/image_codec.h"
#include "rooms_fixture.h"
#include "scene/avatars/character_generator.h"
#include "scene/avatars/player_property.h"

namespace lumivale {
namespace {

using testing::WebTestServer;

// Keeps the fields in the order the request holds them, so comparing with a full list also catches
// an extra or a missing field.
std::vector<std::string> formOf(const WebTestServer::Request& r) {
  std::vector<std::string> out;
  for (const auto& [k, v] : r.form) out.push_back(k + "=" + v);
  return out;
}

class RoomLoadingTest : public testing::RoomsFixture {
 protected:
  // The builder's log line up to the id, with its two blanks as logged. Tests count these lines to
  // see when a piece is built, and append an id to count one design.
  static constexpr const char* kBuilt = "RoomConfig begin  InstanticteObj fma_id ==";

  // The frames in which the builder took its next `n` entries.
  std::vector<long long> buildFrames(size_t n) {
    // Only lines logged after the call count, so call this straight after entering the house. On a
    // timeout the list is shorter than `n`, and the caller has to assert its size before indexing
    // it.
    std::vector<long long> frames;
    size_t seen = logCount(kBuilt);
    EXPECT_TRUE(runUntilAnswered([&] {
      // One frame number is pushed for each new line. Two pieces built in the same frame would
      // give that number twice, which the comparison of neighbouring frames then catches.
      for (size_t now = logCount(kBuilt); seen < now; ++seen) frames.push_back(engine.frameCount());
      return frames.size() >= n;
    })) << "built " << frames.size() << " of " << n;
    return frames;
  }
};

TEST_F(RoomLoadingTest, TheOwnersHouseAsksItsPriceFetchesItsFilesAndBuildsOneObjectAFrame) {
  serveHouse(kUser, {piece(101, 5001, {1, 0, 2}, 90), piece(102, 5005), piece(103, 5010, {-3, 0, 1})});
  enter("house", kUser, kUser);
  const auto frames = buildFrames(3);
  ASSERT_EQ(frames.size(), 3u);
  // Neighbouring frame numbers differ by exactly one: no two pieces share a frame and no frame
  // between them is left idle.
  EXPECT_EQ(frames[1], frames[0] + 1);
  EXPECT_EQ(frames[2], frames[1] + 1);
  for (const char* id : {"5001", "5005", "5010"}) EXPECT_EQ(logCount(std::string(kBuilt) + id), 1u) << id;
  // The finished flag is looked at one frame after the last piece was built.
  engine.stepFrames(1);
  EXPECT_TRUE(BaseData::isloadFinish);
  EXPECT_TRUE(BaseData::obs.empty());

  // The price is asked in the background: on a busy machine it may reach the server after the files.
  ASSERT_TRUE(runUntilAnswered([&] { return web.count("/invoke/shop/repair_price") >= 1; }));
  // The wait above is satisfied by one request or more; this line rules out a second one.
  ASSERT_EQ(web.count("/invoke/shop/repair_price"), 1u);
  EXPECT_EQ(formOf(web.requestsTo("/invoke/shop/repair_price")[0]),
            (std::vector<std::string>{std::string("Token=") + kToken, "house_id=12345"}));
  // House 12345 lies in folder 12, the number divided by 1000.
  EXPECT_EQ(web.count("/resources/house/12/12345.set"), 1u);
  EXPECT_EQ(web.count("/resources/house/12/12345.json"), 1u);

  engine::GameObject* sofa = roomObject(101);
  ASSERT_NE(sofa, nullptr);
  EXPECT_EQ(sofa->tag(), "diyobj");
  EXPECT_EQ(sofa->transform().position(), glm::vec3(1, 0, 2));
  EXPECT_NEAR(sofa->transform().eulerAngles().y, 90, 1e-3);
  const auto* record = sofa->GetComponent<ObjProperty>();
  ASSERT_NE(record, nullptr);
  EXPECT_EQ(record->objname, "家具101");
  EXPECT_EQ(record->fma_id, 5001);
  EXPECT_EQ(record->gold, 1);
  EXPECT_EQ(record->money, 2);
  // Outside the editor nothing is selectable.
  EXPECT_EQ(sofa->GetComponent<OnMouseCD>(), nullptr);
}

TEST_F(RoomLoadingTest, ALayoutThatIsNotThereIsFetchedAgainAfterAWaitThatDoubles) {
  const std::string set = folderPath(kUser, ".set");
  // The body "false" stands for a file that is not there. It arrives as a normal answer, so the
  // failure shows only when the text is read as a layout.
  web.serveFile(set, bytes("false"), "text/plain");
  web.serveFile(folderPath(kUser, ".json"), bytes("false"), "text/plain");
  enter("house", kUser, kUser);
  ASSERT_TRUE(runUntilAnswered([&] { return web.count(set) >= 1; }));
  // These times are taken when the test sees a request, a little after it was sent, hence the
  // slack of 0.05 in the comparisons below.
  const double first = engine.time();
  ASSERT_TRUE(runUntilAnswered([&] { return web.count(set) >= 2; }));
  const double second = engine.time();
  // The real layout is put up only after the second try was seen, so it is the third that
  // succeeds. The two gaps must then last at least one and two times kFirstRetrySeconds.
  serveHouse(kUser, {piece(101, 5001)});
  ASSERT_TRUE(runUntilAnswered([&] { return roomObject(101) != nullptr; }, 15));
  EXPECT_EQ(web.count(set), 3u);
  EXPECT_GE(second - first, RoomLoading::kFirstRetrySeconds - 0.05);
  EXPECT_GE(engine.time() - second, 2 * RoomLoading::kFirstRetrySeconds - 0.05);
  EXPECT_GE(logCount("RoomConfig GetJson error : "), 3u);  // two layouts and the expiry list
  // The expiry list is not asked again.
  EXPECT_EQ(web.count(folderPath(kUser, ".json")), 1u);
}

TEST_F(RoomLoadingTest, AnotherRoomsLoadEndsTheTasksOfTheEarlierOne) {
  const int32_t other = 54321;
  // The earlier load is left with two unfinished tasks: a layout that keeps being retried, and a
  // stamp for object 7, which never appears.
  web.serveFile(folderPath(other, ".set"), bytes("false"), "text/plain");
  web.serveFile(folderPath(other, ".json"), bytes(R"([{"id":7,"expire_time":1,"gold":0,"money":0}])"), "text/plain");
  enter("house", other, other);
  // Both tasks have to be running before the next load starts, or their end would prove nothing.
  ASSERT_TRUE(runUntilAnswered([&] { return web.count(folderPath(other, ".set")) >= 1 && RoomLoading::pendingStamps() == 1; }));

  serveHouse(kUser, {piece(101, 5001)}, R"([{"id":101,"expire_time":29000000,"gold":3,"money":4}])");
  enter("house", kUser, kUser);
  ASSERT_TRUE(runUntilAnswered([&] {
    engine::GameObject* sofa = roomObject(101);
    // The stamp is what is waited for, as the object can be there before its expiry time is.
    return sofa && sofa->GetComponent<ObjProperty>()->expire_time == 29000000;
  }));
  // The count is remembered and not assumed to be 1, because a retry may have gone out before the
  // second load began.
  const size_t tries = web.count(folderPath(other, ".set"));
  engine.advance(5);
  EXPECT_EQ(web.count(folderPath(other, ".set")), tries);
  // Object 7's stamp was dropped with its load, and 101's has landed.
  EXPECT_EQ(RoomLoading::pendingStamps(), 0u);
}

TEST_F(RoomLoadingTest, ExpiryStampsLandAsTheirObjectsAppearAndOneWithoutItsObjectWaits) {
  // The stamps come in another order than the pieces, so they have to be matched by id. Of the
  // three, 999 has no piece and is the one left pending.
  serveHouse(kUser, {piece(101, 5001), piece(102, 5005)},
             R"([{"id":102,"expire_time":1,"gold":0,"money":0},{"id":101,"expire_time":30000000,"gold":0,"money":0},)"
             R"({"id":999,"expire_time":5,"gold":0,"money":0}])");
  enter("house", kUser, kUser);
  ASSERT_TRUE(runUntilAnswered([&] { return roomObject(101) && roomObject(102) && RoomLoading::pendingStamps() == 1; }));
  engine.stepFrames(1);
  EXPECT_EQ(roomObject(101)->GetComponent<ObjProperty>()->expire_time, 30000000);
  EXPECT_EQ(roomObject(102)->GetComponent<ObjProperty>()->expire_time, 1);
  // The leftover stamp is not thrown away after a while; it goes on waiting for its object.
  engine.advance(1);
  EXPECT_EQ(RoomLoading::pendingStamps(), 1u);
}

TEST_F(RoomLoadingTest, AHouseWithoutAnIdAsksOnlyItsPrice) {
  // The empty diyroomid leaves no house number to build a file address from, while the price is
  // still asked.
  ASSERT_TRUE(HostEntry::Call("BaseData", "Load",
                              R"({"sceneName":"house","isdiyroom":1,"diyroomid":"","room_ownerid":12345,"sid":"1","jump":1})"));
  ASSERT_TRUE(runUntilAnswered([&] { return web.count("/invoke/shop/repair_price") >= 1; }));
  // Gives a file request time to turn up before its absence is checked.
  engine.advance(1);
  for (const auto& r : web.requests()) EXPECT_EQ(r.path.find("/resources/house/"), std::string::npos) << r.path;
  // With nothing to build the load still has to report its end.
  EXPECT_TRUE(BaseData::isloadFinish);
}

TEST_F(RoomLoadingTest, PlayerMadePiecesFetchTheirTextureFromTheirMakersOrTheFleaMarketsPlace) {
  auto made = piece(123456789, 5011);
  made.maker_id = 7;
  // A player-made piece has the design it is modelled on in backup_fma_id, and that design, not
  // fma_id 5011, is what gets built, as the object names checked below show.
  made.backup_fma_id = 5001;
  auto sold = piece(42001, 5011);
  sold.maker_id = 8;
  // A set fm_id moves the texture to the flea market's folder and names the file by that id: 5
  // divided by 1000 gives folder 0 and file 5, whatever the item id 42001 is.
  sold.fm_id = 5;
  sold.backup_fma_id = 5005;
  // Two by two pixels of four bytes make the 16. The width of 2 is the mark by which the texture
  // is recognised on a piece later. The .css names are only names; the bodies are PNG.
  platform::Image red{2, 2, std::vector<uint8_t>(16, 255)};
  web.serveFile("/resources/item_user/4/123456/123456789.css", *platform::encodePng(red));
  web.serveFile("/resources/item_flea_market/0/5.css", *platform::encodePng(red));
  serveHouse(kUser, {made, sold, piece(3, 5010)});
  enter("house", kUser, kUser);
  ASSERT_TRUE(runUntilAnswered([&] {
    return web.count("/resources/item_user/4/123456/123456789.css") == 1 && web.count("/resources/item_flea_market/0/5.css") == 1 &&
           roomObject(3);
  }));
  // The player's picture on the piece, which is built on the design it is made on.
  const auto pictured = [](engine::GameObject* piece) {
    // Each step may still be null while the piece is unbuilt or its texture on the way, so the
    // check can be polled from the start.
    auto* renderer = piece ? piece->GetComponent<engine::MeshRenderer>() : nullptr;
    auto* material = renderer ? renderer->material() : nullptr;
    return material && material->mainTexture() && material->mainTexture()->width() == 2;
  };
  EXPECT_TRUE(runUntilAnswered([&] { return pictured(roomObject(123456789)) && pictured(roomObject(42001)); }));
  EXPECT_FALSE(pictured(roomObject(3)));
  EXPECT_EQ(roomObject(123456789)->name(), "5001");
  EXPECT_EQ(roomObject(42001)->name(), "5005");
  size_t textures = 0;
  for (const auto& r : web.requests()) textures += r.path.ends_with(".css");
  EXPECT_EQ(textures, 2u);
}

TEST_F(RoomLoadingTest, AMannequinIsDressedFromItsListAndStandsInItsPose) {
  // The character generator has to be ready before the house is entered, so that its own loading
  // does not eat into the wait for the mannequins.
  ASSERT_TRUE(runUntilAnswered([] { return CharacterGenerator::ReadyToUse(); }, 15));
  web.answer("/invoke/model/model_item_list",
             R"({"name":"橱窗模特","gold":5,"money":0,"pose":2,"owner_id":12345,"items":[{"id":61,"sp_id":"hair"},{"id":62,"sp_id":"top"}]})");
  // Two values decide the clip: sp_id picks the body, "mo1" for the boy and "mo2" for the girl,
  // and the list's pose picks the ending. The boy with pose 2 therefore plays boy_mo2, where the
  // "mo2" comes from the pose and not from an sp_id.
  auto boy = piece(300, 0, {4, 0, 4}, 180);
  boy.sp_id = "mo1";
  auto girl = piece(301, 0, {-4, 0, 4});
  girl.sp_id = "mo2";
  serveHouse(kUser, {boy, girl});
  enter("house", kUser, kUser);
  SingletonCommon* r = SingletonCommon::GetInstance();
  ASSERT_TRUE(runUntilAnswered([&] { return r->getModelById(300).get() && r->getModelById(301).get(); }, 15));
  const auto lists = web.requestsTo("/invoke/model/model_item_list");
  ASSERT_EQ(lists.size(), 2u);
  // Each mannequin asks for its own list by its item id, in the order of the layout.
  EXPECT_EQ(formOf(lists[0]), (std::vector<std::string>{std::string("Token=") + kToken, "model_id=300"}));

  engine::GameObject* mannequin = r->getModelById(300).get();
  EXPECT_EQ(roomObject(300), mannequin);
  EXPECT_EQ(mannequin->tag(), "modelobj");
  EXPECT_EQ(mannequin->transform().position(), glm::vec3(4, 0, 4));
  auto* animation = mannequin->GetComponent<engine::Animation>();
  ASSERT_NE(animation, nullptr);
  EXPECT_TRUE(animation->IsPlaying("boy_mo2"));
  EXPECT_FLOAT_EQ(animation->state("boy_mo2")->speed, 0.2f);
  EXPECT_EQ(animation->state("boy_mo2")->wrapMode, engine::WrapMode::Loop);
  const auto* player = mannequin->GetComponent<PlayerProperty>();
  ASSERT_NE(player, nullptr);
  // The mannequin's item id takes the place of a player's id; the owner_id 12345 of the list is
  // not used for it.
  EXPECT_EQ(player->user_id, 300);
  EXPECT_EQ(player->sex, 1);
  EXPECT_EQ(player->nickname, "橱窗模特");
  EXPECT_TRUE(r->getModelById(301)->GetComponent<engine::Animation>()->IsPlaying("girl_mo2"));
}

TEST_F(RoomLoadingTest, AMannequinWhoseListCannotBeHadStandsUndressedInItsFirstPose) {
  ASSERT_TRUE(runUntilAnswered([] { return CharacterGenerator::ReadyToUse(); }, 15));
  web.answer("/invoke/model/model_item_list", R"({"error":"模特不存在"})");
  auto girl = piece(301, 0, {-4, 0, 4});
  girl.sp_id = "mo2";
  // An ordinary piece follows the mannequin, to show that the refused list does not hold up the
  // rest of the house.
  serveHouse(kUser, {girl, piece(302, 5001)});
  enter("house", kUser, kUser);
  SingletonCommon* r = SingletonCommon::GetInstance();
  ASSERT_TRUE(runUntilAnswered([&] { return r->getModelById(301).get() && roomObject(302); }, 15));
  // The body still follows sp_id "mo2", hence girl, while the pose, which only the list could have
  // given, falls back to 1.
  EXPECT_TRUE(r->getModelById(301)->GetComponent<engine::Animation>()->IsPlaying("girl_mo1"));
  EXPECT_EQ(toastCount("模特不存在"), 1u);
}

}  // namespace
}  // namespace lumivale
