#pragma once
// trade/vip: the dialog that sells VIP status, offered when the worn-clothes grid is full. It may
// include core, inventory's bag slots and trade/shops.
//
// The user picks one of the offered VIP goods and confirms; a successful purchase makes the
// signed-in user a VIP at once, so the worn-clothes grid gives the extra slots.

#include <cstdint>

#include "engine/component.h"
#include "engine/object.h"
#include "trade/shops/panel_opener.h"

namespace lumivale {

class UpgrateTips : public engine::Behaviour {
 public:
  static constexpr const char* kPanel = "Prefabs/UpgrateTips";
  static constexpr int32_t kDefaultGoods = 944;
  static constexpr const char* kNoReply = "网络异常，开通VIP未完成，请稍后再试";
  static inline engine::Ref<UpgrateTips> Instance;

  int32_t goodId = kDefaultGoods;

  // The goods of the choice controls.
  void selectType(int32_t goods_id) { goodId = goods_id; }
  void upgrade();
  void close();

  static void Register();

 protected:
  void Awake() override;
  void OnDestroy() override;
};

class UpgradeTipsOpener : public SinglePanelOpener<UpgradeTipsOpener, UpgrateTips> {};

}  // namespace lumivale
