/*
 * Turns reply lists into records and finds, animates and dresses the fishing spots of a room.
 * Reading is lenient: a member of the wrong type is treated like a missing one. Spots are looked
 * up by seat id, and a spot, clip or picture that is not there leads to a quiet no-op or a
 * fallback. The only state kept between calls is a weak hold on the empty picture.
 */
#include "farm/activities/fishing/fish_records.h"

#include <unordered_map>

#include "core/records/obj_property.h"
#include "core/records/placed_objects.h"
#include "engine/animation.h"
#include "engine/application.h"
#include "engine/audio.h"
#include "engine/resources.h"

namespace lumivale::fishing {

namespace {
// Leaves `into` untouched when the key is missing or its type does not fit, so the record's
// default remains. A text member also takes a whole number: 123 becomes "123", which lets ids come
// in either form.
template <class T>
void readMember(const Json& entry, const char* key, T& into) {
  if (auto it = entry.find(key); it != entry.end()) {
    if constexpr (std::is_same_v<T, std::string>) {
      if (it->is_string()) into = it->get<std::string>();
      else if (it->is_number_integer()) into = std::to_string(it->get<int64_t>());
    } else if (it->is_number_integer()) {
      into = it->get<T>();
    }
  }
}
}  // namespace

FishItemList readList(const Json& list, const char* idKey) {
  FishItemList out;
  if (!list.is_array()) return out;
  for (const Json& entry : list) {
    if (!entry.is_object()) continue;
    FishItemData d;
    readMember(entry, idKey, d.sp_id);
    readMember(entry, "name", d.name);
    readMember(entry, "amount", d.amount);
    readMember(entry, "gold", d.gold);
    readMember(entry, "money", d.money);
    out.push_back(std::move(d));
  }
  return out;
}

std::string seatOf(const engine::GameObject& spot) {
  const auto* p = spot.GetComponent<ObjProperty>();
  return p ? p->deskId() : std::string();
}

engine::GameObject* findSpot(const std::string& seatId) { return findPlacedObject("FishGame", seatId); }

void playSpot(engine::GameObject& spot, const std::string& clip) {
  auto* animation = spot.GetComponent<engine::Animation>();
  if (!animation) return;
  engine::AnimationState* state = (*animation)[clip];
  // Without that clip the spot goes on with what it was playing.
  if (!state) return;
  state->layer = 1;
  state->weight = 1;
  state->speed = 0.4f;
  animation->CrossFade(clip, 0.4f);
}

// True means that the spot was found, even if it lacks the clip.
bool playSpot(const std::string& seatId, const std::string& clip) {
  engine::GameObject* spot = findSpot(seatId);
  if (!spot) return false;
  playSpot(*spot, clip);
  return true;
}

// A single seat takes the plain lookup; from two on, one index serves all of them. A seat listed
// twice is played and counted twice.
size_t playSpots(const std::vector<std::string>& seatIds, const std::string& clip) {
  if (seatIds.empty()) return 0;
  if (seatIds.size() == 1) return playSpot(seatIds.front(), clip) ? 1 : 0;
  // The first spot of each seat, as findSpot would answer.
  const PlacedObjectIndex spots("FishGame");
  size_t played = 0;
  for (const std::string& seat : seatIds)
    if (engine::GameObject* spot = spots.find(seat)) {
      playSpot(*spot, clip);
      ++played;
    }
  return played;
}

// Can still answer null, when the empty picture does not load either.
std::shared_ptr<ui::Sprite> propPicture(const std::string& name) {
  if (auto texture = engine::Resources::LoadTexture("Prop/" + name)) {
    auto sprite = ui::Sprite::FromTexture(texture);
    sprite->name = name;
    return sprite;
  }
  return emptyPicture();
}

std::shared_ptr<ui::Sprite> emptyPicture() {
  // Weak, so all users share one sprite while any of them holds it, and it is freed with the last.
  // After a failed load nothing is kept, and the next call tries again.
  static std::weak_ptr<ui::Sprite> kept;
  if (auto sprite = kept.lock()) return sprite;
  auto texture = engine::Resources::LoadTexture("ItemSprites/alpha0");
  auto sprite = texture ? ui::Sprite::FromTexture(texture) : nullptr;
  if (sprite) sprite->name = "alpha0";
  kept = sprite;
  return sprite;
}

void playVo(engine::GameObject& holder, const std::string& name) {
  if (engine::Application::isIPhone()) return;
  auto* source = holder.GetComponent<engine::AudioSource>();
  // The source is added once and used again, so a new sound takes the place of the holder's former
  // clip.
  if (!source) source = holder.AddComponent<engine::AudioSource>();
  source->clip = engine::AudioClip::Load("Sound/" + name);
  source->Play();
}

}  // namespace lumivale::fishing
