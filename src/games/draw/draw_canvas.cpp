/*
 * Builds the drawing game in two halves: a canvas with the controls, and a separate world with the
 * fillable shapes, the cursor and two cameras. ConnectBoardWorld joins them by showing each
 * camera's texture in a picture on the canvas, so the canvas and the world must both exist before
 * it is called. Presses on the draw area and on the tools go to the UIEvents relay, which is
 * looked up at the moment of the event and skipped if absent. The world is reused when it already
 * exists, and the line and stamp templates are shared between boards.
 */
#include "games/draw/draw_canvas.h"

#include <string>
#include <utility>
#include <vector>

#include "engine/camera.h"
#include "engine/collider_2d.h"
#include "engine/rasteriser.h"
#include "engine/render_target.h"
#include "engine/resources.h"
#include "engine/screen.h"
#include "engine/transform.h"
#include "games/draw/draw_guess_opener.h"
#include "games/draw/game_manager.h"
#include "ui/animator.h"
#include "ui/grid_layout_group.h"
#include "ui/prefabs.h"
#include "ui/rect_transform.h"
#include "ui/widgets.h"

namespace lumivale::Tracewood::SketchAndFill::Logic {
namespace {

using ui::Widgets;

// Ties canvas pixels to world units as well as sizing sprites: a canvas 1920 high is 19.2 units,
// which matches the half height of 9.6 that DrawBoardWorld gives its main camera. Changing one
// without the other misplaces the shapes under the draw area.
constexpr float kPixelsPerUnit = 100;

// `name` ends up both in the button's object name and in its picture path, so it has to match the
// packaged picture.
struct Colour {
  const char* name;
  glm::vec4 rgb;
};
// The contents' colours, in the order of their buttons (the drawer starts on the third).
const Colour kColours[] = {{"red", {0.86f, 0.16f, 0.16f, 1}},   {"orange", {0.96f, 0.55f, 0.12f, 1}},
                           {"black", {0.12f, 0.12f, 0.12f, 1}}, {"green", {0.24f, 0.67f, 0.27f, 1}},
                           {"blue", {0.16f, 0.39f, 0.86f, 1}},  {"purple", {0.55f, 0.24f, 0.75f, 1}},
                           {"brown", {0.51f, 0.31f, 0.16f, 1}}, {"yellow", {0.96f, 0.84f, 0.16f, 1}}};

std::shared_ptr<ui::Sprite> picture(const std::string& name) {
  auto texture = engine::Resources::LoadTexture(name);
  if (!texture) return nullptr;
  auto sprite = ui::Sprite::FromTexture(std::move(texture), kPixelsPerUnit);
  sprite->name = name;
  return sprite;
}

// Puts the object on the one layer that the board's cameras draw; on another layer it would exist
// but stay out of both pictures. `local` is relative to the parent.
engine::GameObject* worldObject(const std::string& name, engine::GameObject* parent, glm::vec3 local = glm::vec3(0)) {
  engine::GameObject* go = engine::GameObject::Create(name, parent);
  go->setLayer(engine::LayerMask::kMiddleCamera);
  go->transform().setLocalPosition(local);
  return go;
}

// A fillable part: its picture, a collider over it, the fade.
void shapePart(engine::GameObject& parts, const std::string& shape, const std::string& name, glm::vec2 at, int order,
               float nearer = 0) {
  // The cameras stand at z -10, so a negative z is towards them: 0.02 puts a door just in front of
  // its wall.
  engine::GameObject* go = worldObject(name, &parts, {at.x, at.y, -nearer});
  auto* r = go->AddComponent<ui::SpriteRenderer>();
  r->sprite = picture("Draw/Shapes/" + shape + "_" + name);
  r->sortingOrder = order;
  // Must follow the sprite, from which the renderer's size comes: the touch area then matches the
  // picture.
  go->AddComponent<engine::BoxCollider2D>()->size = r->size();
  go->AddComponent<ShapePart>();
}

// The shapes, the first shown being the last: a blank sheet.
void shapes(engine::GameObject& world, ShapesManager& manager) {
  // The draw area's centre is given in canvas pixels; divided by 100 it places the shapes behind
  // that area in the world.
  engine::GameObject* holder = worldObject("Shapes", &world, {kDrawAreaCentre.x / kPixelsPerUnit, kDrawAreaCentre.y / kPixelsPerUnit, 0});
  auto add = [&](const std::string& name) {
    engine::GameObject* shape = worldObject(name, holder);
    engine::GameObject* parts = worldObject("Parts", shape);
    manager.shapes.push_back({true, shape});
    return parts;
  };
  // Smaller parts in front of those they lie on: made first (a point cast takes the first made)
  // and nearer (drawn over at one order).
  engine::GameObject* house = add("House");
  shapePart(*house, "House", "Door", {-0.9f, -2.6f}, 1, 0.02f);
  shapePart(*house, "House", "Window", {0.9f, -1.8f}, 1, 0.02f);
  shapePart(*house, "House", "Wall", {0, -2.0f}, 0);
  shapePart(*house, "House", "Roof", {0, 0.6f}, 0);
  shapePart(*house, "House", "Sun", {3.2f, 3.6f}, 0);
  engine::GameObject* fish = add("Fish");
  shapePart(*fish, "Fish", "Eye", {-1.3f, 0.4f}, 1, 0.02f);
  shapePart(*fish, "Fish", "Fin", {0.2f, 1.6f}, 0);
  shapePart(*fish, "Fish", "Body", {-0.5f, 0}, 0);
  shapePart(*fish, "Fish", "Tail", {2.7f, 0}, 0);
  engine::GameObject* paper = add("Paper");
  shapePart(*paper, "Paper", "Sheet", {0, 0}, 0);
  for (auto& s : manager.shapes) s.gamePrefab->SetActive(false);
}

// The drip is made first because the stroke keeps it as its paintLinePrefab. Both set the board's
// layer themselves, as neither goes through worldObject.
engine::GameObject* lineTemplate() {
  engine::GameObject* drip = engine::GameObject::CreateTemplate("PaintLine");
  drip->setLayer(engine::LayerMask::kMiddleCamera);
  drip->AddComponent<engine::LineRenderer>();
  drip->AddComponent<PaintLine>();
  engine::GameObject* line = engine::GameObject::CreateTemplate("Line");
  line->setLayer(engine::LayerMask::kMiddleCamera);
  auto* r = line->AddComponent<engine::LineRenderer>();
  r->numCapVertices = 4;
  auto* stroke = line->AddComponent<Line>();
  // Equal to the width of thickness 2, which the toolset selects at the start.
  stroke->startWidth = stroke->endWidth = 0.12f;
  stroke->paintLinePrefab = drip;
  return line;
}

engine::GameObject* stampTemplate() {
  engine::GameObject* stamp = engine::GameObject::CreateTemplate("Stamp");
  stamp->setLayer(engine::LayerMask::kMiddleCamera);
  stamp->transform().setLocalScale(glm::vec3(1.2f));
  stamp->AddComponent<ui::SpriteRenderer>();
  return stamp;
}

// ---- the interface ----

ui::Text* text(engine::GameObject& parent, const std::string& name, const std::string& value, glm::vec2 size, glm::vec2 at,
               int fontSize, ui::Color color = {0.15f, 0.15f, 0.2f, 1}) {
  ui::Text* t = Widgets::Label(&parent, name, value, size, at);
  t->setSupportRichText(false);
  t->setFontSize(fontSize);
  t->alignment = ui::TextAnchor::MiddleCenter;
  t->setColor(color);
  return t;
}

template <class F>
ui::Button* button(engine::GameObject& parent, const std::string& name, const std::string& label, glm::vec2 size, glm::vec2 at,
                   F onClick) {
  ui::Button* b = Widgets::MakeButton(&parent, name, label, size, at);
  b->onClick.AddListener(std::move(onClick));
  return b;
}

// The relay of the canvas, looked up at the click (a guesser's relay does nothing).
template <class F>
auto relay(F f) {
  // `f` is copied into the handler, which outlives this call, and is called through a const
  // closure, so it cannot be a mutable lambda.
  return [f] {
    if (UIEvents* events = GameManager::uiEvents.get()) f(*events);
  };
}

ui::Button* pictureButton(engine::GameObject& parent, const std::string& name, const std::string& pictureName, glm::vec2 at) {
  ui::Button* b = Widgets::MakeButton(&parent, name, "", {96, 96}, at);
  if (auto* image = b->gameObject().GetComponent<ui::Image>()) image->sprite = picture(pictureName);
  b->gameObject().AddComponent<ui::Animator>();
  return b;
}

// Names matter beyond labelling: toolset compares them to give the crayon, the brush and the
// pencil their special settings. contentPictures is not read for a stamp, whose pictures come from
// a fixed folder.
struct ToolEntry {
  const char* name;
  const char* picture;
  ToolFeature feature;
  const char* contentPictures;  // "Draw/<this>/<colour>"
};

// Makes the tool's choices under the hidden `sources` holder and records them in tool.contents. It
// reads feature and repeatedTexture, so the caller must have set both. A stamp tool gets four
// tinted motifs, any other tool one button for each of the eight colours.
void contentsOf(engine::GameObject& sources, Tool& tool, const ToolEntry& entry) {
  if (entry.feature == ToolFeature::Stamp) {
    const std::pair<const char*, glm::vec4> stamps[] = {{"star", {0.95f, 0.75f, 0.1f, 1}},
                                                        {"heart", {0.9f, 0.2f, 0.4f, 1}},
                                                        {"flower", {0.6f, 0.3f, 0.85f, 1}},
                                                        {"sun", {0.98f, 0.55f, 0.1f, 1}}};
    for (const auto& [kind, rgb] : stamps) {
      ui::Button* b = pictureButton(sources, std::string(entry.name) + "_" + kind, std::string("Draw/Stamp/") + kind, {0, 0});
      auto* content = b->gameObject().AddComponent<ToolContent>();
      content->gradientColor = engine::Gradient(rgb);
      b->gameObject().GetComponent<ui::Image>()->setColor({rgb.r, rgb.g, rgb.b, 1});
      tool.contents.push_back(&b->gameObject());
    }
    return;
  }
  for (const Colour& c : kColours) {
    // For the brush and red this makes BrushTool_red with the picture Draw/Pencil/red: the name
    // follows the tool, the picture the folder it borrows.
    ui::Button* b = pictureButton(sources, std::string(entry.name) + "_" + c.name,
                                  std::string("Draw/") + entry.contentPictures + "/" + c.name, {0, 0});
    auto* content = b->gameObject().AddComponent<ToolContent>();
    content->gradientColor = engine::Gradient(c.rgb);
    // The crayon is the one tool here with a repeated texture, so its contents carry the grain
    // beside their colour; the others carry a colour alone.
    if (tool.repeatedTexture) content->sprite = picture("Draw/crayon_grain");
    tool.contents.push_back(&b->gameObject());
  }
}

void toolset(engine::GameObject& root, GameManager& board) {
  engine::GameObject* bar = Widgets::Object(&root, "DrawToolset", {1080, 560}, {0, -680});
  Widgets::MakeImage(bar, "Background", {1080, 560}, {0, 0})->setColor({0.93f, 0.9f, 0.84f, 1});
  board.drawToolset = bar;
  engine::GameObject* sources = Widgets::Object(&root, "ContentSources", {10, 10}, {0, 0});
  // Keeps these contents out of sight and out of reach of taps, while the tools still hold
  // references to them.
  sources->SetActive(false);
  const ToolEntry entries[] = {{"PencilTool", "Draw/Tools/pencil", ToolFeature::Line, "Pencil"},
                            {"CrayonTool", "Draw/Tools/crayon", ToolFeature::Line, "Crayon"},
                            {"BrushTool", "Draw/Tools/brush", ToolFeature::Line, "Pencil"},
                            {"BucketTool", "Draw/Tools/bucket", ToolFeature::Fill, "Bucket"},
                            {"StampTool", "Draw/Tools/stamp", ToolFeature::Stamp, "Stamp"}};
  // Five tools at steps of 120 fill -480 to 0, and the four buttons after them go on from 120 to
  // 480. A sixth tool would land on the previous button.
  float x = -480;
  for (const ToolEntry& entry : entries) {
    ui::Button* b = pictureButton(*bar, entry.name, entry.picture, {x, 200});
    auto* tool = b->gameObject().AddComponent<Tool>();
    tool->feature = entry.feature;
    tool->sliderContentsCellSize = {100, 100};
    tool->sliderContentsSpacing = {12, 10};
    tool->contentRotation = 0;
    // These settings have to come before contentsOf, which looks at repeatedTexture to decide on
    // the grain.
    if (std::string(entry.name) == "CrayonTool") {
      tool->repeatedTexture = true;
      tool->roundedEdges = false;
      tool->lineTextureMode = engine::LineTextureMode::Tile;
      tool->lineThicknessFactor = 1.6f;
    }
    if (std::string(entry.name) == "BrushTool") {
      tool->createPaintLines = true;
      tool->lineThicknessFactor = 1.4f;
    }
    if (entry.feature == ToolFeature::Stamp) tool->audioClip = engine::AudioClip::Load("Sound/Draw/stamp");
    if (entry.feature == ToolFeature::Fill) tool->audioClip = engine::AudioClip::Load("Sound/Draw/fill");
    contentsOf(*sources, *tool, entry);
    engine::Ref<Tool> kept = tool;
    b->onClick.AddListener(relay([kept](UIEvents& e) { e.ToolClickEvent(kept.get()); }));
    if (std::string(entry.name) == "PencilTool") board.currentTool = tool;
    x += 120;
  }
  const float right[] = {120, 240, 360, 480};
  button(*bar, "PreviousButton", "<", {96, 96}, {right[0], 200}, relay([](UIEvents& e) { e.PreviousButtonClickEvent(); }));
  button(*bar, "NextButton", ">", {96, 96}, {right[1], 200}, relay([](UIEvents& e) { e.NextButtonClickEvent(); }));
  button(*bar, "UndoButton", "撤销", {96, 96}, {right[2], 200}, relay([](UIEvents& e) { e.UndoClickEvent(); }));
  button(*bar, "RedoButton", "重做", {96, 96}, {right[3], 200}, relay([](UIEvents& e) { e.RedoClickEvent(); }));

  engine::GameObject* grid = Widgets::Object(bar, "ToolContents", {1040, 110}, {0, 60});
  grid->AddComponent<ui::GridLayoutGroup>();
  board.toolContentsParent = grid;

  const std::pair<int, float> sizes[] = {{1, 0.05f}, {2, 0.12f}, {3, 0.25f}};
  float tx = -420;
  for (const auto& [id, value] : sizes) {
    // The side grows with the id: 58, 80 and 102 for 1, 2 and 3. The pictures show the order of
    // the widths and are not to scale with `value`.
    const float side = 36.0f + 22.0f * static_cast<float>(id);
    ui::Image* image = Widgets::MakeImage(bar, "Thickness" + std::to_string(id), {side, side}, {tx, -100});
    image->sprite = picture("Draw/thickness");
    auto* thickness = image->gameObject().AddComponent<ThicknessSize>();
    thickness->thicknessId = id;
    thickness->value = value;
    engine::Ref<ThicknessSize> kept = thickness;
    auto* b = image->gameObject().AddComponent<ui::Button>();
    b->targetGraphic = image;
    b->onClick.AddListener(relay([kept](UIEvents& e) { e.ThicknessSizeEvent(kept.get()); }));
    // Pushed in id order, so entry id - 1 belongs to thickness id.
    board.thicknessSizeImages.push_back(image);
    if (id == 2) board.currentThickness = thickness;
    tx += 130;
  }
  button(*bar, "TrashButton", "清空", {160, 96}, {400, -100}, relay([](UIEvents& e) { e.ShowTrashConfirmDialog(); }));
}

// Builds the interface alone; the board's world is joined to it by ConnectBoardWorld, which uses
// the boardView and CursorZoomOutput set here. Full-size layers come first so that the controls
// lie above them.
void canvasPanel(engine::GameObject& root) {
  ui::RectTransform::Of(root).setSizeDelta({1080, 1920});
  // Takes the taps that miss the controls: the room behind the board never walks.
  Widgets::MakeImage(&root, "Blocker", {1080, 1920}, {0, 0})->setColor(ui::Color::Clear());
  ui::RawImage* view = Widgets::MakeRawImage(&root, "BoardView", {1080, 1920}, {0, 0});
  // The picture spans the whole canvas, so it must not take taps itself; they go to the draw area,
  // the controls or the blocker.
  view->raycastTarget = false;
  root.AddComponent<UIEvents>();
  auto* board = root.AddComponent<GameManager>();
  board->boardView = view;
  auto* shapesCanvas = root.AddComponent<ShapesCanvas>();

  engine::GameObject* area = Widgets::Object(&root, "DrawArea", kDrawAreaSize, kDrawAreaCentre);
  // Transparent yet needed: pointer events reach DrawAreaEvents through an image on the same
  // object.
  area->AddComponent<ui::Image>()->setColor(ui::Color::Clear());
  area->AddComponent<DrawAreaEvents>();

  engine::GameObject* top = Widgets::Object(&root, "TopBar", {1080, 200}, {0, 860});
  Widgets::MakeImage(top, "Background", {1080, 200}, {0, 0})->setColor({0.93f, 0.9f, 0.84f, 1});
  board->timeText = text(*top, "TimeText", "", {160, 90}, {-440, 20}, 56, {0.85f, 0.25f, 0.2f, 1});
  board->guessTipText = text(*top, "GuessTipText", "", {600, 80}, {0, 20}, 40);
  shapesCanvas->orderText = text(*top, "ShapeOrder", "", {160, 60}, {-440, -60}, 30);
  button(*top, "QuitButton", "退出", {160, 80}, {430, 20}, [] {
    if (DrawGuessOpener* opener = DrawGuessOpener::Instance.get()) opener->quitGame();
  });

  toolset(root, *board);

  // Same size and place as the toolset, for the player who guesses. It starts hidden while the
  // toolset starts visible, and the two must not be active together.
  engine::GameObject* answer = Widgets::Object(&root, "AnswerPanel", {1080, 560}, {0, -680});
  Widgets::MakeImage(answer, "Background", {1080, 560}, {0, 0})->setColor({0.93f, 0.9f, 0.84f, 1});
  engine::Ref<GameManager> kept = board;
  button(*answer, "AnswerButton", "我来回答", {420, 130}, {0, 60}, [kept] {
    if (GameManager* b = kept.get()) b->inputAnswer();
  });
  answer->SetActive(false);
  board->answerPanel = answer;

  ui::RawImage* zoom = Widgets::MakeRawImage(&root, "CursorZoomOutput", {240, 240}, {-400, 560});
  zoom->gameObject().SetActive(false);
  board->CursorZoomOutput = zoom;

  engine::GameObject* tip = Widgets::Object(&root, "ResultTip", {760, 320}, {0, 260});
  Widgets::MakeImage(tip, "Background", {760, 320}, {0, 0})->setColor({0.1f, 0.1f, 0.15f, 0.88f});
  text(*tip, "Title", "答案", {700, 70}, {0, 100}, 36, {1, 0.9f, 0.5f, 1});
  board->resultText = text(*tip, "ResultText", "", {700, 100}, {0, 10}, 60, {1, 1, 1, 1});
  board->nextTimeText = text(*tip, "NextTimeText", "", {700, 70}, {0, -100}, 36, {0.8f, 0.85f, 1, 1});
  tip->SetActive(false);
  board->resultTip = tip;
}

// A camera of the board's world, looking at the board alone.
engine::Camera* boardCamera(engine::GameObject& world, const std::string& name, float halfHeight) {
  // From z -10 the clip planes take in z -9.9 to 30, which covers the cursor at -1 and the shapes
  // around 0.
  auto* camera = worldObject(name, &world, {0, 0, -10})->AddComponent<engine::Camera>();
  camera->orthographic = true;
  camera->orthographicSize = halfHeight;
  camera->nearClipPlane = 0.1f;
  camera->farClipPlane = 40;
  camera->cullingMask = 1 << engine::LayerMask::kMiddleCamera;
  camera->backgroundColor = {0.97f, 0.96f, 0.92f, 1};
  return camera;
}

}  // namespace

// Tells the relay first that the pointer is inside, then turns the board's input on. The exit
// handler below just reports the exit and leaves any switching off to the relay.
void DrawAreaEvents::OnPointerEnter(ui::PointerEventData&) {
  if (UIEvents* e = GameManager::uiEvents.get()) {
    e->OnPointerEnterDrawArea();
    e->EnableGameManager();
  }
}

void DrawAreaEvents::OnPointerExit(ui::PointerEventData&) {
  if (UIEvents* e = GameManager::uiEvents.get()) e->OnPointerExitDrawArea();
}

void DrawAreaEvents::OnPointerDown(ui::PointerEventData&) {
  if (UIEvents* e = GameManager::uiEvents.get()) {
    // A finger enters where it goes down: the press itself turns input on.
    e->EnableGameManager();
    e->OnDrawAreaClickDown();
  }
}

void DrawAreaEvents::OnPointerUp(ui::PointerEventData&) {
  if (UIEvents* e = GameManager::uiEvents.get()) e->OnDrawAreaClickUp();
}

// Returns the existing world if there is one, so repeated calls do not duplicate the shapes. A new
// one gets children with fixed names, because ConnectBoardWorld looks them up by name.
engine::GameObject* DrawBoardWorld() {
  if (ShapesManager* existing = ShapesManager::instance.get()) return &existing->gameObject();
  engine::GameObject* world = worldObject("DrawBoard", nullptr, kBoardOrigin);
  auto* manager = world->AddComponent<ShapesManager>();
  shapes(*world, *manager);
  // With House, Fish and Paper this is 2, the Paper; a shape added after it would take over as the
  // first one shown.
  manager->lastSelectedShape = static_cast<int>(manager->shapes.size()) - 1;
  worldObject("DrawingArea", world);

  // The board is seen through the canvas's picture of it, under the controls.
  auto* camera = boardCamera(*world, "DrawCamera", 9.6f);
  // Takes the screen's size once, when the world is made. The width seen follows from the
  // texture's proportions: 10.8 units for 1080 by 1920.
  camera->targetTexture = engine::RenderTexture::Create(engine::Screen::width(), engine::Screen::height(), 24);
  camera->renderAtCapture = true;
  auto* zoom = boardCamera(*world, "CursorZoomCamera", 1.2f);
  zoom->targetTexture = engine::RenderTexture::Create(240, 240, 24);
  zoom->renderAtCapture = true;

  // In front of the shapes at z -1 and with a high sorting order. Its shadow is a child, so it
  // follows the cursor's moves, and lies one order and 0.01 behind it.
  engine::GameObject* cursor = worldObject("Cursor", world, {0, 0, -1});
  auto* arrow = cursor->AddComponent<ui::SpriteRenderer>();
  arrow->sprite = picture("Draw/arrow");
  arrow->sortingOrder = 10000;
  engine::GameObject* shadow = worldObject("Shadow", cursor, {0.06f, -0.06f, 0.01f});
  auto* shade = shadow->AddComponent<ui::SpriteRenderer>();
  shade->sprite = arrow->sprite;
  shade->color = {0, 0, 0, 0.3f};
  shade->sortingOrder = 9999;
  return world;
}

// Joins a canvas built by canvasPanel to a world from DrawBoardWorld. A camera that is not found
// by name leaves its field and its picture on the canvas as they were.
void ConnectBoardWorld(GameManager& board, engine::GameObject& world) {
  board.boardRoot = &world;
  board.drawingArea = world.FindChild("DrawingArea");
  board.cursor = world.FindChild("Cursor");
  if (engine::GameObject* camera = world.FindChild("DrawCamera")) {
    board.drawCamera = camera->GetComponent<engine::Camera>();
    if (ui::RawImage* view = board.boardView.get()) view->renderTexture = board.drawCamera->targetTexture;
  }
  if (engine::GameObject* zoom = world.FindChild("CursorZoomCamera")) {
    board.cursorZoomCamera = zoom->GetComponent<engine::Camera>();
    if (ui::RawImage* output = board.CursorZoomOutput.get()) output->renderTexture = board.cursorZoomCamera->targetTexture;
  }
  // The templates live as long as the engine that made them.
  static engine::Ref<engine::GameObject> line, stamp;
  // Held across calls, so the templates are shared by later boards and made again only if the
  // reference has become empty.
  if (!line.get()) line = lineTemplate();
  if (!stamp.get()) stamp = stampTemplate();
  board.linePrefab = line;
  board.stampPrefab = stamp;
  board.arrowSprite = picture("Draw/arrow");
}

void RegisterDrawCanvas() {
  if (!ui::Prefabs::Has(kDrawCanvasPrefab)) ui::Prefabs::Register(kDrawCanvasPrefab, &canvasPanel);
}

}  // namespace lumivale::Tracewood::SketchAndFill::Logic
