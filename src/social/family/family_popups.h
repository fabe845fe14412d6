#pragma once
// The small popups around the family panel: renaming the user's own family (the rename prop),
// a member's title, inviting a user by id, and an invitation received from another family.

#include <cstdint>
#include <string>

#include "core/dialogs/single_instance.h"
#include "engine/component.h"
#include "engine/object.h"
#include "engine/task.h"
#include "ui/input_field.h"
#include "ui/text.h"

namespace lumivale {

class FamilyChgName : public SingleInstance<FamilyChgName> {
 public:
  static constexpr const char* kPanel = "Prefabs/FamilyChgNamePanel";
  static constexpr const char* kNoFamily = "您还没有家族，不能修改家族名！";
  static constexpr const char* kNameMissing = "请输入修改的名称！";

  engine::Ref<ui::InputField> name_text;

  void editNameInfo();
  void changeName();
  // Runs on the popup's opener, so that it goes on after the popup closed.
  static engine::Task httpChange(engine::Behaviour& runner, int32_t gangId, std::string name);
  void close();
  static void RegisterPanel();
};

class FamilyChgTitle : public SingleInstance<FamilyChgTitle> {
 public:
  static constexpr const char* kPanel = "Prefabs/FamilyChgTitlePanel";
  static constexpr const char* kTitleMissing = "请输入修改的称谓！";

  engine::Ref<ui::Text> userName_text;
  engine::Ref<ui::InputField> title_text;
  int32_t user_id = 0;
  int32_t gang_id = 0;

  void initData(int32_t userId, const std::string& userName, int32_t gangId);
  void editTitleInfo();
  void changeTitle();
  static engine::Task httpChange(engine::Behaviour& runner, int32_t gangId, int32_t userId, std::string title);
  void close();
  static void RegisterPanel();
};

class FamilyInviteManager : public SingleInstance<FamilyInviteManager> {
 public:
  static constexpr const char* kPanel = "Prefabs/FamilyInvitePanel";
  static constexpr const char* kIdMissing = "请输入邀请的ID!";

  engine::Ref<ui::InputField> ID_text;

  void editIDInfo();
  void Invite();
  void close();
  static void RegisterPanel();
};

class FamilyReceiveInvite : public SingleInstance<FamilyReceiveInvite> {
 public:
  static constexpr const char* kPanel = "Prefabs/FamilyReceiveInvitePanel";

  engine::Ref<ui::Text> userName_txt, tip_txt;
  int32_t gang_id = 0;
  std::string gang_name;

  void showInfo(int32_t from_user, const std::string& from_userName, int32_t gangId, const std::string& gangName);
  // 1 agrees, 0 refuses.
  void reply(int32_t answer);
  void agree() { reply(1); }
  void refuse() { reply(0); }
  void close();
  static void RegisterPanel();
};

// Their openers; each opens its popup only when none is open, but the invitation's, which the
// family panel checks itself.
class FamilyChgNameOpener : public SingleInstance<FamilyChgNameOpener> {
 public:
  void openPanel();
};

class FamilyChgTitleOpener : public SingleInstance<FamilyChgTitleOpener> {
 public:
  void openPanel();
};

class FamilyInviteOpener : public SingleInstance<FamilyInviteOpener> {
 public:
  void openPanel();
};

class FamilyReceiveInviteOpener : public SingleInstance<FamilyReceiveInviteOpener> {
 public:
  void openPanel();
};

}  // namespace lumivale
