#pragma once
// The family ranking: every family in the server's order, the selected one in a header with its
// emblem, and a way to each family's public page in the family panel.

#include <cstdint>
#include <vector>

#include "core/dialogs/single_instance.h"
#include "core/widgets/circle_image.h"
#include "engine/game_object.h"
#include "engine/object.h"
#include "engine/task.h"
#include "social/family/family_records.h"
#include "ui/text.h"
#include "ui/toggle.h"
#include "ui/toggle_group.h"

namespace lumivale {

class FamilyInfoItem : public engine::Behaviour {
 public:
  engine::Ref<ui::Text> numText, NameText, ManagerNameText, LevelText, ScoreText;
  engine::Ref<ui::Toggle> toggle;
  FamilyInfo itemData;

  void SetItem(const FamilyInfo& info);
  void selectItem();
  void showGangInfo();
};

class FamilyRanking : public SingleInstance<FamilyRanking> {
 public:
  static constexpr const char* kPanel = "Prefabs/FamilyRankingPanel";
  static constexpr float kRowHeight = 96;

  engine::Ref<engine::GameObject> content;
  engine::Ref<ui::ToggleGroup> toggleGroup;
  engine::Ref<CircleImage> gangImg;
  engine::Ref<ui::Text> myFamilyName_text, managerName_text, point_text, level_text, RankNum_Text;
  std::vector<FamilyInfo> _itemList;

  // Reads a "gangs" answer into the list; false when an entry lacks a key (the list is then left).
  bool readList(const Json& answer);
  void ShowItemList();
  FamilyInfoItem* CreateOneItem(const std::vector<FamilyInfo>& list, size_t i);
  void showFamilyInfo(const FamilyInfo& info);
  void close();
  static void RegisterPanel();

 protected:
  void Start() override;

 private:
  engine::Task loadRanking();
  engine::Task LoadTexturePreview(int32_t gang_id);
};

class FamilyRankingOpener : public SingleInstance<FamilyRankingOpener> {
 public:
  void openPanel();
};

}  // namespace lumivale
