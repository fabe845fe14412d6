/*
 * Runs a drawing board for the user who draws and for those who guess. On the drawer's side Update
 * passes the pointer to the current tool's feature, and UIEvents handles the buttons; both change
 * the board and relay the operation. The stroke, stamp, fill and tool methods take their effect
 * without sending, so they also serve for replay. The static enableDraw picks the role and shuts
 * off the drawer's input. Two endless tasks empty the outgoing and incoming queues. Drawings live
 * in one holder per shape, picked by lastSelectedShape, and switching roles waits until initTool
 * has finished.
 */
#include "games/draw/game_manager.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "core/bus/message.h"
#include "core/host/lumivale_util.h"
#include "core/log/log4u.h"
#include "core/net/network_manager.h"
#include "engine/application.h"
#include "engine/input.h"
#include "engine/physics_2d.h"
#include "engine/rasteriser.h"
#include "engine/time.h"
#include "engine/transform.h"
#include "games/draw/draw_canvas.h"
#include "ui/grid_layout_group.h"

namespace lumivale::Tracewood::SketchAndFill::Logic {
namespace {

// The board that instance() answers. Awake and OnEnable set it, and OnDestroy clears it only while
// it still names the board being destroyed.
engine::Ref<GameManager>& current() {
  static engine::Ref<GameManager> board;
  return board;
}

// Goes through the text form so the body carries the short decimal: 3.0f becomes the integer 3,
// and 0.1f becomes 0.1 and not the float's longer expansion.
Json wireNumber(float value) {
  const std::string text = formatNumber(value);
  if (text.find_first_of(".eE") == std::string::npos) return Json(std::strtoll(text.c_str(), nullptr, 10));
  return Json(std::strtod(text.c_str(), nullptr));
}

// Without a network manager the packet is dropped silently; no caller learns of it.
void send(const char* code, Json body) {
  if (NetworkManager* net = NetworkManager::GetInstance()) net->SendPacket(code, Message(code, std::move(body), 0), 20);
}

bool onPhone() { return engine::Application::isAndroid() || engine::Application::isIPhone(); }

// Handles both a world sprite and an interface image, so the caller need not know which of them
// the object has.
void setSprite(engine::GameObject* go, const std::shared_ptr<ui::Sprite>& sprite) {
  if (!go) return;
  if (auto* r = go->GetComponent<ui::SpriteRenderer>()) r->sprite = sprite;
  if (auto* image = go->GetComponent<ui::Image>()) image->sprite = sprite;
}

// The picture a tool or content button shows.
std::shared_ptr<ui::Sprite> buttonPicture(const engine::GameObject* go) {
  if (!go) return nullptr;
  if (auto* image = go->GetComponent<ui::Image>()) return image->sprite;
  return nullptr;
}

void setButtonPicture(engine::GameObject* go, const std::shared_ptr<ui::Sprite>& sprite) {
  if (!go) return;
  if (auto* image = go->GetComponent<ui::Image>()) image->sprite = sprite;
}

void setZRotation(engine::GameObject& go, float degrees, bool local) {
  const glm::vec3 e = local ? go.transform().localEulerAngles() : go.transform().eulerAngles();
  if (local)
    go.transform().setLocalEulerAngles({e.x, e.y, degrees});
  else
    go.transform().setEulerAngles({e.x, e.y, degrees});
}

void setShadowShown(engine::GameObject& content, bool on) {
  if (engine::GameObject* shadow = content.FindChild("Shadow"))
    if (shadow->activeSelf() != on) shadow->SetActive(on);
}

// A bar and its controls; what lies inside a control (a tool's contents) keeps its own state.
void setActiveDeep(engine::GameObject* go, bool on) {
  if (!go) return;
  go->SetActive(on);
  for (size_t i = 0; i < go->childCount(); ++i) go->child(i)->SetActive(on);
}

}  // namespace

bool GameManager::interactable = false;
bool GameManager::enableDraw = true;
bool GameManager::pointerInDrawArea = false;
bool GameManager::clickDownOnDrawArea = false;
engine::Ref<UIEvents> GameManager::uiEvents;

std::string formatNumber(float value) {
  // Negative zero also equals 0, so it is written as "0" and not "-0"; otherwise stampAngle would
  // hash the two zeros differently.
  if (value == 0) return "0";
  char text[32];
  std::snprintf(text, sizeof text, "%.7g", static_cast<double>(value));
  return text;
}

GameManager* GameManager::instance() { return current().get(); }

int GameManager::stampAngle(glm::vec3 position) {
  // From the position as the wire carries it, so that the drawer and every guesser turn alike.
  const std::string key = formatNumber(position.x) + "," + formatNumber(position.y);
  // A 32-bit FNV-1a hash that wraps on overflow by design. The remainder is 0 to 29, so the angle
  // runs from -15 to 14 degrees, and the same text gives the same angle on each board without
  // being sent.
  uint32_t h = 2166136261u;
  for (char c : key) h = (h ^ static_cast<uint8_t>(c)) * 16777619u;
  return static_cast<int>(h % 30u) - 15;
}

void GameManager::Awake() {
  current() = this;
  if (!boardRoot.get())
    if (engine::GameObject* world = DrawBoardWorld()) ConnectBoardWorld(*this, *world);
  if (!uiEvents.get()) {
    UIEvents* relay = gameObject().GetComponent<UIEvents>();
    if (!relay) relay = gameObject().GetComponentInChildren<UIEvents>(true);
    uiEvents = relay;
  }
  InstantiateDrawingContents();
  _receivePosQueue.Clear();
  _sendPosQueue.Clear();
}

void GameManager::Start() {
  enableDraw = true;
  initTool();
}

void GameManager::OnEnable() {
  // Set again on enabling, because another board may have become current while this one was
  // disabled.
  current() = this;
  if (engine::GameObject* root = boardRoot.get()) root->SetActive(true);
}

void GameManager::OnDisable() {
  if (engine::GameObject* root = boardRoot.get()) root->SetActive(false);
}

// Shapes and holders are only hidden here. Holders that outlive the board keep their drawings, and
// InstantiateDrawingContents finds them again.
void GameManager::OnDestroy() {
  if (ShapesCanvas::shapeOrder.get()) ShapesCanvas::shapeOrder->gameObject().SetActive(false);
  if (ShapesManager* shapes = ShapesManager::instance.get())
    for (auto& s : shapes->shapes)
      if (engine::GameObject* go = s.gamePrefab.get()) go->SetActive(false);
  for (auto& c : Area::shapesDrawingContents())
    if (DrawingContents* contents = c.get()) contents->gameObject().SetActive(false);
  if (current().get() == this) current() = nullptr;
}

void GameManager::InstantiateDrawingContents() {
  auto& all = Area::shapesDrawingContents();
  // Dead references go first, because a list with even one living holder is kept as it is and
  // nothing new is built.
  std::erase_if(all, [](const engine::Ref<DrawingContents>& c) { return !c.get(); });
  ShapesManager* shapes = ShapesManager::instance.get();
  if (!all.empty() || !shapes || shapes->shapes.empty()) return;
  for (const auto& shape : shapes->shapes) {
    engine::GameObject* prefab = shape.gamePrefab.get();
    if (!prefab) continue;
    engine::GameObject* go = engine::GameObject::Create(prefab->name() + " Contents", drawingArea.get());
    go->setLayer(engine::LayerMask::kMiddleCamera);
    auto* contents = go->AddComponent<DrawingContents>();
    go->AddComponent<History>();
    go->transform().setLocalPosition(glm::vec3(0));
    go->transform().setLocalScale(glm::vec3(1));
    // Holders start hidden; LoadCurrentShape shows the one that is selected.
    go->SetActive(false);
    if (engine::GameObject* parts = prefab->FindChild("Parts"))
      for (size_t i = 0; i < parts->childCount(); ++i) {
        engine::GameObject* part = parts->child(i);
        auto* r = part->GetComponent<ui::SpriteRenderer>();
        if (!part->GetComponent<ShapePart>() || !r) continue;
        // ShapePart::Start looks these up by the part's name, so parts of one shape need different
        // names or they share one entry.
        contents->shapePartsColors[part->name()] = r->color;
        contents->shapePartsSortingOrder[part->name()] = r->sortingOrder;
      }
    all.push_back(contents);
  }
}

void GameManager::initTool() {
  // The canvas's pictures of the board's cameras (the canvas sets its parts after the board wakes).
  if (ui::RawImage* view = boardView.get(); view && drawCamera.get()) view->renderTexture = drawCamera->targetTexture;
  if (ui::RawImage* zoom = CursorZoomOutput.get(); zoom && cursorZoomCamera.get())
    zoom->renderTexture = cursorZoomCamera->targetTexture;
  tools.clear();
  std::vector<Tool*> found;
  if (engine::GameObject* bar = drawToolset.get()) bar->GetComponentsInChildren<Tool>(found, true);
  for (Tool* t : found) tools.push_back(t);
  if (engine::GameObject* c = cursor.get()) {
    cursorDefaultSize = c->transform().localScale();
    // The cursor shrinks while pressed: a scale of 1.2 becomes 1.0.
    cursorClickSize = cursorDefaultSize / 1.2f;
  }
  // These flags are static and keep their values from an earlier board, so they are reset here.
  interactable = false;
  clickDownOnDrawArea = false;
  linesCount = 0;
  ChangeCursorToArrow();
  if (Tool* tool = currentTool.get()) {
    tool->EnableSelection();
    // The current tool's index is applied to the other tools as well: with index 2, each button of
    // a tool that has contents and is not its own cursor shows its third content. Shorter lists
    // are skipped.
    for (auto& ref : tools) {
      Tool* t = ref.get();
      if (!t || t->contents.empty() || t->useAsCursor) continue;
      const int i = tool->selectedContentIndex;
      if (i >= 0 && i < static_cast<int>(t->contents.size()))
        if (engine::GameObject* entry = t->contents[static_cast<size_t>(i)].get())
          setButtonPicture(&t->gameObject(), buttonPicture(entry));
    }
  }
  // The order counts. This call replaces the entries of each tool's contents with the copies on
  // screen, and LoadCurrentToolContents then shows and selects those copies.
  InstantiateToolsContents();
  LoadCurrentToolContents();
  LoadCurrentShape();
  setZoomVisible(false);
  // Set last, because enableDrawTool and disableDrawTool wait for it before they touch tools and
  // contents.
  isInitTool = true;
}

void GameManager::InstantiateToolsContents() {
  engine::GameObject* parent = toolContentsParent.get();
  if (!parent) {
    Log4U::LogInfo("toolContentsParent is undefined");
    return;
  }
  for (size_t i = parent->childCount(); i-- > 0;) engine::GameObject::Destroy(parent->child(i));
  for (auto& ref : tools) {
    Tool* tool = ref.get();
    if (!tool) continue;
    for (auto& entry : tool->contents) {
      engine::GameObject* source = entry.get();
      if (!source || !source->GetComponent<ToolContent>()) continue;
      engine::GameObject* copy = engine::GameObject::Instantiate(*source, parent);
      // The name must match the source: SelectToolContent finds the index by name, and the relayed
      // operation identifies the content by name.
      copy->setName(source->name());
      copy->transform().setLocalScale(glm::vec3(1));
      setZRotation(*copy, tool->contentRotation, true);
      if (auto* button = copy->GetComponent<ui::Button>()) {
        ToolContent* content = copy->GetComponent<ToolContent>();
        // The listener keeps a Ref and not a raw pointer, so after the content is destroyed it
        // passes null, which ToolContentClickEvent ignores.
        engine::Ref<ToolContent> kept = content;
        button->onClick.AddListener([kept] {
          if (UIEvents* relay = uiEvents.get()) relay->ToolContentClickEvent(kept.get());
        });
      }
      copy->SetActive(false);
      if (Tool* now = currentTool.get()) {
        setShadowShown(*copy, now->enableContentsShadow);
        if (now == tool) copy->SetActive(true);
      }
      // From here on the tool's list refers to the copy, so later showing, hiding and selecting
      // act on the visible button.
      entry = copy;
    }
  }
}

void GameManager::LoadCurrentToolContents() {
  Tool* tool = currentTool.get();
  if (!tool) {
    Log4U::LogInfo("Current tool is undefined");
    return;
  }
  engine::GameObject* parent = toolContentsParent.get();
  if (!parent) return;
  if (auto* grid = parent->GetComponent<ui::GridLayoutGroup>()) {
    grid->cellSize = tool->sliderContentsCellSize;
    grid->spacing = tool->sliderContentsSpacing;
  }
  for (size_t i = 0; i < tool->contents.size(); ++i) {
    engine::GameObject* go = tool->contents[i].get();
    if (!go) continue;
    go->SetActive(true);
    setShadowShown(*go, tool->enableContentsShadow);
    auto* content = go->GetComponent<ToolContent>();
    // An index outside the list selects nothing: all contents are shown, but currentToolContent
    // stays as it was.
    if (static_cast<int>(i) == tool->selectedContentIndex && content) {
      content->EnableSelection();
      currentToolContent = content;
      if (!tool->useAsCursor) currentCursorSprite = buttonPicture(go);
    }
  }
  ChangeThicknessSizeColor();
}

// Makes a content current and carries its position in the tool's list to the pictures of the other
// tools. The old selection is switched off first and the new one switched on last, so choosing the
// same content again leaves it selected.
void GameManager::SelectToolContent(ToolContent* content) {
  if (!content) return;
  if (ToolContent* old = currentToolContent.get()) old->DisableSelection();
  currentToolContent = content;
  Tool* tool = currentTool.get();
  if (tool && !tool->useAsCursor) currentCursorSprite = buttonPicture(&content->gameObject());
  if (tool) {
    for (size_t i = 0; i < tool->contents.size(); ++i) {
      engine::GameObject* go = tool->contents[i].get();
      if (!go || go->name() != content->gameObject().name()) continue;
      tool->selectedContentIndex = static_cast<int>(i);
      for (auto& ref : tools) {
        Tool* t = ref.get();
        if (!t || t->contents.empty() || t->useAsCursor || i >= t->contents.size()) continue;
        if (engine::GameObject* entry = t->contents[i].get()) setButtonPicture(&t->gameObject(), buttonPicture(entry));
      }
      break;
    }
  }
  // Both calls read currentToolContent, so they must come after it has been changed above.
  SetShapeOrderColor();
  ChangeThicknessSizeColor();
  content->EnableSelection();
}

void GameManager::HideToolContents(Tool* tool) {
  if (!tool) return;
  for (auto& c : tool->contents)
    if (engine::GameObject* go = c.get()) go->SetActive(false);
}

void GameManager::ShowToolContents(Tool* tool) {
  if (!tool) return;
  for (auto& c : tool->contents)
    if (engine::GameObject* go = c.get()) go->SetActive(true);
}

void GameManager::ChangeThicknessSizeColor() {
  ToolContent* content = currentToolContent.get();
  if (!content) {
    Log4U::LogInfo("currentToolContent is undefined");
    return;
  }
  if (thicknessSizeImages.empty()) return;
  const ui::Color c = firstColor(content->gradientColor);
  for (auto& ref : thicknessSizeImages) {
    ui::Image* image = ref.get();
    if (!image) continue;
    // Writing alpha 1 to each size also removes the mark of the previously chosen one; the current
    // size then gets its half alpha back.
    image->setColor({c.r, c.g, c.b, 1});
    ThicknessSize* size = image->gameObject().GetComponent<ThicknessSize>();
    if (size && size == currentThickness.get()) size->EnableSelection();
  }
}

void GameManager::ChangeCursorToArrow() {
  engine::GameObject* c = cursor.get();
  if (!c) return;
  setSprite(c, arrowSprite);
  setSprite(c->FindChild("Shadow"), arrowSprite);
  setZRotation(*c, 300, false);
}

void GameManager::ChangeCursorToCurrentSprite() {
  Tool* tool = currentTool.get();
  engine::GameObject* c = cursor.get();
  if (!tool || !c) return;
  setSprite(c, currentCursorSprite);
  setSprite(c->FindChild("Shadow"), currentCursorSprite);
  // Replaces the whole local rotation, while the arrow cursor changes only the world z angle and
  // keeps x and y.
  c->transform().setLocalRotation(engine::Transform::Euler({0, 0, tool->cursorRotation}));
}

void GameManager::SetCursorClickSize() {
  if (engine::GameObject* c = cursor.get()) c->transform().setLocalScale(cursorClickSize);
}

void GameManager::SetCursorDefaultSize() {
  if (engine::GameObject* c = cursor.get()) c->transform().setLocalScale(cursorDefaultSize);
}

void GameManager::SetCursorSprite(const std::shared_ptr<ui::Sprite>& sprite) { setSprite(cursor.get(), sprite); }

void GameManager::DrawCursor(glm::vec3 position) {
  engine::GameObject* c = cursor.get();
  if (!c) return;
  const float z = c->transform().position().z;
  c->transform().setPosition({position.x, position.y, z});
  if (engine::Camera* zoom = cursorZoomCamera.get()) {
    const glm::vec3 at = zoom->transform().position();
    // The zoom camera follows in x and y but keeps its own z, and with it its distance from the
    // drawing.
    zoom->transform().setPosition({position.x, position.y, at.z});
  }
}

// Answers null when the index is out of range or the holder is gone, so callers have to check.
DrawingContents* GameManager::currentContents() const {
  const ShapesManager* shapes = ShapesManager::instance.get();
  const auto& all = Area::shapesDrawingContents();
  if (!shapes || shapes->lastSelectedShape < 0 || shapes->lastSelectedShape >= static_cast<int>(all.size()))
    return nullptr;
  return all[static_cast<size_t>(shapes->lastSelectedShape)].get();
}

History* GameManager::currentHistory() const {
  DrawingContents* contents = currentContents();
  return contents ? contents->gameObject().GetComponent<History>() : nullptr;
}

void GameManager::LoadCurrentShape() {
  ShapesManager* shapes = ShapesManager::instance.get();
  if (!shapes || shapes->lastSelectedShape < 0 || shapes->lastSelectedShape >= static_cast<int>(shapes->shapes.size()))
    return;
  SetShapeOrder();
  SetShapeOrderColor();
  if (engine::GameObject* shape = shapes->shapes[static_cast<size_t>(shapes->lastSelectedShape)].gamePrefab.get())
    shape->SetActive(true);
  if (DrawingContents* contents = currentContents()) {
    contents->gameObject().SetActive(true);
    // The undo and redo buttons serve all shapes, so they are refreshed for the history of the
    // shape now shown.
    if (History* history = contents->gameObject().GetComponent<History>()) history->CheckUnDoRedoButtonsStatus();
  }
}

void GameManager::NextShape() { stepShape(1); }

void GameManager::PreviousShape() { stepShape(-1); }

void GameManager::stepShape(int by) {
  ShapesManager* shapes = ShapesManager::instance.get();
  if (!shapes || shapes->shapes.empty()) return;
  const int count = static_cast<int>(shapes->shapes.size());
  if (shapes->lastSelectedShape >= 0 && shapes->lastSelectedShape < count)
    if (engine::GameObject* shape = shapes->shapes[static_cast<size_t>(shapes->lastSelectedShape)].gamePrefab.get())
      shape->SetActive(false);
  // Must run before the index changes, because currentContents goes by lastSelectedShape.
  if (DrawingContents* contents = currentContents()) contents->gameObject().SetActive(false);
  // Wraps both ways. With 3 shapes, going back from 0 gives -1 % 3 = -1, then + 3 = 2; going on
  // from 2 gives 3 % 3 = 0. Adding count is needed because % keeps the sign in C++.
  shapes->lastSelectedShape = ((shapes->lastSelectedShape + by) % count + count) % count;
  LoadCurrentShape();
}

void GameManager::SetShapeOrder() {
  ui::Text* text = ShapesCanvas::shapeOrder.get();
  const ShapesManager* shapes = ShapesManager::instance.get();
  if (!text || !shapes) return;
  // Counted from one for the reader: index 2 of 5 shapes shows "3/5".
  text->setText(std::to_string(shapes->lastSelectedShape + 1) + "/" + std::to_string(shapes->shapes.size()));
}

void GameManager::SetShapeOrderColor() {
  ui::Text* text = ShapesCanvas::shapeOrder.get();
  ToolContent* content = currentToolContent.get();
  if (text && content) text->setColor(firstColor(content->gradientColor));
}

// Empties the selected shape: its steps, its strokes and stamps, the saved part colours and the
// order counters. The steps go too, so a clearing cannot be undone.
void GameManager::CleanCurrentShapeScreen() {
  DrawingContents* contents = currentContents();
  if (!contents) return;
  if (History* history = contents->gameObject().GetComponent<History>()) history->CleanPool();
  engine::GameObject& holder = contents->gameObject();
  // Counts down so that the index stays valid even if a child leaves the list at once.
  for (size_t i = holder.childCount(); i-- > 0;) engine::GameObject::Destroy(holder.child(i));
  const ShapesManager* shapes = ShapesManager::instance.get();
  if (shapes && shapes->lastSelectedShape >= 0 && shapes->lastSelectedShape < static_cast<int>(shapes->shapes.size()))
    if (engine::GameObject* shape = shapes->shapes[static_cast<size_t>(shapes->lastSelectedShape)].gamePrefab.get())
      if (engine::GameObject* parts = shape->FindChild("Parts"))
        for (size_t i = 0; i < parts->childCount(); ++i) {
          engine::GameObject* part = parts->child(i);
          auto* shapePart = part->GetComponent<ShapePart>();
          // Turns the part white at once. ApplyInitialColor below sets the target to white as
          // well, or ShapePart::Update would fade the old fill back in.
          if (auto* r = part->GetComponent<ui::SpriteRenderer>()) r->color = ui::Color::White();
          contents->shapePartsColors[part->name()] = ui::Color::White();
          if (shapePart) {
            shapePart->ApplyInitialSortingOrder();
            shapePart->ApplyInitialColor();
            contents->shapePartsSortingOrder[part->name()] = shapePart->initialSortingOrder;
          }
        }
  linesCount = 0;
  contents->currentSortingOrder = 0;
  contents->lastPartSortingOrder = 0;
}

// Clears each shape by selecting it for a moment, because CleanCurrentShapeScreen works on
// lastSelectedShape. The user's selection has to be put back at the end.
void GameManager::CleanShapes() {
  ShapesManager* shapes = ShapesManager::instance.get();
  if (!shapes) return;
  const int keep = shapes->lastSelectedShape;
  for (int i = 0; i < static_cast<int>(shapes->shapes.size()); ++i) {
    shapes->lastSelectedShape = i;
    CleanCurrentShapeScreen();
  }
  shapes->lastSelectedShape = keep;
}

// ---- input ----

glm::vec3 GameManager::pointerPosition() const {
  // On a phone without a touch this stays at the screen's origin, so callers ask for the position
  // only while a press is under way.
  glm::vec2 screen(0);
  if (onPhone()) {
    if (engine::Input::touchCount() > 0) screen = engine::Input::GetTouch(0).position;
  } else {
    screen = engine::Input::mousePosition();
  }
  engine::Camera* camera = drawCamera.get();
  glm::vec3 world = camera ? camera->ScreenToWorldPoint({screen.x, screen.y, 0}) : glm::vec3(screen, 0);
  // The drawing lies in the plane z = 0, so the depth the camera returns is dropped.
  world.z = 0;
  return world;
}

void GameManager::Update() {
  // A guesser's board changes only by what the drawer relays: its own pointer would end or drop
  // the replayed stroke, and the input flag may be left on from the user's own turn.
  if (!enableDraw) return;
  const bool phone = onPhone();
  // A stroke whose press ended ends with it, even when the pointer left the area on the way (the
  // area's exit turns input off before this board sees the release).
  if (currentLine.get() && !interactable) {
    const bool released = phone ? engine::Input::touchCount() == 0 || engine::Input::GetTouch(0).phase == engine::TouchPhase::Ended
                                : !engine::Input::GetMouseButton(0);
    if (released) LineFeatureOnClickReleased();
  }
  if (!interactable || !currentTool.get()) return;
  if (!phone) {
    if (engine::Input::GetKeyDown("right")) NextShape();
    if (engine::Input::GetKeyDown("left")) PreviousShape();
  }
  const bool releasedNow = engine::Input::GetMouseButtonUp(0);
  switch (currentTool->feature) {
    case ToolFeature::Line: lineInput(phone); break;
    case ToolFeature::Stamp: stampOrFillInput(phone, false); break;
    case ToolFeature::Fill: stampOrFillInput(phone, true); break;
    case ToolFeature::Hand: break;
  }
  // Cleared after the switch, so that the frame of the release still reaches the tool and can end
  // the stroke.
  if (releasedNow) interactable = false;
}

void GameManager::lineInput(bool phone) {
  if (phone) {
    if (engine::Input::touchCount() == 1) {
      const engine::Touch touch = engine::Input::GetTouch(0);
      if (touch.phase == engine::TouchPhase::Began) {
        LineFeatureOnClickBegan();
        // The operation is sent with a zero position because it only opens the stroke; its points
        // travel separately.
        sendMsg(18, glm::vec3(0));
      } else if (touch.phase == engine::TouchPhase::Ended) {
        LineFeatureOnClickReleased();
      }
    } else {
      // A second finger (or none) ends the stroke as drawn, keeping its step.
      currentLine = nullptr;
    }
  } else if (engine::Input::GetMouseButtonDown(0)) {
    LineFeatureOnClickBegan();
    sendMsg(18, glm::vec3(0));
  } else if (engine::Input::GetMouseButtonUp(0)) {
    LineFeatureOnClickReleased();
  }
  if (Line* line = currentLine.get()) {
    const glm::vec3 at = pointerPosition();
    // Runs in the press frame too, so a stroke gets its first point at once. After a release
    // currentLine is null and nothing is added.
    line->AddPoint(at);
    // Handed on each frame, including points that AddPoint has just dropped as too close.
    DispatchMessageAsync(at);
    DrawCursor(at);
  }
}

// Stamp and fill act on the press alone; the release only gives the cursor its size back. The
// effect is applied locally first and then sent with the same position.
void GameManager::stampOrFillInput(bool phone, bool fill) {
  bool began = false, ended = false;
  if (phone) {
    if (engine::Input::touchCount() == 0) return;
    const engine::TouchPhase phase = engine::Input::GetTouch(0).phase;
    began = phase == engine::TouchPhase::Began;
    ended = phase == engine::TouchPhase::Ended;
  } else {
    began = engine::Input::GetMouseButtonDown(0);
    ended = !began && engine::Input::GetMouseButtonUp(0);
  }
  if (began) {
    const glm::vec3 at = pointerPosition();
    if (fill) {
      FillFeatureOnClickBegan(at);
      sendMsg(22, at);
    } else {
      StampFeatureOnClickBegan(at);
      sendMsg(20, at);
    }
  } else if (ended) {
    SetCursorDefaultSize();
  }
}

void GameManager::setZoomVisible(bool on) {
  if (ui::RawImage* zoom = CursorZoomOutput.get())
    if (zoom->gameObject().activeSelf() != on) zoom->gameObject().SetActive(on);
}

void GameManager::playToolSound() {
  if (Tool* tool = currentTool.get())
    if (tool->audioClip) Utility::CommonUtil::PlayOneShotClipAt(tool->audioClip, glm::vec3(0), 1);
}

// Gives a new object the next sorting order, above the last filled part as well. With
// currentSortingOrder 4 and lastPartSortingOrder 6, adding one gives 5, which is too low, so it
// becomes 7. The step stores the order so that redo can set it again.
void GameManager::sortAndRecord(engine::GameObject& made, DrawingContents& contents) {
  contents.currentSortingOrder += 1;
  if (contents.lastPartSortingOrder >= contents.currentSortingOrder)
    contents.currentSortingOrder = contents.lastPartSortingOrder + 1;
  if (History* history = contents.gameObject().GetComponent<History>())
    history->AddToPool({History::Element::EType::Object, &made, ui::Color::White(), contents.currentSortingOrder});
}

void GameManager::LineFeatureOnClickBegan() {
  setZoomVisible(true);
  SetCursorClickSize();
  DrawingContents* contents = currentContents();
  const engine::GameObject* prefab = linePrefab.get();
  if (!contents || !prefab) return;
  engine::GameObject* go = engine::GameObject::Instantiate(*prefab, &contents->gameObject());
  go->transform().setLocalPosition(glm::vec3(0));
  go->transform().setLocalRotation(glm::quat(1, 0, 0, 0));
  go->setName("Line");
  Line* line = go->GetComponent<Line>();
  currentLine = line;
  ++linesCount;
  // Has to come before the sorting order is given to the line, because this call raises
  // currentSortingOrder.
  sortAndRecord(*go, *contents);
  if (!line) return;
  line->SetSortingOrder(contents->currentSortingOrder);
  Tool* tool = currentTool.get();
  ToolContent* content = currentToolContent.get();
  if (tool && tool->repeatedTexture) {
    // The texture is set on the material itself, so the stroke needs one of its own; on a shared
    // material the change would show on other strokes too.
    auto material = std::make_shared<engine::Material>(engine::Shader::Find("Sprites/Default"));
    if (content && content->sprite) material->setMainTexture(content->sprite->texture());
    line->SetMaterial(material);
    if (line->lineRenderer.get()) line->lineRenderer->numCapVertices = 0;
  } else if (tool && tool->drawMaterial) {
    line->SetMaterial(tool->drawMaterial);
  }
  if (tool) line->createPaintLines = tool->createPaintLines;
  if (content && content->applyColor) line->SetColor(content->gradientColor);
  if (ThicknessSize* thickness = currentThickness.get()) {
    const float w = thickness->value * (tool ? tool->lineThicknessFactor : 1.0f);
    line->SetWidth(w, w);
  }
  if (tool && line->lineRenderer.get()) line->lineRenderer->textureMode = tool->lineTextureMode;
}

// Ends the current stroke, the user's own or a replayed one. Three or more points stay as drawn;
// one or two count as a tap and become a dot or, with a tool without rounded edges, are removed.
// With no current line it only resets the cursor and the zoom picture.
void GameManager::LineFeatureOnClickReleased() {
  if (Line* line = currentLine.get()) {
    const int n = line->GetPointsCount();
    if (n == 0) {
      engine::GameObject::Destroy(&line->gameObject());
    } else if (n <= 2) {
      Tool* tool = currentTool.get();
      if (!tool || tool->roundedEdges) {
        if (engine::LineRenderer* r = line->lineRenderer.get()) {
          // The points of a tap may coincide and give a line without length, so the second
          // position is moved by kDotOffset to leave something to draw.
          const glm::vec3 dot[2] = {line->points.front(), line->points.front() - kDotOffset};
          r->SetPositions(dot);
        }
      } else {
        if (DrawingContents* contents = currentContents()) {
          // Gives back the sorting order and the undo step that sortAndRecord took at the press,
          // so no step is left for an object that is destroyed.
          contents->currentSortingOrder -= 1;
          if (History* history = contents->gameObject().GetComponent<History>()) history->RemoveLastElement();
        }
        engine::GameObject::Destroy(&line->gameObject());
      }
    }
    // The drawn line stays as it is; only its drawing part goes.
    engine::GameObject::Destroy(static_cast<engine::Component*>(line));
  }
  SetCursorDefaultSize();
  currentLine = nullptr;
  setZoomVisible(false);
}

// The form without a position reads the local pointer; the one with a position does the work.
void GameManager::StampFeatureOnClickBegan() { StampFeatureOnClickBegan(pointerPosition()); }

void GameManager::StampFeatureOnClickBegan(glm::vec3 position) {
  SetCursorClickSize();
  DrawingContents* contents = currentContents();
  const engine::GameObject* prefab = stampPrefab.get();
  if (!contents || !prefab) return;
  engine::GameObject* go = engine::GameObject::Instantiate(*prefab, &contents->gameObject());
  go->setName("Stamp");
  go->transform().setPosition({position.x, position.y, position.z});
  // The turn is worked out from the position, so the relayed operation needs to carry only the
  // position.
  go->transform().setLocalRotation(engine::Transform::Euler({0, 0, static_cast<float>(stampAngle(position))}));
  const glm::vec3 local = go->transform().localPosition();
  // The position was set in world space; setting the local z to 0 puts the stamp in the plane of
  // its holder.
  go->transform().setLocalPosition({local.x, local.y, 0});
  sortAndRecord(*go, *contents);
  auto* r = go->GetComponent<ui::SpriteRenderer>();
  if (!r) return;
  playToolSound();
  ToolContent* content = currentToolContent.get();
  if (content) {
    r->sprite = buttonPicture(&content->gameObject());
    if (content->applyColor) r->color = firstColor(content->gradientColor);
  }
  // Read after sortAndRecord, which has raised it for this stamp.
  r->sortingOrder = contents->currentSortingOrder;
}

void GameManager::FillFeatureOnClickBegan() { FillFeatureOnClickBegan(pointerPosition()); }

void GameManager::FillFeatureOnClickBegan(glm::vec3 position) {
  SetCursorClickSize();
  // A ray without direction tests just this one point, so a part can be filled only where it has a
  // collider.
  const engine::RaycastHit2D hit = engine::Physics2D::Raycast(glm::vec2(position), glm::vec2(0));
  if (!hit) return;
  engine::GameObject& go = hit.collider->gameObject();
  auto* part = go.GetComponent<ShapePart>();
  auto* r = go.GetComponent<ui::SpriteRenderer>();
  if (!part || !r) return;
  playToolSound();
  ToolContent* content = currentToolContent.get();
  DrawingContents* contents = currentContents();
  History* history = currentHistory();
  if (!content || !contents) return;
  const ui::Color color = firstColor(content->gradientColor);
  const History::Element* last = history ? history->GetLastElement() : nullptr;
  // Filling the part of the newest step with the same colour again adds no step, so repeated taps
  // do not pile up undo steps without effect. The target is compared because the shown colour may
  // still be fading.
  if (part->targetColor == color && last && last->transform.get() == &go) return;
  part->SetColor(color);
  contents->shapePartsColors[go.name()] = color;
  // The part rises above what has been drawn so far, while currentSortingOrder itself stays. From
  // 4 the part gets 5; the next stroke also reaches 5, sees lastPartSortingOrder 5 and moves on to
  // 6, so it covers the fill.
  const int order = contents->currentSortingOrder + 1;
  r->sortingOrder = order;
  contents->shapePartsSortingOrder[go.name()] = order;
  contents->lastPartSortingOrder = order;
  if (history) history->AddToPool({History::Element::EType::Color, &go, color, order});
}

// ---- tools ----

Tool* GameManager::FindTool(const std::string& name) const {
  // Takes the first tool with this name and answers null when there is none, which SwitchTool
  // accepts.
  for (const auto& ref : tools)
    if (Tool* t = ref.get(); t && t->gameObject().name() == name) return t;
  return nullptr;
}

// Makes a tool current without telling anyone; the caller does the sending. If the tool is already
// current, its contents are hidden and LoadCurrentToolContents shows them again, so with
// showContents off they stay hidden.
void GameManager::SwitchTool(Tool* tool, bool showContents) {
  if (!tool) return;
  if (tool->useAsToolContent) currentToolContent = tool->gameObject().GetComponent<ToolContent>();
  if (tool->useAsCursor) currentCursorSprite = buttonPicture(&tool->gameObject());
  Tool* old = currentTool.get();
  if (old) {
    old->DisableSelection();
    HideToolContents(old);
  }
  tool->EnableSelection();
  currentTool = tool;
  if (showContents) LoadCurrentToolContents();
  // A tool with contents ends with its selected one as the current content, replacing what
  // useAsToolContent set above.
  if (!tool->contents.empty() && tool->selectedContentIndex >= 0 &&
      tool->selectedContentIndex < static_cast<int>(tool->contents.size()))
    if (engine::GameObject* entry = tool->contents[static_cast<size_t>(tool->selectedContentIndex)].get())
      SelectToolContent(entry->GetComponent<ToolContent>());
  CameraDrag::isRunning = tool->feature == ToolFeature::Hand;
}

// ---- control relay ----

namespace {

// A control of the drawer's: its effect on the board, then its "Of" (none on a guesser's board).
template <class F>
void drawerControl(UIEvents& events, int opertype, F&& effect) {
  if (!GameManager::enableDraw) return;
  // The effect comes before the message. With no board neither happens, because sendMsg looks up
  // the same instance.
  if (GameManager* board = GameManager::instance()) effect(*board);
  events.sendMsg(opertype, "", "", -1);
}

}  // namespace

void UIEvents::Awake() {
  if (!GameManager::uiEvents.get()) GameManager::uiEvents = this;
}

void UIEvents::sendMsg(int opertype, const std::string& toolName, const std::string& toolContentName, int thicknessId) {
  if (GameManager* board = GameManager::instance()) board->sendMsg(opertype, toolName, toolContentName, thicknessId);
}

void UIEvents::OnPointerEnterDrawArea() {
  if (GameManager::enableDraw) GameManager::pointerInDrawArea = true;
}

void UIEvents::OnPointerExitDrawArea() {
  if (!GameManager::enableDraw) return;
  GameManager::pointerInDrawArea = false;
  // Only input is turned off here. A stroke still being drawn is ended by Update once the press is
  // released.
  GameManager::interactable = false;
}

void UIEvents::EnableGameManager() {
  if (GameManager::enableDraw) GameManager::interactable = true;
}

void UIEvents::DisableGameManager() {
  // While a press that began in the drawing area is held, input stays on, so passing over a
  // control does not cut the stroke.
  if (GameManager::enableDraw && !GameManager::clickDownOnDrawArea) GameManager::interactable = false;
}

void UIEvents::OnDrawAreaClickDown() {
  if (GameManager::enableDraw) GameManager::clickDownOnDrawArea = true;
}

void UIEvents::OnDrawAreaClickUp() {
  if (!GameManager::enableDraw) return;
  GameManager::clickDownOnDrawArea = false;
  sendMsg(6, "", "", -1);
}

void UIEvents::ChangeCursorToArrow() {
  drawerControl(*this, 7, [](GameManager& b) { b.ChangeCursorToArrow(); });
}

void UIEvents::ChangeCursorToCurrentSprite() {
  drawerControl(*this, 8, [](GameManager& b) { b.ChangeCursorToCurrentSprite(); });
}

void UIEvents::PreviousButtonClickEvent() {
  drawerControl(*this, 9, [](GameManager& b) { b.PreviousShape(); });
}

void UIEvents::NextButtonClickEvent() {
  drawerControl(*this, 10, [](GameManager& b) { b.NextShape(); });
}

void UIEvents::ToolContentClickEvent(ToolContent* content) {
  if (!GameManager::enableDraw || !content) return;
  if (GameManager* board = GameManager::instance()) board->SelectToolContent(content);
  // The content travels by name, so a receiver has to find its own content of that name.
  sendMsg(11, "", content->gameObject().name(), -1);
}

void UIEvents::ToolClickEvent(Tool* tool) {
  if (!GameManager::enableDraw || !tool) return;
  if (GameManager* board = GameManager::instance()) board->SwitchTool(tool, true);
  sendMsg(12, tool->gameObject().name(), "", -1);
}

void UIEvents::ShowTrashConfirmDialog() {
  // Clears the shape as soon as it is called, so any question to the user has to come before this
  // call.
  drawerControl(*this, 13, [](GameManager& b) { b.CleanCurrentShapeScreen(); });
}

void UIEvents::ThicknessSizeEvent(ThicknessSize* thicknessSize) {
  if (!GameManager::enableDraw) return;
  GameManager* board = GameManager::instance();
  Tool* tool = board ? board->currentTool.get() : nullptr;
  // Thickness applies to line tools only; with another tool the click changes nothing and sends
  // nothing.
  if (!tool || tool->feature != ToolFeature::Line) return;
  board->currentThickness = thicknessSize;
  board->ChangeThicknessSizeColor();
  sendMsg(14, "", "", thicknessSize ? thicknessSize->thicknessId : -1);
}

void UIEvents::RedoClickEvent() {
  if (!GameManager::enableDraw) return;
  // Unlike undo, redo also turns the drawing input off until something enables it again.
  GameManager::interactable = false;
  if (GameManager* board = GameManager::instance())
    if (History* history = board->currentHistory()) history->Redo();
  sendMsg(15, "", "", -1);
}

void UIEvents::UndoClickEvent() {
  drawerControl(*this, 16, [](GameManager& b) {
    if (History* history = b.currentHistory()) history->UnDo();
  });
}

// ---- relay ----

void GameManager::sendMsg(int opertype, glm::vec3 position) {
  Json body = Json::object();
  body["opertype"] = opertype;
  body["posx"] = wireNumber(position.x);
  body["posy"] = wireNumber(position.y);
  body["posz"] = wireNumber(position.z);
  sendOperation(std::move(body));
}

void GameManager::sendMsg(int opertype, const std::string& toolName, const std::string& toolContentName, int thicknessId) {
  Json body = Json::object();
  body["opertype"] = opertype;
  body["toolName"] = toolName;
  body["toolContentName"] = toolContentName;
  body["thicknessId"] = thicknessId;
  sendOperation(std::move(body));
}

void GameManager::sendOperation(Json body) {
  // An operation may not overtake points drawn before it, or a tool change would reach the others
  // in the middle of the previous stroke. So it goes out directly only when the queue is empty and
  // otherwise waits its turn behind the points.
  if (_sendPosQueue.Count() == 0) {
    send("Of", std::move(body));
    return;
  }
  // An entry with text is an operation and its point is ignored; an entry with empty text is a
  // point.
  _sendPosQueue.Enqueue({glm::vec3(0), body.dump()});
}

// A stroke point has its own code and carries no operation type. Its z is sent as 0 whatever the
// argument holds.
void GameManager::sendPos(glm::vec3 position) {
  Json body = Json::object();
  body["posx"] = wireNumber(position.x);
  body["posy"] = wireNumber(position.y);
  body["posz"] = wireNumber(0);
  send("Oh", std::move(body));
}

engine::Task GameManager::BeginHandleSendPosQueue() {
  engine::Ref<GameManager> self = this;
  while (true) {
    // Looked up again on each pass, because the board may be destroyed while the task is
    // suspended; the task then ends by itself.
    GameManager* board = self.get();
    if (!board) co_return;
    Outgoing next;
    // One point, the lock released before sending, then the pause across frames: the drawer's
    // frames go on while the points trickle out. Operations queued behind points follow at once.
    if (!board->_sendPosQueue.TryDequeue(next)) {
      // An empty queue must still give up the frame, or this loop would never return control.
      co_await engine::nextFrame();
    } else if (!next.operation.empty()) {
      send("Of", Json::parse(next.operation));
    } else {
      board->sendPos(next.point);
      // The pause follows points only, so the stream of points is spaced by kSendInterval.
      co_await engine::seconds(kSendInterval);
    }
  }
}

engine::Task GameManager::BeginHandleReceivePosQueue() {
  engine::Ref<GameManager> self = this;
  co_await engine::nextFrame();
  while (true) {
    GameManager* board = self.get();
    if (!board) co_return;
    glm::vec3 point;
    // Takes in all the points that have arrived, in one frame. While isDrawing is off they wait in
    // the queue; with it on but no current line they are taken out and dropped.
    while (board->isDrawing && board->_receivePosQueue.TryDequeue(point))
      if (Line* line = board->currentLine.get()) line->AddPoint(point);
    co_await engine::nextFrame();
  }
}

// Ends a replayed stroke early. The points still waiting are added first, so the stroke is
// complete before LineFeatureOnClickReleased judges it by its point count.
void GameManager::closeReplayedStroke() {
  if (!isDrawing) return;
  glm::vec3 point;
  while (_receivePosQueue.TryDequeue(point))
    if (Line* line = currentLine.get()) line->AddPoint(point);
  if (currentLine.get()) LineFeatureOnClickReleased();
}

engine::Task GameManager::enableDrawTool() {
  engine::Ref<GameManager> self = this;
  co_await engine::until([self] { return !self.get() || self.get()->isInitTool; });
  GameManager* board = self.get();
  if (!board) co_return;
  // Must come before isDrawing is cleared, since it does nothing without that flag, and before the
  // cleaning, which destroys the strokes.
  board->closeReplayedStroke();
  board->isDrawing = false;
  board->CleanCurrentShapeScreen();
  enableDraw = true;
  setActiveDeep(board->drawToolset.get(), true);
  setActiveDeep(board->answerPanel.get(), false);
  Tool* pencil = board->FindTool("PencilTool");
  // Without this tool the role has still changed and the panels are switched; only the choice of
  // tool and content is left out.
  if (!pencil) {
    co_await engine::nextFrame();
    co_return;
  }
  // Each turn starts with the third content, whatever was chosen before. The checks further down
  // cover a shorter list.
  pencil->selectedContentIndex = 2;
  if (pencil->useAsToolContent) board->currentToolContent = pencil->gameObject().GetComponent<ToolContent>();
  if (pencil->useAsCursor) board->currentCursorSprite = buttonPicture(&pencil->gameObject());
  if (Tool* old = board->currentTool.get()) {
    old->DisableSelection();
    board->HideToolContents(old);
  }
  pencil->EnableSelection();
  board->currentTool = pencil;
  // The tool is announced before its content, in the same order as they are applied here.
  board->sendMsg(12, "PencilTool", "", -1);
  board->LoadCurrentToolContents();
  if (pencil->contents.size() > 2)
    if (engine::GameObject* entry = pencil->contents[2].get()) {
      board->SelectToolContent(entry->GetComponent<ToolContent>());
      board->sendMsg(11, "", entry->name(), -1);
    }
}

engine::Task GameManager::disableDrawTool() {
  engine::Ref<GameManager> self = this;
  co_await engine::until([self] { return !self.get() || self.get()->isInitTool; });
  GameManager* board = self.get();
  if (!board) co_return;
  board->closeReplayedStroke();
  board->isDrawing = false;
  board->CleanCurrentShapeScreen();
  enableDraw = false;
  // Has to be cleared here: with enableDraw off, the UIEvents handlers return before they could
  // turn input off.
  interactable = false;
  setActiveDeep(board->drawToolset.get(), false);
  setActiveDeep(board->answerPanel.get(), true);
  board->HideToolContents(board->currentTool.get());
}

// Counts down in the member timeCal, starting from totalTime. The time is cut to whole seconds and
// never shown below zero: 9.98 reads "9". The frame's time is taken off before the text is set, so
// a start at 60 shows 59 at once.
engine::Task GameManager::TimeDown() {
  engine::Ref<GameManager> self = this;
  if (GameManager* board = self.get()) board->timeCal = static_cast<float>(board->totalTime);
  while (true) {
    GameManager* board = self.get();
    if (!board || board->timeCal <= 0) break;
    board->timeCal -= static_cast<float>(engine::Time::deltaTime());
    if (ui::Text* text = board->timeText.get())
      text->setText(std::to_string(static_cast<int>(std::trunc(std::max(board->timeCal, 0.0f)))));
    co_await engine::nextFrame();
  }
}

engine::Task GameManager::TimeDown(float seconds) {
  engine::Ref<GameManager> self = this;
  // This countdown has its own local time, so it does not disturb timeCal. When it runs out it
  // hides resultTip; with zero or fewer seconds it does so at once.
  float left = seconds;
  while (left > 0) {
    left -= static_cast<float>(engine::Time::deltaTime());
    GameManager* board = self.get();
    if (!board) co_return;
    if (ui::Text* text = board->nextTimeText.get())
      text->setText(std::to_string(static_cast<int>(std::trunc(std::max(left, 0.0f)))));
    co_await engine::nextFrame();
  }
  if (GameManager* board = self.get())
    if (engine::GameObject* tip = board->resultTip.get()) tip->SetActive(false);
}

void GameManager::showCurrentResult(const std::string& result) {
  // Finishes a stroke still being replayed, so that the drawing is complete when the result
  // appears.
  closeReplayedStroke();
  if (engine::GameObject* tip = resultTip.get()) tip->SetActive(true);
  if (ui::Text* text = resultText.get()) text->setText(result);
  StartCoroutine(TimeDown(3));
}

void GameManager::inputAnswer() {
  // Opens the keyboard on Android only; on other platforms the call does nothing.
  if (!engine::Application::isAndroid()) return;
  if (LumivaleUtil* util = LumivaleUtil::Instance()) util->openKeyboard(0, "GameManager", "answer", "string", "");
}

}  // namespace lumivale::Tracewood::SketchAndFill::Logic
