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

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  void answer(int reject);
  bool answered_ = false;
};

class ReceiveOpener : public engine::Behaviour {
 public:
  static inline engine::Ref<ReceiveOpener> Instance;
  // The dialog, opened when none exists (the "hi" handler then sets its text); answers whether one
  // is open.
  bool openDialog();

 protected:
  void Awake() override;
};

}  // namespace lumivale
