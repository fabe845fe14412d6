#pragma once
// What the scene's pick-up commands call of the activity popups built by the farm and activities:
// the chest box's captcha dialog, the mining countdown and the mining result. Each is filled when
// its popup registers; an empty slot does nothing (the pick-up itself still goes from the scene).

#include <cstdint>
#include <functional>
#include <string>

namespace lumivale {

struct PickupSlots {
  // ChestBoxValidGrid is open, and closing it.
  std::function<bool()> chestBoxValidOpen;
  std::function<void()> closeChestBoxValid;
  // GridMiningWorkingOpener (unless open) + GridMiningWorking::initData(rand_str, seconds).
  std::function<void(const std::string& randStr, int32_t countdown)> miningCountdown;
  // GridMiningTipOpener (unless open) + GridMiningTip::setProdInfo(sp_id, name).
  std::function<void(const std::string& spId, const std::string& name)> miningResult;

  static PickupSlots& slots();
  static void reset() { slots() = PickupSlots{}; }
};

}  // namespace lumivale
