#pragma once
// A drop-down field that opens and closes a date picker and shows the picked date and time as
// "yyyy年MM月dd日 HH : mm : ss".

#include <memory>
#include <vector>

#include "engine/component.h"
#include "engine/game_object.h"
#include "ui/button.h"
#include "ui/image.h"
#include "ui/sprite.h"
#include "ui/text.h"

namespace lumivale {

class ChoiceTime : public engine::Behaviour {
 public:
  static constexpr const char* kFormat = "yyyy年MM月dd日 HH : mm : ss";

  std::vector<std::shared_ptr<ui::Sprite>> Arrows;  // closed, open
  engine::Ref<ui::Text> ShowText;
  engine::Ref<ui::Image> ArrowsImage;
  engine::Ref<engine::GameObject> ChoiceTimeObj;
  engine::Ref<ui::Button> ChoiceBtn;
  bool isShowChoiceTime = false;

  void StartChoiceTime();

 protected:
  void Start() override;
  void Update() override;

 private:
  void showArrow(size_t index);
};

}  // namespace lumivale
