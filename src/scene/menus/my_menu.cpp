/*
 * Builds the menu on the own avatar, whose buttons call the host or open a tab of the action panel
 * and then close the menu. The opener registers the builder and opens the panel unless one is
 * registered as open. The builder makes one button for each table entry and stores the image that
 * Start later fills with the user's picture.
 */
#include "scene/menus/my_menu.h"

#include "core/dialogs/popup.h"
#include "core/dialogs/popup_opener.h"
#include "core/dialogs/single_instance.h"
#include "core/host/host_message.h"
#include "core/state/user.h"
#include "scene/panels/action_panel.h"
#include "scene/menus/interaction_menu.h"
#include "scene/menus/room_view.h"
#include "ui/prefabs.h"
#include "ui/rect_transform.h"
#include "ui/widgets.h"

namespace lumivale {
namespace {

using Op = void (MyMenuPanal::*)();
// The order decides the position and the name is used as label and in the object name; a new entry
// needs no other code to get its button.
const std::pair<const char*, Op> kButtons[] = {
    {"showUserInfo", &MyMenuPanal::showUserInfo}, {"visitToHome", &MyMenuPanal::visitToHome},
    {"fastMail", &MyMenuPanal::fastMail},         {"action", &MyMenuPanal::action},
    {"riding", &MyMenuPanal::riding},             {"dance", &MyMenuPanal::dance},
};

void buildPanel(engine::GameObject& root) {
  ui::RectTransform::Of(root).setSizeDelta({600, 600});
  root.AddComponent<ui::Image>();
  Pavoni::Popup::MakePopup(root, {0, 0, 0, 0.6f}, 0.25f);
  ui::Image* picture = ui::Widgets::MakeImage(&root, "UserImg", {120, 120}, {0, 220});
  auto* menu = root.AddComponent<MyMenuPanal>();
  menu->userImg = picture;
  engine::Ref<MyMenuPanal> ref = menu;
  int i = 0;
  for (const auto& [name, op] : kButtons) {
    // Two columns, rows 100 apart from y 100 downwards: entry 3 (action) goes to the right column
    // at y 0.
    ui::Button* b = ui::Widgets::MakeButton(&root, std::string("Btn_") + name, name, {260, 90},
                                            {i % 2 == 0 ? -140.0f : 140.0f, 100.0f - 100.0f * static_cast<float>(i / 2)});
    b->onClick.AddListener([ref, op = op] {
      if (MyMenuPanal* m = ref.get()) (m->*op)();
    });
    ++i;
  }
}

// Gives 0 while no user is set, and callers pass that on unchanged.
int32_t ownId() { return User::instance ? User::instance->user_id : 0; }

}  // namespace

void MyMenuPanal::RegisterPanels() {
  if (!ui::Prefabs::Has(kPanel)) ui::Prefabs::Register(kPanel, buildPanel);
}

void MyMenuPanal::Awake() { ClaimSingleInstance(Instance, this); }

void MyMenuPanal::OnDestroy() {
  if (Instance.get() == this) Instance.reset();
}

// Relies on userImg, which buildPanel sets only after adding the component.
void MyMenuPanal::Start() { StartCoroutine(loadUserPicture(ownId(), userImg)); }

void MyMenuPanal::closeMenu() {
  if (auto* popup = gameObject().GetComponent<Pavoni::Popup>()) popup->Close();
}

void MyMenuPanal::showUserInfo() {
  HostMessage::showOtherInfo(ownId());
  closeMenu();
}

void MyMenuPanal::visitToHome() {
  HostMessage::visitToHome(ownId());
  closeMenu();
}

void MyMenuPanal::fastMail() {
  // Passes 0 instead of the own id, unlike the two handlers above.
  HostMessage::showExpress(0, "");
  closeMenu();
}

// The number is cast straight to ActionItemType, so the 0, 1 and 2 passed below must stay in step
// with the order of that enum.
void MyMenuPanal::openActionTab(int tab) {
  ActionOpener::openTab(static_cast<InventorySystem::ActionItemType>(tab));
  closeMenu();
}

void MyMenuPanal::action() { openActionTab(0); }
void MyMenuPanal::riding() { openActionTab(1); }
void MyMenuPanal::dance() { openActionTab(2); }

void MyMenuOpener::Awake() { ClaimSingleInstance(Instance, this); }

void MyMenuOpener::openMenu() {
  if (MyMenuPanal::Instance.get()) return;
  MyMenuPanal::RegisterPanels();
  OpenPanelPopup(gameObject(), MyMenuPanal::kPanel);
}

}  // namespace lumivale
