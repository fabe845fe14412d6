#include <gtest/gtest.h>

#include "engine/camera.h"
#include "engine/engine.h"
#include "engine/game_object.h"
#include "engine/rasteriser.h"
#include "engine/render_target.h"
#include "engine/skinned_mesh_renderer.h"
#include "engine/transform.h"
#include "platform/image_codec.h"

namespace lumivale::engine {
namespace {

// A 2 x 2 quad in the object's x-y plane, facing -z, one bone at its centre.
std::shared_ptr<Mesh> quadMesh() {
  auto m = Mesh::Create("quad");
  m->vertices = {{-1, -1, 0}, {1, -1, 0}, {1, 1, 0}, {-1, 1, 0}};
  m->normals.assign(4, {0, 0, -1});
  m->uv = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
  m->setSubMeshCount(1);
  m->SetTriangles({0, 1, 2, 0, 2, 3}, 0);
  return m;
}

std::shared_ptr<Texture2D> solid(Color32 c, int w = 2, int h = 1) {
  auto t = Texture2D::Create(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) t->SetPixel(x, y, c);
  return t;
}

class RasteriserTest : public ::testing::Test {
 protected:
  SkinnedMeshRenderer* quad(const char* name, glm::vec3 at, std::shared_ptr<Texture2D> texture, int layer = 0) {
    auto* go = GameObject::Create(name);
    go->setLayer(layer);
    go->transform().setPosition(at);
    auto* r = go->AddComponent<SkinnedMeshRenderer>();
    r->sharedMesh = quadMesh();
    auto material = std::make_shared<Material>();
    material->setMainTexture(std::move(texture));
    r->setSharedMaterial(material);
    return r;
  }
  Camera* camera(int size = 32) {
    auto* go = GameObject::Create("Picture Camera");
    auto* c = go->AddComponent<Camera>();
    c->fieldOfView = 60;
    c->backgroundColor = {0, 0, 0, 0};
    c->targetTexture = RenderTexture::Create(size, size, 24);
    return c;
  }
  static Color32 centre(const RenderTexture& t) { return t.GetPixel(t.width() / 2, t.height() / 2); }
  Engine engine;
};

TEST_F(RasteriserTest, TheNearerSurfaceWinsWhateverTheDrawOrderAndTheRestIsBackground) {
  // The far quad is created first in one run and last in the other: depth, not order, decides.
  for (bool farFirst : {true, false}) {
    auto* cam = camera();
    SkinnedMeshRenderer *nearQuad = nullptr, *farQuad = nullptr;
    if (farFirst) farQuad = quad("far", {0, 0, 8}, solid({0, 0, 255, 255}));
    nearQuad = quad("near", {0, 0, 4}, solid({255, 0, 0, 255}));
    if (!farFirst) farQuad = quad("far", {0, 0, 8}, solid({0, 0, 255, 255}));
    auto target = cam->Render();
    const Color32 c = centre(*target);
    EXPECT_GT(c.r, 100) << farFirst;
    EXPECT_EQ(c.b, 0) << farFirst;
    EXPECT_EQ(c.a, 255);
    // A corner lies outside both quads (the near one spans about 0.43 of the view).
    EXPECT_EQ(target->GetPixel(0, 0), (Color32{0, 0, 0, 0}));
    // Hiding the near quad shows the far one behind it.
    nearQuad->gameObject().SetActive(false);
    cam->Render();
    EXPECT_GT(centre(*target).b, 100);
    EXPECT_EQ(centre(*target).r, 0);
    for (Component* part : {static_cast<Component*>(cam), static_cast<Component*>(nearQuad), static_cast<Component*>(farQuad)})
      GameObject::Destroy(&part->gameObject());
    engine.step(0.016);
  }
}

TEST_F(RasteriserTest, TexturesAreSampledAcrossTheSurfaceWithPerspective) {
  auto* cam = camera(64);
  // Left texel green, right texel white: the quad's left half (uv.x < 0.5) shows green.
  auto t = Texture2D::Create(2, 1);
  t->SetPixel(0, 0, {0, 255, 0, 255});
  t->SetPixel(1, 0, {255, 255, 255, 255});
  auto* r = quad("board", {0, 0, 3}, t);
  // Turned about the vertical axis, so one side is further away than the other.
  r->transform().setEulerAngles({0, 40, 0});
  auto target = cam->Render();
  const int y = 32;
  int greens = 0, whites = 0, firstWhite = -1, lastGreen = -1;
  for (int x = 0; x < 64; ++x) {
    const Color32 c = target->GetPixel(x, y);
    if (c.a == 0) continue;
    if (c.r == 0 && c.g > 0) {
      ++greens;
      lastGreen = x;
    } else if (c.r > 0) {
      ++whites;
      if (firstWhite < 0) firstWhite = x;
    }
  }
  ASSERT_GT(greens, 0);
  ASSERT_GT(whites, 0);
  EXPECT_LT(lastGreen, firstWhite) << "green on the left, white on the right";
  // Perspective: the half turned away is drawn narrower than the half turned toward the camera.
  EXPECT_NE(greens, whites);
}

TEST_F(RasteriserTest, TheCullingMaskHidesOtherLayersAndBehindTheCameraNothingIsDrawn) {
  auto* cam = camera();
  quad("player", {0, 0, 4}, solid({255, 255, 0, 255}), LayerMask::kPlayer);
  quad("behind", {0, 0, -4}, solid({255, 0, 255, 255}));
  cam->cullingMask = LayerMask::GetMask("Player");
  auto target = cam->Render();
  EXPECT_GT(centre(*target).g, 100);
  cam->cullingMask = 1 << LayerMask::kDefault;
  cam->Render();
  EXPECT_EQ(target->drawnPixels, 0) << "the default-layer quad lies behind the camera";
  EXPECT_EQ(LayerMask::NameToLayer("Nothing"), -1);
  EXPECT_EQ(LayerMask::GetMask("Nothing"), 0);
}

TEST_F(RasteriserTest, SkinnedVerticesFollowTheirBoneAndCrossingTheNearPlaneIsClipped) {
  auto* cam = camera();
  auto* r = quad("skinned", {0, 0, 0}, solid({255, 255, 255, 255}));
  auto mesh = quadMesh();
  mesh->boneWeights.assign(4, BoneWeight{{0, 0, 0, 0}, {1, 0, 0, 0}});
  mesh->bindposes = {glm::mat4(1.0f)};
  r->sharedMesh = mesh;
  auto* bone = GameObject::Create("bone");
  r->bones = {&bone->transform()};
  // At rest the bone sits at the origin, on the camera: the quad crosses the near plane and only
  // what lies in front of it may be drawn (nothing here, the quad lies in the camera's plane).
  auto target = cam->Render();
  EXPECT_EQ(target->drawnPixels, 0);
  bone->transform().setPosition({0, 0, 5});
  cam->Render();
  EXPECT_GT(centre(*target).r, 100) << "moved with its bone";
  bone->transform().setPosition({0, 40, 5});
  cam->Render();
  EXPECT_EQ(target->drawnPixels, 0) << "out of view";
}

TEST_F(RasteriserTest, TextureToTexture2DCopiesThePixelsAndLeavesNoTargetActive) {
  auto* cam = camera(16);
  quad("q", {0, 0, 4}, solid({10, 200, 30, 255}));
  auto target = cam->Render();
  auto before = RenderTexture::Create(4, 4, 0);
  RenderTexture::setActive(before);
  auto picture = TextureToTexture2D(target);
  ASSERT_NE(picture, nullptr);
  EXPECT_EQ(picture->width(), 16);
  EXPECT_EQ(picture->height(), 16);
  EXPECT_EQ(picture->GetPixels32(), target->colors());
  EXPECT_EQ(RenderTexture::active(), nullptr);
  EXPECT_EQ(TextureToTexture2D(nullptr), nullptr);

  // Through PNG and back the pixels stay, with rows in file order.
  auto png = EncodeToPNG(*picture);
  ASSERT_TRUE(png);
  auto decoded = platform::decodeImage(*png);
  ASSERT_TRUE(decoded);
  auto back = Texture2D::Create(16, 16);
  ASSERT_TRUE(FromImage(*decoded, *back));
  EXPECT_EQ(back->GetPixels32(), picture->GetPixels32());
}

TEST_F(RasteriserTest, ACameraWithoutTargetRendersAtScreenSizeAndReportsItsTargetSize) {
  auto* cam = camera(20);
  EXPECT_EQ(cam->pixelWidth(), 20);
  cam->targetTexture = RenderTexture::Create(30, 10, 0);
  EXPECT_FLOAT_EQ(cam->aspect(), 3.0f);
  quad("q", {0, 0, 4}, solid({255, 0, 0, 255}));
  auto t = cam->Render();
  EXPECT_GT(t->drawnPixels, 0) << "drawn without depth buffer too";
  cam->targetTexture = nullptr;
  auto screen = cam->Render();
  EXPECT_EQ(screen->width(), cam->pixelWidth());
}

}  // namespace
}  // namespace lumivale::engine
