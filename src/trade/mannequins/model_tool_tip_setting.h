#pragma once
// The tooltips of the mannequin panels: an own item's (ModelToolTipSetting: a suit shows its parts'
// pictures, anything else its description; its control dresses the mannequin) and an item's on the
// mannequin (ModelToolTipSetting1: its control takes the item off in the owner's editor, and buys
// it in the visitor's view in sale mode). Both hide with the bag's tooltips on a tap outside.

#include <optional>
#include <string>

#include <glm/glm.hpp>

#include "engine/game_object.h"
#include "engine/object.h"
#include "trade/sale_tool_tip.h"

namespace lumivale::InventorySystem {

class ModelToolTipSetting : public SaleToolTip {
 public:
  static constexpr const char* kWrongSex = "服装性别类型与模特性别不一致!";
  static constexpr const char* kFull = "超过格子总数!";
  static constexpr const char* kNotClothes = "模特只能穿上衣服类的物品!";
  static constexpr const char* kUnpackSuit = "服装套件将被拆解，确定要继续吗？";
  static inline engine::Ref<ModelToolTipSetting> Instance;

  void SetToolTip(const TooltipData& toolTipData, const ItemData& itemData) override;
  // Puts the item on the mannequin: a garment through the price dialog, a suit unpacked after a
  // question.
  void dress();

 protected:
  void Awake() override;
  void OnDestroy() override;
};

class ModelToolTipSetting1 : public SaleToolTip {
 public:
  static constexpr const char* kBusy = "处理中...";
  static inline engine::Ref<ModelToolTipSetting1> Instance;

  engine::Ref<engine::GameObject> btnBuy;

  void SetToolTip(const TooltipData& toolTipData, const ItemData& itemData) override;
  // In the visitor's view the buy control shows in sale mode only.
  void Show(glm::vec2 screenPos) override;
  void takeOff();
  // Buys the whole stack of the item.
  void buy();
  void itemBuyCallBack(const std::optional<std::string>& text);

 protected:
  void Awake() override;
  void OnDestroy() override;
};

}  // namespace lumivale::InventorySystem
