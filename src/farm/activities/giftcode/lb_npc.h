#pragma once
// The gift-pack character of a scene: a tap opens its introduction, whose button opens the code
// popup; the code typed (through the host's keyboard) is redeemed on the web interface, which
// grants the gift. The client only tells a refusal.

#include "core/dialogs/single_instance.h"
#include "engine/object.h"
#include "ui/input_field.h"

namespace lumivale {

class LBNpcGrid : public SingleInstance<LBNpcGrid> {
 public:
  static constexpr const char* kPanel = "Prefabs/LBNpcPanel";
  // Opens the code popup through the panel's own popup opener.
  void goAndGet();
  // Closes the panel and lets the avatar walk again.
  void close();
  static void RegisterPanel();
};

class LBNpcTipGrid : public SingleInstance<LBNpcTipGrid> {
 public:
  static constexpr const char* kPanel = "Prefabs/LBNpcTipPanel";
  engine::Ref<ui::InputField> numField;

  void editNum();
  // Redeems the code as typed; an empty code sends nothing. The popup stays for another code.
  void goAndGet();
  void close();
  static void RegisterPanel();
};

class LBNpcPanelOpener : public SingleInstance<LBNpcPanelOpener> {
 public:
  void openGrid();
};

}  // namespace lumivale
