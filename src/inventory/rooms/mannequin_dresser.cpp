/*
 * Turns a list of items into a posed avatar in two stages. build is a coroutine that creates the
 * generator, dresses it and hands out the finished object; finish then switches off the avatar's
 * own behaviour, writes its records and starts the pose through playPose. finish needs the built
 * object, so the caller has to wait for build and check that `built` is set.
 */
#include "inventory/rooms/mannequin_dresser.h"

#include "core/log/log4u.h"
#include "engine/animation.h"
#include "engine/nav_mesh_agent.h"
#include "scene/avatars/animation_manager.h"
#include "scene/avatars/design_picture_wait.h"
#include "scene/avatars/player_property.h"
#include "scene/decorations/caiquan_bar.h"
#include "scene/decorations/flower_bar.h"
#include "scene/players/remote_avatar.h"

namespace lumivale {

// The owner, `pictures` and `built` are held by reference across the waits, so they must outlive
// the task; the name and item list are copies.
engine::Task MannequinDresser::build(engine::Behaviour& owner, std::string bodyName, ItemList items,
                                     CharacterGenerator::TextureTable& pictures, CharacterGenerator::Picture hip,
                                     engine::Ref<engine::GameObject>& built) {
  std::unique_ptr<CharacterGenerator> generator;
  try {
    generator = CharacterGenerator::CreateWithCharacterBySex(bodyName);
  } catch (const CharacterGenerator::MissingEntry& e) {
    Log4U::LogWarning("mannequin:", e.what());
    co_return;
  }
  DesignPictureWait wait(DesignPictureWait::kMannequinLimitSeconds);
  const auto characterOf = RemoteAvatar::CharacterOf::bySex(bodyName == "boy" ? 1 : 0);
  co_await RemoteAvatar::dress(owner, *generator, items, characterOf, pictures, wait);
  CharacterGenerator* g = generator.get();
  // Generate must not run before the generator reports ready. The raw pointer stays valid because
  // the generator lives in this coroutine until it ends.
  co_await engine::until([g] { return g->ConfigReady(); });
  built = generator->Generate(pictures, hip);
}

bool MannequinDresser::playPose(engine::GameObject& avatar, const std::string& clip) {
  auto* animation = avatar.GetComponent<engine::Animation>();
  engine::AnimationState* state = animation ? (*animation)[clip] : nullptr;
  if (!state) {
    Log4U::LogWarning("mannequin: no pose clip", clip);
    return false;
  }
  state->wrapMode = engine::WrapMode::Loop;
  // At 0.2 a clip of 2 s takes 10 s per loop.
  state->speed = kPoseSpeed;
  animation->Play(*state);
  return true;
}

void MannequinDresser::finish(engine::GameObject& avatar, const ObjProperty& from, const std::string& nickname,
                              const std::string& poseSuffix) {
  if (auto* agent = avatar.GetComponent<engine::NavMeshAgent>()) agent->setEnabled(false);
  avatar.setTag("modelobj");
  // A mannequin neither walks through the animation states nor plays finger guessing or gifts.
  if (auto* c = avatar.GetComponent<AnimationManager>()) c->setEnabled(false);
  if (auto* c = avatar.GetComponent<CaiquanBar>()) c->setEnabled(false);
  if (auto* c = avatar.GetComponent<FlowerBar>()) c->setEnabled(false);
  auto* record = avatar.GetComponent<ObjProperty>();
  // Existing components are reused, so the avatar does not end up with two records.
  if (!record) record = avatar.AddComponent<ObjProperty>();
  record->copyItemFields(from, false);
  auto* player = avatar.GetComponent<PlayerProperty>();
  if (!player) player = avatar.AddComponent<PlayerProperty>();
  // The id is the room object's item id, not that of a player.
  player->user_id = from.item_id;
  player->sex = from.sp_id == "mo1" ? 1 : 0;
  player->nickname = nickname;
  // "mo1" with suffix "_mo2" plays "boy_mo2". The result is ignored: without the clip the
  // mannequin is still complete, just unposed.
  playPose(avatar, body(from.sp_id) + poseSuffix);
}

}  // namespace lumivale
