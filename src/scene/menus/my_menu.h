#pragma once
// The menu on the own avatar: profile, home, quick mail and the action panel on one of its tabs.

#include "engine/component.h"
#include "engine/object.h"
#include "ui/image.h"

namespace lumivale {

class MyMenuPanal : public engine::Behaviour {
 public:
  static constexpr const char* kPanel = "Prefabs/MyMenu";
  static inline engine::Ref<MyMenuPanal> Instance;
  engine::Ref<ui::Image> userImg;

  void showUserInfo();
  void visitToHome();
  void fastMail();
  void action();
  void riding();
  void dance();
  static void RegisterPanels();

 protected:
  void Awake() override;
  void Start() override;
  void OnDestroy() override;

 private:
  void openActionTab(int tab);
  void closeMenu();
};

class MyMenuOpener : public engine::Behaviour {
 public:
  static inline engine::Ref<MyMenuOpener> Instance;
  // Opens the own menu unless it is open.
  void openMenu();

 protected:
  void Awake() override;
};

}  // namespace lumivale
