/*
 * Runs the item panel from opening to use. The opener registers the prefabs and opens the popup,
 * whose grid fetches a tab's items over HTTP, keeps them per tab and builds a cell for each
 * record. Replies come back asynchronously, so every callback reaches its grid or cell through a
 * Ref and the reply carries the tab it was asked for. Tapping a filled cell sends the command that
 * belongs to the grid's current tab, then closes the popup and enables the player again. At most
 * one grid is current, held in a static Instance that its Awake claims and its OnDestroy releases.
 */
#include "scene/panels/action_panel.h"

#include "core/dialogs/popup.h"
#include "core/dialogs/popup_opener.h"
#include "core/dialogs/result_tips.h"
#include "core/dialogs/rich_text.h"
#include "core/dialogs/single_instance.h"
#include "core/host/host_message.h"
#include "core/log/log4u.h"
#include "core/net/send_message_simple.h"
#include "core/state/base_data.h"
#include "core/web/download_handle.h"
#include "core/web/global_vars.h"
#include "core/web/http_tool.h"
#include "platform/json_body.h"
#include "scene/menus/interaction_menu.h"
#include "scene/menus/interaction_menu_opener.h"
#include "scene/walking/movement_report.h"
#include "scene/walking/player_controler.h"
#include "scene/menus/room_view.h"
#include "ui/prefabs.h"
#include "ui/rect_transform.h"
#include "ui/scroll_rect.h"
#include "ui/widgets.h"

namespace lumivale {

void closePopupTagged(const char* tag) {
  engine::GameObject* panel = engine::GameObject::FindWithTag(tag);
  if (!panel) return;
  if (auto* popup = panel->GetComponent<Pavoni::Popup>()) popup->Close();
}

void ActionOpener::Awake() { ClaimSingleInstance(Instance, this); }

void ActionOpener::openPanel() {
  if (InventorySystem::ActionItemGrid::Instance.get()) return;
  // The popup opener looks the panel up by its prefab name, so the prefabs have to be registered
  // before it is asked.
  InventorySystem::ActionItemGrid::RegisterPanels();
  OpenPanelPopup(gameObject(), InventorySystem::ActionItemGrid::kPanel);
}

// Also serves a panel that is already open: openPanel() returns at once and only the tab changes.
// If no panel could be opened, the grid's Instance is empty and nothing happens.
void ActionOpener::openTab(InventorySystem::ActionItemType tab) {
  if (ActionOpener* opener = Instance.get()) opener->openPanel();
  if (auto* grid = InventorySystem::ActionItemGrid::Instance.get()) grid->ShowItems(static_cast<int>(tab));
}

}  // namespace lumivale

