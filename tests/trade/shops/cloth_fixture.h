/*
 * Builds the scene for a clothes shop test and supplies canned mall replies and file paths for
 * scripting the web. SetUp wires the cameras, backdrop and stage together, then waits for the
 * stage's generator, so a test body starts with `room` ready. A test scripts the kMall reply first
 * and then calls openShop, which sends the host call and waits for the request and the figure. The
 * accessors look through `room` or the mall grid's Instance at each call, so they follow a figure
 * or grid that is replaced.
 */
#pragma once
// The clothes shop in a room: the room's camera switch with the main camera and the fitting room's
// camera among its extras, the fitting room's stage with its backdrop, and the shop's opener.

#include <string>
#include <tuple>

#include "engine/animation.h"
#include "engine/camera.h"
#include "scene/avatars/character_generator.h"
#include "scene/cameras/camera_control.h"
#include "shop_fixture.h"
#include "trade/mall/cloth_shop_item_grid.h"
#include "trade/shops/cloth_shop_manager.h"
#include "trade/shops/shop_openers.h"
#include "ui/sprite_renderer.h"

namespace lumivale::testing {

class ClothFixture : public ShopFixture {
 protected:
  static constexpr const char* kMall = "/invoke/itemshop/get_clothing_mall";
  static constexpr const char* kClothPanel = "Canvas/ClothShopPanel(Clone)";

  void SetUp() override {
    ShopFixture::SetUp();
    // The map is static and outlives a test's scene, so entries left by an earlier test would
    // still be there when this one starts.
    InventorySystem::ClothShopItemGrid::clothResMap.clear();
    mainCamera = engine::GameObject::Create("Main Camera");
    mainCamera->setTag(engine::Camera::kMainCameraTag);
    mainCamera->AddComponent<engine::Camera>();
    fittingCamera = engine::GameObject::Create("ClothShopCamera");
    fittingCamera->transform().setPosition({320, 50, -494});
    auto* view = fittingCamera->AddComponent<engine::Camera>();
    view->fieldOfView = 40;
    engine::GameObject* rig = engine::GameObject::Create("CameraControl");
    rig->setTag("CameraControl");
    auto* control = rig->AddComponent<CameraControl>();
    control->camera0 = mainCamera;
    control->camera1 = fittingCamera;
    backdrop = engine::GameObject::Create("ClothShopBackdrop");
    backdrop->transform().setPosition({320, 111, -160});
    backdrop->AddComponent<ui::SpriteRenderer>();
    engine::GameObject* stage = engine::GameObject::Create("ClothShop");
    room = stage->AddComponent<ClothShopManager>();
    room->bg = backdrop;
    room->camera = view;
    engine::GameObject::Create("ClothShopOpener")->AddComponent<ClothShopOpener>();
    // A timeout here is a fatal failure, and GoogleTest then skips the test body.
    ASSERT_TRUE(runUntil([&] { return room->generator != nullptr; }, 20));
  }
  // A page of the mall: `count` products from `first`, each of `items` player-made items.
  static std::string mallPage(int first, int count, int totalPages = 1, int items = 1, int onSale = 5) {
    // mallPage(500, 1, 1, 2) gives product 500 with items 5000 (top) and 5001 (hair). Item ids are
    // id * 10 + j, so an eleventh item would take the next product's first id.
    std::string list;
    for (int i = 0; i < count; ++i) {
      const int id = first + i;
      std::string parts;
      for (int j = 0; j < items; ++j)
        parts += std::string(j ? "," : "") + R"({"id":)" + std::to_string(id * 10 + j) + R"(,"sp_id":")" +
                 (j == 0 ? "top" : "hair") + R"(","is_diy":1,"dress_sex":2,"category_id":102,"make_date":"2016-11-08 10:00:00"})";
      list += std::string(i ? "," : "") + R"({"id":)" + std::to_string(id) + R"(,"amount":20,"on_sale":)" +
              std::to_string(onSale) + R"(,"name":"外套)" + std::to_string(id) +
              R"(","money":100,"gold":12,"maker_name":"小美","category_id":0,"dress_sex":2,"item_list":[)" + parts + "]}";
    }
    return R"({"total_page":)" + std::to_string(totalPages) + R"(,"list":[)" + list + "]}";
  }
  // Integer division picks the folder: 12345 gives /resources/item_diy/12/12345.htm.
  static std::string productPicture(int id) { return "/resources/item_diy/" + std::to_string(id / 1000) + "/" + std::to_string(id) + ".htm"; }
  // Both folders come from integer division: 5001 gives 0 and 5, so
  // /resources/item_user/0/5/5001.css.
  static std::string itemTexture(int itemId) {
    return "/resources/item_user/" + std::to_string(itemId / 30000000) + "/" + std::to_string(itemId / 1000) + "/" +
           std::to_string(itemId) + ".css";
  }
  // Opens the shop as the host does; the fitting room is entered and the mall asked for.
  void openShop() {
    callHost("openClothShop");
    // On a second opening in one test the count already includes the first request, so the wait
    // for the figure is the one that holds.
    ASSERT_TRUE(runUntilAnswered([&] { return web.count(kMall) >= 1; }, 5));
    ASSERT_TRUE(runUntil([&] { return figure() != nullptr; }, 10));
    addChangeClips();
  }
  engine::GameObject* figure() const { return room->character.get(); }
  // The fitting room's clips, where the avatar set lacks them.
  void addChangeClips() {
    auto* anim = figure() ? figure()->GetComponent<engine::Animation>() : nullptr;
    if (!anim) return;
    for (const char* who : {"boy", "girl"})
      for (auto [suffix, length, mode] : {std::tuple{"_change_idle", 2.0f, engine::WrapMode::Loop},
                                          std::tuple{"_change_action", 1.0f, engine::WrapMode::Once}}) {
        const std::string name = std::string(who) + suffix;
        // Only missing clips are added, so a clip the avatar already has keeps its own length and
        // wrap mode.
        if (!(*anim)[name])
          anim->AddClip(std::make_shared<const engine::AnimationClip>(engine::AnimationClip{name, length, mode}), name);
      }
  }
  InventorySystem::ClothShopItemGrid* mall() const { return InventorySystem::ClothShopItemGrid::Instance.get(); }
  // Null while there is no mall grid; with one, `k` must be an entry itemList already holds.
  InventorySystem::ShopItem* mallCell(size_t k) const { return mall() ? mall()->itemList.at(k).get() : nullptr; }

  engine::GameObject* mainCamera = nullptr;
  engine::GameObject* fittingCamera = nullptr;
  engine::GameObject* backdrop = nullptr;
  ClothShopManager* room = nullptr;
};

}  // namespace lumivale::testing
