#pragma once
// The fishing's records and the spots of a room: a bait, a good of the bait shop or a fish kind
// (FishItemData), and the spots tagged "FishGame" named by their seat ids.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/bus/message.h"
#include "engine/game_object.h"
#include "engine/texture.h"
#include "ui/sprite.h"

namespace lumivale {

struct FishItemData {
  std::string sp_id;
  std::string name;
  int32_t amount = 0;
  int32_t gold = 0;
  int32_t money = 0;
};
using FishItemList = std::vector<FishItemData>;

namespace fishing {

// Entries of a reply list: "sp_id" (or `idKey` for the shop's goods), "name", "amount", "gold",
// "money"; missing members keep their defaults, entries that are no objects are skipped.
FishItemList readList(const Json& list, const char* idKey = "sp_id");

// The seat id of a spot: its ObjProperty's backup_fma_id "-" item_id.
std::string seatOf(const engine::GameObject& spot);
// The first spot tagged "FishGame" with that seat id, or nothing.
engine::GameObject* findSpot(const std::string& seatId);
// Plays the spot's clip ("idle", "waiting", "fishing") on layer 1 at weight 1 and speed 0.4,
// cross-faded in 0.4 s; false when there is no such spot.
bool playSpot(const std::string& seatId, const std::string& clip);
void playSpot(engine::GameObject& spot, const std::string& clip);
// The same for several seats: the room's spots are looked through once, not once a seat; seats
// whose spot is not in the room are passed over. Answers how many spots played.
size_t playSpots(const std::vector<std::string>& seatIds, const std::string& clip);

// The packaged picture "Prop/" + name, whole, or the empty picture "ItemSprites/alpha0".
std::shared_ptr<ui::Sprite> propPicture(const std::string& name);
std::shared_ptr<ui::Sprite> emptyPicture();
// Plays "Sound/" + name on `source`'s object (nothing on iPhone).
void playVo(engine::GameObject& holder, const std::string& name);

}  // namespace fishing
}  // namespace lumivale
