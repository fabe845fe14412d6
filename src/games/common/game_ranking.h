#pragma once
// The games ranking of the ranking character: the best win-or-loss scores per game type, this
// month or for all time, from the web interface. Each list fetched is kept while the popup is open.

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "core/bus/message.h"
#include "core/dialogs/single_instance.h"
#include "engine/game_object.h"
#include "engine/object.h"
#include "ui/event_handlers.h"
#include "ui/text.h"

namespace lumivale {

struct RankingData {
  int32_t orderNum = 0;
  int32_t user_id = 0;
  std::string nickname;
  int32_t score = 0;
  std::string win_rate;

  // The "info" entries of a reply in order (members absent or of another kind keep their default;
  // entries that are no objects are left out); nothing for a reply without a list.
  static std::optional<std::vector<RankingData>> readList(const Json& reply);
};

class RankingItem : public engine::Behaviour, public ui::IPointerClickHandler {
 public:
  engine::Ref<ui::Text> orderText, nameText, scoreText, winpersentText;
  RankingData data;

  void setItem(const RankingData& itemData);
  // The host's profile dialog of the row's player.
  void showUsrInfo();

  void OnPointerClick(ui::PointerEventData&) override { showUsrInfo(); }
  void RemapReferences(const engine::CloneMap& map) override;
};

class GameRankingManager : public SingleInstance<GameRankingManager> {
 public:
  static constexpr const char* kPanel = "Prefabs/GameRankingPanel";
  static constexpr const char* kMonthCaption = "当月输赢积分排行，每月1号清零上月积分";
  static constexpr const char* kAllTimeCaption = "历史累计输赢积分排行";
  static constexpr float kRowHeight = 90;
  // The game tabs: the web interface's game types.
  struct GameTab {
    int32_t gameType;
    const char* name;
  };
  static constexpr GameTab kGames[] = {{158, "拔河"}, {124, "斗地主"}, {511, "麻将"}, {123, "骰子"}, {119, "你画我猜"}, {121, "答题"}};

  engine::Ref<engine::GameObject> content;
  engine::Ref<RankingItem> itemTemplate;
  engine::Ref<ui::Text> tipTxt;
  std::vector<engine::Ref<RankingItem>> rankItemList;
  std::map<int64_t, std::vector<RankingData>> rankDataDic;
  int32_t currType = 158;
  int32_t currKind = 1;

  // The cache key: the decimal game type followed by the kind, read as a number (158, 1 -> 1581).
  static int64_t cacheKey(int32_t gameType, int32_t kind);

  void showItem(int32_t gameType, int32_t kind);
  void show(int32_t gameType);
  void chose(int32_t kind);
  // Asks for the list of the tab shown now.
  void queryInfo();
  // A reply to the request for (gameType, kind): kept under that key, shown only while it is the
  // tab shown.
  void getGameRankingCallBack(int32_t gameType, int32_t kind, const std::optional<std::string>& reply);
  RankingItem* CreateOneItem(const RankingData& itemData);
  void clearPanel();
  void close();

  static void RegisterPanel();

 protected:
  void Start() override;

 private:
  std::set<int64_t> asked_;  // keys of the requests still out
};

class GameRankingOpener : public SingleInstance<GameRankingOpener> {
 public:
  void openPanel();
};

}  // namespace lumivale
