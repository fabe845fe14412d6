/*
 * Stages, animates, dresses and turns a figure shown apart from the room. The functions work on
 * what the view passes in (generator, figure reference, clip names, flags) and update it in place;
 * only DragTurn keeps something between calls, the last pointer position. A figure comes from
 * RebuildFigure or is dressed again by RedressFigure, and KeepChangeIdle then brings the idle clip
 * back whenever the change clips have run out. The item readers report bad text and bad members
 * alike as std::invalid_argument.
 */
#include "scene/avatars/preview_figure.h"

#include <cmath>
#include <stdexcept>

#include "core/bus/body_reader.h"
#include "core/log/log4u.h"
#include "engine/animation.h"
#include "engine/collider.h"
#include "engine/input.h"
#include "engine/physics.h"
#include "engine/nav_mesh_agent.h"
#include "engine/skinned_mesh_renderer.h"
#include "platform/json_body.h"

namespace lumivale {

namespace {

constexpr float kDragStep = 10;

Json objectOf(const std::string& text) {
  auto parsed = platform::parseJsonTree(text);
  if (!parsed) throw std::invalid_argument("item text: " + parsed.error());
  if (!parsed->is_object()) throw std::invalid_argument("item text is not an object");
  return std::move(parsed).value();
}

}  // namespace

void PlacePreviewFigure(engine::GameObject& figure, glm::vec3 position, float scale, float yaw) {
  auto* body = figure.GetComponent<engine::CapsuleCollider>();
  if (!body) {
    body = figure.AddComponent<engine::CapsuleCollider>();
    body->center = {0, 1, 0};
  }
  // Set outside the branch, so a collider the avatar already had is widened too, while its own
  // centre is kept.
  body->radius = 1.2f;
  if (auto* agent = figure.GetComponent<engine::NavMeshAgent>()) agent->setEnabled(false);
  figure.transform().setPosition(position);
  figure.transform().setLocalScale({scale, scale, scale});
  figure.transform().setEulerAngles({0, yaw, 0});
}

void KeepSkinUpdatedOffscreen(engine::GameObject& figure) {
  if (auto* skin = figure.GetComponentInChildren<engine::SkinnedMeshRenderer>(true)) skin->updateWhenOffscreen = true;
}

void ChangeClips::name(const std::string& character) {
  action = character + "_change_action";
  idle = character + "_change_idle";
}

void PlayChangeIdleLoop(engine::GameObject& figure, const ChangeClips& clips) {
  auto* animation = figure.GetComponent<engine::Animation>();
  if (!animation) return;
  if (auto* idle = (*animation)[clips.idle]) {
    idle->speed = 0.2f;
    idle->wrapMode = engine::WrapMode::Loop;
    animation->Play(*idle);
  }
}

void KeepChangeIdle(engine::GameObject* figure, const ChangeClips& clips) {
  auto* animation = figure ? figure->GetComponent<engine::Animation>() : nullptr;
  if (!animation) return;
  // A clip at normalized time 1 or more no longer holds the idle back, even if it still counts as
  // playing.
  for (const std::string* clip : {&clips.action, &clips.idle}) {
    const auto* state = animation->state(*clip);
    if (state && animation->IsPlaying(*clip) && state->normalizedTime() < 1) return;
  }
  // A figure without the clip stays as it is.
  if (auto* idle = (*animation)[clips.idle]) {
    idle->layer = 1;
    idle->weight = 1;
    idle->speed = 0.4f;
    animation->CrossFade(*idle, 0.4f);
  }
}

void PlayOverIdle(engine::GameObject& figure, const std::string& clip) {
  auto* animation = figure.GetComponent<engine::Animation>();
  if (!animation) return;
  if (auto* state = (*animation)[clip]) {
    state->layer = 1;
    state->weight = 1;
    animation->CrossFade(*state, 0.8f);
  }
}

engine::GameObject* RebuildFigure(CharacterGenerator& generator, engine::Ref<engine::GameObject>& character,
                                  const ChangeClips& clips, bool& firstCharacter) {
  if (engine::GameObject* old = character.get()) engine::GameObject::Destroy(old);
  // Cleared before the build, so a failed Generate leaves the reference empty instead of naming
  // the destroyed figure.
  character.reset();
  engine::GameObject* figure = generator.Generate();
  if (!figure) return nullptr;
  character = figure;
  PlayChangeIdleLoop(*figure, clips);
  // The flag survives a failed build, so the first figure that really comes out gets the setting.
  if (firstCharacter) {
    KeepSkinUpdatedOffscreen(*figure);
    firstCharacter = false;
  }
  return figure;
}

engine::GameObject* RedressFigure(CharacterGenerator& generator, engine::Ref<engine::GameObject>& character,
                                  const CharacterGenerator::TextureTable& textures, std::optional<std::string>& oneShot) {
  engine::GameObject* dressed = generator.Generate(character.get(), textures);
  // On failure the old reference and the one-shot clip both stay, so the clip can still play after
  // a later success.
  if (!dressed) return nullptr;
  character = dressed;
  if (oneShot) {
    PlayOverIdle(*dressed, *oneShot);
    oneShot.reset();
  }
  return dressed;
}

bool SwitchCharacter(CharacterGenerator* generator, const std::string& character, const char* view) {
  if (!generator) {
    Log4U::LogError(view, " ChangeCharacter: the figure is not ready");
    return false;
  }
  try {
    generator->ChangeCharacter(character);
  } catch (const std::exception& e) {
    // The error is only logged and the answer is still true; false is kept for the missing
    // generator.
    Log4U::LogError(view, " ChangeCharacter: ", e.what());
  }
  return true;
}

bool DropTexture(CharacterGenerator::TextureTable& table, int32_t itemId, const std::string& category) {
  auto pictures = table.find(category);
  if (pictures == table.end()) return false;
  pictures->second.erase(itemId);
  // With pictures 11 and 12 under one key, dropping 11 answers false; dropping 12 then removes the
  // key and answers true. A key that was not in the table answers false.
  if (!pictures->second.empty()) return false;
  table.erase(pictures);
  return true;
}

float TurnByDrag(float angle, float fromX, float toX) {
  // From 355, a drag from x 200 to 190 gives 365, which wraps to 5. From 5, a drag to the right
  // gives -5, which stays negative.
  if (toX < fromX) return std::fmod(angle + kDragStep, 360.0f);
  if (toX > fromX) return std::fmod(angle - kDragStep, 360.0f);
  return angle;
}

bool IsPartOf(const engine::GameObject* hit, const engine::GameObject* figure) {
  // Climbs from the hit object through its parents, so a hit on a child counts; a null hit or
  // figure answers false.
  for (const engine::GameObject* at = hit; figure && at; at = at->parent())
    if (at == figure) return true;
  return false;
}

void DragTurn::update(engine::Camera* camera, engine::GameObject* figure, float& angle, glm::vec3& first, glm::vec3& second) {
  if (!figure) return;
  const glm::vec2 pointer = engine::Input::mousePosition();
  const bool moved = pointer != last_;
  // Noted whether or not a button is held, so movement is judged against the previous look and not
  // against the last drag point.
  last_ = pointer;
  // Casts the ray only when called: on a press, or while the button is held and the pointer has
  // moved.
  const auto onFigure = [&] {
    engine::RaycastHit hit;
    return camera && engine::Physics::Raycast(camera->ScreenPointToRay(pointer), hit) && IsPartOf(hit.gameObject(), figure);
  };
  if (engine::Input::GetMouseButtonDown(0)) {
    if (onFigure()) first = glm::vec3(pointer, 0);
    return;
  }
  if (!engine::Input::GetMouseButton(0) || !moved || !onFigure()) return;
  second = glm::vec3(pointer, 0);
  angle = TurnByDrag(angle, first.x, second.x);
  figure->transform().setEulerAngles({0, angle, 0});
  // The next event takes its direction from here, so reversing the drag reverses the turn at once.
  first = second;
}

ProdutItemPtr ReadTriedItem(const std::string& jsonItem) {
  const Json j = objectOf(jsonItem);
  auto item = std::make_shared<ProdutItem>();
  try {
    BodyReader r(j);
    item->item_id = r.asInt("item_id");
    item->sp_id = r.asText("sp_id");
    item->fma_id = r.optInt("fma_id", 0);
    item->fm_id = r.optInt("fm_id", 0);
    item->is_diy = r.optInt("is_diy", 0);
    item->make_date = r.optText("make_date", "");
  } catch (const std::exception& e) {
    throw std::invalid_argument(e.what());
  }
  return item;
}

std::pair<int32_t, std::string> ReadTakenOffItem(const std::string& jsonItem) {
  const Json j = objectOf(jsonItem);
  try {
    BodyReader r(j);
    return {r.asInt("item_id"), r.asText("sp_id")};
  } catch (const std::exception& e) {
    throw std::invalid_argument(e.what());
  }
}

}  // namespace lumivale
