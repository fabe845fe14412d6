// Lines in a camera's picture: their widths, colours along the length, textures, round ends, and
// their order among the world sprites.

#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "engine/camera.h"
#include "engine/engine.h"
#include "engine/game_object.h"
#include "engine/line_renderer.h"
#include "engine/material.h"
#include "engine/transform.h"
#include "ui/sprite_renderer.h"

namespace lumivale::ui {
namespace {

using engine::Color32;

// An orthographic camera 10 units across a 100 x 100 picture: 10 pixels a unit, the origin at (50, 50).
class LineRendererTest : public ::testing::Test {
 protected:
  LineRendererTest() {
    SpriteRenderer::Install();
    auto* go = engine::GameObject::Create("Camera");
    go->transform().setPosition({0, 0, -10});
    camera = go->AddComponent<engine::Camera>();
    camera->orthographic = true;
    camera->orthographicSize = 5;
    camera->backgroundColor = {0, 0, 0, 1};
    camera->targetTexture = engine::RenderTexture::Create(100, 100, 24);
  }
  engine::LineRenderer* line(std::vector<glm::vec3> points, float start, float end, glm::vec4 from, glm::vec4 to) {
    auto* r = engine::GameObject::Create("Line")->AddComponent<engine::LineRenderer>();
    r->SetPositions(points);
    r->startWidth = start;
    r->endWidth = end;
    r->setColors(from, to);
    return r;
  }
  // The pixel at a world point.
  Color32 at(float x, float y) {
    const auto picture = camera->Render();
    return picture->GetPixel(static_cast<int>(50 + x * 10), static_cast<int>(50 + y * 10));
  }
  static bool lit(Color32 c) { return c.r + c.g + c.b > 0; }

  engine::Engine engine;
  engine::Camera* camera = nullptr;
};

TEST_F(LineRendererTest, WidthAndColourRunFromTheStartToTheEnd) {
  line({{-3, 0, 0}, {3, 0, 0}}, 1, 3, {1, 0, 0, 1}, {0, 0, 1, 1});
  const Color32 left = at(-2.5f, 0), right = at(2.5f, 0);
  EXPECT_GT(left.r, 200);
  EXPECT_LT(left.b, 40);
  EXPECT_GT(right.b, 200);
  EXPECT_LT(right.r, 40);
  // 0.8 above the axis: outside the thin start, inside the thick end.
  EXPECT_FALSE(lit(at(-2.5f, 0.8f)));
  EXPECT_TRUE(lit(at(2.5f, 0.8f)));
  EXPECT_FALSE(lit(at(0, 3))) << "nothing beyond the band";
}

TEST_F(LineRendererTest, EndsAreSquareUnlessCapVerticesRoundThem) {
  engine::LineRenderer* r = line({{-3, 0, 0}, {3, 0, 0}}, 1, 1, {1, 1, 1, 1}, {1, 1, 1, 1});
  EXPECT_FALSE(lit(at(-3.3f, 0)));
  r->numCapVertices = 4;
  EXPECT_TRUE(lit(at(-3.3f, 0)));
  EXPECT_TRUE(lit(at(3.3f, 0)));
  EXPECT_FALSE(lit(at(-3.45f, 0.45f))) << "round, not a square";
}

TEST_F(LineRendererTest, TheMaterialsTextureIsLaidAlongTheLineAsTheModeSays) {
  auto texture = engine::Texture2D::Create(2, 1);
  texture->SetPixel(0, 0, {255, 0, 0, 255});
  texture->SetPixel(1, 0, {0, 255, 0, 255});
  auto material = std::make_shared<engine::Material>(engine::Shader::Find("Sprites/Default"));
  material->setMainTexture(texture);
  engine::LineRenderer* r = line({{-4, 0, 0}, {4, 0, 0}}, 1, 1, {1, 1, 1, 1}, {1, 1, 1, 1});
  r->setMaterials({material});
  // Stretched once over the length: red on the left half, green on the right.
  EXPECT_GT(at(-3, 0).r, 200);
  EXPECT_GT(at(3, 0).g, 200);
  // Tiled once a unit: the colours alternate every half unit.
  r->textureMode = engine::LineTextureMode::Tile;
  EXPECT_GT(at(-3.75f, 0).r, 200);
  EXPECT_GT(at(-3.25f, 0).g, 200);
  EXPECT_GT(at(2.25f, 0).r, 200);
  EXPECT_GT(at(2.75f, 0).g, 200);
}

TEST_F(LineRendererTest, SortingOrderPutsALineOverOrUnderASprite) {
  auto* go = engine::GameObject::Create("Sprite");
  auto* sprite = go->AddComponent<SpriteRenderer>();
  auto green = engine::Texture2D::Create(1, 1);
  green->SetPixel(0, 0, {0, 255, 0, 255});
  sprite->sprite = Sprite::FromTexture(green, 0.5f);  // two units square
  engine::LineRenderer* r = line({{-3, 0, 0}, {3, 0, 0}}, 0.5f, 0.5f, {1, 0, 0, 1}, {1, 0, 0, 1});
  for (auto [order, red] : {std::pair{1, true}, std::pair{-1, false}}) {
    r->sortingOrder = order;
    const Color32 c = at(0, 0);
    EXPECT_EQ(c.r > 200, red) << order;
    EXPECT_EQ(c.g > 200, !red) << order;
  }
}

TEST_F(LineRendererTest, PointsReplacedAsAWholeLeaveNothingOfTheOldOnes) {
  engine::LineRenderer* r = line({{-4, -3, 0}, {4, -3, 0}, {4, 3, 0}}, 1, 1, {1, 1, 1, 1}, {1, 1, 1, 1});
  EXPECT_TRUE(lit(at(0, -3)));
  const std::vector<glm::vec3> fresh{{-4, 3, 0}, {0, 3, 0}};
  r->SetPositions(fresh);
  EXPECT_EQ(r->positionCount(), 2);
  EXPECT_FALSE(lit(at(0, -3)));
  EXPECT_FALSE(lit(at(4, 0)));
  EXPECT_TRUE(lit(at(-2, 3)));
  r->SetPositions(std::vector<glm::vec3>{{1, 1, 0}});
  EXPECT_FALSE(lit(at(1, 1))) << "one point draws nothing";
}

}  // namespace
}  // namespace lumivale::ui
