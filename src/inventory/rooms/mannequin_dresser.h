#pragma once
// What the room builder and the mannequin re-dress ("ho") share: a mannequin is an avatar of the
// boy ("mo1") or girl body, dressed in its items with their players' pictures, its body in the hip
// picture, standing still in a pose clip played slowly on a loop, and carrying the room object's
// record. A design picture that does not come within 10 s is left off: the element keeps its own
// texture and the mannequin still stands.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/records/obj_property.h"
#include "core/records/produt_item.h"
#include "engine/component.h"
#include "engine/game_object.h"
#include "engine/task.h"
#include "scene/avatars/character_generator.h"

namespace lumivale {

class MannequinDresser {
 public:
  using ItemList = std::vector<ProdutItemPtr>;
  static constexpr float kPoseSpeed = 0.2f;

  // "boy" for "mo1", "girl" for any other code.
  static std::string body(const std::string& sp_id) { return sp_id == "mo1" ? "boy" : "girl"; }
  // The clip suffix of a pose number: 2 "_mo2", 3 "_mo3", anything else "_mo1".
  static std::string poseSuffix(int32_t pose) { return pose == 3 ? "_mo3" : pose == 2 ? "_mo2" : "_mo1"; }

  // Dresses a new avatar of `bodyName` in `items` (their pictures into `pictures`) and builds it
  // with the hip picture once every part has loaded; `built` gets the avatar, or stays null when the
  // body is unknown. The loads run on `owner`.
  static engine::Task build(engine::Behaviour& owner, std::string bodyName, ItemList items,
                            CharacterGenerator::TextureTable& pictures, CharacterGenerator::Picture hip,
                            engine::Ref<engine::GameObject>& built);

  // The built avatar becomes the mannequin: tag "modelobj", no navigation, no animation states,
  // hand or gift effects of its own, the room object's record (`from`'s items, prices and texts,
  // no make date) and the player record (id, sex by body, name), then the pose clip.
  static void finish(engine::GameObject& avatar, const ObjProperty& from, const std::string& nickname,
                     const std::string& poseSuffix);
  // Plays `<body><suffix>` on a loop at kPoseSpeed; false when the avatar has no such clip.
  static bool playPose(engine::GameObject& avatar, const std::string& clip);
};

}  // namespace lumivale
