/*
 * Opens a two-tab item panel aimed at one player and applies the tapped item to that player.
 * openFor registers and opens the prefab when no grid is live, then hands the grid the target's
 * id. Start loads the first tab; after that a tab choice or a scroll ends in OnValueChanged, which
 * binds the records in view to a small pool of cells. A tap on a cell reaches use(), which reads
 * the target back from the grid and branches on the item's category. The containers are picked
 * through currentType, so the old tab's cells must be released before that field changes.
 */
#include "scene/panels/double_action_panel.h"

#include "core/dialogs/popup.h"
#include "core/dialogs/popup_opener.h"
#include "core/dialogs/result_tips.h"
#include "core/dialogs/rich_text.h"
#include "core/dialogs/single_instance.h"
#include "core/log/log4u.h"
#include "core/net/send_message_simple.h"
#include "core/state/base_data.h"
#include "core/state/user.h"
#include "core/web/global_vars.h"
#include "scene/menus/interaction_menu_opener.h"
#include "scene/walking/player_controler.h"
#include "scene/avatars/player_property.h"
#include "scene/menus/room_view.h"
#include "scene/players/singleton_common.h"
#include "ui/prefabs.h"
#include "ui/rect_transform.h"
#include "ui/scroll_rect.h"
#include "ui/widgets.h"

namespace lumivale {

void DoubleActionOpener::Awake() { ClaimSingleInstance(Instance, this); }

void DoubleActionOpener::openFor(int32_t userId) {
  using InventorySystem::DoubleActionItemGrid;
  if (!DoubleActionItemGrid::Instance.get()) {
    DoubleActionItemGrid::RegisterPanels();
    OpenPanelPopup(gameObject(), DoubleActionItemGrid::kPanel);
  }
  // Instance is read again because a newly opened grid claims it in its Awake. A panel that was
  // already open is only aimed at the new target: cells read to_id at the moment of the tap, so
  // nothing has to be rebuilt.
  if (DoubleActionItemGrid* grid = DoubleActionItemGrid::Instance.get()) grid->to_id = userId;
}

}  // namespace lumivale

