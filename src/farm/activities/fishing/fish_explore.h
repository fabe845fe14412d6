#pragma once
// The fish handbook: every kind with the count the user caught, kinds never caught locked, the
// pressed kind large with its name, and the collection reward when the server offers one.

#include <vector>

#include "core/dialogs/single_instance.h"
#include "engine/object.h"
#include "engine/task.h"
#include "farm/activities/fishing/fish_records.h"
#include "ui/button.h"
#include "ui/image.h"
#include "ui/text.h"

namespace lumivale {

class FishExploreItem : public engine::Behaviour {
 public:
  std::optional<FishItemData> itemData;
  engine::Ref<ui::Image> spImg;
  void SetData(const FishItemData& data);
  void pressed();
};

class FishGameExplore : public SingleInstance<FishGameExplore> {
 public:
  static constexpr const char* kPanel = "Prefabs/FishGameExplorePanel";
  static constexpr const char* kClaimed = "领取成功!";

  engine::Ref<ui::Text> tipsTxt, nameTxt;
  engine::Ref<ui::Button> receiveBtn;
  engine::Ref<ui::Image> spImg;
  engine::Ref<engine::GameObject> content;
  FishItemList fishDataList;
  std::vector<engine::Ref<FishExploreItem>> fishExploreItemList;

  void getFishInfo();
  void beginReceive();
  void setImg(const FishItemData& itemData);
  void close();
  static void RegisterPanel();
  static bool locked(const FishItemData& d) { return d.amount <= 0; }

 private:
  engine::Task askInfo();
  engine::Task claim();
  void rebuild();
};

class FishGameExploreOpener : public SingleInstance<FishGameExploreOpener> {
 public:
  void openExplorePanel();
};

}  // namespace lumivale
