// World sprites in a camera's picture: where the picture lands, which of two overlapping sprites
// shows, what meshes hide, and what is not drawn at all.

#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "core/services/client_settings.h"
#include "engine/application.h"
#include "engine/camera.h"
#include "engine/component_registry.h"
#include "engine/engine.h"
#include "engine/game_object.h"
#include "engine/material.h"
#include "engine/resources.h"
#include "engine/skinned_mesh_renderer.h"
#include "engine/transform.h"
#include "ui/interface_scene_components.h"
#include "ui/sprite_renderer.h"

namespace lumivale::ui {
namespace {

using engine::Color32;

// The tests compare whole pixels with these. kBlack equals the camera's background, so it means
// nothing was drawn there.
constexpr Color32 kRed{255, 0, 0, 255}, kGreen{0, 255, 0, 255}, kBlue{0, 0, 255, 255}, kBlack{0, 0, 0, 255};

// Two texels side by side: red on the left, green on the right.
std::shared_ptr<engine::Texture2D> redGreen() {
  auto t = engine::Texture2D::Create(2, 1);
  t->SetPixel(0, 0, kRed);
  t->SetPixel(1, 0, kGreen);
  return t;
}

std::shared_ptr<engine::Texture2D> solid(Color32 c) {
  auto t = engine::Texture2D::Create(1, 1);
  t->SetPixel(0, 0, c);
  return t;
}

// Renders a 64 x 64 picture and reads single pixels from it. The camera keeps its initial place
// and looks along +z. With a 60 degree view, a unit at distance z covers about 55.4 / z pixels: 11
// at distance 5, 14 at distance 4. The pixel positions in the tests follow from this, so changing
// the view angle or picture size moves them all.
class SpriteRendererTest : public ::testing::Test {
 protected:
  SpriteRendererTest() {
    // Members are built before this body runs, so the engine already exists when the camera object
    // is created.
    auto* go = engine::GameObject::Create("Picture Camera");
    camera = go->AddComponent<engine::Camera>();
    camera->fieldOfView = 60;
    camera->backgroundColor = {0, 0, 0, 1};
    camera->targetTexture = engine::RenderTexture::Create(64, 64, 24);
  }
  // A sprite of the texture at one unit per texel, its centre at `at`.
  SpriteRenderer* sprite(glm::vec3 at, std::shared_ptr<engine::Texture2D> texture) {
    auto* go = engine::GameObject::Create("Sprite");
    go->transform().setPosition(at);
    auto* r = go->AddComponent<SpriteRenderer>();
    r->sprite = Sprite::FromTexture(std::move(texture), 1.0f);
    return r;
  }
  // An opaque 6 x 6 mesh quad facing the camera.
  void wall(glm::vec3 at, Color32 c) {
    auto mesh = engine::Mesh::Create("wall");
    mesh->vertices = {{-1, -1, 0}, {1, -1, 0}, {1, 1, 0}, {-1, 1, 0}};
    mesh->uv = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    mesh->setSubMeshCount(1);
    mesh->SetTriangles({0, 1, 2, 0, 2, 3}, 0);
    auto* go = engine::GameObject::Create("Wall");
    go->transform().setPosition(at);
    // The corners lie at -1 and 1, so a scale of 3 makes the quad 6 units wide and high.
    go->transform().setLocalScale({3, 3, 3});
    auto* r = go->AddComponent<engine::SkinnedMeshRenderer>();
    r->sharedMesh = mesh;
    auto material = std::make_shared<engine::Material>();
    material->setMainTexture(solid(c));
    r->setSharedMaterial(material);
  }
  // Reads the last picture taken, so render() has to come first, and again after each change to
  // the scene.
  Color32 at(int x, int y) { return picture->GetPixel(x, y); }
  void render() { picture = camera->Render(); }

