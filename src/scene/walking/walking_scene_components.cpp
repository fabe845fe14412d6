/*
 * Binds the component names used in scene files to factories that add the component to an object
 * and fill its fields from the JSON parameters. The same function fills the slots through which
 * the avatar spawner and the client state reach the own avatar's controller. Scene files can use
 * these names, and the slots do their work, only after RegisterWalkingSceneComponents has run. The
 * stop, resume and walk slots look the controller up again on each call, so they keep no pointer
 * to an avatar that may since have been destroyed.
 */
#include "scene/walking/walking_scene_components.h"

#include <string>

#include "core/state/base_data_features.h"
#include "engine/builtin_components.h"
#include "engine/component_registry.h"
#include "core/records/obj_property.h"
#include "scene/cameras/camera_control.h"
#include "scene/cameras/camera_scale.h"
#include "scene/walking/chair_click_check.h"
#include "scene/walking/character_animation_dungeon.h"
#include "scene/cameras/move.h"
#include "scene/cameras/move1.h"
#include "scene/walking/moving_platform.h"
#include "scene/walking/player_controler.h"
#include "scene/players/singleton_common.h"
#include "scene/avatars/spawn_point_hero.h"
#include "core/widgets/game_setting.h"

namespace lumivale {
namespace {

using engine::ParamFloat;
using Params = nlohmann::json;

// A missing key, a value that is not a string and parameters that are not an object all give an
// empty string, so callers cannot tell an absent text from an empty one.
std::string text(const Params& p, const char* name) {
  if (!p.is_object()) return {};
  auto it = p.find(name);
  return it != p.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// Only a JSON integer counts: 12 is taken, while 12.0 or "12" gives the fallback, as does a
// missing key.
long long integer(const Params& p, const char* name, long long fallback) {
  if (!p.is_object()) return fallback;
  auto it = p.find(name);
  return it != p.end() && it->is_number_integer() ? it->get<long long>() : fallback;
}

// For components that take nothing from the scene file; one with parameters needs its own factory
// below.
template <class T>
void plain(const char* name) {
  engine::ComponentRegistry::Register<T>(name);
}

// toOtherPosition: next to (0.5 to the negative x side of) another player's avatar.
void walkToPlayer(int32_t userId, int32_t toUserId) {
  SingletonCommon* registry = SingletonCommon::GetInstance();
  if (!registry) return;
  // A player without an avatar in this scene ends the walk before anything is shown or moved.
  engine::GameObject* other = registry->getGameObjById(toUserId).get();
  if (!other) return;
  if (!other->activeSelf()) {
    engine::GameObject* mount = registry->getRidingGameObjById(userId).get();
    if (!mount) mount = registry->getTogeGameObjById(userId).get();
    if (!mount) mount = registry->getTogeGameObjById(registry->getSendIDByToID(userId)).get();
    if (!mount) {
      other->SetActive(true);
      if (auto& show = ShownAgainSlot::decorations()) show(*other);
    }
  }
  // The walker is found by tag. The other avatar may already have been shown by now, even if no
  // own avatar exists and nobody walks.
  engine::GameObject* player = engine::GameObject::FindWithTag("Player");
  if (!player) return;
  // The offset follows the world's x axis, whichever way the other avatar faces: a player at x 3.0
  // gives a target at x 2.5 with y and z unchanged.
  if (auto* c = player->GetComponent<PlayerControler>()) c->setPos(other->transform().position() - glm::vec3(0.5f, 0, 0));
}

}  // namespace

// The slot is created on first use and handed out by reference, so assigning to the result
// replaces the handler for later callers.
std::function<void(engine::GameObject& avatar)>& ShownAgainSlot::decorations() {
  static std::function<void(engine::GameObject&)> slot;
  return slot;
}

// The factories write their fields after AddComponent has returned, so code that runs inside
// AddComponent cannot rely on values from the scene file.
void RegisterWalkingSceneComponents() {
  using engine::ComponentRegistry;
  plain<PlayerControler>("PlayerControler");
  plain<CharacterAnimationDungeon>("CharacterAnimationDungeon");
  plain<SelfPlayerController>("SelfPlayerController");
  plain<ChairClickCheck>("ChairClickCheck");
  plain<CameraScale>("CameraScale");
  ComponentRegistry::Register("ChairOffSet", [](engine::GameObject& go, const Params& p) -> engine::Component* {
    auto* o = go.AddComponent<ChairOffSet>();
    // The member's current value goes in as the fallback, which keeps the default in the class
    // definition and not here; the other ParamFloat calls do the same.
    o->distanced = ParamFloat(p, "distanced", o->distanced);
    return o;
  });
  ComponentRegistry::Register("ObjProperty", [](engine::GameObject& go, const Params& p) -> engine::Component* {
    // An absent number becomes 0 and an absent text becomes empty. The ids and prices are cut to
    // 32 bits, while expire_time is passed on at full width.
    auto* o = go.AddComponent<ObjProperty>();
    o->fma_id = static_cast<int32_t>(integer(p, "fma_id", 0));
    o->fm_id = static_cast<int32_t>(integer(p, "fm_id", 0));
    o->item_id = static_cast<int32_t>(integer(p, "item_id", 0));
    o->backup_fma_id = static_cast<int32_t>(integer(p, "backup_fma_id", 0));
    o->sp_id = text(p, "sp_id");
    o->objname = text(p, "objname");
    o->description = text(p, "description");
    o->maker_id = static_cast<int32_t>(integer(p, "maker_id", 0));
    o->maker_name = text(p, "maker_name");
    o->make_date = text(p, "make_date");
    o->gold = static_cast<int32_t>(integer(p, "gold", 0));
    o->money = static_cast<int32_t>(integer(p, "money", 0));
    o->function_id = text(p, "function_id");
    o->expire_time = integer(p, "expire_time", 0);
    return o;
  });
  ComponentRegistry::Register("Move1", [](engine::GameObject& go, const Params& p) -> engine::Component* {
    auto* m = go.AddComponent<Move1>();
    m->distance = ParamFloat(p, "distance", m->distance);
    m->ydistance = ParamFloat(p, "ydistance", m->ydistance);
    return m;
  });
  ComponentRegistry::Register("Move", [](engine::GameObject& go, const Params& p) -> engine::Component* {
    auto* m = go.AddComponent<Move>();
    m->distance = ParamFloat(p, "distance", m->distance);
    return m;
  });
  ComponentRegistry::Register("CameraControl", [](engine::GameObject& go, const Params& p) -> engine::Component* {
    auto* c = go.AddComponent<CameraControl>();
    // The keys are built from the index (camera0, camera1 and so on), and the size of cameraNames
    // sets how many are read. A missing key writes an empty name over that entry.
    for (size_t i = 0; i < c->cameraNames.size(); ++i) c->cameraNames[i] = text(p, ("camera" + std::to_string(i)).c_str());
    return c;
  });
  ComponentRegistry::Register("MovingPlatform", [](engine::GameObject& go, const Params& p) -> engine::Component* {
    auto* m = go.AddComponent<MovingPlatform>();
    m->speed = ParamFloat(p, "speed", m->speed);
    // Marks are children of the platform's parent (or scene roots) named in the file.
    for (auto [key, field] : {std::pair{"start", &m->StartMovePosition}, std::pair{"end", &m->EndMovePosition}}) {
      const std::string name = text(p, key);
      // An absent or empty name leaves the mark as the component was constructed.
      if (name.empty()) continue;
      // The platform's siblings are searched first, so two platforms under different parents can
      // use the same mark names. The search by name through the scene follows only when there is
      // no parent or no such child. It happens once, at creation, so a mark made later is not
      // picked up.
      engine::GameObject* mark = go.parent() ? go.parent()->FindChild(name) : nullptr;
      *field = mark ? mark : engine::GameObject::Find(name);
    }
    return m;
  });
  ComponentRegistry::Register("personControllerDungeon", [](engine::GameObject& go, const Params& p) -> engine::Component* {
    auto* j = go.AddComponent<personControllerDungeon>();
    j->speed = ParamFloat(p, "speed", j->speed);
    return j;
  });

  // {"mousefxNormal": "<name>"}: the tap marker's template, an inactive child of that name (components
  // are created before an object's children, so the template is made here, not looked up).
  ComponentRegistry::Register("GameSetting", [](engine::GameObject& go, const Params& p) -> engine::Component* {
    auto* s = go.AddComponent<GameSetting>();
    if (const std::string name = text(p, "mousefxNormal"); !name.empty()) {
      engine::GameObject* marker = engine::GameObject::Create(name, &go);
      // Hidden before it is stored, so the template itself does not show in the scene.
      marker->SetActive(false);
      s->mousefxNormal = marker;
    }
    return s;
  });

  // The own avatar walks and reports its joystick runs as soon as the spawner builds it.
  auto& hero = SpawnPointHero::Features::slots();
  hero.addPlayerControler = [](engine::GameObject& avatar) {
    // An avatar that already has a controller keeps it, since a second one would handle the same
    // input twice.
    if (!avatar.GetComponent<PlayerControler>()) avatar.AddComponent<PlayerControler>();
  };
  hero.addCharacterAnimationDungeon = [](engine::GameObject& avatar) {
    if (!avatar.GetComponent<CharacterAnimationDungeon>()) avatar.AddComponent<CharacterAnimationDungeon>();
  };

  auto& slots = BaseDataFeatures::slots();
  slots.stopAvatar = [](engine::GameObject& avatar) {
    // An avatar without a controller is passed over, so the caller need not check which avatars
    // can walk.
    if (auto* c = avatar.GetComponent<PlayerControler>()) c->ResetStop();
  };
  slots.resumeAvatar = [](engine::GameObject& avatar) {
    if (auto* c = avatar.GetComponent<PlayerControler>()) c->resetStart();
  };
  slots.walkToPlayer = walkToPlayer;
}

}  // namespace lumivale