namespace lumivale::InventorySystem {
namespace {

void toast(const std::string& text) { ResultTips::ShowToastUI(text, nullptr, RichText::HexColor::White); }

void buildCell(engine::GameObject& root) {
  BuildActionCellWidgets(root, {kActionCellWidth, 30});
  auto* cell = root.AddComponent<DoubleActionItem>();
  // The listener keeps a Ref instead of the raw pointer, so a click that outlives the cell finds
  // null and does nothing.
  engine::Ref<DoubleActionItem> ref = cell;
  root.AddComponent<ui::Button>()->onClick.AddListener([ref] {
    if (DoubleActionItem* c = ref.get()) c->use();
  });
}

void buildPanel(engine::GameObject& root) {
  const ActionPanelFrame frame = ActionPanelFrame::Build(root);
  ui::Button* riding = ui::Widgets::MakeButton(frame.tabs, "TabRiding", "坐骑", {180, 70}, {-100, 0});
  ui::Button* change = ui::Widgets::MakeButton(frame.tabs, "TabChange", "道具", {180, 70}, {100, 0});
  ui::ScrollRect* scroll = frame.scroll;
  ui::Button* close = frame.close;
  // The grid's Awake looks up the Content child by its path, so the frame's objects have to exist
  // before it runs.
  auto* grid = root.AddComponent<DoubleActionItemGrid>();
  grid->layout.itemWidth = kActionCellWidth;
  engine::Ref<DoubleActionItemGrid> ref = grid;
  riding->onClick.AddListener([ref] {
    if (auto* g = ref.get()) g->ShowItems(static_cast<int>(ActionItemType::Riding));
  });
  change->onClick.AddListener([ref] {
    if (auto* g = ref.get()) g->ShowItems(static_cast<int>(ActionItemType::Change));
  });
  scroll->onValueChanged.AddListener([ref](glm::vec2 p) {
    if (auto* g = ref.get()) g->OnValueChanged(p);
  });
  // The close button's popup closes itself.
  engine::Ref<engine::GameObject> panel = &root;
  // The grid goes first to give the player control back, then the popup is closed; either may
  // already be gone, so each is checked on its own.
  close->onClick.AddListener([ref, panel] {
    if (auto* g = ref.get()) g->close();
    if (engine::GameObject* p = panel.get())
      if (auto* popup = p->GetComponent<Pavoni::Popup>()) popup->Close();
  });
}

// Closing after a turntable or a prop: movement first, then the popup.
void closeAfterUse() {
  // With no tagged panel left, neither step runs.
  if (!engine::GameObject::FindWithTag("ActionPanel")) return;
  SelfPlayerController::enablePlayer();
  closePopupTagged("ActionPanel");
}

}  // namespace

// Called on each opening, so the Has checks keep a prefab from being registered twice.
void DoubleActionItemGrid::RegisterPanels() {
  if (!ui::Prefabs::Has(kPanel)) ui::Prefabs::Register(kPanel, buildPanel);
  if (!ui::Prefabs::Has(kCell)) ui::Prefabs::Register(kCell, buildCell);
}

// The ids for the two tabs are the same ones that use() switches on; a new category needs an entry
// in both places.
std::string DoubleActionItemGrid::categoriesOf(ActionItemType tab) {
  if (tab == ActionItemType::Riding) return "805";
  if (tab == ActionItemType::Change) return "40106,40107";
  return "804";
}

void DoubleActionItemGrid::Awake() {
  // A grid whose claim fails returns before content is set, and without content OnValueChanged
  // makes no cells.
  if (!ClaimSingleInstance(Instance, this)) return;
  if (engine::GameObject* c = gameObject().FindChild("Scroll View/Viewport/Content")) content = c;
}

void DoubleActionItemGrid::OnDestroy() {
  // Only the registered grid clears Instance; a rejected duplicate being destroyed must not unhook
  // the live one.
  if (Instance.get() == this) Instance.reset();
}

void DoubleActionItemGrid::Start() {
  if (auto* scroll = gameObject().GetComponentInChildren<ui::ScrollRect>(true)) {
    scroll->horizontal = layout.direction == ActionListLayout::Direction::Horizontal;
    scroll->vertical = layout.direction == ActionListLayout::Direction::Vertical;
  }
  // showTab is called directly because currentType already starts as Riding, and ShowItems(Riding)
  // would return without loading anything.
  showTab(ActionItemType::Riding);
  OnValueChanged({});
}

// This and the next two accessors must choose alike: Change has its own containers and every other
// tab falls to the riding ones.
std::vector<engine::Ref<DoubleActionItem>>& DoubleActionItemGrid::cellsOf(ActionItemType tab) {
  return tab == ActionItemType::Change ? changeItemList : ridingItemList;
}
std::deque<engine::Ref<DoubleActionItem>>& DoubleActionItemGrid::queueOf(ActionItemType tab) {
  return tab == ActionItemType::Change ? changeItemQueue : ridingItemQueue;
}
std::vector<ActionItemData>& DoubleActionItemGrid::recordsOf(ActionItemType tab) {
  return tab == ActionItemType::Change ? changeItemDataList : ridingItemDataList;
}

void DoubleActionItemGrid::ShowItems(int tab) {
  if (tab == static_cast<int>(currentType)) return;
  showTab(static_cast<ActionItemType>(tab));
  _index = -1;
  // showTab only drops the old cells and resizes the content; this call creates the new ones.
  OnValueChanged({});
}

// Destroys both the visible and the queued cells of the old tab, then loads the new tab's records
// unless an earlier visit left some.
void DoubleActionItemGrid::showTab(ActionItemType tab) {
  auto& shown = cellsOf(currentType);
  for (auto it = shown.rbegin(); it != shown.rend(); ++it)
    if (DoubleActionItem* c = it->get()) engine::GameObject::Destroy(&c->gameObject());
  shown.clear();
  for (auto& c : queueOf(currentType))
    if (DoubleActionItem* cell = c.get()) engine::GameObject::Destroy(&cell->gameObject());
  queueOf(currentType).clear();
  currentType = tab;
  auto& records = recordsOf(tab);
  // An empty result is asked for again on the next choice of the tab.
  if (records.empty()) records = fetch(tab);
  // Points at a member vector that is assigned in place, so the pointer stays good for as long as
  // the grid lives.
  currentList = &records;
  _itemTotalCount = static_cast<int>(records.size());
  if (engine::GameObject* c = content.get()) {
    auto& rect = ui::RectTransform::Of(*c);
    rect.setSizeDelta(layout.contentSize(_itemTotalCount, rect.sizeDelta()));
  }
}

// A malformed reply or a failed request gives an empty list, which showTab treats as not loaded
// yet. An exception halfway through the list keeps the records already read.
std::vector<ActionItemData> DoubleActionItemGrid::fetch(ActionItemType tab) {
  std::vector<ActionItemData> out;
  try {
    const Json reply = HttpHelper::GetJsonDataFromResponse(HttpHelper::CreatePostHttpResponse(
        "/invoke/item/find_items",
        {{"Token", BaseData::uuid}, {"category_ids", categoriesOf(tab)}, {"otherid", 0}, {"status", 2}}, 5));
    auto items = reply.is_object() ? reply.find("item_list") : reply.end();
    if (!reply.is_object() || items == reply.end() || !items->is_array()) return out;
    for (const Json& e : *items) {
      if (!e.is_object()) continue;
      ActionItemData d = ActionItemData::FromReply(e);
      d.use_until = replyText(e, "use_until");
      out.push_back(std::move(d));
    }
  } catch (const std::exception& e) {
    Log4U::LogError("two-person items: ", e.what());
  }
  return out;
}

// The argument is ignored and the content's anchored position is read instead, which is why
// callers can pass an empty vector. If kPerRow were 2 and itemShowCount 8, a first row of 3 would
// keep rows 3 to 6 and fill the indices 6 to 13.
void DoubleActionItemGrid::OnValueChanged(glm::vec2) {
  engine::GameObject* parent = content.get();
  if (!parent || !currentList) return;
  const int r = layout.firstVisibleRow(ui::RectTransform::Of(*parent).anchoredPosition());
  _index = r;
  auto& cells = cellsOf(currentType);
  auto& queue = queueOf(currentType);
  const int rowsInView = layout.itemShowCount / ActionListLayout::kPerRow;
  if (static_cast<int>(cells.size()) >= layout.itemShowCount) {
    // Walks backwards so that erasing a cell does not shift the ones still to be visited.
    for (size_t k = cells.size(); k-- > 0;) {
      DoubleActionItem* c = cells[k].get();
      if (!c) {
        cells.erase(cells.begin() + static_cast<std::ptrdiff_t>(k));
        continue;
      }
      const int row = c->Index() / ActionListLayout::kPerRow;
      // At least one row counts as visible; an itemShowCount below kPerRow would otherwise divide
      // to 0 rows and recycle every cell.
      if (row < r || row >= r + std::max(rowsInView, 1)) {
        queue.push_back(cells[k]);
        cells.erase(cells.begin() + static_cast<std::ptrdiff_t>(k));
      }
    }
  }
  const int first = ActionListLayout::kPerRow * r;
  for (int i = first; i < first + layout.itemShowCount && i < _itemTotalCount; ++i) {
    bool have = false;
    // A cell already bound to this index stays as it is, so a small scroll loads only the newly
    // exposed records.
    for (auto& c : cells)
      if (c.get() && c->Index() == i) have = true;
    if (have || i >= static_cast<int>(currentList->size())) continue;
    DoubleActionItem* cell = nullptr;
    // Queued cells may have been destroyed meanwhile; dead references are dropped until a live one
    // turns up or the queue is empty.
    while (!queue.empty() && !cell) {
      cell = queue.front().get();
      queue.pop_front();
    }
    if (cell) {
      cell->Clear();
    } else {
      engine::GameObject* go = ui::Prefabs::Instantiate(itemPrefab, parent);
      if (!go) return;
      go->setLayer(parent->layer());
      cell = go->GetComponent<DoubleActionItem>();
      if (!cell) continue;
    }
    // Set before the index, because panelLayout() answers with a default layout until the cell
    // knows its grid.
    cell->_scroller = this;
    cell->setIndex(i);
    cell->StartCoroutine(cell->loadPicture((*currentList)[static_cast<size_t>(i)]));
    Log4U::LogDebug("two-person cell ", i);
    cells.push_back(cell);
  }
}

void DoubleActionItemGrid::close() { SelfPlayerController::enablePlayer(); }

ActionListLayout DoubleActionItem::panelLayout() const {
  DoubleActionItemGrid* grid = _scroller.get();
  return grid ? grid->layout : ActionListLayout{};
}

void DoubleActionItem::SetItem(const ActionItemData& data) {
  itemData = data;
  categoryId = data.category_id;
  ActionCell::SetItem(data);
}

// A reused cell must not act as its former item: category 0 matches no case in use(), and an empty
// sp_id cannot match "cz5".
void DoubleActionItem::Clear() {
  ActionCell::Clear();
  categoryId = 0;
  sp_id.clear();
  if (ui::Text* t = name_text.get()) t->setText({});
}

// Needs a live grid, a loaded item and a target that is still registered; if one is missing, the
// tap does nothing and the panel stays open.
void DoubleActionItem::use() {
  DoubleActionItemGrid* grid = _scroller.get();
  if (!grid || !holdsItem()) return;
  const int32_t toId = grid->to_id;
  SingletonCommon* registry = SingletonCommon::GetInstance();
  engine::GameObject* target = registry ? registry->getGameObjById(toId).get() : nullptr;
  if (!target) return;
  switch (categoryId) {
    case 40107: {
      try {
        const Json reply = HttpHelper::GetJsonDataFromResponse(HttpHelper::CreatePostHttpResponse(
            "/invoke/item/use",
            {{"Token", BaseData::uuid}, {"item_id", itemid}, {"amount", 1}, {"to_user_id", toId},
             {"key_info", GlobalVars::UUID_CRYPT_KEY}},
            5));
        if (!HttpHelper::ShowReplyError(reply)) {
          auto message = reply.is_object() ? reply.find("message") : reply.end();
          if (reply.is_object() && message != reply.end() && !message->is_null()) toast(replyText(reply, "message"));
        }
      } catch (const std::exception& e) {
        Log4U::LogError("item use on ", toId, ": ", e.what());
      }
      // Reached after a success, a refusal or an exception alike, so the panel closes whatever the
      // outcome.
      closeAfterUse();
      return;
    }
    case 40106:
      // Only this sp_id sends a message; the panel closes either way.
      if (sp_id == "cz5")
        SendMessageSimple::getInstance()->sendMessage(
            "qx", "{\"target_id\":" + std::to_string(toId) + ",\"item_id\":" + std::to_string(itemid) + "}");
      closeAfterUse();
      return;
    // The checks run in order, and the first that fails shows its toast and leaves the panel open
    // for another choice.
    case 805: {
      if (!InteractionMenuOpener::getActionStatus()) return toast(ActionItemGrid::kRidingToast);
      auto* property = target->GetComponent<PlayerProperty>();
      const User* me = User::instance.get();
      const bool targetBoy = property && property->sex != 0;
      const bool meBoy = me && me->sex != 0;
      // Any nonzero sex counts as boy. A target without the property, or no signed-in user, gets
      // the same toast as two equal sexes.
      if (!property || !me || targetBoy == meBoy) return toast(DoubleActionItemGrid::kSameSex);
      if (!target->activeSelf()) return toast(DoubleActionItemGrid::kTargetRides);
      // For target 12 and item 7 the text sent is {"to_id":12,"item_id":7}.
      if (grid->currentType == ActionItemType::Riding)
        SendMessageSimple::getInstance()->sendMessage(
            "hi", "{\"to_id\":" + std::to_string(toId) + ",\"item_id\":" + std::to_string(itemid) + "}");
      if (engine::GameObject::FindWithTag("ActionPanel")) {
        closePopupTagged("ActionPanel");
        SelfPlayerController::enablePlayer();
      }
      return;
    }
    default: return;
  }
}

}  // namespace lumivale::InventorySystem