  engine::Engine engine;
  engine::Camera* camera = nullptr;
  std::shared_ptr<engine::RenderTexture> picture;
};

TEST_F(SpriteRendererTest, ThePictureLandsAroundItsPivotTintedAndFlipped) {
  // 2 x 1 units, 5 ahead: about 22 pixels wide and 11 high in the middle of the picture.
  SpriteRenderer* r = sprite({0, 0, 5}, redGreen());
  render();
  // The sprite covers about x 21 to 43 and y 27 to 37, with red left of 32 and green right of it.
  // The two black checks lie just outside that area; y counts upwards.
  EXPECT_EQ(at(26, 32), kRed);
  EXPECT_EQ(at(38, 32), kGreen);
  EXPECT_EQ(at(32, 42), kBlack) << "above the sprite";
  EXPECT_EQ(at(16, 32), kBlack) << "left of the sprite";

  r->flipX = true;
  render();
  EXPECT_EQ(at(26, 32), kGreen);
  EXPECT_EQ(at(38, 32), kRed);

  // Half-transparent blue over black, and the texels times the tint.
  r->flipX = false;
  // The tint multiplies the texel before blending: red (1, 0, 0) times blue (0, 0, 1) is black,
  // and half of that over black stays black.
  r->color = {0, 0, 1, 0.5f};
  render();
  const Color32 left = at(26, 32);
  EXPECT_EQ(left.r, 0);
  EXPECT_EQ(left.g, 0);
  EXPECT_EQ(left.b, 0) << "red times blue is black";
  // One texel at 0.5 pixels per unit is 2 units wide, enough to cover the centre. White times the
  // tint is blue at half alpha, so about 127.5 over black; the tolerance of 1 allows either
  // rounding.
  r->sprite = Sprite::FromTexture(solid({255, 255, 255, 255}), 0.5f);
  render();
  EXPECT_NEAR(at(32, 32).b, 128, 1);
  EXPECT_EQ(at(32, 32).r, 0);

  // A pivot at the lower-left corner puts the picture up and to the right of the object.
  r->color = Color::White();
  // With the pivot at its corner the picture starts at the centre pixel and covers about x 32 to
  // 54 and y 32 to 43, so red now ends near 43.
  r->sprite = Sprite::Create(redGreen(), {0, 0, 2, 1}, {0, 0}, 1.0f);
  render();
  EXPECT_EQ(at(26, 32), kBlack);
  EXPECT_EQ(at(35, 35), kRed);
  EXPECT_EQ(at(46, 35), kGreen);
}

TEST_F(SpriteRendererTest, AHigherSortingOrderShowsOverANearerSpriteAndAtOneOrderTheNearerShows) {
  // Both sprites cover the centre pixel. The far one is created second, so red in the first
  // picture cannot come from later objects simply being painted over earlier ones.
  SpriteRenderer* nearSprite = sprite({0, 0, 4}, solid(kRed));
  SpriteRenderer* farSprite = sprite({0, 0, 6}, solid(kBlue));
  render();
  EXPECT_EQ(at(32, 32), kRed) << "one order: the nearer";
  farSprite->sortingOrder = 1;
  render();
  EXPECT_EQ(at(32, 32), kBlue) << "the higher order, however far";
  nearSprite->sortingOrder = 2;
  render();
  EXPECT_EQ(at(32, 32), kRed);
}

TEST_F(SpriteRendererTest, MeshesInFrontHideItAndItShowsOverMeshesBehind) {
  sprite({0, 0, 5}, solid(kRed));
  // At distance 8 the wall covers about 42 pixels, up to y 52, while the sprite ends near 37.
  // Pixel (32, 50) therefore shows wall only.
  wall({0, 0, 8}, kBlue);
  render();
  EXPECT_EQ(at(32, 32), kRed) << "the wall is behind";
  EXPECT_GT(at(32, 50).b, 0) << "the wall shows around it";
  // The first wall stays in the scene. At distance 3 this one is wider than the whole picture, so
  // it covers both the sprite and the blue wall.
  wall({0, 0, 3}, kGreen);
  render();
  EXPECT_GT(at(32, 32).g, 0);
  EXPECT_EQ(at(32, 32).r, 0) << "the nearer wall hides the sprite";
}

TEST_F(SpriteRendererTest, WhatIsOffOrOutOfTheCullingMaskIsNotDrawn) {
  struct Case {
    const char* what;
    void (*change)(SpriteRenderer&);
  };
  const Case cases[] = {
      {"inactive object", [](SpriteRenderer& r) { r.gameObject().SetActive(false); }},
      {"disabled renderer", [](SpriteRenderer& r) { r.setEnabled(false); }},
      {"no sprite", [](SpriteRenderer& r) { r.sprite = nullptr; }},
      {"sprite without a picture", [](SpriteRenderer& r) { r.sprite = Sprite::Create(nullptr, {0, 0, 1, 1}, {0.5f, 0.5f}); }},
      {"clear colour", [](SpriteRenderer& r) { r.color = Color::Clear(); }},
      {"layer the camera does not show", [](SpriteRenderer& r) { r.gameObject().setLayer(8); }},
  };
  // Shows every layer but 8, the one the last case moves its sprite to.
  camera->cullingMask = ~(1 << 8);
  for (const Case& c : cases) {
    SpriteRenderer* r = sprite({0, 0, 5}, solid(kRed));
    render();
    // The sprite must be visible before the change, or a black pixel afterwards would prove
    // nothing; hence ASSERT.
    ASSERT_EQ(at(32, 32), kRed) << c.what;
    c.change(*r);
    render();
    EXPECT_EQ(at(32, 32), kBlack) << c.what;
    // The object is removed and a frame stepped before the next case puts its own sprite in the
    // same place.
    engine::GameObject::Destroy(&r->gameObject());
    engine.step(1.0 / 60);
  }
}

TEST_F(SpriteRendererTest, BehindTheCameraNothingIsDrawnAndAcrossTheNearPlaneTheFrontPartIs) {
  SpriteRenderer* r = sprite({0, 0, -3}, solid(kRed));
  render();
  EXPECT_EQ(picture->drawnPixels, 0);
  // Lying along the view from behind the camera to 4 ahead: what is in front shows below the centre.
  r->transform().setPosition({0, -1, 0.5f});
  // Turned flat, the 7-unit sprite runs from z -3 to 4 at one unit below the eye. Its far edge
  // lands about 14 pixels under the centre, near y 18, and nearer parts land lower, so y 5 is red
  // and y 40 stays black. The part behind the camera has to be cut off before projection, since
  // dividing by a negative depth would flip it to the wrong side.
  r->transform().setLocalEulerAngles({90, 0, 0});
  r->sprite = Sprite::Create(solid(kRed), {0, 0, 1, 1}, {0.5f, 0.5f}, 1.0f / 7);
  render();
  EXPECT_GT(picture->drawnPixels, 0);
  EXPECT_EQ(at(32, 5), kRed);
  EXPECT_EQ(at(32, 40), kBlack);
}

TEST_F(SpriteRendererTest, ASceneFileSpritePicksItsPackagedPictureColourAndOrder) {
  const std::string dataPath = engine::Application::dataPath();
  engine::Application::setDataPath(ClientSettings::defaultAssetsFolder());
  // The registry finds component types by name, so registration has to come before Create.
  RegisterInterfaceSceneComponents();
  auto* go = engine::GameObject::Create("Backdrop");
  go->transform().setPosition({0, 0, 5});
  auto* r = dynamic_cast<SpriteRenderer*>(engine::ComponentRegistry::Create(
      "SpriteRenderer", *go,
      nlohmann::json::parse(R"({"sprite":"Loading/start_bg","pixelsPerUnit":50,"color":[1,0.5,1,1],"sortingOrder":3,"flipY":true})")));
  ASSERT_NE(r, nullptr);
  ASSERT_TRUE(r->sprite);
  EXPECT_EQ(r->sprite->texture(), engine::Resources::LoadTexture("Loading/start_bg"));
  // The size in units is the texture width over pixelsPerUnit, so the 50 from the JSON must have
  // reached the sprite.
  EXPECT_FLOAT_EQ(r->size().x, static_cast<float>(r->sprite->texture()->width()) / 50);
  EXPECT_EQ(r->color, (Color{1, 0.5f, 1, 1}));
  EXPECT_EQ(r->sortingOrder, 3);
  EXPECT_TRUE(r->flipY);
  // flipX is absent from the JSON and keeps its default.
  EXPECT_FALSE(r->flipX);
  render();
  EXPECT_GT(picture->drawnPixels, 0);
  engine::Application::setDataPath(dataPath);
}

}  // namespace
}  // namespace lumivale::ui
