/*
 * Puts two riding buttons in one place on the scene's canvas and switches between them. Start
 * creates the pair and connects the taps: one sends "cg", the other opens the riding tab. A tap
 * does not swap the buttons itself; that is done by upRiding, disableUpGo and enableUpGo, which
 * also set the action status on InteractionMenuOpener.
 */
#include "scene/menus/down_riding.h"

#include "core/dialogs/single_instance.h"
#include "core/log/log4u.h"
#include "core/net/send_message_simple.h"
#include "core/state/user.h"
#include "scene/panels/action_panel.h"
#include "scene/menus/interaction_menu_opener.h"
#include "scene/menus/room_view.h"
#include "scene/players/singleton_common.h"
#include "ui/canvas.h"
#include "ui/prefabs.h"
#include "ui/rect_transform.h"
#include "ui/widgets.h"

namespace lumivale {

void DownRiding::RegisterPanels() {
  if (ui::Prefabs::Has(kButtons)) return;
  ui::Prefabs::Register(kButtons, [](engine::GameObject& root) {
    // One place for both: the get-off button shows while riding, the get-on button while walking.
    ui::RectTransform::Of(root).setSizeDelta({150, 90});
    // Starts hidden, so a new pair shows the walking state until upRiding is called.
    ui::Widgets::MakeButton(&root, "BtnDown", "下坐骑", {150, 90})->gameObject().SetActive(false);
    ui::Widgets::MakeButton(&root, "BtnUp", "坐骑", {150, 90});
  });
}

void DownRiding::Awake() { ClaimSingleInstance(Instance, this); }

void DownRiding::Start() {
  // Only the registered instance creates buttons, and only while neither reference is set, so
  // buttons assigned beforehand are kept.
  if (Instance.get() != this || downgo.get() || upGo.get()) return;
  // Laid out with the room view: the buttons come with the canvas of the scene.
  ui::Canvas* canvas = ui::Canvas::Find();
  if (!canvas) return;
  RegisterPanels();
  engine::GameObject* buttons = ui::Prefabs::Instantiate(kButtons, &canvas->gameObject());
  if (!buttons) return;
  PlaceOnBottomBar(*buttons, place);
  downgo = buttons->FindChild("BtnDown");
  upGo = buttons->FindChild("BtnUp");
  engine::Ref<DownRiding> self = this;
  if (auto* b = downgo->GetComponent<ui::Button>()) b->onClick.AddListener([self] {
      if (DownRiding* d = self.get()) d->downRiding();
    });
  // Getting on is choosing a mount of the bag: the action panel on its riding tab.
  if (auto* b = upGo->GetComponent<ui::Button>())
    b->onClick.AddListener([] { ActionOpener::openTab(InventorySystem::ActionItemType::Riding); });
}

// With passenger 42 the message is {"to_id": 42}; without an own user or a registry the id is 0.
void DownRiding::downRiding() {
  const User* me = User::instance.get();
  SingletonCommon* registry = SingletonCommon::GetInstance();
  const int passenger = me && registry ? registry->getToID(me->user_id) : 0;
  SendMessageSimple::getInstance()->sendMessage("cg", "{\"to_id\": " + std::to_string(passenger) + "}");
}

void DownRiding::upRiding() {
  Log4U::LogInfo("DownRiding: riding, the get-off button shown");
  // Both references are checked, so a call before the buttons exist still changes the action
  // status.
  if (engine::GameObject* d = downgo.get()) d->SetActive(true);
  if (engine::GameObject* u = upGo.get()) u->SetActive(false);
  InteractionMenuOpener::setActionStatus(false);
}

// Hides the get-on button without showing the other one, unlike upRiding; if the get-off button
// was hidden, neither is visible.
void DownRiding::disableUpGo() {
  if (engine::GameObject* u = upGo.get()) u->SetActive(false);
  InteractionMenuOpener::setActionStatus(false);
}

// Undoes both upRiding and disableUpGo, since it sets each button and the status outright.
void DownRiding::enableUpGo() {
  Log4U::LogInfo("DownRiding: walking, the get-on button shown");
  if (engine::GameObject* u = upGo.get()) u->SetActive(true);
  if (engine::GameObject* d = downgo.get()) d->SetActive(false);
  InteractionMenuOpener::setActionStatus(true);
}

}  // namespace lumivale