namespace lumivale::InventorySystem {
namespace {

constexpr const char* kTabNames[] = {"Action", "Riding", "Dance", "Change"};

// Tab numbers are the enum's values, 0 to 3, and also index kTabNames; a new tab has to be added
// to all of these and to the loops in buildPanel.
std::optional<ActionItemType> tabOf(int tab) {
  if (tab < 0 || tab > 3) return std::nullopt;
  return static_cast<ActionItemType>(tab);
}

const char* toastColour() { return RichText::HexColor::White; }

void buildCell(engine::GameObject& root) {
  // A second line for the maker of a user-made item.
  const glm::vec2 size{kActionCellWidth, 60};
  BuildActionCellWidgets(root, size);
  ui::Widgets::MakeImage(&root, "Designer", {28, 28}, {-size.x / 2 + 16, -15});
  ui::Widgets::Label(&root, "DesignerName", {}, {size.x - 36, 30}, {16, -15});
  auto* cell = root.AddComponent<ActionItem>();
  engine::Ref<ActionItem> ref = cell;
  root.AddComponent<ui::Button>()->onClick.AddListener([ref] {
    if (ActionItem* c = ref.get()) c->use();
  });
  // The maker's picture has a button of its own, apart from the one on the whole cell that uses
  // the item.
  root.FindChild("Designer")->AddComponent<ui::Button>()->onClick.AddListener([ref] {
    if (ActionItem* c = ref.get()) c->viewDesignerInfo();
  });
}

void buildPanel(engine::GameObject& root) {
  const ActionPanelFrame frame = ActionPanelFrame::Build(root);
  engine::GameObject* tabs = frame.tabs;
  // Tab centres fall at -285, -95, 95 and 285, symmetric about the middle; at a width of 180 that
  // leaves gaps of 10.
  for (int i = 0; i < 4; ++i) {
    ui::Button* b = ui::Widgets::MakeButton(tabs, std::string("Tab") + kTabNames[i], {}, {180, 70},
                                            {-285.0f + 190.0f * static_cast<float>(i), 0});
    ui::Widgets::MakeImage(&b->gameObject(), "Select", {180, 70})->gameObject().SetActive(false);
  }
  frame.close->onClick.AddListener([] { ActionItemGrid::close(); });
  auto* grid = root.AddComponent<ActionItemGrid>();
  // Five cells of 160 take 800, which fits the 860-wide list.
  grid->layout.itemWidth = kActionCellWidth;
  grid->layout.itemHeight = 60;
  engine::Ref<ActionItemGrid> ref = grid;
  for (int i = 0; i < 4; ++i) {
    engine::GameObject* tab = tabs->FindChild(std::string("Tab") + kTabNames[i]);
    // ShowItems lights the chosen tab through this map, so each "Select" image starts hidden and
    // is switched there only.
    grid->_toggleDict[static_cast<ActionItemType>(i)] = tab->FindChild("Select");
    tab->GetComponent<ui::Button>()->onClick.AddListener([ref, i] {
      if (ActionItemGrid* g = ref.get()) g->ShowItems(i);
    });
  }
}

}  // namespace

// Called on every opening; the Has() checks keep the second and later calls from registering
// again.
void ActionItemGrid::RegisterPanels() {
  if (!ui::Prefabs::Has(kPanel)) ui::Prefabs::Register(kPanel, buildPanel);
  if (!ui::Prefabs::Has(kCell)) ui::Prefabs::Register(kCell, buildCell);
}

void ActionItemGrid::Awake() {
  // A grid that fails to claim the instance stops here with `content` empty, and buildCells then
  // makes nothing for it.
  if (!ClaimSingleInstance(Instance, this)) return;
  if (engine::GameObject* c = gameObject().FindChild("Scroll View/Viewport/Content")) content = c;
  if (auto* scroll = gameObject().GetComponentInChildren<ui::ScrollRect>(true)) {
    scroll->horizontal = layout.direction == ActionListLayout::Direction::Horizontal;
    scroll->vertical = layout.direction == ActionListLayout::Direction::Vertical;
  }
}

void ActionItemGrid::OnDestroy() {
  // Only the grid that holds the instance clears it, so a duplicate being destroyed does not
  // unseat the live one.
  if (Instance.get() == this) Instance.reset();
}

void ActionItemGrid::close() {
  closePopupTagged("ActionPanel");
  SelfPlayerController::enablePlayer();
}

// Riding covers two categories and sends them as one comma-separated string under "category_ids";
// the other tabs send a single number under "category_id".
WebForm ActionItemGrid::findItemsForm(ActionItemType tab) {
  WebForm form{{"Token", BaseData::uuid}};
  switch (tab) {
    case ActionItemType::Riding: form.emplace_back("category_ids", "804,805"); break;
    case ActionItemType::Action: form.emplace_back("category_id", 803); break;
    case ActionItemType::Dance: form.emplace_back("category_id", 806); break;
    case ActionItemType::Change: form.emplace_back("category_id", 40105); break;
  }
  form.emplace_back("otherid", 0);
  form.emplace_back("status", 2);
  return form;
}

// Destroys the cells of one tab but leaves its records in `lists`, so the tab can be rebuilt
// without another request.
void ActionItemGrid::clearTab(ActionItemType tab) {
  auto& list = cells[tab];
  for (auto it = list.rbegin(); it != list.rend(); ++it)
    if (ActionItem* cell = it->get()) engine::GameObject::Destroy(&cell->gameObject());
  list.clear();
}

void ActionItemGrid::setItemTotalCount(int n) {
  _itemTotalCount = n;
  if (engine::GameObject* c = content.get()) {
    auto& rect = ui::RectTransform::Of(*c);
    rect.setSizeDelta(layout.contentSize(n, rect.sizeDelta()));
  }
}

// Switches tabs in a fixed order: the old tab's cells go first, then the highlights and
// currentType change, then the new list is shown or requested. Choosing the current tab again
// rebuilds its cells from the kept records.
void ActionItemGrid::ShowItems(int tabValue) {
  auto tab = tabOf(tabValue);
  if (!tab) {
    Log4U::LogWarning("ActionItemGrid: no tab ", tabValue);
    return;
  }
  // Must run while currentType still names the tab being left, because that is the key its cells
  // are stored under.
  clearTab(currentType);
  for (auto& [t, highlight] : _toggleDict)
    if (engine::GameObject* h = highlight.get()) h->SetActive(t == *tab);
  currentType = *tab;
  // An optional without a value means the tab was never requested by this grid; an empty vector
  // counts as a known list and is shown as it is.
  if (lists[*tab]) {
    showList(*tab);
    return;
  }
  // Empty at once: choosing the tab again while the request runs shows it empty, not a second fetch.
  lists[*tab].emplace();
  engine::Ref<ActionItemGrid> self = this;
  const ActionItemType t = *tab;
  HttpTool* http = HttpTool::GetInstance();
  if (!http) return;
  // The tab travels with the request because currentType may have changed by the time the reply
  // arrives.
  http->Post("/invoke/item/find_items", findItemsForm(t), [self, t](const std::optional<std::string>& reply) {
    if (ActionItemGrid* grid = self.get()) grid->onItems(t, reply);
  });
}

// Each failure returns before the list is replaced, so the tab keeps the empty list ShowItems gave
// it. An "error" member is shown to the user as a toast, while transport and parse failures go
// only to the log.
void ActionItemGrid::onItems(ActionItemType tab, const std::optional<std::string>& reply) {
  if (!reply) {
    Log4U::LogError("find_items failed\n");
    return;
  }
  auto body = platform::parseBody(*reply);
  if (!body) {
    Log4U::LogError("find_items: ", body.error(), "\n", HttpHelper::replyForLog(*reply));
    return;
  }
  if (body->contains("error")) {
    ResultTips::ShowToastUI(replyText(*body, "error"), nullptr, toastColour());
    return;
  }
  std::vector<ActionItemData> records;
  auto items = body->find("item_list");
  if (items != body->end() && items->is_array()) {
    for (const Json& entry : *items) {
      if (!entry.is_object()) continue;
      ActionItemData d = ActionItemData::FromReply(entry);
      // Without "is_diy" the maker fields keep their defaults, and designer_id 0 makes the cell
      // show the blank picture.
      if (entry.contains("is_diy")) {
        d.is_diy = replyInt(entry, "is_diy");
        d.designer_id = replyInt(entry, "maker_id");
        d.designer_name = replyText(entry, "maker_name");
      }
      // Two-person mounts are used from the two-person panel only.
      if (d.sp_id == "ye1") continue;
      records.push_back(std::move(d));
    }
  }
  lists[tab] = std::move(records);
  // A reply for a tab left meanwhile is kept for its next showing.
  if (tab == currentType) showList(tab);
}

void ActionItemGrid::showList(ActionItemType tab) {
  // Points at the vector inside the map. Entries of a std::map stay in place when others are
  // added, so requesting another tab does not move it.
  currentList = &*lists[tab];
  setItemTotalCount(static_cast<int>(currentList->size()));
  buildCells();
}

// Adds only the cells that are missing: an index that already has a live cell in this tab is
// skipped, so a repeated call makes no duplicates.
void ActionItemGrid::buildCells() {
  engine::GameObject* parent = content.get();
  if (!parent || !currentList) return;
  auto& list = cells[currentType];
  for (int i = 0; i < _itemTotalCount && i < static_cast<int>(currentList->size()); ++i) {
    bool have = false;
    for (auto& c : list)
      if (c.get() && c->Index() == i) have = true;
    if (have) continue;
    engine::GameObject* go = ui::Prefabs::Instantiate(itemPrefab, parent);
    if (!go) return;
    go->setLayer(parent->layer());
    auto* cell = go->GetComponent<ActionItem>();
    if (!cell) continue;
    // Has to come before setIndex, which asks panelLayout() for the cell's place; without the grid
    // it would get a default layout instead of the panel's cell sizes.
    cell->_scroller = this;
    cell->setIndex(i);
    // The cell holds no item until this finishes, and use() ignores taps until then.
    cell->StartCoroutine(cell->loadPicture((*currentList)[static_cast<size_t>(i)]));
    list.push_back(cell);
  }
}

void ActionItem::Awake() {
  // The base class finds the shared labels and picture; without this call SetItem would leave them
  // untouched.
  ActionCell::Awake();
  if (engine::GameObject* c = gameObject().FindChild("DesignerName")) designerName = c->GetComponent<ui::Text>();
  if (engine::GameObject* c = gameObject().FindChild("Designer")) designerImg = c->GetComponent<ui::Image>();
}

ActionListLayout ActionItem::panelLayout() const {
  ActionItemGrid* grid = _scroller.get();
  return grid ? grid->layout : ActionListLayout{};
}

void ActionItem::SetItem(const ActionItemData& data) {
  // The whole record is kept because viewDesignerInfo needs the maker's id when the picture is
  // tapped later.
  actionItemData = data;
  ActionCell::SetItem(data);
  if (ui::Text* t = designerName.get()) t->setText(data.designer_name);
  // An id above 0 names a maker whose picture is loaded in the background; otherwise the packaged
  // blank is set, or no sprite when that cannot be read.
  if (data.designer_id > 0) {
    StartCoroutine(loadUserPicture(data.designer_id, designerImg));
  } else if (ui::Image* d = designerImg.get()) {
    auto blank = packagedTexture(kBlankPicture);
    d->sprite = blank ? ui::Sprite::FromTexture(blank) : nullptr;
  }
}

void ActionItem::viewDesignerInfo() {
  if (actionItemData.designer_id > 0) HostMessage::showOtherInfo(actionItemData.designer_id);
}

void ActionItem::updateActionToServer(glm::vec3 pos, glm::vec3 euler, const std::string& action) {
  movement_report::Send("bf", movement_report::Position(pos, euler, action));
}

// Sends the command of the tab the panel is on, not of the item itself. An empty cell does
// nothing, and a refused action shows the toast and leaves the panel open.
void ActionItem::use() {
  if (!holdsItem()) return;
  if (!InteractionMenuOpener::getActionStatus()) {
    ResultTips::ShowToastUI(ActionItemGrid::kRidingToast, nullptr, toastColour());
    return;
  }
  // For item 42 the body is {"item_id": 42}.
  const std::string body = "{\"item_id\": " + std::to_string(itemid) + "}";
  ActionItemGrid* grid = _scroller.get();
  // With the grid gone the type falls back to Change, the branch that sends nothing.
  const ActionItemType type = grid ? grid->currentType : ActionItemType::Change;
  switch (type) {
    case ActionItemType::Action:
      // An action goes out twice: as the item command, and as a movement report that carries the
      // player's position, rotation and the item's kind. The report is left out when no object is
      // tagged "Player".
      SendMessageSimple::getInstance()->sendMessage("hm", body);
      if (engine::GameObject* player = engine::GameObject::FindWithTag("Player"))
        updateActionToServer(player->transform().position(), player->transform().eulerAngles(), sp_id);
      break;
    case ActionItemType::Riding: SendMessageSimple::getInstance()->sendMessage("hn", body); break;
    case ActionItemType::Dance: {
      Json dance = Json::object();
      dance["item_id"] = itemid;
      movement_report::Send("hz", std::move(dance));
      break;
    }
    case ActionItemType::Change: break;
  }
  // Reached from every branch, so a Change item closes the panel too, though no command is sent
  // for it.
  closePopupTagged("ActionPanel");
  SelfPlayerController::enablePlayer();
}

}  // namespace lumivale::InventorySystem
