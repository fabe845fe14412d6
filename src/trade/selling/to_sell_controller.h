#pragma once
// The sell panel and its entry on the room's bottom bar: the user's own DIY clothes beside the pack
// being put together, the product's name and price, and the sale that hands the pack to the
// server as one product of the clothing mall (reviewed before it is on sale).

#include <cstdint>
#include <string>

#include "engine/component.h"
#include "engine/object.h"
#include "ui/input_field.h"
#include "ui/text.h"

namespace lumivale {

// Loads the own DIY clothes ("find_diy_items" of `status`) into the own-clothes grid; each entry
// holds at most `maxSum` units (0: as many as the user has). The pictures load on `owner`.
void LoadOwnDiyClothes(engine::Behaviour& owner, int32_t status, int32_t maxSum);

// The bottom bar's entry: opens the sell panel and fills it.
class GoToSellController : public engine::Behaviour {
 public:
  static inline engine::Ref<GoToSellController> Instance;

  void toSellScene();
  void LoadItems(int32_t status);

 protected:
  void Awake() override;
  void OnDestroy() override;
};

class ToSellController : public engine::Behaviour {
 public:
  static constexpr const char* kPanel = "Prefabs/ToSellPanel";
  static constexpr const char* kNoName = "物品名称不能为空!";
  static constexpr const char* kBelowZero = "物品价格不能小于0!";
  static constexpr const char* kNotANumber = "物品价格必须是整数!";
  static constexpr const char* kEmptyPack = "请添加需要出售的物品!";
  static constexpr const char* kNoReply = "网络异常，请稍后再试";
  static inline engine::Ref<ToSellController> Instance;

  engine::Ref<ui::InputField> name, money, gold;
  engine::Ref<ui::Text> tips;

  void toSellScene();
  void LoadItems(int32_t status);
  void btnSell();
  void btnCancle();
  void clearData();
  void close();
  // The server's code of a pack category.
  static int32_t getCategoryId(int32_t id);
  void editName();
  void editMoney();
  void editGold();

  static void Register();

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  void say(const std::string& text);
  // The pack's items back into the own clothes, the pack emptied.
  void packBack();
};

}  // namespace lumivale
