#pragma once
// The dialog in which the user answers another player's invitation to ride together: agree or
// reject, sent back as "hj" {"reject"}; and its opener in the scene.

#include <cstdint>
#include <string>

#include "engine/component.h"
#include "engine/object.h"
#include "ui/text.h"

namespace lumivale {

class ReceiveInvite : public engine::Behaviour {
 public:
  static constexpr const char* kPanel = "Prefabs/ReceiveInvitePanel";
  static inline engine::Ref<ReceiveInvite> Instance;

  engine::Ref<ui::Text> label_tips;

  void init(const std::string& tips);
  void Btn_Agree();
  void Btn_Reject();
  void close();
  static void RegisterPanels();
  // "【name】邀请你和她一起坐骑，请选择......" for a registered inviter; an inviter whose avatar is
  // not in the scene is named by the id, so the user still sees who asks.
  static std::string invitationText(int32_t inviterId);

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  void answer(int reject);
};

class ReceiveOpener : public engine::Behaviour {
 public:
  static inline engine::Ref<ReceiveOpener> Instance;
  // What the "hi" handler does through the slot: the dialog opened when none exists, then its text.
  void openInvitation(int32_t inviterId);

 protected:
  void Awake() override;
};

}  // namespace lumivale
