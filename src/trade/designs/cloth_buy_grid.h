#pragma once
// The buy dialog of a release: the price of the chosen quantity under the design's bulk tiers
// (the tier with the largest amount not above the quantity, for tiers by rising amount), and the
// purchase.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/dialogs/item_dialog_grid.h"
#include "trade/designs/cloth_item_data.h"
#include "ui/input_field.h"
#include "ui/text.h"

namespace lumivale {

class ClothBuyGrid : public ItemDialogGrid<ClothBuyGrid> {
 public:
  struct ScaleData {
    int32_t amount = 0;
    int32_t scale = 100;  // per cent of the unit price; 100 or more is no discount
  };
  static constexpr const char* kNotANumber = "购买数量必须是整数!";

  engine::Ref<ui::Text> label_name, Text_Need_Spd, Text_Discound;
  engine::Ref<ui::InputField> Input_Buy_Num;
  std::shared_ptr<ClothItemData> itemData;
  int32_t gold = 0;
  int32_t money = 0;
  std::string scale;
  std::vector<ScaleData> listScale;

  void setItemData(std::shared_ptr<ClothItemData> value);
  void editBuynum();
  void onValuaChange();
  void reMindNum();
  void addNum();
  void setNeedPayNum(int32_t num);
  static double Round(double v, int x);
  // The tiers of a design's tier text; none for a text that is not such an array.
  static std::vector<ScaleData> readTiers(const std::string& text);
  // The percentage paid for `num` under `tiers`.
  static int32_t percentFor(const std::vector<ScaleData>& tiers, int32_t num);
  void confirm();
  void clothBuyCallBack(const std::optional<std::string>& text);
  void close();

 private:
  bool sent_ = false;
};

}  // namespace lumivale
