/*
 * Shows ranking lists by game type and kind, fetching a list when its tab is first needed and
 * redrawing it from memory afterwards. A tab button leads to showItem, which records the current
 * tab, clears the rows and either draws the stored list or calls queryInfo. The reply comes back
 * with the type and kind it was asked for, is stored under that key, and is drawn if that tab is
 * still current. Rows are copies of a hidden template built together with the panel.
 */
#include "games/common/game_ranking.h"

#include "core/host/host_message.h"
#include "core/state/base_data.h"
#include "core/web/http_tool.h"
#include "farm/activities/activity_parts.h"
#include "inventory/items/tool_tip_setting.h"
#include "ui/content_size_fitter.h"
#include "ui/image.h"
#include "ui/layout_element.h"
#include "ui/prefabs.h"
#include "ui/rect_transform.h"
#include "ui/scroll_rect.h"
#include "ui/vertical_layout_group.h"
#include "ui/widgets.h"

namespace lumivale {

namespace {

void setLabel(const engine::Ref<ui::Text>& label, const std::string& text) {
  if (ui::Text* t = label.get()) t->setText(text);
}

// Read as 64 bits before narrowing, so 3000000000, which is past INT32_MAX, becomes 0 instead of
// wrapping. A string "12" or a fraction such as 12.5 also gives 0.
int32_t intMember(const Json& entry, const char* key) {
  auto it = entry.find(key);
  if (it == entry.end() || !it->is_number_integer()) return 0;
  const int64_t v = it->get<int64_t>();
  return v < INT32_MIN || v > INT32_MAX ? 0 : static_cast<int32_t>(v);
}

std::string textMember(const Json& entry, const char* key) {
  auto it = entry.find(key);
  if (it == entry.end() || it->is_null()) return {};
  // A value that is not a string is shown as its JSON text, so a win rate sent as the number 0.5
  // becomes "0.5".
  return it->is_string() ? it->get<std::string>() : it->dump();
}

}  // namespace

std::optional<std::vector<RankingData>> RankingData::readList(const Json& reply) {
  auto info = reply.find("info");
  // No list and an empty list differ: nullopt makes the caller store nothing, while an empty array
  // is a valid result that is kept.
  if (info == reply.end() || !info->is_array()) return std::nullopt;
  std::vector<RankingData> list;
  list.reserve(info->size());
  for (const Json& entry : *info) {
    if (!entry.is_object()) continue;
    list.push_back(RankingData{intMember(entry, "order"), intMember(entry, "user_id"), textMember(entry, "nickname"),
                               intMember(entry, "score"), textMember(entry, "win_rate")});
  }
  return list;
}

// ---- a row ----

void RankingItem::setItem(const RankingData& itemData) {
  data = itemData;
  setLabel(orderText, std::to_string(data.orderNum));
  setLabel(nameText, data.nickname);
  setLabel(scoreText, std::to_string(data.score));
  setLabel(winpersentText, data.win_rate);
}

void RankingItem::showUsrInfo() { HostMessage::showDialogUserInfo(data.user_id, data.nickname); }

// A copied row starts with the template's label references; remapping points them at the copy's
// own texts. Without it, setItem on a copy would write into the template. A new Ref to a child
// object must be added here.
void RankingItem::RemapReferences(const engine::CloneMap& map) {
  map.remapInPlace(orderText);
  map.remapInPlace(nameText);
  map.remapInPlace(scoreText);
  map.remapInPlace(winpersentText);
}

// ---- the popup ----

int64_t GameRankingManager::cacheKey(int32_t gameType, int32_t kind) {
  // The tabs built below use the kinds 1 and 2, so the last digit is the kind and the digits
  // before it the game type: 124 with 2 gives 1242. A kind of two digits could make two pairs
  // meet, as 15 with 81 and 158 with 1 both give 1581.
  const std::string digits = std::to_string(gameType) + std::to_string(kind);
  try {
    return std::stoll(digits);
  } catch (const std::exception&) {
    // Only a negative kind after the type makes no number; it never shares a key with a real tab.
    return INT64_MIN + kind;
  }
}

void GameRankingManager::Start() { showItem(currType, currKind); }

void GameRankingManager::showItem(int32_t gameType, int32_t kind) {
  // The current tab is set before anything else because queryInfo reads it, and a reply is
  // compared with it.
  currType = gameType;
  currKind = kind;
  clearPanel();
  // A stored list is used even when it is empty, so a ranking without players is not requested
  // again.
  if (auto it = rankDataDic.find(cacheKey(gameType, kind)); it != rankDataDic.end()) {
    for (const RankingData& d : it->second) CreateOneItem(d);
    return;
  }
  queryInfo();
}

// Changes the game and keeps the chosen kind, so the caption needs no update.
void GameRankingManager::show(int32_t gameType) { showItem(gameType, currKind); }

void GameRankingManager::chose(int32_t kind) {
  showItem(currType, kind);
  if (kind == 2) setLabel(tipTxt, kAllTimeCaption);
  if (kind == 1) setLabel(tipTxt, kMonthCaption);
}

void GameRankingManager::queryInfo() {
  // Copied now, because the player may have switched tabs by the time the reply arrives.
  const int32_t type = currType, kind = currKind;
  // A list already asked for comes once; switching tabs meanwhile asks nothing again.
  if (!asked_.insert(cacheKey(type, kind)).second) return;
  HttpTool* http = HttpTool::GetInstance();
  if (!http) return;
  // The popup may be closed before the reply comes; the callback then finds the Ref empty and
  // drops it.
  engine::Ref<GameRankingManager> self = this;
  http->Post("/invoke/game/get_ranking",
             {{"Token", BaseData::uuid.value_or(std::string())}, {"game_type", type}, {"kind", kind}},
             [self, type, kind](const std::optional<std::string>& reply) {
               if (GameRankingManager* ranking = self.get()) ranking->getGameRankingCallBack(type, kind, reply);
             });
}

void GameRankingManager::getGameRankingCallBack(int32_t gameType, int32_t kind, const std::optional<std::string>& reply) {
  const int64_t key = cacheKey(gameType, kind);
  // Removed before the reply is examined, so after a failed or unreadable one the list can be
  // requested again when its tab is next shown.
  asked_.erase(key);
  const std::optional<Json> json = InventorySystem::readReply(reply);
  if (!json) return;
  std::optional<std::vector<RankingData>> list = RankingData::readList(*json);
  if (!list) return;
  // kept refers to the entry inside the map, since list has been moved from by now.
  auto& kept = rankDataDic[key] = std::move(*list);
  // If 158 with kind 1 was asked for and the player is now on 124, the list stays under 1581
  // undrawn, and going back to 158 draws it without a request.
  if (gameType != currType || kind != currKind) return;
  clearPanel();
  for (const RankingData& d : kept) CreateOneItem(d);
}

RankingItem* GameRankingManager::CreateOneItem(const RankingData& itemData) {
  engine::GameObject* area = content.get();
  const RankingItem* model = itemTemplate.get();
  if (!area || !model) return nullptr;
  RankingItem* row = engine::GameObject::Instantiate(*model, area);
  if (!row) return nullptr;
  // The copy takes the layer of the list area it is placed in.
  row->gameObject().setLayer(area->layer());
  // The template is inactive, so its copy has to be switched on.
  row->gameObject().SetActive(true);
  row->setItem(itemData);
  // Recorded so that clearPanel can destroy it; a row missing from this list would stay on screen
  // after a tab change.
  rankItemList.emplace_back(row);
  return row;
}

void GameRankingManager::clearPanel() {
  for (const engine::Ref<RankingItem>& row : rankItemList)
    if (RankingItem* r = row.get()) engine::GameObject::Destroy(&r->gameObject());
  rankItemList.clear();
}

void GameRankingManager::close() { InventorySystem::closeDialog(gameObject()); }

void GameRankingManager::RegisterPanel() {
  if (ui::Prefabs::Has(kPanel)) return;
  ui::Prefabs::Register(kPanel, [](engine::GameObject& root) {
    InventorySystem::MakeDialogRoot(root, {1000, 1500});
    auto* ranking = root.AddComponent<GameRankingManager>();
    activity::Title(root, "游戏排行", 680);
    for (size_t i = 0; i < std::size(kGames); ++i) {
      const GameTab tab = kGames[i];
      ui::Button* b = ui::Widgets::MakeButton(&root, "Game" + std::to_string(tab.gameType), tab.name, {150, 70},
                                              {-400.0f + 160 * static_cast<float>(i), 580});
      engine::Ref<GameRankingManager> ref = ranking;
      // The tab is captured by value, since the loop variable is gone when the button is pressed.
      b->onClick.AddListener([ref, tab] {
        if (GameRankingManager* r = ref.get()) r->show(tab.gameType);
      });
    }
    const struct {
      const char* name;
      const char* label;
      int32_t kind;
      float x;
    } kinds[] = {{"KindMonth", "本月", 1, -120}, {"KindAll", "历史", 2, 120}};
    for (const auto& k : kinds) {
      ui::Button* b = ui::Widgets::MakeButton(&root, k.name, k.label, {200, 70}, {k.x, 490});
      engine::Ref<GameRankingManager> ref = ranking;
      b->onClick.AddListener([ref, kind = k.kind] {
        if (GameRankingManager* r = ref.get()) r->chose(kind);
      });
    }
    ranking->tipTxt = activity::Plain(root, "tipTxt", {900, 44}, {0, 420}, 26);
    // Matches the initial currKind of 1, as Start goes through showItem, which does not touch the
    // caption.
    ranking->tipTxt->setText(kMonthCaption);
    const char* columns[] = {"排名", "昵称", "积分", "胜率"};
    // The same x positions are used for the row cells below; change both together to keep the
    // headings over their columns.
    const float columnAt[] = {-360, -120, 130, 340};
    for (int i = 0; i < 4; ++i) activity::Plain(root, "Column" + std::to_string(i), {200, 40}, {columnAt[i], 360}, 26)->setText(columns[i]);

    ui::ScrollRect* scroll = ui::Widgets::MakeScrollView(&root, "RankingView", {900, 1000}, {900, 1000}, {0, -180});
    scroll->horizontal = false;
    engine::GameObject* content = &scroll->content->gameObject();
    content->AddComponent<ui::VerticalLayoutGroup>()->spacing = 4;
    // The content grows with its rows, which makes the list scroll: 11 rows need 11 * 90 + 10 * 4
    // = 1030, more than the view's 1000.
    content->AddComponent<ui::ContentSizeFitter>()->verticalFit = ui::ContentSizeFitter::FitMode::PreferredSize;
    ranking->content = content;

    // The row template, copied for each ranked player.
    engine::GameObject* row = ui::Widgets::Object(&root, "RankingItem", {880, kRowHeight}, {0, 0});
    row->AddComponent<ui::Image>()->setColor({1, 1, 1, 0.15f});
    // Gives the layout group a fixed height for each copied row.
    row->AddComponent<ui::LayoutElement>()->setPreferredHeight(kRowHeight);
    auto* item = row->AddComponent<RankingItem>();
    const auto cell = [row](const char* name, float x, glm::vec2 size) {
      ui::Text* t = activity::Plain(*row, name, size, {x, 0}, 28);
      // The texts take no pointer hits, leaving taps to the row itself, which opens the player's
      // profile.
      t->raycastTarget = false;
      return t;
    };
    item->orderText = cell("orderText", -360, {120, 50});
    item->nameText = cell("nameText", -120, {300, 50});
    item->scoreText = cell("scoreText", 130, {180, 50});
    item->winpersentText = cell("winpersentText", 340, {160, 50});
    // The template stays hidden under the root, outside content and rankItemList, so clearing the
    // rows never destroys it.
    row->SetActive(false);
    ranking->itemTemplate = item;

    activity::PanelButton(root, "BtnClose", "关闭", {0, -700}, ranking, &GameRankingManager::close, {220, 80});
  });
}

void GameRankingOpener::openPanel() {
  // An open popup is left as it is, with its current tab and stored lists.
  if (GameRankingManager::Instance.get()) return;
  activity::OpenTemplate(gameObject(), GameRankingManager::kPanel, &GameRankingManager::RegisterPanel);
}

}  // namespace lumivale
