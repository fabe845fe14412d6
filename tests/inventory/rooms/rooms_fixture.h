#pragma once
// The client booted against a scripted web interface and file server, signed in as user 12345,
// entering the packaged room scenes as the host asks for them: the house ("house") and the editor
// ("diyroom"). The house's files and the room requests are scripted per test.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/host/host_entry.h"
#include "core/records/obj_property.h"
#include "core/state/base_data.h"
#include "core/state/user.h"
#include "inventory/rooms/room_layout.h"
#include "platform/byte_reader.h"
#include "scene/players/singleton_common.h"
#include "support/client_fixture.h"
#include "support/web_test_server.h"

namespace lumivale::testing {

class RoomsFixture : public ClientFixture {
 protected:
  static constexpr int32_t kUser = 12345;
  static constexpr const char* kToken = "tok-rooms";

  ClientSettings settings() const override { return web.pointSettings(ClientFixture::settings()); }

  void SetUp() override {
    ClientFixture::SetUp();
    startClient();
    engine.stepFrames(3);
    BaseData::uuid = kToken;
    user = std::make_shared<User>();
    user->user_id = kUser;
    user->sex = 1;
    User::instance = user;
    web.answer("/invoke/shop/repair_price", R"({"gold":0,"money":0})");
  }

  // A room object of the layout file.
  static roomObjInfo piece(int32_t itemId, int32_t fmaId, glm::vec3 at = {1, 0, 2}, float turn = 0) {
    ObjProperty p;
    p.fma_id = fmaId;
    p.item_id = itemId;
    p.objname = "家具" + std::to_string(itemId);
    p.maker_name = "官方";
    p.gold = 1;
    p.money = 2;
    return roomObjInfo::of(p, at, {0, turn, 0}, {0, 0, 0});
  }
  static platform::Bytes bytes(const std::string& text) { return platform::Bytes(text.begin(), text.end()); }
  static std::string folderPath(int32_t houseId, const char* extension) {
    return "/resources/house/" + std::to_string(houseId / 1000) + "/" + std::to_string(houseId) + extension;
  }
  // The house's layout and expiry list on the file server.
  void serveHouse(int32_t houseId, const std::vector<roomObjInfo>& objects, const std::string& expiry = "[]") {
    web.serveFile(folderPath(houseId, ".set"), bytes(RoomLayout::encode(houseId, objects)), "text/plain");
    web.serveFile(folderPath(houseId, ".json"), bytes(expiry), "application/json");
  }
  // The host's scene request for house `houseId` of `owner`, and frames until its scene is up.
  void enter(const std::string& scene, int32_t houseId, int32_t owner, int jump = 1) {
    const std::string id = std::to_string(houseId);
    const std::string request = R"({"sceneName":")" + scene + R"(","isdiyroom":1,"diyroomid":")" + id +
                                R"(","room_ownerid":)" + std::to_string(owner) + R"(,"sid":")" + id +
                                R"(","jump":)" + std::to_string(jump) + R"(,"pos_x":"0","pos_y":"0","pos_z":"-6"})";
    ASSERT_TRUE(HostEntry::Call("BaseData", "Load", request));
    ASSERT_TRUE(runUntilAnswered([&] { return engine.activeScene().name() == scene && BaseData::house_id == id; }, 10));
  }
  engine::GameObject* roomObject(int32_t itemId) const {
    SingletonCommon* r = SingletonCommon::GetInstance();
    return r ? r->getRoomObjById(itemId).get() : nullptr;
  }

  WebTestServer web;
  std::shared_ptr<User> user;
};

}  // namespace lumivale::testing
