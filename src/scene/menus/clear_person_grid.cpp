/*
 * Builds a popup with three size buttons, sends the picked size to the server and closes. The
 * opener registers the builder and opens the panel; Start then asks the web interface for sizes,
 * and a good reply replaces the numbers the cells were laid out with. Tapping a cell only stores
 * its number in the grid, and nothing is sent until the OK button. While the grid's Instance is
 * set, the opener does not open another panel.
 */
#include "scene/menus/clear_person_grid.h"

#include "core/dialogs/popup.h"
#include "core/dialogs/popup_opener.h"
#include "core/dialogs/result_tips.h"
#include "core/dialogs/rich_text.h"
#include "core/dialogs/single_instance.h"
#include "core/log/log4u.h"
#include "core/state/base_data.h"
#include "core/web/http_tool.h"
#include "platform/json_body.h"
#include "scene/panels/action_panel_layout.h"
#include "scene/walking/movement_report.h"
#include "scene/walking/player_controler.h"
#include "scene/menus/room_view.h"
#include "ui/prefabs.h"
#include "ui/rect_transform.h"
#include "ui/widgets.h"

namespace lumivale {
namespace {

constexpr int kDefaultSizes[] = {10, 30, 50};

void buildPanel(engine::GameObject& root) {
  ui::RectTransform::Of(root).setSizeDelta({700, 400});
  root.AddComponent<ui::Image>();
  Pavoni::Popup::MakePopup(root, {0, 0, 0, 0.6f}, 0.25f);
  std::vector<PersonNumItem*> items;
  for (int i = 0; i < 3; ++i) {
    // The cells are centred at x -200, 0 and 200, so with a width of 180 a gap of 20 is left
    // between neighbours.
    ui::Button* b = ui::Widgets::MakeButton(&root, "PersonNum" + std::to_string(i), {}, {180, 100},
                                            {-200.0f + 200.0f * static_cast<float>(i), 40});
    auto* item = b->gameObject().AddComponent<PersonNumItem>();
    item->numText = b->gameObject().FindChild("Text")->GetComponent<ui::Text>();
    item->SetItem(kDefaultSizes[i]);
    engine::Ref<PersonNumItem> ref = item;
    // The listener keeps a Ref and checks it at the tap, so it does nothing once the cell is gone.
    b->onClick.AddListener([ref] {
      if (PersonNumItem* p = ref.get()) p->setClearNum();
    });
    items.push_back(item);
  }
  auto* grid = root.AddComponent<ClearPersonGrid>();
  // The grid is added after the cells, so the links in both directions are made here. The push
  // order matters: onSizes matches index 0 to count1, 1 to count2 and 2 to count3.
  for (PersonNumItem* item : items) {
    item->grid = grid;
    grid->personNumItems.push_back(item);
  }
  engine::Ref<ClearPersonGrid> ref = grid;
  ui::Widgets::MakeButton(&root, "BtnOk", "确定", {200, 80}, {-120, -130})->onClick.AddListener([ref] {
    if (ClearPersonGrid* g = ref.get()) g->btnOK();
  });
  ui::Widgets::MakeButton(&root, "BtnClose", "关闭", {200, 80}, {120, -130})->onClick.AddListener([ref] {
    if (ClearPersonGrid* g = ref.get()) g->close();
  });
}

void closeOwnPopup(engine::GameObject& panel) {
  if (auto* popup = panel.GetComponent<Pavoni::Popup>()) popup->Close();
}

}  // namespace

void PersonNumItem::SetItem(int32_t n) {
  num = n;
  if (ui::Text* t = numText.get()) t->setText(std::to_string(n));
}

// Passes on the number the cell holds at the tap, so a size that came from the server is picked as
// shown.
void PersonNumItem::setClearNum() {
  if (ClearPersonGrid* g = grid.get()) g->selectType(num);
}

void ClearPersonGrid::RegisterPanels() {
  if (!ui::Prefabs::Has(kPanel)) ui::Prefabs::Register(kPanel, buildPanel);
}

void ClearPersonGrid::Awake() { ClaimSingleInstance(Instance, this); }

// Clears the reference only if it points to this object; a duplicate that goes away must not
// unregister the panel in use.
void ClearPersonGrid::OnDestroy() {
  if (Instance.get() == this) Instance.reset();
}

void ClearPersonGrid::Start() {
  HttpTool* http = HttpTool::GetInstance();
  if (!http) return;
  // The reply can come after the panel was closed, so the callback holds a Ref instead of this.
  engine::Ref<ClearPersonGrid> self = this;
  http->Post("/invoke/scene/scene_show_person", {{"Token", BaseData::uuid}}, [self](const std::optional<std::string>& r) {
    if (ClearPersonGrid* g = self.get()) g->onSizes(r);
  });
}

// Without a reply, or with one that cannot be parsed or carries an error, the sizes and the choice
// stay as they were.
void ClearPersonGrid::onSizes(const std::optional<std::string>& reply) {
  if (!reply) return;
  auto body = platform::parseBody(*reply);
  if (!body) {
    Log4U::LogError("scene_show_person: ", body.error());
    return;
  }
  if (body->contains("error")) {
    ResultTips::ShowToastUI(InventorySystem::replyText(*body, "error"), nullptr, RichText::HexColor::White);
    return;
  }
  const char* keys[] = {"count1", "count2", "count3"};
  for (size_t i = 0; i < 3 && i < personNumItems.size(); ++i) {
    if (!body->contains(keys[i])) continue;
    // Zero passes the check below; only negative values, the fallback -1 among them, are skipped.
    const int32_t n = InventorySystem::replyInt(*body, keys[i], -1);
    // A size that is no number leaves the cell as laid out.
    if (n < 0) continue;
    if (PersonNumItem* item = personNumItems[i].get()) item->SetItem(n);
    // The middle cell is the default choice, as 30 is in both the layout and personcount. With
    // count2 = 40, OK without a tap on a cell sends 40.
    if (i == 1) personcount = n;
  }
}

void ClearPersonGrid::selectType(int32_t count) { personcount = count; }

void ClearPersonGrid::btnOK() {
  Json body = Json::object();
  body["count"] = personcount;
  movement_report::Send("bs", std::move(body));
  closeOwnPopup(gameObject());
}

void ClearPersonGrid::close() {
  closeOwnPopup(gameObject());
  SelfPlayerController::enablePlayer();
}

void ClearPersonGridOpener::Awake() { ClaimSingleInstance(Instance, this); }

void ClearPersonGridOpener::openPanel() {
  if (ClearPersonGrid::Instance.get()) return;
  // Registered before opening because the popup is opened by the name kPanel; repeated calls
  // change nothing.
  ClearPersonGrid::RegisterPanels();
  OpenPanelPopup(gameObject(), ClearPersonGrid::kPanel);
}

}  // namespace lumivale
