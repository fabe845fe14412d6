/*
 * Hands out a pointer to the user's list that shares ownership of the whole record.
 */
#include "scene/avatars/player_property.h"

#include "core/state/user.h"

namespace lumivale {

std::shared_ptr<PlayerProperty::ItemList> PlayerProperty::itemsOf(const std::shared_ptr<User>& user) {
  if (!user) return nullptr;
  return std::shared_ptr<ItemList>(user, &user->itemList);
}

}  // namespace lumivale
