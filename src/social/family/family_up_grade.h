#pragma once
// A family's next level: what it needs (members, points, materials), what it has, what each
// material has been given and what the user holds. Members give materials; the leader asks for
// the level. The server decides whether the family rises.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/dialogs/single_instance.h"
#include "engine/game_object.h"
#include "engine/object.h"
#include "engine/task.h"
#include "social/family/family_records.h"
#include "ui/image.h"
#include "ui/input_field.h"
#include "ui/text.h"

namespace lumivale {

class FamilyUpGradeItem : public engine::Behaviour {
 public:
  engine::Ref<ui::Text> amountTxt, max_amountTxt, nameTxt, haveNumText;
  engine::Ref<ui::Image> spImage;
  engine::Ref<ui::InputField> input;
  std::optional<FamilyUpGradeData> itemData;

  void SetItem(const FamilyUpGradeData& data);
  void setActivity(bool on);
  const std::optional<FamilyUpGradeData>& getItemData() const { return itemData; }
  // Holds the input between 0 and what the user has.
  void onValueChange();

 private:
  engine::Task loadSprite(std::string spId);
};

class FamilyUpGrade : public SingleInstance<FamilyUpGrade> {
 public:
  static constexpr const char* kPanel = "Prefabs/FamilyUpGradePanel";
  static constexpr const char* kDonated = "捐献成功!";
  static constexpr int kRows = 5;

  engine::Ref<ui::Text> memberNeed_text, scoreNeed_text, memberNum, scoreNum;
  std::vector<engine::Ref<FamilyUpGradeItem>> upgradeItemList;
  engine::Ref<engine::GameObject> manager_obj, member_obj, devoteBtn;
  engine::Ref<ui::InputField> red_input, blue_input, yellow_input, green_input, pink_input;
  int32_t gang_id = 0;
  int32_t my_post = -1;
  int32_t gang_level = 0;

  void showInfo(int32_t gangId, int32_t gangLevel, int32_t postId);
  void devote();
  void upgrade();
  void editRednum();
  void editBluenum();
  void editYellownum();
  void editGreennum();
  void editPinknum();
  void close();
  // "sp_info" of a donation: one object per row with data, in row order; nothing without any.
  std::optional<std::string> donation() const;
  static void RegisterPanel();

 private:
  engine::Task httpGetUpgradeInfo();
  engine::Task upDevoteRequest(std::string spInfo);
  engine::Task upGradeRequest();
  void keyboard(const char* key, const engine::Ref<ui::InputField>& field);
  bool donating_ = false, upgrading_ = false;
};

// A confirmation of the next level with its numbers; nothing in the client opens it yet.
class FamilyUpGradeTip : public SingleInstance<FamilyUpGradeTip> {
 public:
  static constexpr const char* kPanel = "Prefabs/FamilyUpGradeTipPanel";

  engine::Ref<ui::Text> Level_Num, Controlbuilt_Num, Capicty_Num, upgradelevel_Num, needControlbite_Num,
      upgradeCapictyLevel_Num, upgradeCapicty_Num, setmanager_Num;
  int32_t gang_id = 0;

  void showInfo(int32_t gangId, int32_t level, int32_t score, int32_t memberNum, int32_t upgradelevel, int32_t needScore,
                int32_t upgradeMemberNum, int32_t mamagerNum);
  void Btn_Ok();
  void close();
  static void RegisterPanel();

 private:
  engine::Task request();
};

class FamilyUpGradeOpener : public SingleInstance<FamilyUpGradeOpener> {
 public:
  void openPanel();
};

class FamilyUpGradeTipOpener : public SingleInstance<FamilyUpGradeTipOpener> {
 public:
  void openPanel();
};

}  // namespace lumivale
