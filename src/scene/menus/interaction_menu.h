#pragma once
// The menu on another player's avatar (follow, profile, home, mail, chat, blacklist, greet, dice,
// flowers, finger guessing, two-person actions, riding together, getting off), the guided task of
// greeting, and the pictures of users.

#include <cstdint>
#include <string>

#include "core/state/task_constant.h"
#include "engine/component.h"
#include "engine/game_object.h"
#include "engine/object.h"
#include "engine/task.h"
#include "ui/image.h"
#include "ui/text.h"

namespace lumivale {

class InteractionMenuCtl : public engine::Behaviour {
 public:
  static constexpr const char* kPanel = "Prefabs/InteractionMenu";
  static constexpr int32_t TASK_1010 = TaskConstant::TASK_1010;
  static constexpr const char* kFollowFailed = "关注失败";
  static inline engine::Ref<InteractionMenuCtl> Instance;

  engine::Ref<engine::GameObject> addFriendObj, delFriendObj;
  engine::Ref<ui::Image> userImg;
  engine::Ref<ui::Text> id_text;

  void showFriendOrNot(int isFriend);
  void setUserInfo(int32_t userId);
  void last();

  void addFriend();
  void delFriend();
  void showUserInfo();
  void visitToHome();
  void fastMail();
  void addBlack();
  void doo();
  void sendDice();
  void toChatWithOther();
  void sendFlower();
  void showFinger();
  void openDoublePanel();
  void hug();
  void downPlayer();

  // Reports a guided task done when the task list holds it.
  static void finishTask(int32_t taskId);
  static void RegisterPanels();

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  int32_t targetId() const;
  std::string targetName() const;
};

// The picture of a user from the static file server, shown in `image` once it arrived.
engine::Task loadUserPicture(int32_t userId, engine::Ref<ui::Image> image);

}  // namespace lumivale
