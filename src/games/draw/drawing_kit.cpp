/*
 * Keeps the strokes, undo steps and fill colours of a drawing and shows them through renderers. A
 * Line gathers points and gives its LineRenderer a smoothed or plain path, History holds steps
 * with a pointer at the last one applied, and ShapePart fades its sprite towards a target colour.
 * Undoing or redoing a fill moves that target, so it fades too, while an undone object is hidden
 * and kept for redo. ShapePart::Start reads saved colours from the holder of the shape selected in
 * ShapesManager, so both must exist by then for colours to come back.
 */
#include "games/draw/drawing_kit.h"

#include <algorithm>
#include <random>

#include "engine/time.h"
#include "engine/transform.h"
#include "games/draw/game_manager.h"
#include "ui/animator.h"
#include "ui/image.h"

namespace lumivale::Tracewood::SketchAndFill::Logic {
namespace {

std::mt19937& random() {
  static std::mt19937 r{std::random_device{}()};
  return r;
}

float range(float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(random()); }

// Cubic Bezier point: t = 0 gives p0 and t = 1 gives p3. At t = 0.5 the weights are 1/8, 3/8, 3/8
// and 1/8.
glm::vec3 bezierAt(const glm::vec3& p0, const glm::vec3& p1, const glm::vec3& p2, const glm::vec3& p3, float t) {
  const float u = 1 - t;
  return u * u * u * p0 + 3 * u * u * t * p1 + 3 * u * t * t * p2 + t * t * t * p3;
}

// Splits a curve where it bends more than a hair from its chord; at most 2^5 pieces a curve.
void subdivide(const glm::vec3 (&c)[4], float t0, float t1, glm::vec3 a, glm::vec3 b, int depth, std::vector<glm::vec3>& out) {
  const float tm = (t0 + t1) * 0.5f;
  const glm::vec3 m = bezierAt(c[0], c[1], c[2], c[3], tm);
  // Compares the curve's point at tm with the middle of the chord. Depth 5 adds nothing, so depths
  // 0 to 4 add at most 1 + 2 + 4 + 8 + 16 = 31 inner points.
  if (depth >= 5 || glm::length(m - (a + b) * 0.5f) < 0.002f) return;
  // Left half, middle, right half: this order keeps the output sorted along the curve. The two
  // ends are never pushed here, so the caller has to add them.
  subdivide(c, t0, tm, a, m, depth + 1, out);
  out.push_back(m);
  subdivide(c, tm, t1, m, b, depth + 1, out);
}

void setOrderOf(engine::GameObject* go, int order) {
  if (!go) return;
  if (auto* line = go->GetComponent<engine::LineRenderer>())
    line->sortingOrder = order;
  else if (auto* sprite = go->GetComponent<ui::SpriteRenderer>())
    sprite->sortingOrder = order;
}

void runScale(engine::GameObject& go, bool on) {
  if (auto* animator = go.GetComponent<ui::Animator>()) animator->SetBool("RunScale", on);
}

void thicknessAlpha(engine::GameObject& go, float alpha) {
  if (auto* image = go.GetComponent<ui::Image>()) image->setColor(image->color().WithAlpha(alpha));
}

}  // namespace

// Alpha is forced to 1, so the gradient's own transparency never reaches a fill, a stamp or a
// button. A gradient without keys counts as white.
ui::Color firstColor(const engine::Gradient& gradient) {
  if (gradient.colorKeys.empty()) return ui::Color::White();
  const glm::vec4 c = gradient.colorKeys.front().color;
  return {c.r, c.g, c.b, 1};
}

engine::Ref<GameManager> Line::gameManager;

void Line::Awake() {
  if (!gameManager.get()) gameManager = GameManager::instance();
  // Starting the clock at waking means the first drip comes no sooner than kPaintLineInterval
  // after the stroke is made.
  previousTime = engine::Time::time();
  Init();
}

void Line::Init() {
  if (!material) material = std::make_shared<engine::Material>(engine::Shader::Find("Sprites/Default"));
  points.clear();
  bezierDrawingPoints.clear();
  // These are indices into bezierDrawingPoints, so the two lists must be emptied together.
  segmentStarts_.clear();
  lineRenderer = gameObject().GetComponent<engine::LineRenderer>();
  transform().setLocalPosition(glm::vec3(0));
  if (engine::LineRenderer* r = lineRenderer.get()) {
    r->setMaterials({material});
    r->startWidth = startWidth;
    r->endWidth = endWidth;
  }
}

void Line::AddPoint(glm::vec3 point) {
  engine::LineRenderer* r = lineRenderer.get();
  if (!r) return;
  point.z = pointZPosition;
  // The first two points are taken whatever their distance, so a press held still ends with two
  // points and can be told from a real stroke. From the third on, a point nearer than
  // offsetBetweenPoints to the last kept one is dropped.
  if (points.size() >= 2 && glm::distance(points.back(), point) < offsetBetweenPoints) return;
  points.push_back(point);
  if (createPaintLines && engine::Time::time() - previousTime >= kPaintLineInterval) {
    previousTime = engine::Time::time();
    CreatePaintLine(point);
  }
  if (!useBezier) {
    r->setPositionCount(GetPointsCount());
    r->SetPosition(GetPointsCount() - 1, point);
    return;
  }
  redrawTail();
}

// Rebuilds only the last two segments. With 5 points, firstSegment is 2: segment 2 (points 2 to 3)
// gets a new end tangent, segment 3 (points 3 to 4) is new, and the smoothed points of segments 0
// and 1 stay as they are.
void Line::redrawTail() {
  engine::LineRenderer* r = lineRenderer.get();
  const size_t n = points.size();
  if (n < 2) {
    bezierDrawingPoints.assign(points.begin(), points.end());
    segmentStarts_.clear();
    r->SetPositions(bezierDrawingPoints);
    return;
  }
  // The new point bends the segment before the last (its end tangent) and makes the last.
  const size_t firstSegment = n >= 3 ? n - 3 : 0;
  const size_t cut = firstSegment < segmentStarts_.size() ? segmentStarts_[firstSegment] : 0;
  segmentStarts_.resize(firstSegment);
  // Cutting here also removes the closing point of the previous call, which belongs to no segment
  // and would otherwise remain in the middle of the path.
  bezierDrawingPoints.resize(cut);
  for (size_t i = firstSegment; i + 1 < n; ++i) {
    const glm::vec3& p0 = points[i];
    const glm::vec3& p3 = points[i + 1];
    const glm::vec3& prev = i > 0 ? points[i - 1] : p0;
    const glm::vec3& next = i + 2 < n ? points[i + 2] : p3;
    // The tangent at a shared point is the same vector for the segments on both sides, (next -
    // previous) * 0.3, so they join without a corner. At the stroke's ends the missing neighbour
    // is replaced by the end point itself.
    const glm::vec3 curve[4] = {p0, p0 + (p3 - prev) * kBezierScale, p3 - (next - p0) * kBezierScale, p3};
    segmentStarts_.push_back(bezierDrawingPoints.size());
    bezierDrawingPoints.push_back(p0);
    subdivide(curve, 0, 1, p0, p3, 0, bezierDrawingPoints);
  }
  bezierDrawingPoints.push_back(points.back());
  r->setPositionCount(static_cast<int>(bezierDrawingPoints.size()));
  // Positions before cut have not changed since the last call, so only the rebuilt tail is
  // written.
  for (size_t i = cut; i < bezierDrawingPoints.size(); ++i) r->SetPosition(static_cast<int>(i), bezierDrawingPoints[i]);
}

void Line::SetMaterial(std::shared_ptr<engine::Material> m) {
  material = std::move(m);
  if (engine::LineRenderer* r = lineRenderer.get()) r->setMaterials({material});
}

// The fields are set even without a renderer: Init applies them later, and CreatePaintLine scales
// its drips by startWidth.
void Line::SetWidth(float start, float end) {
  if (engine::LineRenderer* r = lineRenderer.get()) {
    r->startWidth = start;
    r->endWidth = end;
  }
  startWidth = start;
  endWidth = end;
}

void Line::SetColor(const engine::Gradient& gradient) {
  if (engine::LineRenderer* r = lineRenderer.get()) r->colorGradient = gradient;
  color = gradient;
}

void Line::SetSortingOrder(int order) {
  if (engine::LineRenderer* r = lineRenderer.get()) r->sortingOrder = order;
  sortingOrder = order;
}

void Line::CreatePaintLine(glm::vec3 position) {
  const engine::GameObject* prefab = paintLinePrefab.get();
  if (!prefab) return;
  // The drip becomes a sibling of the stroke, so it goes when the board destroys the children of
  // their common holder.
  engine::GameObject* drip = engine::GameObject::Instantiate(*prefab, gameObject().parent());
  drip->setName("PaintLine");
  drip->transform().setLocalPosition(glm::vec3(0));
  auto* r = drip->GetComponent<engine::LineRenderer>();
  if (!r) r = drip->AddComponent<engine::LineRenderer>();
  r->setMaterials({material});
  r->colorGradient = color;
  r->sortingOrder = sortingOrder;
  r->numCapVertices = 0;
  const float length = range(0.2f, 1.3f);
  // With a startWidth of 0.2 the drip is 0.04 to 0.14 wide at the top, and its tip eases to 0.02
  // to 0.08.
  const float width = range(0.2f, 0.7f) * startWidth;
  r->startWidth = r->endWidth = width;
  auto* grow = drip->GetComponent<PaintLine>();
  if (!grow) grow = drip->AddComponent<PaintLine>();
  grow->targetWidth = range(0.1f, 0.4f) * startWidth;
  grow->widthSpeed = grow->moveSpeed = range(0.1f, 6.0f);
  // Both ends start at the same place. PaintLine::Update moves only position 1 and needs two
  // positions to do anything.
  const glm::vec3 both[2] = {position, position};
  r->SetPositions(both);
  grow->target = position - glm::vec3(0, length, 0);
}

void PaintLine::Update() {
  auto* r = gameObject().GetComponent<engine::LineRenderer>();
  if (!r || r->positionCount() < 2) return;
  const float dt = static_cast<float>(engine::Time::deltaTime());
  // Each frame covers a share of the remaining gap: speed 2 at 0.02 s gives 4 percent. The cap at
  // 1 stops a long frame from overshooting the target.
  const float move = std::min(1.0f, moveSpeed * dt), widen = std::min(1.0f, widthSpeed * dt);
  r->SetPosition(1, r->GetPosition(1) + (target - r->GetPosition(1)) * move);
  r->endWidth += (targetWidth - r->endWidth) * widen;
}

// ---- History ----

void History::AddToPool(Element element) {
  if (pendingDestroy()) return;
  // A new step ends the redo branch. With 5 steps and pointer 2, steps 4 and 3 are dropped and the
  // new one gets index 3. Dropped objects are destroyed because no step could show them again; a
  // dropped colour step refers to a part of the shape, which must stay.
  while (static_cast<int>(pool.size()) > pointer + 1) {
    Element& dropped = pool.back();
    if (dropped.type == Element::EType::Object)
      if (engine::GameObject* go = dropped.transform.get()) engine::GameObject::Destroy(go);
    pool.pop_back();
  }
  pointer = static_cast<int>(pool.size());
  pool.push_back(std::move(element));
  CheckUnDoRedoButtonsStatus();
}

void History::UnDo() {
  if (pointer < 0 || pointer >= static_cast<int>(pool.size())) return;
  const Element& step = pool[static_cast<size_t>(pointer)];
  engine::GameObject* go = step.transform.get();
  if (step.type == Element::EType::Color) {
    const Element* earlier = nullptr;
    for (int i = pointer - 1; i >= 0 && !earlier; --i) {
      const Element& e = pool[static_cast<size_t>(i)];
      // The check on go matters: two references to destroyed objects both give null and would
      // otherwise count as the same part.
      if (e.type == step.type && e.transform.get() == go && go) earlier = &e;
    }
    if (auto* part = go ? go->GetComponent<ShapePart>() : nullptr) {
      if (earlier) {
        part->SetColor(earlier->color);
        setOrderOf(go, earlier->sortingOrder);
      } else {
        part->ApplyInitialColor();
        part->ApplyInitialSortingOrder();
      }
    }
  } else if (go) {
    if (go->activeSelf()) go->SetActive(false);
    setOrderOf(go, step.sortingOrder);
  }
  --pointer;
  CheckUnDoRedoButtonsStatus();
}

void History::Redo() {
  if (pointer + 1 >= static_cast<int>(pool.size())) return;
  ++pointer;
  const Element& step = pool[static_cast<size_t>(pointer)];
  engine::GameObject* go = step.transform.get();
  if (step.type == Element::EType::Color) {
    if (auto* part = go ? go->GetComponent<ShapePart>() : nullptr) part->SetColor(step.color);
  } else if (go) {
    go->SetActive(!go->activeSelf());
  }
  setOrderOf(go, step.sortingOrder);
  CheckUnDoRedoButtonsStatus();
}

// Takes back the step just recorded. It assumes the pointer stands on the last step and leaves the
// step's object to the caller.
void History::RemoveLastElement() {
  if (pool.empty()) return;
  pool.pop_back();
  --pointer;
  CheckUnDoRedoButtonsStatus();
}

void History::CleanPool() {
  pool.clear();
  pointer = -1;
  CheckUnDoRedoButtonsStatus();
}

void History::CheckUnDoRedoButtonsStatus() {
  auto lookUp = [](engine::Ref<ui::Button>& button, const char* name) {
    if (button.get()) return;
    if (engine::GameObject* go = engine::GameObject::Find(name)) button = go->GetComponent<ui::Button>();
  };
  lookUp(undoBtn, "UndoButton");
  lookUp(redoBtn, "RedoButton");
  ui::Button* undo = undoBtn.get();
  ui::Button* redo = redoBtn.get();
  if (!undo || !redo) return;
  if (pool.empty()) {
    undo->setInteractable(false);
    redo->setInteractable(false);
  } else if (pointer == static_cast<int>(pool.size()) - 1) {
    undo->setInteractable(true);
    redo->setInteractable(false);
  } else {
    // Pointer -1 with steps in the pool means all of them are undone, so only redo is possible.
    undo->setInteractable(pointer != -1);
    redo->setInteractable(true);
  }
}

// ---- Shape parts ----

ui::SpriteRenderer* ShapePart::renderer() {
  if (!spriteRenderer.get()) spriteRenderer = gameObject().GetComponent<ui::SpriteRenderer>();
  return spriteRenderer.get();
}

void ShapePart::ApplyInitialSortingOrder() {
  if (ui::SpriteRenderer* r = renderer()) r->sortingOrder = initialSortingOrder;
}

void ShapePart::Start() {
  ui::SpriteRenderer* r = renderer();
  if (!r) return;
  // Must be read before the saved order is applied below, or the saved order would pass for the
  // initial one.
  initialSortingOrder = r->sortingOrder;
  const ShapesManager* shapes = ShapesManager::instance.get();
  const auto& all = Area::shapesDrawingContents();
  if (!shapes || shapes->lastSelectedShape < 0 || shapes->lastSelectedShape >= static_cast<int>(all.size())) return;
  const DrawingContents* contents = all[static_cast<size_t>(shapes->lastSelectedShape)].get();
  if (!contents) return;
  if (auto it = contents->shapePartsColors.find(gameObject().name()); it != contents->shapePartsColors.end()) {
    // Setting both the shown and the target colour restores it without a fade; with the target
    // left white, Update would fade the part back to white.
    r->color = it->second;
    targetColor = it->second;
  }
  if (auto it = contents->shapePartsSortingOrder.find(gameObject().name()); it != contents->shapePartsSortingOrder.end())
    r->sortingOrder = it->second;
}

void ShapePart::Update() {
  ui::SpriteRenderer* r = renderer();
  if (!r || r->color == targetColor) return;
  const float f = std::min(1.0f, colorLerpSpeed * static_cast<float>(engine::Time::smoothDeltaTime()));
  ui::Color c = r->color;
  c = {c.r + (targetColor.r - c.r) * f, c.g + (targetColor.g - c.g) * f, c.b + (targetColor.b - c.b) * f,
       c.a + (targetColor.a - c.a) * f};
  // Close enough to be the same colour on 8 bits: done, the part stops changing.
  const float gap = std::max({std::abs(c.r - targetColor.r), std::abs(c.g - targetColor.g),
                              std::abs(c.b - targetColor.b), std::abs(c.a - targetColor.a)});
  // Easing alone only comes nearer to the target, so the last step snaps to it; the early return
  // above depends on exact equality.
  r->color = gap < 1.0f / 512 ? targetColor : c;
}

// ---- Buttons ----

void Tool::EnableSelection() { runScale(gameObject(), true); }
void Tool::DisableSelection() { runScale(gameObject(), false); }
void ToolContent::EnableSelection() { runScale(gameObject(), true); }
void ToolContent::DisableSelection() { runScale(gameObject(), false); }
void ThicknessSize::EnableSelection() { thicknessAlpha(gameObject(), 0.5f); }
void ThicknessSize::DisableSelection() { thicknessAlpha(gameObject(), 1.0f); }

// ---- Shapes ----

std::vector<engine::Ref<DrawingContents>>& Area::shapesDrawingContents() {
  static std::vector<engine::Ref<DrawingContents>> contents;
  return contents;
}

engine::Ref<ShapesManager> ShapesManager::instance;

void ShapesManager::Awake() {
  if (instance.get() && instance.get() != this) {
    engine::GameObject::Destroy(&gameObject());
    return;
  }
  instance = this;
  // Starts on the last shape, index 2 of 3. With no shapes this is -1, which the users of the
  // index reject by their range checks.
  lastSelectedShape = static_cast<int>(shapes.size()) - 1;
  if (!gameObject().parent()) engine::GameObject::DontDestroyOnLoad(&gameObject());
}

engine::Ref<ui::Text> ShapesCanvas::shapeOrder;
engine::Ref<ShapesCanvas> ShapesCanvas::instance;

void ShapesCanvas::Awake() {
  if (!instance.get()) instance = this;
  if (!shapeOrder.get()) shapeOrder = orderText;
}

bool CameraDrag::isRunning = false;

}  // namespace lumivale::Tracewood::SketchAndFill::Logic

namespace lumivale::Tracewood::SketchAndFill::Utility {

engine::GameObject* CommonUtil::PlayOneShotClipAt(const std::shared_ptr<const engine::AudioClip>& clip, glm::vec3 position,
                                                  float volume) {
  if (!clip) return nullptr;
  engine::GameObject* go = engine::GameObject::Create("one shot audio");
  go->transform().setPosition(position);
  auto* source = go->AddComponent<engine::AudioSource>();
  source->clip = clip;
  source->volume = volume;
  source->loop = false;
  source->rolloffMode = engine::AudioRolloffMode::Linear;
  source->Play();
  // The object deletes itself after the clip's length, so a caller need not keep or destroy the
  // returned pointer.
  engine::GameObject::Destroy(go, clip->length());
  return go;
}

}  // namespace lumivale::Tracewood::SketchAndFill::Utility
