#pragma once
// The draw-and-guess board: strokes, stamps and fills on the current shape, tools with their
// contents and thickness, the cursor, and what keeps every board at a table alike. The drawer's
// board applies each operation and sends it ("Of", and one "Oh" per stroke point through the send
// queue); a guesser's board replays what the server relays. Board coordinates are the draw camera's
// world, depth 0.

#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "core/bus/message.h"
#include "engine/camera.h"
#include "engine/component.h"
#include "engine/game_object.h"
#include "engine/task.h"
#include "games/draw/drawing_kit.h"
#include "ui/image.h"
#include "ui/raw_image.h"
#include "ui/text.h"

namespace lumivale::Tracewood::SketchAndFill::Logic {

class UIEvents;

// A queue with its own lock, appended to by one side and drained by the other.
template <class T>
class LockedQueue {
 public:
  void Enqueue(T item) {
    std::lock_guard lock(mutex_);
    items_.push_back(std::move(item));
  }
  bool TryDequeue(T& item) {
    std::lock_guard lock(mutex_);
    if (items_.empty()) return false;
    item = std::move(items_.front());
    items_.pop_front();
    return true;
  }
  size_t Count() {
    std::lock_guard lock(mutex_);
    return items_.size();
  }
  void Clear() {
    std::lock_guard lock(mutex_);
    items_.clear();
  }

 private:
  std::mutex mutex_;
  std::deque<T> items_;
};

// What the drawer sends, in drawing order: a stroke point ("Oh"), or an operation ("Of") made while
// points were still waiting, which goes out after them so that no stroke's points trail into the next.
struct Outgoing {
  glm::vec3 point{0};
  std::string operation;  // the "Of" body; empty for a point
};

class GameManager : public engine::Behaviour, public engine::NotCopied {
 public:
  // Stroke points go out at most this often.
  static constexpr double kSendInterval = 0.1;
  // A dot is the first point and this much below and left of it.
  static constexpr glm::vec3 kDotOffset{0.015f, 0.015f, 0};

  int linesCount = 0;
  engine::Ref<engine::GameObject> cursor;
  engine::Ref<engine::GameObject> drawToolset;
  engine::Ref<engine::GameObject> answerPanel;
  engine::Ref<engine::GameObject> linePrefab;
  engine::Ref<engine::GameObject> stampPrefab;
  engine::Ref<Line> currentLine;
  engine::Ref<engine::GameObject> drawingArea;
  engine::Ref<engine::GameObject> toolContentsParent;
  static bool interactable;
  static bool enableDraw;
  static bool pointerInDrawArea;
  static bool clickDownOnDrawArea;
  glm::vec3 cursorDefaultSize{1};
  glm::vec3 cursorClickSize{1};
  std::shared_ptr<ui::Sprite> arrowSprite;
  std::shared_ptr<ui::Sprite> currentCursorSprite;
  engine::Ref<Tool> currentTool;
  std::vector<engine::Ref<Tool>> tools;
  engine::Ref<ToolContent> currentToolContent;
  engine::Ref<ThicknessSize> currentThickness;
  std::vector<engine::Ref<ui::Image>> thicknessSizeImages;
  static engine::Ref<UIEvents> uiEvents;
  engine::Ref<engine::Camera> drawCamera;
  engine::Ref<ui::RawImage> CursorZoomOutput;
  // The canvas's picture of the board, what the draw camera sees.
  engine::Ref<ui::RawImage> boardView;
  // The camera that renders the magnified view (it follows the cursor).
  engine::Ref<engine::Camera> cursorZoomCamera;
  bool isInitTool = false;
  LockedQueue<glm::vec3> _receivePosQueue;
  LockedQueue<Outgoing> _sendPosQueue;
  bool isDrawing = false;
  engine::Ref<ui::Text> timeText;
  int totalTime = 90;
  float timeCal = 0;
  engine::Ref<engine::GameObject> resultTip;
  engine::Ref<ui::Text> nextTimeText;
  engine::Ref<ui::Text> resultText;
  engine::Ref<ui::Text> guessTipText;
  // The world part of the board (camera, shapes, contents), shown while the board is.
  engine::Ref<engine::GameObject> boardRoot;

  // The board shown now, if any.
  static GameManager* instance();

