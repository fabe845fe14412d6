/*
 * Shows one tile's record and passes the care buttons on to FarmManager. showLandInfo keeps a copy
 * of the record and picks the visible parts from its status and the mode. The actions go to the
 * manager's selected tile, except a confirmed ploughing, which carries the land id of the copy.
 */
#include "farm/land/farm_opr_panel.h"

#include <any>
#include <cmath>

#include "core/bus/e_model_message.h"
#include "core/dialogs/popup.h"
#include "core/dialogs/result_tips.h"
#include "core/dialogs/single_instance.h"
#include "core/dialogs/tips_opener.h"
#include "farm/land/farm_manager.h"
#include "farm/land/farm_openers.h"
#include "farm/land/farm_seed_type.h"
#include "farm/land/my_seed_grid.h"

namespace lumivale::InventorySystem {
namespace {

void setShown(const engine::Ref<engine::GameObject>& ref, bool shown) {
  if (engine::GameObject* go = ref.get()) go->SetActive(shown);
}

void setText(const engine::Ref<ui::Text>& ref, const std::string& text) {
  if (ui::Text* t = ref.get()) t->setText(text);
}

}  // namespace

void FarmOprPanel::Awake() { ClaimSingleInstance(Instance, this); }

void FarmOprPanel::OnDestroy() {
  if (Instance.get() == this) Instance.reset();
}

// Whole hours are split into days and hours, and the fraction becomes minutes: 49.25 gives 2 days,
// 1 hour and 15 minutes. Fractions of a minute are cut off, so 0.01 hours, like 0, gives an empty
// string.
std::string FarmOprPanel::getRemainStr(float remain_hour) {
  const int h = static_cast<int>(remain_hour);
  std::string text;
  if (h >= 24) text += std::to_string(h / 24) + "天";
  if (h % 24 >= 1) text += std::to_string(h % 24) + "小时";
  const int m = static_cast<int>((remain_hour - static_cast<float>(h)) * 60);
  if (m >= 1) text += std::to_string(m) + "分";
  return text;
}

void FarmOprPanel::showLandInfo(int type, const LandInfo& landInfo) {
  landinfo = landInfo;
  setText(plantName, landinfo.fruit_name);
  // Ripe and dead tiles show yield and fruit left; every other status shows growth and time left.
  const bool done = landinfo.status == LandInfo::kRipe || landinfo.status == LandInfo::kDead;
  setShown(harvest_obj, !done);
  setShown(growthstage_obj, !done);
  setShown(yield_obj, done);
  setShown(surplus_obj, done);
  if (!done) {
    setText(growthstage_text, std::to_string(landinfo.grow_rate) + "%");
    setText(harvest_text, getRemainStr(landinfo.remain_hour));
  } else {
    setText(yield_text, std::to_string(landinfo.total_fruit));
    setText(surplus_text, std::to_string(landinfo.remain_fruit));
  }
  setText(waterDrop_text, std::to_string(landinfo.water));
  // A mode other than 1 or 2 leaves the buttons as they were.
  if (type == 2) {
    setShown(shovel_obj, false);
    setShown(pick_obj, true);
    setShown(growfast_btn, true);
    setShown(harvest_btn, false);
  } else if (type == 1) {
    setShown(shovel_obj, true);
    setShown(pick_obj, false);
    const bool ripe = landinfo.status == LandInfo::kRipe;
    setShown(harvest_btn, ripe);
    setShown(growfast_btn, !ripe);
  }
}

void FarmOprPanel::closePopup() {
  if (auto* popup = gameObject().GetComponent<Pavoni::Popup>()) popup->Close();
}

// Closes the popup and also has the tile drop its selected look; closePopup alone leaves the tile
// as it is.
void FarmOprPanel::closePanel() {
  closePopup();
  if (FarmManager* farm = FarmManager::Instance.get()) farm->deselectLand();
}

void FarmOprPanel::weed() {
  if (FarmManager* farm = FarmManager::Instance.get()) farm->weed();
  closePanel();
}

void FarmOprPanel::Insecticidal() {
  if (FarmManager* farm = FarmManager::Instance.get()) farm->Insecticidal();
  closePanel();
}

void FarmOprPanel::Shovel() {
  // Only a growing or ripe crop is asked about; in other states the selected tile is ploughed at
  // once. If no dialog can be had, nothing is ploughed.
  if (landinfo.status == LandInfo::kGrowing || landinfo.status == LandInfo::kRipe) {
    // The confirmation ploughs the tile it asked about, whichever is selected by then.
    if (ResultTips* dialog = TipsOpener::confirmDialog())
      dialog->init(kPloughQuestion, EModelMessage::FARM_POLOUGH, std::any(landinfo.land_id));
  } else if (FarmManager* farm = FarmManager::Instance.get()) {
    farm->Shovel();
  }
  closePanel();
}

void FarmOprPanel::pickup() {
  if (FarmManager* farm = FarmManager::Instance.get()) farm->pickup();
  closePanel();
}

void FarmOprPanel::Watering() {
  if (FarmManager* farm = FarmManager::Instance.get()) farm->water();
  // The reply redraws the tile.
  closePopup();
}

void FarmOprPanel::grow_fast() {
  // An open picker keeps its category. The manager still holds the selected tile after this panel
  // closes, so the tool picked next is used on it.
  if (!MySeedGrid::Instance.get())
    if (FarmMySeedOpener* opener = FarmMySeedOpener::Instance.get()) opener->open(FarmSeedType::kTools);
  closePopup();
}

}  // namespace lumivale::InventorySystem
