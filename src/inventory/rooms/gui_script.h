#pragma once
// The room editor (in a scene whose name contains "diy"): every object built in the room is handed
// to it; a tapped object is selected and the edit buttons then raise, lower or turn it, give it
// back to the furniture list or confirm it. New pieces come from the furniture picker. Saving
// sends the entrance's place, then uploads the layout with a 480 × 270 picture of the room and
// leaves for "outScene"; the host hears `saveNotice` after every attempt.
//
// Objects are moved across the floor by the scene's touch selection, not here: whatever place an
// object has when the room is saved is what goes up.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/component.h"
#include "engine/game_object.h"
#include "engine/object.h"
#include "engine/task.h"
#include "engine/touch_selection.h"
#include "platform/byte_reader.h"

namespace lumivale {

class GuiScript : public engine::Behaviour {
 public:
  static constexpr const char* kBar = "Prefabs/RoomEditorBar";
  static constexpr float kStep = 0.02f;
  static constexpr float kTurnDegrees = -45.0f;
  static constexpr const char* kEntranceY = "0.073";
  static constexpr int kPictureWidth = 480, kPictureHeight = 270, kPictureQuality = 50;
  static constexpr const char* kSaved = "保存成功";
  static constexpr const char* kSaveFailed = "保存失败：";
  static constexpr const char* kLeaveScene = "outScene";

  static inline engine::Ref<GuiScript> Instance;

  // Every room object handed to the editor, in the order they were built.
  std::vector<engine::Ref<engine::GameObject>> gos;
  engine::Ref<engine::GameObject> go;
  bool showHPBar = false;
  engine::Ref<engine::GameObject> upBtn, downBtn, cancleBtn, roateBtn, comfirmBtn;
  // The touch selection's manager, whose selection confirm and save drop.
  engine::Ref<engine::TouchSelection> selection;

  // The edit buttons, each on `go`.
  void up_Obj();
  void down_Obj();
  void rotate_obj();
  void cancle_Obj();
  void confirm_obj();
  void save();

  void addGameOb(engine::GameObject* object);
  // Queues the piece described by `objJson` (the furniture picker's keys) for building.
  void addObj(const std::string& objJson);

  bool getShowHPbar() const { return showHPBar; }
  engine::GameObject* getHPTarget() const { return go.get(); }
  void setHPTarget(engine::GameObject* object) { go = object; }
  void ShowHPbar(bool shown) { showHPBar = shown; }
  // Clears the editor's selection, leaving the touch selection as it is.
  void hideBar();

  // The room picture as uploaded: the main camera's view at 80 % of the screen, scaled to
  // 480 × 270 nearest-neighbour, JPEG at quality 50; nothing without a main camera.
  static std::optional<platform::Bytes> roomPicture();
  // The layout of the objects of `gos` that still exist, and their item ids joined by ",".
  std::string layoutBody(std::string& itemIds) const;

  static void RegisterPanels();

 protected:
  void Awake() override;
  void Start() override;
  void OnDestroy() override;
  void Update() override;

 private:
  // False (and the reason shown) when the entrance request could not be sent.
  bool sendEntrance();
  engine::Task uploadTask();
  void dropSelection();
};

}  // namespace lumivale
