#pragma once
// The packaged drawing canvas of the draw-and-guess table, the same on every client: the interface
// (tool bar with the tools "PencilTool", "CrayonTool", "BrushTool", "BucketTool" and "StampTool",
// their contents, three thickness sizes with ids 1 to 3, shapes, undo, redo, trash; the answer
// area; the turn countdown, hint, result banner and magnified cursor view) and the board's world
// (its camera, the shapes "Paper", "House" and "Fish" with their fillable "Parts", the stroke and
// stamp templates), 100 screen pixels a board unit.

#include <glm/glm.hpp>

#include "engine/game_object.h"
#include "ui/event_handlers.h"

namespace lumivale::Tracewood::SketchAndFill::Logic {

class GameManager;

inline constexpr const char* kDrawCanvasPrefab = "Prefabs/DrawGuessCanvas";
// Where the board's world lies, out of sight of every room.
inline constexpr glm::vec3 kBoardOrigin{3000, 0, 0};
// The drawing area's centre on the screen's interface (from the centre) and its size in pixels.
inline constexpr glm::vec2 kDrawAreaCentre{0, 180};
inline constexpr glm::vec2 kDrawAreaSize{960, 1040};

// The drawing area's pointer events, bound to the control relay as the canvas wires them.
class DrawAreaEvents : public engine::Behaviour,
                       public ui::IPointerEnterHandler,
                       public ui::IPointerExitHandler,
                       public ui::IPointerDownHandler,
                       public ui::IPointerUpHandler {
 public:
  void OnPointerEnter(ui::PointerEventData&) override;
  void OnPointerExit(ui::PointerEventData&) override;
  void OnPointerDown(ui::PointerEventData&) override;
  void OnPointerUp(ui::PointerEventData&) override;
};

// Registers the canvas template (once).
void RegisterDrawCanvas();
// The board's world: made once and kept across scene loads; a later canvas shows the same.
engine::GameObject* DrawBoardWorld();
// Points the board at its world's parts.
void ConnectBoardWorld(GameManager& board, engine::GameObject& world);

}  // namespace lumivale::Tracewood::SketchAndFill::Logic
