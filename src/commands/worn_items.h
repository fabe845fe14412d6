#pragma once
// The worn items of a player as the server's commands list them ("item_list" of a scene reply, an
// arrival and a re-dress): suits are unpacked into their parts (a suit that has run out, duration
// -1, is left out), and the pictures of player-made items start loading on the command service.

#include <string_view>
#include <vector>

#include "core/bus/body_reader.h"
#include "engine/component.h"
#include "core/records/produt_item.h"

namespace lumivale {

struct WornItemsRules {
  std::string_view code;          // the command, for the log line of an entry that cannot be read
  bool skipExpiredPlain = false;  // an arrival leaves out plain items that ran out too
  bool loadFleaMarket = false;    // a scene reply also loads the pictures of flea-market designs
};

std::vector<ProdutItemPtr> readWornItems(const BodyArray& list, engine::Behaviour& owner, const WornItemsRules& rules);

}  // namespace lumivale
