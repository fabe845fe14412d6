/*
 * Maps a cursor type to a system cursor picture or to an area-skill object placed in the scene.
 * The picture goes into one state shared by the whole process, while the placed copy is tracked in
 * areaSkillCursorObj so that a later switch can remove it.
 */
#include "core/widgets/game_setting.h"

#include "engine/debug_log.h"
#include "engine/transform.h"
#include "ui/prefabs.h"

namespace lumivale {

SystemCursor::State& SystemCursor::state() {
  // Created on the first call and kept until the process ends, so it outlives any scene's
  // GameSetting.
  static State current;
  return current;
}

void SystemCursor::SetCursor(std::shared_ptr<engine::Texture2D> texture, glm::vec2 hotSpot, CursorMode mode) {
  state() = State{std::move(texture), hotSpot, mode};
}

void GameSetting::setCursor(const std::shared_ptr<engine::Texture2D>& picture) const {
  SystemCursor::SetCursor(picture, hotSpot, cursorMode);
}

void GameSetting::dropAreaSkillCursor() {
  if (engine::GameObject* cursor = areaSkillCursorObj.get()) engine::GameObject::Destroy(cursor);
  // Clearing the reference lets a repeated drop find nothing to destroy.
  areaSkillCursorObj.reset();
}

void GameSetting::SetMouseCursor(int cursorType) {
  switch (cursorType) {
    case Normal:
      dropAreaSkillCursor();
      setCursor(cursorNormal);
      break;
    case Attack:
      setCursor(cursorAttack);
      break;
    case Skill:
      dropAreaSkillCursor();
      setCursor(cursorSkill);
      break;
    case AreaSkill: {
      const engine::GameObject* original = areaSkillCursor.get();
      // Tested before the drop, so a missing template leaves an earlier copy in place.
      if (!original) {
        engine::Debug::LogWarning("GameSetting: no area-skill cursor to place");
        break;
      }
      // One area cursor at a time: a copy no longer held would stay in the scene.
      dropAreaSkillCursor();
      engine::GameObject* copy = ui::Prefabs::Instantiate(*original);
      copy->transform().setPosition(transform().position());
      // The quaternion takes w first, so this is the identity: the copy ignores this object's
      // rotation.
      copy->transform().setRotation(glm::quat(1, 0, 0, 0));
      // Held so the next drop can find this copy.
      areaSkillCursorObj = copy;
      break;
    }
    case Npc:
      dropAreaSkillCursor();
      setCursor(cursorNpc);
      break;
    case Pick:
      dropAreaSkillCursor();
      setCursor(cursorPick);
      break;
    default:
      break;
  }
}

}  // namespace lumivale