  void initTool();
  void InstantiateDrawingContents();
  void InstantiateToolsContents();
  void LoadCurrentToolContents();
  void SelectToolContent(ToolContent* content);
  void HideToolContents(Tool* tool);
  void ShowToolContents(Tool* tool);
  void ChangeThicknessSizeColor();
  void ChangeCursorToArrow();
  void ChangeCursorToCurrentSprite();
  void SetCursorClickSize();
  void SetCursorDefaultSize();
  void SetCursorSprite(const std::shared_ptr<ui::Sprite>& sprite);
  void DrawCursor(glm::vec3 position);
  void LoadCurrentShape();
  void NextShape();
  void PreviousShape();
  void SetShapeOrder();
  void SetShapeOrderColor();
  void CleanCurrentShapeScreen();
  void CleanShapes();
  void LineFeatureOnClickBegan();
  void LineFeatureOnClickReleased();
  void StampFeatureOnClickBegan();
  void StampFeatureOnClickBegan(glm::vec3 position);
  void StampFeatureOnClickReleased() { SetCursorDefaultSize(); }
  void FillFeatureOnClickBegan();
  void FillFeatureOnClickBegan(glm::vec3 position);
  void FillFeatureOnClickReleased() { SetCursorDefaultSize(); }
  Line* getCurrentLine() const { return currentLine.get(); }

  // The tool switch of the drawer (shows the tool's contents) and of a replay (does not).
  void SwitchTool(Tool* tool, bool showContents);
  Tool* FindTool(const std::string& name) const;

  // ---- relay ----
  void sendMsg(int opertype, glm::vec3 position);
  void sendMsg(int opertype, const std::string& toolName, const std::string& toolContentName, int thicknessId);
  void sendPos(glm::vec3 position);
  void DispatchMessageAsync(glm::vec3 position) { _sendPosQueue.Enqueue({position, {}}); }
  engine::Task BeginHandleSendPosQueue();
  engine::Task BeginHandleReceivePosQueue();
  engine::Task enableDrawTool();
  engine::Task disableDrawTool();
  engine::Task TimeDown();
  engine::Task TimeDown(float seconds);
  void showCurrentResult(const std::string& result);
  void inputAnswer();
  // A replayed stroke still open gets the drawer's release rule (a dot or nothing for one or two
  // points), its queued points drawn first, as the drawer's board ended it.
  void closeReplayedStroke();

  // The current shape's contents and its history (none while the shapes are missing).
  DrawingContents* currentContents() const;
  History* currentHistory() const;
  // Where the pointer is on the board (the first touch on phones, else the mouse).
  glm::vec3 pointerPosition() const;
  // The stamp's turn at a position: the same on every board.
  static int stampAngle(glm::vec3 position);

 protected:
  void Awake() override;
  void Start() override;
  void Update() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  void lineInput(bool phone);
  // The next or previous shape, wrapping round.
  void stepShape(int by);
  void stampOrFillInput(bool phone, bool fill);
  void sortAndRecord(engine::GameObject& made, DrawingContents& contents);
  void setZoomVisible(bool on);
  void playToolSound();
  // An "Of" body: at once, or behind the points still waiting.
  void sendOperation(Json body);
};

// What the drawer's controls call; every method does nothing on a guesser's board.
class UIEvents : public engine::Behaviour {
 public:
  void OnPointerEnterDrawArea();
  void OnPointerExitDrawArea();
  void EnableGameManager();
  void DisableGameManager();
  void OnDrawAreaClickDown();
  void OnDrawAreaClickUp();
  void ChangeCursorToArrow();
  void ChangeCursorToCurrentSprite();
  void PreviousButtonClickEvent();
  void NextButtonClickEvent();
  void ToolContentClickEvent(ToolContent* content);
  void ToolClickEvent(Tool* tool);
  void ShowTrashConfirmDialog();
  void ThicknessSizeEvent(ThicknessSize* thicknessSize);
  void RedoClickEvent();
  void UndoClickEvent();
  void sendMsg(int opertype, const std::string& toolName, const std::string& toolContentName, int thicknessId);

 protected:
  void Awake() override;
};

// Numbers of the wire: at most 7 significant digits, a whole value without a point.
std::string formatNumber(float value);

}  // namespace lumivale::Tracewood::SketchAndFill::Logic
