#pragma once
// The end-of-game banner: slides its upper-left part in when it starts.

#include <string>

#include "engine/component.h"
#include "engine/object.h"
#include "ui/animator.h"

namespace lumivale {

class GameOverUIManager : public engine::Behaviour {
 public:
  engine::Ref<ui::Animator> upperLeft;
  std::string comeInString;
  std::string goOutString;

 protected:
  void Start() override;
};

}  // namespace lumivale
