#pragma once
// A stay at a draw-and-guess table: the room's opener (the seat request, the drawing canvas with
// the board and its two point-queue tasks, the replay of the drawer's operations, leaving).

#include <string>

#include <glm/glm.hpp>

#include "core/dialogs/single_instance.h"
#include "engine/game_object.h"
#include "engine/task.h"

namespace lumivale {

class DrawGuessOpener : public SingleInstance<DrawGuessOpener> {
 public:
  static constexpr const char* kWaitingRoom = "Prefabs/DrawGamePrepaer";

  // The drawing canvas (made under the interface the first time it is shown).
  engine::Ref<engine::GameObject> paitObj;
  // The room's bottom button bar (the bottom bar of the room view when none is set).
  engine::Ref<engine::GameObject> bottomBtn;

  // A tap on a table tagged "GameTable": "Oa" {"seat": desk id + "-0", "pass": ""}, unless the
  // canvas is shown (a game runs at another table).
  void enterGameTable(engine::GameObject& target);
  void hideOprUI();
  void showOprUI();
  void openDrawCanvas();
  void closeDrawCanvas();
  void quitGame();
  void confirmQuite();
  // Opens the waiting room unless it is open; answers whether it was opened now.
  bool openWaitingRoom();

  // One operation of the drawer, replayed on the board shown.
  void operate(int type, const std::string& toolName, const std::string& toolContentName, int thicknessId,
               glm::vec3 position);

  void ChangeCursorToArrow();
  void ChangeCursorToCurrentSprite();
  void PreviousButtonClickEvent();
  void NextButtonClickEvent();
  void ToolContentClickEvent(const std::string& toolContentName);
  engine::Task ToolClickEvent(std::string toolName);
  void ShowTrashConfirmDialog();
  void ThicknessSizeEvent(int thicknessId);
  void RedoClickEvent();
  void UndoClickEvent();
  void LineFeatureOnClickBegan();
  engine::Task LineFeatureOnClickReleased();
  void StampFeatureOnClickBegan(glm::vec3 position);
  void StampFeatureOnClickReleased();
  void FillFeatureOnClickBegan(glm::vec3 position);
  void FillFeatureOnClickReleased();

  // Whether the canvas is shown now.
  bool canvasShown() const;

 protected:
  void Start() override;

 private:
  // The canvas, made once.
  engine::GameObject* canvas();
  // Only one of each queue task runs: a new opening replaces the old pair.
  engine::Ref<engine::Behaviour> queueTasks_;
};

}  // namespace lumivale
