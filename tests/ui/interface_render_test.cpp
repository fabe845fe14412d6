// The interface in a picture of the screen: each kind of widget at the pixels it covers, in the
// order canvases and siblings are drawn, clipped by masks, and seen through cameras in the world.

#include <memory>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "engine/camera.h"
#include "engine/engine.h"
#include "engine/game_object.h"
#include "engine/immediate_gui.h"
#include "engine/material.h"
#include "engine/screen.h"
#include "engine/screen_capture.h"
#include "engine/skinned_mesh_renderer.h"
#include "engine/transform.h"
#include "ui/canvas.h"
#include "ui/glyph_cache.h"
#include "ui/rect_transform.h"
#include "ui/ui_label.h"
#include "ui/widgets.h"

namespace lumivale::ui {
namespace {

using engine::Color32;

std::shared_ptr<engine::Texture2D> texture(int w, int h, Color32 (*at)(int x, int y)) {
  auto t = engine::Texture2D::Create(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) t->SetPixel(x, y, at(x, y));
  return t;
}
constexpr Color32 kRed{255, 0, 0, 255}, kGreen{0, 255, 0, 255}, kBlue{0, 0, 255, 255}, kBlack{0, 0, 0, 255},
    kWhite{255, 255, 255, 255};

// The ink of a region: pixels brighter than the black background, and their bounds.
struct Ink {
  int count = 0, minX = 1 << 30, minY = 1 << 30, maxX = -1, maxY = -1;
  int width() const { return count ? maxX - minX + 1 : 0; }
  int height() const { return count ? maxY - minY + 1 : 0; }
};

class InterfaceRenderTest : public ::testing::Test {
 protected:
  InterfaceRenderTest() {
    engine::Screen::setSize(400, 300);
    canvas = Canvas::Create({400, 300});
  }
  ~InterfaceRenderTest() override { engine::Screen::setSize(engine::Screen::kDefaultWidth, engine::Screen::kDefaultHeight); }

  void render() { ASSERT_EQ(engine::ScreenCapture::Render(engine::ScreenCapture::Content::Screen, picture), std::nullopt); }
  Color32 at(int x, int y) const { return picture->GetPixel(x, y); }
  Ink ink(int x0, int y0, int x1, int y1) const {
    Ink i;
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x) {
        const Color32 c = at(x, y);
        if (c.r + c.g + c.b < 120) continue;
        ++i.count;
        i.minX = std::min(i.minX, x);
        i.maxX = std::max(i.maxX, x);
        i.minY = std::min(i.minY, y);
        i.maxY = std::max(i.maxY, y);
      }
    return i;
  }
  // An image of a colour, centred on the canvas unless placed.
  Image* block(Color c, glm::vec2 size = {100, 50}, glm::vec2 at = {0, 0}, engine::GameObject* parent = nullptr) {
    Image* image = Widgets::MakeImage(parent ? parent : &canvas->gameObject(), "Block", size, at);
    image->setColor(c);
    return image;
  }
  Text* text(std::string s, glm::vec2 size, int fontSize, TextAnchor anchor = TextAnchor::UpperLeft) {
    Text* t = Widgets::Label(&canvas->gameObject(), "Text", std::move(s), size);
    t->setFontSize(fontSize);
    t->alignment = anchor;
    t->setColor(Color::White());
    return t;
  }

