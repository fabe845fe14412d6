// Pictures of the screen: the screen cameras by depth, each cleared as its flags say, the passes of
// the layers above in their places, and pictures taken at the end of a frame on request.

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/camera.h"
#include "engine/debug_log.h"
#include "engine/engine.h"
#include "engine/game_object.h"
#include "engine/input_line.h"
#include "engine/material.h"
#include "engine/rasteriser.h"
#include "engine/screen.h"
#include "engine/screen_capture.h"
#include "engine/skinned_mesh_renderer.h"
#include "engine/transform.h"
#include "platform/image_codec.h"

namespace lumivale::engine {
namespace {

constexpr Color32 kRed{255, 0, 0, 255}, kGreen{0, 255, 0, 255}, kBlue{0, 0, 255, 255};

// Paints the lower-left pixel of every picture it runs on, in a colour per stage, and counts runs.
struct MarkerPasses {
  static inline int world = 0, interface = 0, overlay = 0;
  static void install() {
    world = interface = overlay = 0;
    Rasteriser::SetPass(Rasteriser::Stage::World, "test markers", [](const RenderView&, RenderTexture&) { ++world; });
    Rasteriser::SetPass(Rasteriser::Stage::Interface, "test markers", [](const RenderView& view, RenderTexture&) {
      EXPECT_NE(view.camera, nullptr);
      ++interface;
    });
    Rasteriser::SetPass(Rasteriser::Stage::Overlay, "test markers", [](const RenderView& view, RenderTexture& target) {
      EXPECT_EQ(view.camera, nullptr);
      // The overlay's world is screen pixels: the screen's centre lands on the picture's centre.
      const glm::vec4 centre = view.viewProj * glm::vec4(Screen::width() / 2.0f, Screen::height() / 2.0f, 0, 1);
      EXPECT_NEAR(centre.x, 0, 1e-5);
      EXPECT_NEAR(centre.y, 0, 1e-5);
      target.colors()[0] = kBlue;
      ++overlay;
    });
  }
  static void remove() {
    for (auto stage : {Rasteriser::Stage::World, Rasteriser::Stage::Interface, Rasteriser::Stage::Overlay})
      Rasteriser::SetPass(stage, "test markers", nullptr);
  }
};

class ScreenCaptureTest : public ::testing::Test {
 protected:
  ScreenCaptureTest() {
    Screen::setSize(48, 32);
    MarkerPasses::install();
  }
  ~ScreenCaptureTest() override {
    MarkerPasses::remove();
    Screen::setSize(Screen::kDefaultWidth, Screen::kDefaultHeight);
  }
  Camera* camera(const char* name, float depth, glm::vec4 background) {
    auto* c = GameObject::Create(name)->AddComponent<Camera>();
    c->depth = depth;
    c->backgroundColor = background;
    return c;
  }
  // A 2 x 2 quad of one colour facing the cameras, 4 ahead, on `layer`.
  void quad(Color32 colour, glm::vec3 at, int layer) {
    auto mesh = Mesh::Create("quad");
    mesh->vertices = {{-1, -1, 0}, {1, -1, 0}, {1, 1, 0}, {-1, 1, 0}};
    mesh->setSubMeshCount(1);
    mesh->SetTriangles({0, 1, 2, 0, 2, 3}, 0);
    auto* go = GameObject::Create("Quad");
    go->setLayer(layer);
    go->transform().setPosition(at);
    auto* r = go->AddComponent<SkinnedMeshRenderer>();
    r->sharedMesh = mesh;
    auto texture = Texture2D::Create(1, 1);
    texture->SetPixel(0, 0, colour);
    auto material = std::make_shared<Material>();
    material->setMainTexture(texture);
    r->setSharedMaterial(material);
  }
  Color32 at(int x, int y) const { return picture->GetPixel(x, y); }
  void render(ScreenCapture::Content content = ScreenCapture::Content::Screen) {
    ASSERT_EQ(ScreenCapture::Render(content, picture), std::nullopt);
  }

