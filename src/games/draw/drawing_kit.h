#pragma once
// The drawing kit the draw-and-guess board is made of: a stroke that grows point by point, the undo
// history of a shape, fillable shape parts that fade to their colour, tool buttons with their
// contents and thickness sizes, the per-shape contents holders, the shapes, and a one-shot sound.
// None of them sends anything: the board decides when they act.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/audio.h"
#include "engine/component.h"
#include "engine/game_object.h"
#include "engine/gradient.h"
#include "engine/line_renderer.h"
#include "engine/material.h"
#include "ui/button.h"
#include "ui/color.h"
#include "ui/sprite.h"
#include "ui/sprite_renderer.h"
#include "ui/text.h"

namespace lumivale::Tracewood::SketchAndFill::Logic {

class GameManager;

// A gradient's first colour key, as the board calls a content's colour.
ui::Color firstColor(const engine::Gradient& gradient);

// One stroke. Adding a point costs the same however long the stroke already is: the smoothed path
// is redrawn only over the segments the new point bends.
class Line : public engine::Behaviour {
 public:
  std::shared_ptr<engine::Material> material;
  engine::Gradient color;
  engine::Ref<engine::LineRenderer> lineRenderer;
  engine::Ref<engine::GameObject> paintLinePrefab;
  float startWidth = 0.2f;
  float endWidth = 0.2f;
  float offsetBetweenPoints = 0.05f;
  float pointZPosition = 0;
  int sortingOrder = 0;
  bool useBezier = true;
  bool createPaintLines = false;
  std::vector<glm::vec3> points;
  double previousTime = 0;
  static engine::Ref<GameManager> gameManager;
  // The smoothed positions the renderer shows (one list per stroke, so that two strokes never share it).
  std::vector<glm::vec3> bezierDrawingPoints;

  static constexpr float kBezierScale = 0.3f;
  static constexpr double kPaintLineInterval = 0.15;

  void Init();
  void AddPoint(glm::vec3 point);
  void SetMaterial(std::shared_ptr<engine::Material> m);
  void SetWidth(float start, float end);
  void SetColor(const engine::Gradient& gradient);
  void SetSortingOrder(int order);
  int GetPointsCount() const { return static_cast<int>(points.size()); }
  void CreatePaintLine(glm::vec3 position);

 protected:
  void Awake() override;

 private:
  // Where each segment's smoothed points begin in bezierDrawingPoints.
  std::vector<size_t> segmentStarts_;
  void redrawTail();
};

// One paint drip: a short line that grows straight down from where it started.
class PaintLine : public engine::Behaviour {
 public:
  glm::vec3 target{0};
  float targetWidth = 0.02f;
  float widthSpeed = 1;
  float moveSpeed = 1;

 protected:
  void Update() override;
};

class History : public engine::Behaviour {
 public:
  struct Element {
    enum class EType { Object = 0, Color = 1 };
    EType type = EType::Object;
    engine::Ref<engine::GameObject> transform;
    ui::Color color = ui::Color::White();
    int sortingOrder = 0;
  };
  int pointer = -1;
  std::vector<Element> pool;
  engine::Ref<ui::Button> undoBtn;
  engine::Ref<ui::Button> redoBtn;

  void AddToPool(Element element);
  void UnDo();
  void Redo();
  void RemoveLastElement();
  void CleanPool();
  const Element* GetLastElement() const { return pool.empty() ? nullptr : &pool.back(); }
  int GetPoolSize() const { return static_cast<int>(pool.size()); }
  int GetPointer() const { return pointer; }
  void CheckUnDoRedoButtonsStatus();
};

class ShapePart : public engine::Behaviour {
 public:
  int initialSortingOrder = 0;
  engine::Ref<ui::SpriteRenderer> spriteRenderer;
  static constexpr float colorLerpSpeed = 7;
  ui::Color targetColor = ui::Color::White();

  void SetColor(ui::Color color) { targetColor = color; }
  void ApplyInitialSortingOrder();
  void ApplyInitialColor() { targetColor = ui::Color::White(); }
  ui::SpriteRenderer* renderer();

 protected:
  void Start() override;
  void Update() override;
};

enum class ToolFeature { Line = 0, Fill = 1, Stamp = 2, Hand = 3 };

class Tool : public engine::Behaviour {
 public:
  ToolFeature feature = ToolFeature::Line;
  bool useAsCursor = false;
  bool useAsToolContent = false;
  bool createPaintLines = false;
  bool roundedEdges = true;
  bool enableContentsShadow = true;
  bool repeatedTexture = false;
  std::shared_ptr<engine::Material> drawMaterial;
  float lineThicknessFactor = 1;
  engine::LineTextureMode lineTextureMode = engine::LineTextureMode::Stretch;
  bool showContents = false;
  glm::vec2 sliderContentsCellSize{58, 74};
  glm::vec2 sliderContentsSpacing{0, 10};
  int selectedContentIndex = 0;
  int toolId = 0;
  float contentRotation = 135;
  float cursorRotation = 50;
  std::vector<engine::Ref<engine::GameObject>> contents;
  std::shared_ptr<const engine::AudioClip> audioClip;

  void EnableSelection();
  void DisableSelection();
};

class ToolContent : public engine::Behaviour {
 public:
  engine::Gradient gradientColor;
  std::shared_ptr<ui::Sprite> sprite;
  bool applyColor = true;

  void EnableSelection();
  void DisableSelection();
};

class ThicknessSize : public engine::Behaviour {
 public:
  int thicknessId = 0;
  float value = 0.025f;

  void EnableSelection();
  void DisableSelection();
};

class DrawingContents : public engine::Behaviour {
 public:
  std::map<std::string, ui::Color> shapePartsColors;
  std::map<std::string, int> shapePartsSortingOrder;
  int currentSortingOrder = 0;
  int lastPartSortingOrder = 0;

 protected:
  void Start() override { currentSortingOrder = 0; }
};

struct Area {
  // One per shape, in the shapes' order.
  static std::vector<engine::Ref<DrawingContents>>& shapesDrawingContents();
};

class ShapesManager : public engine::Behaviour {
 public:
  struct Shape {
    bool showContents = true;
    engine::Ref<engine::GameObject> gamePrefab;
  };
  std::vector<Shape> shapes;
  int lastSelectedShape = 0;
  static engine::Ref<ShapesManager> instance;

 protected:
  void Awake() override;
};

class ShapesCanvas : public engine::Behaviour {
 public:
  static engine::Ref<ui::Text> shapeOrder;
  static engine::Ref<ShapesCanvas> instance;
  engine::Ref<engine::GameObject> shapesContainer;
  // The canvas's own text that becomes `shapeOrder`.
  engine::Ref<ui::Text> orderText;

 protected:
  void Awake() override;
};

// Set while the hand tool lets the drawing camera be dragged.
struct CameraDrag {
  static bool isRunning;
};

}  // namespace lumivale::Tracewood::SketchAndFill::Logic

namespace lumivale::Tracewood::SketchAndFill::Utility {

struct CommonUtil {
  // A sound played once at a point by an object of its own, gone when the clip has played.
  static engine::GameObject* PlayOneShotClipAt(const std::shared_ptr<const engine::AudioClip>& clip, glm::vec3 position,
                                               float volume);
};

}  // namespace lumivale::Tracewood::SketchAndFill::Utility