  engine::Engine engine;
  Canvas* canvas = nullptr;
  std::shared_ptr<engine::RenderTexture> picture;
};

TEST_F(InterfaceRenderTest, ImagesShowTheirSpriteTintedLaterSiblingsAndHigherCanvasesOnTop) {
  // 100 x 50 in the middle of a 400 x 300 screen: x 150..250, y 125..175.
  Image* image = block(Color::White());
  image->sprite = Sprite::FromTexture(texture(2, 1, [](int x, int) { return x == 0 ? kRed : kGreen; }));
  render();
  EXPECT_EQ(at(175, 150), kRed);
  EXPECT_EQ(at(225, 150), kGreen);
  EXPECT_EQ(at(145, 150), kBlack);
  EXPECT_EQ(at(200, 180), kBlack);

  image->setColor({1, 1, 1, 0.5f});
  render();
  EXPECT_NEAR(at(175, 150).r, 128, 1);
  EXPECT_EQ(at(175, 150).g, 0);

  // A later sibling covers it; moved first, it lies under it.
  Image* cover = block({0, 0, 1, 1});
  render();
  EXPECT_EQ(at(175, 150), kBlue);
  cover->gameObject().SetAsFirstSibling();
  render();
  EXPECT_NEAR(at(175, 150).r, 128, 1);

  // A canvas of a higher order is drawn over one of a lower order, wherever it was made.
  image->setColor(Color::White());
  engine::GameObject* topObject = engine::GameObject::Create("Popup Canvas");
  auto* top = topObject->AddComponent<Canvas>();
  top->setSize({400, 300});
  block({0, 1, 0, 1}, {100, 50}, {0, 0}, topObject);
  canvas->sortingOrder = 1;
  render();
  EXPECT_EQ(at(175, 150), kRed) << "the first canvas, order 1, over the second, order 0";
  canvas->sortingOrder = -1;
  render();
  EXPECT_EQ(at(175, 150), kGreen);
}

TEST_F(InterfaceRenderTest, HiddenGraphicsAreSkipped) {
  struct Case {
    const char* what;
    void (*hide)(Image&);
  };
  const Case cases[] = {
      {"inactive object", [](Image& i) { i.gameObject().SetActive(false); }},
      {"inactive parent", [](Image& i) { i.gameObject().parent()->SetActive(false); }},
      {"disabled graphic", [](Image& i) { i.setEnabled(false); }},
      {"clear colour", [](Image& i) { i.setColor(Color::Clear()); }},
      {"faded out", [](Image& i) { i.SetAlpha(0); }},
  };
  for (const Case& c : cases) {
    engine::GameObject* panel = Widgets::Object(&canvas->gameObject(), "Panel", {400, 300});
    Image* image = block(Color::White(), {100, 50}, {0, 0}, panel);
    render();
    ASSERT_EQ(at(200, 150), kWhite) << c.what;
    c.hide(*image);
    render();
    EXPECT_EQ(at(200, 150), kBlack) << c.what;
    engine::GameObject::Destroy(panel);
    engine.step(1.0 / 60);
  }
}

TEST_F(InterfaceRenderTest, ASlicedImageKeepsItsBordersAndStretchesItsMiddle) {
  // A ring of red texels round a green one, its borders one texel wide: ten canvas units at ten
  // pixels a unit.
  auto ring = texture(3, 3, [](int x, int y) { return x == 1 && y == 1 ? kGreen : kRed; });
  auto sprite = Sprite::Create(ring, {0, 0, 3, 3}, {0.5f, 0.5f}, 10.0f);
  sprite->setBorder({1, 1, 1, 1});
  Image* image = block(Color::White(), {100, 60});  // x 150..250, y 120..180
  image->sprite = sprite;
  render();
  EXPECT_EQ(at(170, 150), kRed) << "stretched whole, a third of it is the left border";
  image->type = Image::Type::Sliced;
  render();
  EXPECT_EQ(at(155, 150), kRed) << "left border";
  EXPECT_EQ(at(245, 150), kRed) << "right border";
  EXPECT_EQ(at(200, 125), kRed) << "bottom border";
  EXPECT_EQ(at(200, 175), kRed) << "top border";
  EXPECT_EQ(at(170, 150), kGreen) << "the middle begins ten units in";
  EXPECT_EQ(at(200, 150), kGreen);
  image->fillCenter = false;
  render();
  EXPECT_EQ(at(200, 150), kBlack);
  EXPECT_EQ(at(155, 150), kRed);
  // Smaller than its two borders, both shrink alike and nothing of the middle is left.
  image->fillCenter = true;
  image->rectTransform().setSizeDelta({12, 12});
  render();
  EXPECT_EQ(ink(194, 144, 206, 150).count, 6 * 12);
  for (int x = 194; x < 206; ++x)
    for (int y = 144; y < 156; ++y) EXPECT_EQ(at(x, y), kRed) << x << "," << y;
}

TEST_F(InterfaceRenderTest, AFilledImageShowsItsPartFromItsOrigin) {
  struct Case {
    Image::FillMethod method;
    int origin;
    bool clockwise;
    float amount;
    glm::ivec2 filled, empty;
  };
  using M = Image::FillMethod;
  // The image covers x 150..250, y 100..200.
  const Case cases[] = {
      {M::Horizontal, 0, true, 0.25f, {160, 150}, {190, 150}},
      {M::Horizontal, 1, true, 0.25f, {240, 150}, {210, 150}},
      {M::Vertical, 0, true, 0.3f, {200, 110}, {200, 140}},
      {M::Vertical, 1, true, 0.3f, {200, 190}, {200, 160}},
      // From the bottom, a quarter turn clockwise is the lower-left quarter, anticlockwise the lower right.
      {M::Radial360, 0, true, 0.25f, {170, 120}, {230, 120}},
      {M::Radial360, 0, false, 0.25f, {230, 120}, {170, 120}},
      {M::Radial360, 0, true, 0.75f, {230, 180}, {230, 120}},
      {M::Radial360, 2, true, 0.25f, {230, 180}, {170, 180}},
      // About the lower-left corner, half of the right angle clockwise from the top edge.
      {M::Radial90, 0, true, 0.5f, {160, 190}, {190, 110}},
      {M::Radial90, 0, false, 0.5f, {190, 110}, {160, 190}},
      // About the middle of the bottom edge, from the left over the top.
      {M::Radial180, 0, true, 0.5f, {170, 150}, {230, 150}},
  };
  Image* image = block(Color::White(), {100, 100});
  image->type = Image::Type::Filled;
  for (const Case& c : cases) {
    image->fillMethod = c.method;
    image->fillOrigin = c.origin;
    image->fillClockwise = c.clockwise;
    image->setFillAmount(c.amount);
    render();
    const std::string what = std::to_string(int(c.method)) + "/" + std::to_string(c.origin) + "/" +
                             std::to_string(c.clockwise) + "/" + std::to_string(c.amount);
    EXPECT_EQ(at(c.filled.x, c.filled.y), kWhite) << what;
    EXPECT_EQ(at(c.empty.x, c.empty.y), kBlack) << what;
  }
  image->setFillAmount(0);
  render();
  EXPECT_EQ(ink(150, 100, 250, 200).count, 0);
  image->setFillAmount(2);
  EXPECT_EQ(image->fillAmount(), 1);
  render();
  EXPECT_EQ(ink(150, 100, 250, 200).count, 100 * 100);
}

TEST_F(InterfaceRenderTest, ChineseTextDrawsItsGlyphsNotBoxes) {
  ASSERT_TRUE(GlyphCache::Shared().ready()) << "install fonts-wqy-microhei (scripts/install-deps.sh)";
  Text* t = text("一", {100, 100}, 60, TextAnchor::MiddleCenter);  // x 150..250, y 100..200
  render();
  // One stroke across: wide and flat, where a box would be as high as it is wide.
  const Ink one = ink(150, 100, 250, 200);
  EXPECT_GT(one.width(), 40);
  EXPECT_LT(one.height(), 15);
  EXPECT_NEAR((one.minX + one.maxX) / 2.0, 200, 4) << "centred in its cell";
  t->setText("中");
  render();
  const Ink middle = ink(150, 100, 250, 200);
  EXPECT_GT(middle.height(), 40);
  // The upright stroke runs through the middle, above and below the box of the glyph.
  EXPECT_GT(ink(195, middle.maxY - 3, 206, middle.maxY + 1).count, 0);
  EXPECT_GT(ink(195, middle.minY, 206, middle.minY + 4).count, 0);
  EXPECT_EQ(ink(middle.minX, middle.maxY - 3, middle.minX + 6, middle.maxY + 1).count, 0)
      << "no corner of a box at the upper left";
  t->setText("中中");
  t->rectTransform().setSizeDelta({200, 100});
  render();
  const Ink two = ink(100, 100, 300, 200);
  EXPECT_NEAR(two.width(), middle.width() + 60, 4) << "the second glyph one font size further";
}

TEST_F(InterfaceRenderTest, TextWrapsAlignsAndSpacesItsLinesAsLaidOut) {
  ASSERT_TRUE(GlyphCache::Shared().ready());
  // Four wide characters of 20 in a box 50 wide: two lines of two.
  Text* t = text("国国国国", {50, 100}, 20);  // x 175..225, y 100..200
  ASSERT_EQ(t->lines().size(), 2u);
  render();
  EXPECT_GT(ink(175, 180, 215, 200).count, 20) << "first line at the top";
  EXPECT_GT(ink(175, 160, 215, 180).count, 20) << "second line below it";
  EXPECT_EQ(ink(175, 100, 225, 158).count, 0) << "no third line";
  EXPECT_EQ(ink(216, 100, 260, 200).count, 0) << "nothing past two characters";
  t->setLineSpacing(2);
  render();
  EXPECT_GT(ink(175, 140, 215, 160).count, 20) << "the second line two sizes down";
  EXPECT_EQ(ink(175, 160, 215, 178).count, 0);
  t->setLineSpacing(1);
  t->setText("国");
  t->alignment = TextAnchor::LowerRight;
  render();
  const Ink right = ink(150, 90, 250, 210);
  EXPECT_GE(right.minX, 204);
  EXPECT_LE(right.maxY, 121);
  // A colour tag colours its run; the rest keeps the text's colour.
  t->alignment = TextAnchor::UpperLeft;
  t->setColor({0, 0, 1, 1});
  t->setText("<color=#ff0000ff>国</color>国");
  render();
  const Ink first = ink(175, 180, 195, 200), second = ink(195, 180, 215, 200);
  ASSERT_GT(first.count, 0);
  ASSERT_GT(second.count, 0);
  EXPECT_EQ(at(first.minX, first.minY).b, 0);
  for (int y = 180; y < 200; ++y)
    for (int x = 175; x < 215; ++x) {
      const Color32 c = at(x, y);
      if (x < 195) {
        EXPECT_EQ(c.b, 0) << x << "," << y;
      } else {
        EXPECT_EQ(c.r, 0) << x << "," << y;
      }
    }
}

TEST_F(InterfaceRenderTest, AScrollViewShowsOnlyWhatLiesInItsViewport) {
  // A viewport 100 x 100 (x 150..250, y 100..200) over a column of three rows 60 high.
  ScrollRect* scroll = Widgets::MakeScrollView(&canvas->gameObject(), "List", {100, 100}, {100, 300});
  scroll->gameObject().GetComponent<Image>()->setColor({0.2f, 0.2f, 0.2f, 1});
  engine::GameObject* content = &scroll->content.get()->gameObject();
  block({1, 0, 0, 1}, {100, 60}, {0, 120}, content);   // content y -60..0: the top of the viewport
  block({0, 1, 0, 1}, {100, 60}, {0, 50}, content);    // -130..-70: its lower 30 are below the viewport
  block({0, 0, 1, 1}, {100, 60}, {0, -50}, content);   // -230..-170: out of sight
  render();
  EXPECT_EQ(at(200, 170), kRed);
  EXPECT_EQ(at(200, 110), kGreen);
  EXPECT_EQ(at(200, 98), kBlack) << "the green row is cut at the viewport's edge";
  EXPECT_EQ(at(200, 20), kBlack) << "the blue row is not drawn";
  // Scrolled up by 100: the blue row in the lowest 30 units, the green one cut at the top.
  scroll->content.get()->setAnchoredPosition({0, 100});
  render();
  EXPECT_EQ(at(200, 110), kBlue);
  EXPECT_EQ(at(200, 185), kGreen);
  EXPECT_EQ(at(200, 205), kBlack) << "what went above the viewport is not drawn";
}

TEST_F(InterfaceRenderTest, TheImmediateModeGuiIsDrawnOverTheCanvases) {
  class Overlay : public engine::Behaviour {
   protected:
    void OnGUI() override {
      // Rectangles from the top-left corner, y down.
      engine::GUI::DrawTexture({0, 0, 40, 30}, texture(1, 1, [](int, int) { return kGreen; }));
      engine::GUIStyle style;
      style.fontSize = 30;
      style.alignment = engine::GUIAnchor::MiddleCenter;
      style.background = texture(1, 1, [](int, int) { return kBlue; });
      engine::GUI::Label({150, 100, 100, 100}, "国", style);
    }
  };
  block(Color::White(), {400, 300});
  engine::GameObject::Create("Loading")->AddComponent<Overlay>();
  engine.step(1.0 / 60);
  render();
  EXPECT_EQ(at(10, 290), kGreen) << "the texture at the top-left corner";
  EXPECT_EQ(at(10, 260), kWhite);
  EXPECT_EQ(at(155, 195), kBlue) << "the label's background";
  EXPECT_GT(ink(185, 135, 215, 165).count, 0);
  size_t white = 0;
  for (int y = 135; y < 165; ++y)
    for (int x = 185; x < 215; ++x) white += at(x, y) == kWhite;
  EXPECT_GT(white, 30u) << "its white glyph on the blue";
}

// Seen through a camera in the world: a canvas and a plate of labels outside any canvas, both hidden
// by a mesh in front of them.
class WorldInterfaceTest : public ::testing::Test {
 protected:
  WorldInterfaceTest() {
    auto* go = engine::GameObject::Create("Main Camera");
    go->setTag(engine::Camera::kMainCameraTag);
    camera = go->AddComponent<engine::Camera>();
    camera->backgroundColor = {0, 0, 0, 1};
    camera->targetTexture = engine::RenderTexture::Create(128, 128, 24);
  }
  void wall(float z) {
    auto mesh = engine::Mesh::Create("wall");
    mesh->vertices = {{-3, -3, 0}, {3, -3, 0}, {3, 3, 0}, {-3, 3, 0}};
    mesh->uv = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    mesh->setSubMeshCount(1);
    mesh->SetTriangles({0, 1, 2, 0, 2, 3}, 0);
    auto* go = engine::GameObject::Create("Wall");
    go->transform().setPosition({0, 0, z});
    auto* r = go->AddComponent<engine::SkinnedMeshRenderer>();
    r->sharedMesh = mesh;
    auto material = std::make_shared<engine::Material>();
    material->setMainTexture(texture(1, 1, [](int, int) { return Color32{0, 0, 80, 255}; }));
    r->setSharedMaterial(material);
  }
  Color32 at(int x, int y) { return picture->GetPixel(x, y); }
  engine::Engine engine;
  engine::Camera* camera = nullptr;
  std::shared_ptr<engine::RenderTexture> picture;
};

TEST_F(WorldInterfaceTest, AWorldSpaceCanvasIsSeenThroughTheCameraAndHiddenBehindAWall) {
  engine::GameObject* plateObject = engine::GameObject::Create("Plate");
  auto* plate = plateObject->AddComponent<Canvas>();
  plate->setRenderMode(Canvas::RenderMode::WorldSpace);
  plate->setSize({200, 100});
  plateObject->transform().setPosition({0, 0, 5});
  plateObject->transform().setLocalScale(glm::vec3(0.01f));
  Widgets::MakeImage(plateObject, "Board", {200, 100})->setColor({1, 0, 0, 1});
  picture = camera->Render();
  // 2 x 1 units at 5: about 44 x 22 pixels in the middle.
  EXPECT_EQ(at(64, 64), (Color32{255, 0, 0, 255}));
  EXPECT_EQ(at(64, 80), (Color32{0, 0, 0, 255}));
  EXPECT_EQ(at(40, 64), (Color32{0, 0, 0, 255}));
  camera->cullingMask = ~1;
  picture = camera->Render();
  EXPECT_EQ(at(64, 64), (Color32{0, 0, 0, 255})) << "its layer is not shown";
  camera->cullingMask = ~0;
  wall(8);
  picture = camera->Render();
  EXPECT_EQ(at(64, 64), (Color32{255, 0, 0, 255})) << "the wall is behind";
  wall(3);
  picture = camera->Render();
  EXPECT_EQ(at(64, 64).r, 0) << "the nearer wall hides it";
}

// An atlas of one emoji picture, a green square, for labels that use it.
class OneEmoji : public LabelSymbolSource {
 public:
  std::shared_ptr<engine::Texture2D> atlas = texture(4, 2, [](int x, int) { return x < 2 ? kRed : kGreen; });
  std::optional<LabelSymbol> MatchSymbol(std::string_view text, size_t offset, size_t) override {
    if (text.substr(offset, 6) == "[#998]") return LabelSymbol{"[#998]", "998"};
    return std::nullopt;
  }
  LabelSymbolPicture SymbolPicture(std::string_view name) const override {
    return name == "998" ? LabelSymbolPicture{atlas, {2, 0, 2, 2}} : LabelSymbolPicture{};
  }
};

TEST_F(WorldInterfaceTest, APlateOfLabelsShowsItsColouredTextAndItsEmojiInPlace) {
  ASSERT_TRUE(GlyphCache::Shared().ready());
  // A plate a hundredth of a unit a pixel, 5 ahead, facing the camera, its label centred on it.
  engine::GameObject* plate = engine::GameObject::Create("TitleBar");
  plate->transform().setPosition({0, 0, 5});
  engine::GameObject* board = engine::GameObject::Create("Board", plate);
  board->transform().setLocalScale(glm::vec3(0.01f));
  engine::GameObject* name = engine::GameObject::Create("Name", board);
  auto* label = name->AddComponent<UILabel>();
  label->fontSize = 60;
  label->setEmojiProvider(std::make_shared<OneEmoji>());
  label->setUseEmojis(true);
  label->setText("[#998][ff0000]国[-]");
  picture = camera->Render();
  // The emoji's cell, then the glyph's: 120 units wide, about 27 pixels, centred.
  int green = 0, red = 0, greenRight = -1, redLeft = 1 << 30;
  for (int y = 50; y < 78; ++y)
    for (int x = 40; x < 90; ++x) {
      const Color32 c = at(x, y);
      if (c == Color32{0, 255, 0, 255}) ++green, greenRight = std::max(greenRight, x);
      if (c.r > 100 && c.g == 0 && c.b == 0) ++red, redLeft = std::min(redLeft, x);
    }
  EXPECT_GT(green, 100) << "the emoji's picture, not the whole atlas";
  EXPECT_GT(red, 20) << "the glyph in the colour of its code";
  EXPECT_LT(greenRight, redLeft) << "the emoji stands before the text";
  EXPECT_LE(greenRight, 64) << "and fills the first half of the line";
  // Behind a wall nothing of it shows.
  wall(3);
  picture = camera->Render();
  EXPECT_EQ(at(57, 64).g, 0);
}

}  // namespace
}  // namespace lumivale::ui
