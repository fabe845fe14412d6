#pragma once
// The visitor's view of somebody else's mannequin: the figure, its name and owner, the items on
// it, and in sale mode the whole outfit bought 1 to 99 times at once, or an item bought alone
// through its tooltip (which takes it off the figure). In display mode nothing is sold.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include <glm/glm.hpp>

#include "engine/game_object.h"
#include "engine/object.h"
#include "trade/mannequins/mannequin_view.h"
#include "ui/input_field.h"
#include "ui/sprite.h"
#include "ui/text.h"

namespace lumivale {

class ModelBuySetting : public MannequinView {
 public:
  static constexpr glm::vec3 kPosition{0, -2.5f, 99};
  static constexpr float kScale = 2.2f;
  static constexpr int32_t kMaxAmount = 99;
  static constexpr const char* kBackdrop = "ClothShop/backdrop";
  static constexpr glm::vec2 kBackdropSize{14, 20};
  static constexpr const char* kNothingOn = "模特身上没有出售的物品!";
  static constexpr const char* kNoAmount = "请输入购买数量!";
  static constexpr const char* kBusy = "处理中...";
  static constexpr const char* kBought = "购买成功!";
  static inline engine::Ref<ModelBuySetting> Instance;

  engine::Ref<ui::InputField> money, gold, input_num;
  engine::Ref<ui::Text> tips, name, seller;
  engine::Ref<engine::GameObject> btnGameObj;
  glm::vec3 pos = kPosition;
  std::shared_ptr<ui::Sprite> bgsp;
  int32_t single_gold = 0, single_money = 0;

  void initData(const std::string& name, const std::string& owner_name, const std::string& gold, const std::string& money,
                int32_t pose, int32_t mode);
  int32_t getMode() const { return mode; }
  void setPoseType(int32_t i) { pose = i; }
  void reMindNum();
  void addNum();
  void onValuaChange();
  void setNeedPayNum(int32_t num);
  void editBuynum();
  void btnSave();
  void itemBuyCallBack(const std::optional<std::string>& text);
  void closeModel();

 protected:
  void Awake() override;
  void OnDestroy() override;
  glm::vec3 figurePosition() const override { return pos; }
  float figureScale() const override { return kScale; }
};

}  // namespace lumivale
