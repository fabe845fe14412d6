#pragma once
// The scene's settings object: the cursor pictures and effect templates set on the scene. The
// client reads the tap marker effect `mousefxNormal` and sets the cursor through SetMouseCursor.

#include <memory>
#include <string>

#include <glm/glm.hpp>

#include "engine/component.h"
#include "engine/game_object.h"
#include "engine/object.h"
#include "engine/texture.h"

namespace lumivale {

enum class CursorMode { Auto = 0, ForceSoftware = 1 };

// The cursor the system shows. The engine stand-in has no pointer of its own to dress, so the
// setting is kept here for the desktop run loop and the tests to read.
class SystemCursor {
 public:
  static void SetCursor(std::shared_ptr<engine::Texture2D> texture, glm::vec2 hotSpot, CursorMode mode);
  static const std::shared_ptr<engine::Texture2D>& texture() { return state().texture; }
  static glm::vec2 hotSpot() { return state().hotSpot; }
  static CursorMode mode() { return state().mode; }
  // Back to the system's own arrow (a fresh run).
  static void Reset() { state() = {}; }

 private:
  struct State {
    std::shared_ptr<engine::Texture2D> texture;
    glm::vec2 hotSpot{0.0f};
    CursorMode mode = CursorMode::Auto;
  };
  static State& state();
};

class GameSetting : public engine::Behaviour {
 public:
  enum CursorType { Normal = 0, Attack = 1, Skill = 2, AreaSkill = 3, Npc = 4, Pick = 5 };

  static inline engine::Ref<GameSetting> Instance;

  std::shared_ptr<engine::Texture2D> cursorNormal;
  std::shared_ptr<engine::Texture2D> cursorAttack;
  std::shared_ptr<engine::Texture2D> cursorSkill;
  std::shared_ptr<engine::Texture2D> cursorPick;
  std::shared_ptr<engine::Texture2D> cursorNpc;
  engine::Ref<engine::GameObject> areaSkillCursor;
  engine::Ref<engine::GameObject> mousefxNormal;  // the tap marker effect
  engine::Ref<engine::GameObject> mousefxAttack;
  engine::Ref<engine::GameObject> levelUpEffect;
  engine::Ref<engine::GameObject> castEffect;
  engine::Ref<engine::GameObject> chairEffect;
  engine::Ref<engine::GameObject> areaSkillCursorObj;
  CursorMode cursorMode = CursorMode::Auto;
  glm::vec2 hotSpot{0.0f, 0.0f};
  float deadExpPenalty = 0;
  float logTimer = 0;
  std::string logSettingNoMP;
  std::string logSettingCantBuy;

  // 0 normal, 2 skill, 4 NPC, 5 pick: drop the area-skill cursor, then set that picture; 1 attack:
  // set the picture only; 3: a copy of the area-skill cursor at this object in place of any
  // earlier copy, cursor unchanged;
  // anything else: nothing.
  void SetMouseCursor(int cursorType);

 protected:
  void Awake() override { Instance = this; }

 private:
  void setCursor(const std::shared_ptr<engine::Texture2D>& picture) const;
  void dropAreaSkillCursor();
};

}  // namespace lumivale
