/*
 * Opens the farm's popups on request. An opener first looks at its panel's static Instance and
 * makes the panel only when that is empty; the land panel and the seed picker are then handed
 * their data, whether new or already open.
 */
#include "farm/land/farm_openers.h"

#include "farm/land/farm_friend_grid.h"
#include "farm/land/farm_msg_grid.h"
#include "farm/land/farm_opr_panel.h"
#include "farm/land/farm_shop_grid.h"
#include "farm/land/farm_store_grid.h"
#include "farm/land/my_seed_grid.h"
#include "scene/menus/room_view.h"

namespace lumivale {

template <class Self>
engine::GameObject* FarmOpener<Self>::openPopup(const char* prefab) {
  return OpenPanelPopup(this->gameObject(), prefab);
}

// The template's body is in this source file, so each opener type needs its instantiation here; a
// new one without it would fail to link.
template class FarmOpener<FarmOprOpener>;
template class FarmOpener<FarmMySeedOpener>;
template class FarmOpener<FarmShopOpener>;
template class FarmOpener<FarmStoreOpener>;
template class FarmOpener<FarmFriendOpener>;
template class FarmOpener<FarmMessageOpener>;

void FarmOprOpener::open(int type, const LandInfo& landinfo) {
  using InventorySystem::FarmOprPanel;
  if (!FarmOprPanel::Instance.get()) openPopup(FarmOprPanel::kPanel);
  // Instance is read again because a panel just made registers itself there; if none could be
  // made, the data is dropped.
  if (FarmOprPanel* panel = FarmOprPanel::Instance.get()) panel->showLandInfo(type, landinfo);
}

void FarmMySeedOpener::open(int32_t category_id) {
  using InventorySystem::MySeedGrid;
  if (!MySeedGrid::Instance.get()) openPopup(MySeedGrid::kPanel);
  if (MySeedGrid* grid = MySeedGrid::Instance.get()) grid->ShowItems(category_id);
}

void FarmShopOpener::open() {
  if (!InventorySystem::FarmShopGrid::Instance.get()) openPopup(InventorySystem::FarmShopGrid::kPanel);
}

void FarmStoreOpener::open() {
  if (!InventorySystem::FarmStoreGrid::Instance.get()) openPopup(InventorySystem::FarmStoreGrid::kPanel);
}

void FarmFriendOpener::open() {
  if (!InventorySystem::FarmFriendGrid::Instance.get()) openPopup(InventorySystem::FarmFriendGrid::kPanel);
}

void FarmMessageOpener::open() {
  if (!InventorySystem::FarmMsgGrid::Instance.get()) openPopup(InventorySystem::FarmMsgGrid::kPanel);
}

}  // namespace lumivale
