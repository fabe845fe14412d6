#pragma once
// One land tile of the farm view: it keeps the tile's record, draws it (ground, crop, weeds and
// the two animations), carries out the operations on it and answers a tap on it. The tile object
// carries a 2D collider tagged "FarmLand", its ground sprite renderer and its selection animation;
// its children "Plant", "Grass", "OprAnim" and "PlantAnim" carry the crop, the weeds and the two
// animations.
//
// A tile changes only when a record comes: from the farm load (setItem) or from a reply of one of
// its requests. While its operation animation plays (its object is active) every redraw waits for
// the animation to end; one that never ends holds the redraw kRedrawWait seconds at the most.

#include <cstdint>
#include <optional>
#include <string>

#include "engine/component.h"
#include "engine/object.h"
#include "engine/task.h"
#include "farm/land/farm_data_manager.h"
#include "farm/land/land_info.h"
#include "ui/animator.h"
#include "ui/sprite_renderer.h"

namespace lumivale {

class LandItem : public engine::Behaviour {
 public:
  static constexpr const char* kTag = "FarmLand";
  static constexpr const char* kLockedTip = "抱歉，您等级还不够，尚未能解锁此地块!";
  static constexpr const char* kReclaimQuestion = "开垦一块地需要花费200J,确定开垦?";
  static constexpr double kRedrawWait = 3;
  // The grounds: wild or locked, ploughed, dry.
  static constexpr const char* kWildGround = "Farm/Land/farm_01";
  static constexpr const char* kPloughedGround = "Farm/Land/farm_02";
  static constexpr const char* kDryGround = "Farm/Land/farm_04";

  engine::Ref<ui::SpriteRenderer> landRender;
  engine::Ref<ui::SpriteRenderer> plantRender;
  engine::Ref<ui::SpriteRenderer> grassRender;
  engine::Ref<ui::Animator> oprAnim;
  engine::Ref<ui::Animator> plantAnim;
  // The tile's own selection animation, enabled while it is selected.
  engine::Ref<ui::Animator> selectAnim;
  LandInfo landinfo;

  LandItem() = default;
  // A copy finds the parts of its own object when it starts.
  LandItem(const LandItem& other) : Behaviour(other), landinfo(other.landinfo) {}

  void setItem(const LandInfo& info);
  void clickLand();
  void deselectLand();
  bool seed(int32_t item_id);
  bool grow_fast(int32_t item_id);
  void buy();
  void water() { care(FarmDataManager::Care::Water); }
  void weed() { care(FarmDataManager::Care::Weed); }
  void disinsect() { care(FarmDataManager::Care::Disinsect); }
  void plough() { care(FarmDataManager::Care::Plough); }
  void harvest() { care(FarmDataManager::Care::Harvest); }
  // The reclaim confirmation; confirming posts "farm_buyland" with this tile's land id.
  void buy_land();

  // The drawing steps.
  void setStatus(int32_t status);
  void setGrowRate(const std::string& seed_sp_id, int32_t grow_rate);
  void setIllStatus(int32_t ill_status);
  void setFarmWater(int32_t water);

  // Whether the operation animation is playing (its object is active).
  bool operationPlaying() const;
  // The crop picture of a growth stage ("Farm/Plant/zhongzi", "Farm/Plant/" + seed + "/01" ...).
  static std::string growthStage(const std::string& seed_sp_id, int32_t grow_rate);
  // Finds the parts on the object and its children where they are not set.
  void bind();

 protected:
  void Awake() override;
  void Start() override { bind(); }

 private:
  void care(FarmDataManager::Care kind);
  engine::Task careRequest(FarmDataManager::Care kind);
  void dealBackLandInfo(const std::optional<LandInfo>& info, FarmDataManager::Care kind);
  void playOperation(int animState);
  void startRedraw();
  engine::Task redraw(double deadline);
  void draw();
  void selectOn();
  static void show(const engine::Ref<ui::SpriteRenderer>& renderer, bool shown);
  static void picture(const engine::Ref<ui::SpriteRenderer>& renderer, const std::string& path);
  static void animation(const engine::Ref<ui::Animator>& animator, bool shown, int animState = 0);
};

}  // namespace lumivale
