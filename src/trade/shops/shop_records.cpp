/*
 * Derives the sex and the avatar character the clothes shop works with from the user or a tab.
 */
#include "trade/shops/shop_records.h"

#include "core/state/user.h"

namespace lumivale::InventorySystem {

SexType sexOfUser() { return User::instance && User::instance->sex != 0 ? SexType::boy : SexType::girl; }

std::string characterOfSexTab(int32_t sexIndex) {
  if (sexIndex == static_cast<int32_t>(SexType::girl)) return "girl";
  if (sexIndex == static_cast<int32_t>(SexType::boy)) return "boy";
  // Without a user the fallback is "boy", although sexOfUser answers girl then.
  return User::instance ? User::instance->getCharacter() : "boy";
}

}  // namespace lumivale::InventorySystem
