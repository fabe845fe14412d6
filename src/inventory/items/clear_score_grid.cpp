#include "inventory/items/clear_score_grid.h"

#include "core/dialogs/popup.h"
#include "core/dialogs/result_tips.h"
#include "core/dialogs/rich_text.h"
#include "core/dialogs/single_instance.h"
#include "core/state/base_data.h"
#include "core/web/http_tool.h"
#include "inventory/items/count_dialog.h"
#include "inventory/items/tool_tip_setting.h"
#include "scene/walking/player_controler.h"
#include "ui/button.h"
#include "ui/image.h"
#include "ui/prefabs.h"
#include "ui/rect_transform.h"
#include "ui/widgets.h"

namespace lumivale {

void GameInfoItem::SetItem(int32_t type, const std::string& name) {
  gameType = type;
  if (ui::Text* t = nameText.get()) t->setText(name);
}

void GameInfoItem::setClearType() {
  if (ClearScoreGrid* grid = ClearScoreGrid::Instance.get()) grid->selectType(gameType);
}

void ClearScoreGrid::Awake() { ClaimSingleInstance(Instance, this); }
void ClearScoreGrid::OnDestroy() {
  if (Instance.get() == this) Instance = nullptr;
}

void ClearScoreGrid::showClearInfo(int32_t id) {
  item_id = id;
  queryInfo();
}

void ClearScoreGrid::queryInfo() {
  engine::Ref<ClearScoreGrid> self = this;
  if (HttpTool* http = HttpTool::GetInstance())
    http->Post("/invoke/game/get_game_type", {{"Token", BaseData::uuid}}, [self](const std::optional<std::string>& r) {
      if (auto* g = self.get()) g->getShowGameInfoCallBack(r);
    });
}

void ClearScoreGrid::getShowGameInfoCallBack(const std::optional<std::string>& reply) {
  auto json = InventorySystem::readReply(reply);
  if (!json) return;
  auto list = json->find("list");
  if (list == json->end() || !list->is_array()) return;
  size_t row = 0;
  for (const Json& game : *list) {
    if (row >= gameinfoItems.size()) break;
    if (!game.is_object() || !game.contains("game_type") || !game["game_type"].is_number_integer()) continue;
    const int32_t type = game["game_type"].get<int32_t>();
    const std::string name = game.contains("game_name") && game["game_name"].is_string() ? game["game_name"].get<std::string>() : "";
    if (GameInfoItem* item = gameinfoItems[row].get()) item->SetItem(type, name);
    // The first game is the choice until the user taps another; never one the user did not see.
    if (row == 0) gameType = type;
    ++row;
  }
}

void ClearScoreGrid::btnOK() {
  engine::Ref<ClearScoreGrid> self = this;
  if (HttpTool* http = HttpTool::GetInstance())
    http->Post("/invoke/game/game_score_clear", {{"Token", BaseData::uuid}, {"game_type", gameType}, {"item_id", item_id}},
               [self](const std::optional<std::string>& r) {
                 if (auto* g = self.get()) g->clearGameCallBack(r);
               });
}

void ClearScoreGrid::clearGameCallBack(const std::optional<std::string>& reply) {
  if (!reply) return;
  Json json = Json::parse(*reply, nullptr, false);
  if (!json.is_object()) return;
  if (auto e = json.find("error"); e != json.end())
    ResultTips::ShowToastUI(e->is_string() ? e->get<std::string>() : e->dump(), nullptr, RichText::HexColor::White);
  else
    ResultTips::ShowToastUI(kCleared, nullptr, RichText::HexColor::White);
  close();
}

void ClearScoreGrid::close() {
  InventorySystem::closeDialog(gameObject());
  SelfPlayerController::enablePlayer();
}

void ClearScoreGrid::Register() {
  if (!ui::Prefabs::Has(kPanel))
    ui::Prefabs::Register(kPanel, [](engine::GameObject& root) {
      InventorySystem::MakeDialogRoot(root, {700, 600});
      auto* grid = root.AddComponent<ClearScoreGrid>();
      for (int i = 0; i < 4; ++i) {
        ui::Button* b = ui::Widgets::MakeButton(&root, "Game" + std::to_string(i), {}, {500, 70}, {0, 200.0f - 90 * i});
        auto* row = b->gameObject().AddComponent<GameInfoItem>();
        row->nameText = ui::Widgets::Label(&b->gameObject(), "Name", {}, {480, 60});
        engine::Ref<GameInfoItem> ref = row;
        b->onClick.AddListener([ref] {
          if (auto* r = ref.get()) r->setClearType();
        });
        grid->gameinfoItems.push_back(row);
      }
      InventorySystem::OnDialogClick(ui::Widgets::MakeButton(&root, "BtnOK", "确定", {200, 80}, {-130, -220}), grid, &ClearScoreGrid::btnOK);
      InventorySystem::OnDialogClick(ui::Widgets::MakeButton(&root, "BtnClose", "关闭", {200, 80}, {130, -220}), grid, &ClearScoreGrid::close);
    });
  InventorySystem::ItemUseSlots::slots().openClearScore = [](int32_t id) {
    if (!Instance.get()) ui::Prefabs::Instantiate(kPanel, engine::GameObject::Find("Canvas"));
    if (ClearScoreGrid* g = Instance.get()) {
      g->item_id = id;
      g->queryInfo();
    }
  };
}

}  // namespace lumivale
