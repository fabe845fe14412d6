#pragma once
// The land panel: what a growing, ripe or dead tile holds (crop, growth and time left, or yield and
// fruit left, water) and the care buttons. Mode 1 is the owner's (plough; harvest on a ripe tile,
// else speed-up), mode 2 a visitor's (pick and speed-up).

#include <cstdint>
#include <string>

#include "engine/component.h"
#include "engine/game_object.h"
#include "engine/object.h"
#include "farm/land/land_info.h"
#include "ui/text.h"

namespace lumivale::InventorySystem {

class FarmOprPanel : public engine::Behaviour {
 public:
  static constexpr const char* kPanel = "Prefabs/FarmOprPanel";
  static constexpr const char* kPloughQuestion = "地上已有农作物,确定铲除吗?";
  static inline engine::Ref<FarmOprPanel> Instance;

  LandInfo landinfo;
  engine::Ref<ui::Text> plantName;
  engine::Ref<engine::GameObject> growthstage_obj;
  engine::Ref<ui::Text> growthstage_text;
  engine::Ref<engine::GameObject> harvest_obj;
  engine::Ref<ui::Text> harvest_text;
  engine::Ref<engine::GameObject> state_obj;
  engine::Ref<ui::Text> state_text;
  engine::Ref<engine::GameObject> waterDrop_obj;
  engine::Ref<ui::Text> waterDrop_text;
  engine::Ref<engine::GameObject> yield_obj;
  engine::Ref<ui::Text> yield_text;
  engine::Ref<engine::GameObject> surplus_obj;
  engine::Ref<ui::Text> surplus_text;
  engine::Ref<engine::GameObject> pick_obj;
  engine::Ref<engine::GameObject> shovel_obj;
  engine::Ref<engine::GameObject> growfast_btn;
  engine::Ref<engine::GameObject> harvest_btn;

  void showLandInfo(int type, const LandInfo& landInfo);
  // "1天1小时30分" for 25.5 hours; the parts that are 0 are left out.
  static std::string getRemainStr(float remain_hour);

  void weed();
  void Insecticidal();
  void Shovel();
  void pickup();
  void Watering();
  void grow_fast();
  void closePanel();

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  void closePopup();
};

}  // namespace lumivale::InventorySystem