  Engine engine;
  std::shared_ptr<RenderTexture> picture;
};

TEST_F(ScreenCaptureTest, CamerasDrawByDepthEachClearedAsItsFlagsSayAndTheOverlayLast) {
  Camera* over = camera("Over", 1, {0, 1, 0, 1});
  Camera* under = camera("Under", 0, {1, 0, 0, 1});
  quad(kBlue, {0, 0, 4}, 0);
  under->cullingMask = 1;
  over->cullingMask = 0;
  render();
  EXPECT_EQ(picture->width(), 48);
  EXPECT_EQ(at(24, 16), kGreen) << "the deeper camera, made first, clears over the other";
  EXPECT_EQ(at(0, 0), kBlue) << "the overlay's marker";
  over->clearFlags = Camera::ClearFlags::Depth;
  render();
  EXPECT_EQ(at(24, 16).b, 255) << "the quad the lower camera drew shows through";
  EXPECT_EQ(at(46, 30), kRed) << "and its background";
  EXPECT_EQ(MarkerPasses::world, 4);
  EXPECT_EQ(MarkerPasses::interface, 4);
  EXPECT_EQ(MarkerPasses::overlay, 2);
  // A camera with a picture of its own draws only into it.
  over->targetTexture = RenderTexture::Create(8, 8, 24);
  over->clearFlags = Camera::ClearFlags::SolidColor;
  render();
  EXPECT_EQ(at(46, 30), kRed);
  EXPECT_EQ(over->targetTexture->GetPixel(0, 0), (Color32{0, 0, 0, 0})) << "nothing drew into it";
}

TEST_F(ScreenCaptureTest, TheScenePictureIsTheMainCameraWithoutTheInterface) {
  Camera* ui = camera("UICamera", 1, {0, 1, 0, 1});
  ui->clearFlags = Camera::ClearFlags::Depth;
  Camera* main = camera("Main Camera", 0, {1, 0, 0, 1});
  main->gameObject().setTag(Camera::kMainCameraTag);
  render(ScreenCapture::Content::Scene);
  EXPECT_EQ(at(24, 16), kRed);
  EXPECT_EQ(at(0, 0), kRed) << "no overlay";
  EXPECT_EQ(MarkerPasses::world, 1) << "world sprites belong to the scene";
  EXPECT_EQ(MarkerPasses::interface, 0);
  EXPECT_EQ(MarkerPasses::overlay, 0);
  // Without a main camera, the screen camera drawn first.
  main->gameObject().setTag("Untagged");
  ui->depth = -1;
  ui->backgroundColor = {0, 1, 0, 1};
  ui->clearFlags = Camera::ClearFlags::SolidColor;
  render(ScreenCapture::Content::Scene);
  EXPECT_EQ(at(24, 16), kGreen);
  for (Camera* c : {ui, main}) c->gameObject().SetActive(false);
  EXPECT_EQ(ScreenCapture::Render(ScreenCapture::Content::Scene, picture), std::optional<std::string>("no camera to capture"));
  // The screen of no camera is black under the overlay.
  render();
  EXPECT_EQ(at(24, 16), (Color32{0, 0, 0, 255}));
  EXPECT_EQ(at(0, 0), kBlue);
}

TEST_F(ScreenCaptureTest, ARequestedPictureIsWrittenAtTheEndOfThatFrame) {
  camera("Main Camera", 0, {1, 0, 0, 1});
  const auto file = std::filesystem::temp_directory_path() / ("screen-capture-" + std::to_string(::getpid()) + ".png");
  std::filesystem::remove(file);
  LogCapture log;
  std::string error;
  ASSERT_EQ(InputLine::Apply(R"({"input":"capture","file":")" + file.string() + R"("})", error), InputLine::Result::Applied);
  EXPECT_EQ(ScreenCapture::pending(), 1u);
  EXPECT_FALSE(std::filesystem::exists(file)) << "not before the frame ends";
  engine.step(1.0 / 60);
  EXPECT_EQ(ScreenCapture::pending(), 0u);
  ASSERT_TRUE(log.contains("captured the screen into " + file.string()));
  std::ifstream in(file, std::ios::binary);
  const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  auto image = platform::decodeImage(bytes);
  ASSERT_TRUE(image) << image.error();
  EXPECT_EQ(image->width, 48);
  EXPECT_EQ(image->height, 32);
  // Rows top down in the file: the overlay's marker is the last row's first pixel.
  const size_t last = static_cast<size_t>(31) * 48 * 4;
  EXPECT_EQ(image->rgba[last + 2], 255);
  EXPECT_EQ(image->rgba[4], 255) << "red background elsewhere";
  std::filesystem::remove(file);

  // A file that cannot be written is told in the log, and the run goes on.
  ScreenCapture::Request("/nonexistent-folder/x.png");
  engine.step(1.0 / 60);
  EXPECT_TRUE(log.contains(LogChannel::Warning, "capture: cannot write /nonexistent-folder/x.png"));
  for (const char* bad : {R"({"input":"capture"})", R"({"input":"capture","file":""})", R"({"input":"capture","file":3})"}) {
    EXPECT_EQ(InputLine::Apply(bad, error), InputLine::Result::Rejected) << bad;
    EXPECT_EQ(error, "\"file\" must name the picture to write");
  }
  EXPECT_EQ(ScreenCapture::pending(), 0u);
}

}  // namespace
}  // namespace lumivale::engine
