#pragma once
// What the bag's cells and panels call of features built elsewhere (the item tooltips and item use,
// the VIP offer, the repair dialog, the sell lists, riding). Each feature fills its slot when it
// registers; an empty slot means the feature is not in this build and the call does nothing.

#include <functional>
#include <map>
#include <string>

#include <glm/glm.hpp>

#include "engine/game_object.h"
#include "inventory/items/item_data.h"

namespace lumivale::InventorySystem {

struct BagSlots {
  // One tooltip panel singleton ("ToolTipSetting", "ToolTipSetting2", "SellToolTipSetting", ...).
  struct TooltipPanel {
    std::function<bool()> exists;
    // The size of the panel's rectangle, for the corner placement.
    std::function<glm::vec2()> size;
    std::function<void(const TooltipData&, const ItemData&)> setToolTip;
    std::function<void(glm::vec2 position)> show;
    std::function<void()> hide;
  };
  std::map<std::string, TooltipPanel, std::less<>> tooltips;

  // UpgradeTipsOpener: whether the VIP purchase offer is open, and opening it.
  std::function<bool()> vipOfferOpen;
  std::function<void()> openVipOffer;
  // ResultOutDateTips: opened when absent, then init(text, kind, houseId).
  std::function<void(const std::string& text, int32_t kind, const std::string& houseId)> openRepairDialog;

  // The sell list (ToSellItemGrid) and the sell pack (ToSellItemGrid1) of the drag pair 2. The
  // pack keeps its category and sex itself: its AddItem takes them from the first item, its
  // RemoveItem forgets them when it is empty.
  struct SellGrid {
    std::function<bool()> exists;
    std::function<int()> count;
    std::function<void(const ItemData&)> AddItem;
    std::function<void(int32_t id, int32_t num)> RemoveItem;
    // The pack: whether an item may join it (a garment of 101 to 107 and, while the pack holds
    // items, of the pack's category and sex).
    std::function<bool(const ProdutItem&)> accepts;
  };
  SellGrid sellList, sellPack;

  // InteractionMenuOpener::getActionStatus (false while riding) and DownRiding's get-off button.
  std::function<bool()> actionsAllowed;
  std::function<void(bool shown)> showGetOff;
  // ShadowFake::destroryShadow of an avatar.
  std::function<void(engine::GameObject& avatar)> destroyShadow;

  static BagSlots& slots();
  static void reset() { slots() = BagSlots{}; }
};

}  // namespace lumivale::InventorySystem
