/*
 * Turns the user's input at the mahjong table into calls on the live MaJiangManager. The claim
 * buttons send a numbered answer, except the chow button, which has the manager fill a panel with
 * one cell per possible run; pressing a cell sends the answer and clears the panel. Taps on hand
 * tiles share the manager's currentObj, so raising one tile lowers the other. A double click on a
 * tile copies its picture into a strip below the manager's object. Both panels publish themselves
 * through a static instance that the first one awake keeps.
 */
#include "games/mahjong/mj_claims.h"

#include <algorithm>

#include "engine/clone_map.h"
#include "engine/debug_log.h"
#include "engine/time.h"
#include "engine/transform.h"
#include "games/ddz/ddz_parts.h"
#include "games/mahjong/mj_manager.h"
#include "games/mahjong/mj_panels.h"
#include "ui/button.h"
#include "ui/image.h"
#include "ui/prefabs.h"
#include "ui/rect_transform.h"

namespace lumivale {

using MahJong::MaJiangManager;

void ListenCardList::Awake() {
  if (!instance.get()) instance = this;
  engine::GameObject& me = gameObject();
  _pengButton = ddz::child<ui::Button>(me, "peng");
  _gangButton = ddz::child<ui::Button>(me, "gang");
  _chiButton = ddz::child<ui::Button>(me, "chi");
  _huButton = ddz::child<ui::Button>(me, "hu");
  _guoButton = ddz::child<ui::Button>(me, "guo");
}

void ListenCardList::Start() {
  // Wires one button to a fixed answer number; a button that was not found is skipped.
  auto answer = [](const engine::Ref<ui::Button>& button, int32_t kind) {
    if (ui::Button* b = button.get())
      b->onClick.AddListener([kind] {
        if (MaJiangManager* m = MaJiangManager::live()) m->sendMsgMf(kind, 0);
      });
  };
  // The numbers are the kinds sendMsgMf expects. Kind 1, the chow, is missing here because it
  // needs a chosen run first and is sent by ChiBtnItem::choose.
  answer(_pengButton, 2);
  answer(_gangButton, 3);
  answer(_huButton, 5);
  answer(_guoButton, 6);
  if (ui::Button* chi = _chiButton.get())
    chi->onClick.AddListener([] {
      if (MaJiangManager* m = MaJiangManager::live()) m->showChiItems();
    });
}

void ListenCardList::OnDestroy() {
  // Only the published panel clears the pointer, so the end of a duplicate leaves the live one
  // reachable.
  if (instance.get() == this) instance = nullptr;
}

namespace MahJong {

void ChiBtnItem::RemapReferences(const engine::CloneMap& map) {
  for (auto& tile : mahJong) map.remapInPlace(tile);
}

void ChiBtnItem::showItem(const TakeItemData& data) {
  takeData = data;
  MaJiangManager* m = MaJiangManager::live();
  const int32_t cards[] = {data.card1, data.card2, data.card3};
  for (size_t i = 0; i < mahJong.size(); ++i)
    if (ui::Image* img = mahJong[i].get()) {
      const std::string name = "p4b1_" + std::to_string(cards[i]);
      img->sprite = m ? m->sprite(name) : nullptr;
      // Named by its picture: a double click on it shows the tile in the sent strip.
      img->gameObject().setName(name);
    }
}

void ChiBtnItem::choose() {
  // The id is copied first, because clearPanel below destroys the cell that holds this item.
  const int32_t shang = takeData.takeId;
  if (MaJiangManager* m = MaJiangManager::live()) m->sendMsgMf(1, shang);
  if (ChiPanelManager* panel = ChiPanelManager::instance.get()) panel->clearPanel();
}

void ChiPanelManager::Awake() {
  if (!instance.get()) instance = this;
}

void ChiPanelManager::OnDestroy() {
  if (instance.get() == this) instance = nullptr;
}

void ChiPanelManager::showChiPanelInfo(const std::vector<TakeItemData>& list) {
  // The old cells go first, so a second press on the chow button does not stack a new set over
  // them.
  clearPanel();
  takeItemData = list;
  engine::GameObject* templ = cellTemplate.get();
  if (!templ) return;
  const glm::vec2 size = ui::RectTransform::Of(*templ).sizeDelta();
  for (size_t i = 0; i < takeItemData.size(); ++i) {
    engine::GameObject* cell = engine::GameObject::Instantiate(*templ, &gameObject());
    cell->SetActive(true);
    // Centres the row on the panel with gaps of 20. Three cells 100 wide land at -120, 0 and 120,
    // and a single cell at 0.
    const float x = (static_cast<float>(i) - (static_cast<float>(takeItemData.size()) - 1) / 2) * (size.x + 20);
    ui::RectTransform::Of(*cell).setAnchoredPosition({x, 0});
    cells_.emplace_back(cell);
    if (auto* item = cell->GetComponent<ChiBtnItem>()) {
      item->showItem(takeItemData[i]);
      // The listener holds a reference it checks on each press, not a bare pointer to the item.
      engine::Ref<ChiBtnItem> ref = item;
      if (auto* button = cell->GetComponent<ui::Button>())
        button->onClick.AddListener([ref] {
          if (ChiBtnItem* it = ref.get()) it->choose();
        });
    }
  }
}

void ChiPanelManager::clearPanel() {
  for (auto& cell : cells_)
    if (engine::GameObject* c = cell.get()) engine::GameObject::Destroy(c);
  cells_.clear();
  takeItemData.clear();
}

// Three cases: with no tile raised this one goes up, a tap on the raised tile lowers it and may
// discard it, and a tap on another tile moves the raise over to that one.
void CardClickListener::Move() {
  MaJiangManager* m = MaJiangManager::live();
  if (!m) return;
  engine::Transform& me = transform();
  engine::GameObject* raised = m->currentObj.get();
  if (!raised) {
    me.setLocalPosition(me.localPosition() + movePos);
    m->currentObj = &gameObject();
    if (GameAudio* audio = GameAudio::instance()) audio->PlayaudioSourceRole("select");
    return;
  }
  if (raised == &gameObject()) {
    me.setLocalPosition(me.localPosition() - movePos);
    m->currentObj = nullptr;
    // Out of turn the second tap only puts the tile back down.
    if (m->currentOutCardIndex == m->myPostion()) m->sendDealCard(card_id);
    return;
  }
  raised->transform().setLocalPosition(raised->transform().localPosition() - movePos);
  me.setLocalPosition(me.localPosition() + movePos);
  m->currentObj = &gameObject();
}

void DoubleClickListener::OnPointerEnter(ui::PointerEventData&) {
  isHover = true;
  engine::Debug::Log("hover....");
}

void DoubleClickListener::OnPointerExit(ui::PointerEventData&) { isHover = false; }

void DoubleClickListener::Update() {
  if (isHover && isClick && engine::Time::time() - firstClickTime > mdelay) isClick = false;
}

void DoubleClickListener::OnPointerUp(ui::PointerEventData&) {
  engine::Debug::Log("onmouseup..........");
  if (!isClick) {
    isClick = true;
    firstClickTime = static_cast<float>(engine::Time::time());
    return;
  }
  // A double click; the next release starts a new one.
  isClick = false;
  // The count is shared by all listeners and starts at -1, so the first double click gives 0.
  // After 9 it wraps to 0, which also empties the strip below.
  count = count + 1 >= kStripLength ? 0 : count + 1;
  engine::Debug::Log("双击了=====" + std::to_string(count));
  std::string name = gameObject().name();
  // The sent strip uses the sister picture: p4b1_12 becomes p4s1_12.
  std::replace(name.begin(), name.end(), 'b', 's');
  if (MaJiangManager* m = MaJiangManager::live()) {
    engine::GameObject* strip = ddz::childObject(m->gameObject(), kStrip);
    if (strip && ui::Prefabs::Has(kClone)) {
      // A full strip starts over empty.
      if (count == 0)
        for (size_t i = 0; i < strip->childCount(); ++i) engine::GameObject::Destroy(strip->child(i));
      engine::GameObject* clone = ui::Prefabs::Instantiate(kClone, strip);
      // Ten places 55 apart, centred on the strip: count 0 sits at -247.5 and count 9 at 247.5.
      ui::RectTransform::Of(*clone).setAnchoredPosition({static_cast<float>(count) * 55.0f - 247.5f, 42});
      if (auto* img = clone->GetComponent<ui::Image>()) img->sprite = m->sprite(name);
    }
  }
  Listener.Invoke();
}

}  // namespace MahJong

}  // namespace lumivale
