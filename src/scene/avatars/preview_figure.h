#pragma once
// What the views that show a figure of the user apart from the room share (the bag's dressing
// view, the host's fitting room, the clothes shop's fitting room, the dance composer): how such a
// figure stands on its stage and takes the drag ray, its change clips, the turn of one drag event
// and the item texts that dress it.

#include <memory>
#include <optional>
#include <string>

#include <glm/glm.hpp>

#include "core/bus/message.h"
#include "core/records/produt_item.h"
#include "engine/camera.h"
#include "engine/game_object.h"
#include "scene/avatars/character_generator.h"

namespace lumivale {

// Stands a figure on its stage: a body wide enough for the drag ray (radius 1.2; made when the
// avatar has none), no path-finding agent, the stage's position, scale on every axis and turn
// about the vertical axis.
void PlacePreviewFigure(engine::GameObject& figure, glm::vec3 position, float scale, float yaw);
// The first figure a view builds keeps its skinned mesh updated while off screen.
void KeepSkinUpdatedOffscreen(engine::GameObject& figure);
// The names of a character's two change clips ("<character>_change_action", "_change_idle"),
// made once per character: they are asked for every frame.
struct ChangeClips {
  std::string action, idle;
  void name(const std::string& character);
};
// A figure just built loops its change idle clip slowly.
void PlayChangeIdleLoop(engine::GameObject& figure, const ChangeClips& clips);
// An up-to-date figure: once neither the change clip nor the change idle clip is playing out, the
// change idle clip again on layer 1 at speed 0.4, cross-faded over 0.4 s.
void KeepChangeIdle(engine::GameObject* figure, const ChangeClips& clips);
// A one-shot clip over the idle after a change: layer 1, weight 1, cross-faded over 0.8 s.
void PlayOverIdle(engine::GameObject& figure, const std::string& clip);
// A new figure from the configuration in place of the old one (destroyed): it loops the change idle
// clip, and a view's first figure keeps its skin updated off screen. Nothing when it cannot be
// built (the old one is gone all the same).
engine::GameObject* RebuildFigure(CharacterGenerator& generator, engine::Ref<engine::GameObject>& character,
                                  const ChangeClips& clips, bool& firstCharacter);
// The figure dressed again from the configuration and the design textures, in place; the one-shot
// clip, when there is one, plays over the idle and is cleared. Nothing when it cannot be dressed.
engine::GameObject* RedressFigure(CharacterGenerator& generator, engine::Ref<engine::GameObject>& character,
                                  const CharacterGenerator::TextureTable& textures, std::optional<std::string>& oneShot);
// Switches a view's configuration to another character (its figure is then to be rebuilt); false,
// with a log line, while the view has no configuration yet. An unknown character leaves it empty.
bool SwitchCharacter(CharacterGenerator* generator, const std::string& character, const char* view);
// Takes one tried item's texture out of the table; answers whether its element key has none left.
bool DropTexture(CharacterGenerator::TextureTable& table, int32_t itemId, const std::string& category);
// One drag event turns by ten degrees whatever the distance: left of the last point adds, right
// of it takes away; the remainder keeps the sign of the angle.
float TurnByDrag(float angle, float fromX, float toX);
// Whether the ray hit lands on the figure (or a part of it).
bool IsPartOf(const engine::GameObject* hit, const engine::GameObject* figure);

// Turning a figure by dragging it, looked at once a frame: a press on the figure (the camera's ray
// through the pointer hits it) marks `first`; every frame the pointer is held and has moved over
// the figure is one drag event, which turns the figure one step (TurnByDrag) to `angle` about the
// vertical axis and makes `first` that point.
class DragTurn {
 public:
  void update(engine::Camera* camera, engine::GameObject* figure, float& angle, glm::vec3& first, glm::vec3& second);

 private:
  glm::vec2 last_{0};
};

// An item to try on from its text: "item_id" and "sp_id" needed; "fma_id", "fm_id", "is_diy" (0)
// and "make_date" (empty) when given. Throws std::invalid_argument for any other text.
ProdutItemPtr ReadTriedItem(const std::string& jsonItem);
// The item and element key of an item to take off. Throws std::invalid_argument.
std::pair<int32_t, std::string> ReadTakenOffItem(const std::string& jsonItem);

}  // namespace lumivale
